// Process entry: the toolkit, then the start procedure.
#include "SessionStart.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dravick"));
    Main();
    return app.exec();
}

// Process entry: the toolkit, then the start procedure.
#include "SessionDialogs.h"
#include "SessionStart.h"
#include "frmAbout.h"

#include <QApplication>
#include <QIcon>
#include <QLoggingCategory>

int main(int argc, char **argv)
{
    // Debug messages of our modules (one per skipped Telnet command, per unknown host message)
    // cost real time on a busy session; QT_LOGGING_RULES turns them back on.
    QLoggingCategory::setFilterRules(QStringLiteral("veltrane.*.debug=false"));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dravick"));
    QApplication::setWindowIcon(QIcon(ProgramLogo()));
    InstallSessionDialogs();
    Main();
    return app.exec();
}

// Process entry: the toolkit, then the start procedure.
#include "DocumentWindows.h"
#include "ReportWindows.h"
#include "PromptWindows.h"
#include "SessionDialogs.h"
#include "SessionStart.h"
#include "frmFax.h"
#include "frmFaxSettings.h"
#include "frmAbout.h"
#include "frmEntry.h"
#include "frmSubMenu.h"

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
    documentWindows().ShowFaxSettings = [] { ShowFaxSettings(); };
    documentWindows().ShowFax = [] { frmFax::ShowModal(); };
    InstallMenuWindow();
    InstallEntryWindows();
    InstallReportWindows();
    InstallPromptWindows();
    InstallSessionDialogs();
    Main();
    return app.exec();
}

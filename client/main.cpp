// Process entry: the toolkit, then the start procedure.
#include "DisplayCheck.h"
#include "DocumentWindows.h"
#include "PromptWindows.h"
#include "ReportWindows.h"
#include "SessionDialogs.h"
#include "SessionStart.h"
#include "frmAbout.h"
#include "frmEntry.h"
#include "frmFax.h"
#include "frmFaxSettings.h"
#include "frmSubMenu.h"

#include <QApplication>
#include <QIcon>
#include <QLoggingCategory>
#include <cstdio>

int main(int argc, char **argv)
{
    // Debug messages of our modules (one per skipped Telnet command, per unknown host message)
    // cost real time on a busy session; QT_LOGGING_RULES turns them back on.
    QLoggingCategory::setFilterRules(QStringLiteral("veltrane.*.debug=false"));
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QString noDisplay =
        MissingDisplayReason(arguments, qEnvironmentVariable("QT_QPA_PLATFORM"),
                             qEnvironmentVariable("DISPLAY"), qEnvironmentVariable("WAYLAND_DISPLAY"));
    if (!noDisplay.isEmpty()) {
        std::fprintf(stderr, "Dravick: %s\n", qPrintable(noDisplay));
        return 1;
    }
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

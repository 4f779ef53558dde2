// A long session, scaled: the whole client (start-up from a session file, the terminal window with
// 10,000 rows of scroll-back, the option menu and the entry window) logged on to tools/hostsim
// with the demo data, through ten tenths. Each tenth opens the demo menu's Customer maintenance
// entry screen and closes it again (a tenth of the cycles), then has the host flood the terminal
// (its FLOOD command, typed at the menu) for a tenth of the flood time. The resident memory is
// reported at the start, after each tenth and at the end, and whether it held steady.
//
//   long_session [--long] [--flood-seconds S] [--cycles N]
//     default (CI):  5 s of flood, 20 cycles
//     --long:        an hour of flood, 1,000 cycles
// It fails only when the session could not be driven (no menu, no entry screen, no answer).

#include "BenchHost.h"
#include "HostRequests.h"
#include "MenuGlobals.h"
#include "SessionStart.h"
#include "TelnetControl.h"
#include "UiServices.h"
#include "frmEntry.h"
#include "frmSubMenu.h"
#include "frmTelnet.h"
#include "mdiMain.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kStepMs = 20000;
constexpr int kFloodChunk = 4000000; // bytes per FLOOD command
// Growth after the first tenth that still counts as steady: caches and pools fill in the first.
constexpr double kSteadyMiB = 4;

double mib(long kb) { return kb / 1024.0; }

bool menuShown()
{
    return frmSubMenu::isLoaded() && gMenuName == QLatin1String("MAIN")
        && frmSubMenu::instance().isVisibleTo(mdiMain::instance().mdiArea);
}

// Customer maintenance (the first option of the first tab) chosen with the keyboard, its entry
// window awaited until it has loaded, then closed with its Exit button.
bool entryCycle()
{
    frmSubMenu &menu = frmSubMenu::instance();
    menu.tabMenu->setCurrentIndex(0);
    QListWidget *list = menu.lstOptions[0];
    list->setFocus();
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Return);
    // Open and done loading: its last request answered.
    if (!bench::waitUntil([] { return frmEntry::instance() && gEntryScreenOpen && !RequestPending(); }, kStepMs))
        return false;
    frmEntry::instance()->cmdExit->click();
    // The closed window is deleted later, as the main event loop does after a user's click: this
    // driver runs outside that loop, where processEvents alone would leave it for the next wait.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return bench::waitUntil([] { return !gEntryScreenOpen && menuShown(); }, kStepMs);
}

// One FLOOD command typed at the menu; done once a READ sent behind it has its answer (the host
// answers in order, so the flood has reached the terminal by then).
bool flood(int bytes)
{
    frmTelnet::instance().TELNET1->Send(QStringLiteral("FLOOD %1\r").arg(bytes), false, 0);
    return ReadRecord(QStringLiteral("CUSTOMERS"), QStringLiteral("C1000"));
}

} // namespace

int main(int argc, char **argv)
{
    double floodSeconds = 5;
    int cycles = 20;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = argv[i];
        if (a == "--long") {
            floodSeconds = 3600;
            cycles = 1000;
        } else if (a == "--flood-seconds" && i + 1 < argc) {
            floodSeconds = std::atof(argv[++i]);
        } else if (a == "--cycles" && i + 1 < argc) {
            cycles = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: long_session [--long] [--flood-seconds S] [--cycles N]\n");
            return 2;
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("VELTRANE_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);

    ResetGlobals();
    services::ScriptedUi ui; // a stray message box is counted, never waited on
    services::setUi(&ui);
    SetProgramEnd([] {});
    InstallMenuWindow();
    InstallEntryWindows();

    bench::HostSimProcess sim;
    QString error;
    if (!sim.start({QStringLiteral("--data"), QStringLiteral(VELTRANE_DEMO_DATA)}, &error)) {
        std::fprintf(stderr, "long_session: %s\n", qPrintable(error));
        return 1;
    }
    QFile inf(QDir(home.path()).filePath(QStringLiteral("long.inf")));
    if (!inf.open(QIODevice::WriteOnly) || !inf.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
        std::fprintf(stderr, "long_session: cannot write the session file\n");
        return 1;
    }
    inf.write("[TELNET]\r\nHostName=127.0.0.1\r\nPort=" + QByteArray::number(sim.port())
              + "\r\nRows=24\r\nColumns=0\r\nBufferRows=10000\r\nMagic=127\r\nQuickExit=0\r\n"
                "[MAINFORM]\r\nCaption=Long session\r\n"
                "[LOGIN]\r\nLoginString=login:\r\nPwdString=Password:\r\nUserId=demo\r\nPwd=demo\r\n"
                "SendKeys=MAIN^[13]\r\n");
    inf.close();
    Main(QStringLiteral("long.inf"));
    if (!bench::waitUntil(menuShown, kStepMs)) {
        std::fprintf(stderr, "long_session: the demo menu did not open after the log-on\n");
        return 1;
    }

    std::printf("long session: %.0f s of flood and %d entry-screen cycles in ten tenths, 10,000 rows of "
                "scroll-back\n", floodSeconds, cycles);
    std::printf("  %-8s %10s %10s %12s %12s\n", "", "cycles", "flood MB", "resident MiB", "peak MiB");
    std::vector<long> resident{bench::residentKb()};
    std::printf("  %-8s %10d %10.0f %12.1f %12.1f\n", "start", 0, 0.0, mib(resident.back()),
                mib(bench::peakResidentKb()));
    std::fflush(stdout);
    int cyclesDone = 0;
    double floodBytes = 0;
    QElapsedTimer flooding;
    for (int tenth = 1; tenth <= 10; ++tenth) {
        for (int c = 0; c < cycles * tenth / 10 - cycles * (tenth - 1) / 10; ++c, ++cyclesDone) {
            if (!entryCycle()) {
                std::fprintf(stderr, "long_session: entry-screen cycle %d did not complete; boxes: %s\n",
                             cyclesDone + 1, qPrintable(ui.boxTexts().join(QLatin1String(" | "))));
                return 1;
            }
        }
        flooding.start();
        do {
            if (!flood(kFloodChunk)) {
                std::fprintf(stderr, "long_session: the flood got no answer: %s\n", qPrintable(RequestFailure()));
                return 1;
            }
            floodBytes += kFloodChunk;
        } while (flooding.elapsed() < floodSeconds * 100);
        resident.push_back(bench::residentKb());
        std::printf("  %-8s %10d %10.0f %12.1f %12.1f\n", qPrintable(QStringLiteral("%1/10").arg(tenth)), cyclesDone,
                    floodBytes / 1e6, mib(resident.back()), mib(bench::peakResidentKb()));
        std::fflush(stdout);
    }
    const double growth = mib(resident.back() - resident[1]);
    std::printf("  end: %.1f MiB resident, %+.1f MiB since the start, %+.1f MiB since the first tenth: %s\n",
                mib(resident.back()), mib(resident.back() - resident.front()), growth,
                growth <= kSteadyMiB ? "steady" : "GROWING");
    std::printf("  message boxes shown: %zu\n", ui.boxes.size());

    frmSubMenu::unload();
    mdiMain::unload();
    SetProgramEnd({});
    services::setUi(nullptr);
    return 0;
}

// The client as the user starts it (a session file on the command line), against the host
// simulator: connect, option answers, automatic log-on, function keys and bar buttons, and the
// shut-down rules as the host sees them.

#include "HostSim.h"
#include "MenuGlobals.h"
#include "ProgramDirectory.h"
#include "SessionStart.h"
#include "TelnetControl.h"
#include "TestSupport.h"
#include "UiServices.h"
#include "VT.h"
#include "frmTelnet.h"
#include "mdiMain.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QPixmap>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "TerminalHostSimFixture.h"

namespace {

TEST_F(TerminalAgainstHostSim, ConnectsNegotiatesAndLogsOn)
{
    startClient("QuickExit=0\r\n");
    const QString t = sim->transcript();
    EXPECT_TRUE(t.contains(QStringLiteral("S1 terminal type vt220")));
    EXPECT_TRUE(t.contains(QStringLiteral("S1 window size 80x32")));
    // Lines marked "<" are what the client sent: WILL 24 and WILL 31 offer the telnet
    // terminal-type and window-size options, and DO 1 and DO 3 ask the host to echo and to
    // suppress go-ahead.
    EXPECT_TRUE(t.contains(QStringLiteral("S1 < cmd WILL 24")));
    EXPECT_TRUE(t.contains(QStringLiteral("S1 < cmd WILL 31")));
    EXPECT_TRUE(t.contains(QStringLiteral("S1 < cmd DO 1")));
    EXPECT_TRUE(t.contains(QStringLiteral("S1 < cmd DO 3")));
    mdiMain &main = mdiMain::instance();
    // The title joins the [MAINFORM] Caption with the connected host name.
    EXPECT_EQ(main.windowTitle(), "Sim - 127.0.0.1");
    EXPECT_TRUE(main.pnlButtons->isVisible());
    // No message box appears while connecting and logging on.
    EXPECT_TRUE(ui.boxes.empty());

    // The host's TERM command reports what the negotiation told it.
    frmTelnet::instance().TELNET1->Send(QStringLiteral("TERM\r"));
    // The trailing "\r" is the Return the host waits for, and the answer is read back from the
    // terminal screen.
    EXPECT_TRUE(waitUntil([] { return screen().contains(QStringLiteral("vt220")); }, kStepMs)) << screen().toStdString();
}

TEST_F(TerminalAgainstHostSim, HostCloseWithQuickExit0LeavesTheMainWindowNotConnected)
{
    // With QuickExit=0, OFF makes the host end the session, and only the terminal window unloads:
    // the program-end hook never fires and the title falls back to "Not Connected".
    startClient("QuickExit=0\r\n");
    frmTelnet::instance().TELNET1->Send(QStringLiteral("OFF\r"));
    ASSERT_TRUE(waitUntil([] { return !frmTelnet::isLoaded(); }, kStepMs));
    mdiMain &main = mdiMain::instance();
    EXPECT_EQ(main.windowTitle(), "Sim - Not Connected");
    EXPECT_FALSE(main.pnlButtons->isVisible());
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(TerminalAgainstHostSim, HostCloseWithQuickExit1EndsTheProgram)
{
    // The same host close with QuickExit=1 calls the program-end hook set in SetUp, which counts
    // in ends, and asks nothing first.
    startClient("QuickExit=1\r\n");
    frmTelnet::instance().TELNET1->Send(QStringLiteral("OFF\r"));
    ASSERT_TRUE(waitUntil([this] { return ends > 0; }, kStepMs));
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(frmTelnet::isLoaded());
    EXPECT_TRUE(ui.boxes.empty()) << "no exit question";
}

TEST_F(TerminalAgainstHostSim, ClosingSendsOffWithForceOffOrTheMenuLoaded)
{
    // Each row is a whole client run inside one test, so the fixture's setup and teardown are
    // repeated by hand between rows.
    const struct
    {
        const char *name;
        QByteArray telnet;
        int menuLoaded;
    } rows[] = {
        {"ForceOff 1", "QuickExit=1\r\nForceOff=1\r\n", 0},
        {"option menu loaded", "QuickExit=1\r\nForceOff=0\r\n", 1},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        // sim is null only after a previous row's reset, so the first row keeps the fixture's own
        // SetUp.
        if (!sim)
            SetUp();
        startClient(r.telnet);
        gMenuLoaded = r.menuLoaded;
        const qsizetype mark = sim->transcript().size();
        // Closing the main window raises one message box (checked below) and sends OFF.
        mdiMain::instance().close();
        // "OFF" goes out once; the host ends the session and the program ends without a second
        // question.
        ASSERT_TRUE(waitUntil([this] { return ends > 0; }, kStepMs)) << sim->transcript().toStdString();
        // The transcript writes control bytes as <n>, so "OFF<13>" is OFF followed by one carriage
        // return.
        EXPECT_EQ(clientDataAfter(mark), "OFF<13>");
        EXPECT_EQ(ui.boxes.size(), 1u);
        // Clearing sim, ui and ends makes the next row start like a fresh fixture; the framework
        // still runs TearDown once more after the loop.
        TearDown();
        sim.reset();
        ui = services::ScriptedUi();
        ends = 0;
    }
}

TEST_F(TerminalAgainstHostSim, FunctionKeyMacroArrivesCharacterByCharacter)
{
    // In the macro, ^[13] stands for a carriage return.
    startClient("QuickExit=0\r\n", "[FUNCTION KEYS]\r\nF5=LIST^[13]\r\n");
    const qsizetype mark = sim->transcript().size();
    // Pressing F5 on the terminal widget sends its macro, and the host records "LIST<13>".
    QTest::keyClick(frmTelnet::instance().VT2201, Qt::Key_F5);
    ASSERT_TRUE(waitUntil([&] { return clientDataAfter(mark).contains(QStringLiteral("<13>")); }, kStepMs));
    EXPECT_EQ(clientDataAfter(mark), "LIST<13>");
    // The host answered the line as a TCL command.
    EXPECT_TRUE(sim->waitForTranscript(QStringLiteral("S1 > data"), kStepMs));
}

TEST_F(TerminalAgainstHostSim, LocalProgramButtonStartsAProgramAndSendsNothing)
{
    QTemporaryDir dir;
    const QString made = dir.filePath(QStringLiteral("made by the button"));
    const QString touch = QStringLiteral("/usr/bin/touch");
    ASSERT_TRUE(QFileInfo(touch).isExecutable());
    // The ^[DOS] prefix makes the button run the rest as a local program with its quoted argument
    // instead of sending it to the host.
    startClient("QuickExit=0\r\n", "[BUTTONS]\r\nCommand0=^[DOS]" + touch.toLatin1() + " \"" +
                                       made.toLatin1() + "\",0\r\nLabel0=Touch\r\n");
    const qsizetype mark = sim->transcript().size();
    mdiMain::instance().cmdButton[0]->click();
    EXPECT_TRUE(waitUntil([&] { return QFileInfo::exists(made); }, kStepMs));
    // The pause gives any stray send time to reach the transcript before checking that nothing was
    // written.
    testsupport::spin(200);
    EXPECT_TRUE(clientDataAfter(mark).isEmpty()) << clientDataAfter(mark).toStdString();
    EXPECT_TRUE(ui.boxes.empty());
}

} // namespace

// The connected main window with the terminal and the button bar, grabbed to a PNG so a person can
// look at it (run under Xvfb with QT_QPA_PLATFORM=xcb; the file name is printed).
TEST(TerminalScreenshot, ConnectedMainWindow)
{
    // This test sets up its own simulator, UI and program-end hook instead of using the fixture,
    // and undoes them at the end.
    ResetGlobals();
    services::ScriptedUi ui;
    services::ScopedUi scopedUi(&ui);
    SetProgramEnd([] {});
    HostSim sim({QStringLiteral("--data"), QDir(testsupport::sourceDir()).filePath(QStringLiteral("demo/data"))});
    QString error;
    ASSERT_TRUE(sim.start(&error)) << error.toStdString();
    QDir().mkpath(ProgramDirectory());
    const QString path = ProgramDirectory() + QStringLiteral("/shot.inf");
    QByteArray session = "[TELNET]\r\nHostName=127.0.0.1\r\nPort=" + QByteArray::number(sim.port()) +
                         "\r\nRows=24\r\nQuickExit=0\r\nMagic=127\r\n"
                         "[MAINFORM]\r\nCaption=Veltrane Demo - Tarvel Industries\r\n"
                         "[FONTS]\r\nFontName=DejaVu Sans Mono\r\nFontSize=11\r\n"
                         "[COLORS]\r\nBackColor=8388608\r\nForeColor=16777215\r\nBoldColor=65535\r\n"
                         "[LOGIN]\r\nLoginString=ogin\r\nPwdString=word\r\nUserId=demo\r\nPwd=demo\r\n"
                         "[BUTTONS]\r\n";
    const char *labels[16] = {"Customers", "Who", "Terminal", "Shell", "Orders", "Invoices", "Stock", "Reports",
                              "Help", "Print", "Fax", "Export", "Menu", "Back", "TCL", "Log Off"};
    // All 16 buttons get labels, but only button 0 has a command, the one clicked below.
    for (int i = 0; i < 16; ++i)
        session += "Label" + QByteArray::number(i) + "=" + labels[i] + "\r\n";
    session += "Command0=LIST CUSTOMERS^[13]\r\n";
    ASSERT_TRUE(testsupport::writePrivateFile(path, session));

    // The size is set before Main so the grabbed window has it.
    mdiMain::instance().resize(1024, 720);
    Main(QStringLiteral("shot.inf"));
    ASSERT_TRUE(sim.waitForTranscript(QStringLiteral("S1 login demo accepted"), kStepMs));
    ASSERT_TRUE(waitUntil([] { return gRequestState.isEmpty(); }, kStepMs));
    testsupport::spin(300);
    mdiMain::instance().cmdButton[0]->click();
    testsupport::spin(500);
    // flushInput puts received data on the screen before the grab, and the pauses let it draw.
    frmTelnet::instance().VT2201->flushInput();
    testsupport::spin(200);

    const QPixmap shot = mdiMain::instance().grab();
    EXPECT_FALSE(shot.isNull());
    // TERMINAL_SCREENSHOT_DIR chooses the output directory, falling back to the temporary
    // directory.
    const QString file = qEnvironmentVariable("TERMINAL_SCREENSHOT_DIR", QDir::tempPath()) +
                         QStringLiteral("/terminal-connected.png");
    ASSERT_TRUE(shot.save(file));
    std::printf("screenshot: %s\n", qPrintable(file));
    mdiMain::unload();
    SetProgramEnd({});
    QFile::remove(path);
    ResetGlobals();
}

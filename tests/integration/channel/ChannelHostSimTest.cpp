// The host message channel as the user meets it: the client started on a session file, its
// terminal window with TELNET1, VT2201 and the channel, and the host simulator playing a scenario
// on the other end of a real Telnet connection. The simulator's transcript is the host's view of
// what the client sent and when.

#include "HostRequests.h"
#include "HostSim.h"
#include "HostStates.h"
#include "MenuGlobals.h"
#include "Printing.h"
#include "ProgramDirectory.h"
#include "SessionStart.h"
#include "TelnetControl.h"
#include "TestSupport.h"
#include "UiServices.h"
#include "VT.h"
#include "frmTelnet.h"
#include "mdiMain.h"

#include <QAction>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using testsupport::HostSim;
using testsupport::L1;
using testsupport::waitUntil;

namespace {

constexpr int kStepMs = 10000;

// Message boxes that stay open for a while, as a user's would: the box runs its own event loop,
// so host data keeps arriving while it is up. whileOpen runs just before the box closes.
class ModalUi : public services::ScriptedUi
{
public:
    int holdMs = 300;
    std::function<void(const Box &)> whileOpen;
    QStringList opened; // texts in the order the boxes opened (boxes lists them as they close)

    services::MsgResult messageBox(const QString &text, services::MsgButtons buttons, services::MsgIcon icon,
                                   const QString &title, QWidget *parent) override
    {
        opened << text;
        QEventLoop loop;
        QTimer::singleShot(holdMs, &loop, &QEventLoop::quit);
        loop.exec();
        if (whileOpen)
            whileOpen(Box{text, buttons, icon, title});
        return ScriptedUi::messageBox(text, buttons, icon, title, parent);
    }
};

class ChannelAgainstHostSim : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGlobals();
        services::setUi(&ui);
        services::setPrinters(&pdf);
        SetProgramEnd([] {});
    }
    void TearDown() override
    {
        mdiMain::unload();
        SetProgramEnd({});
        services::setPrinters(nullptr);
        services::setUi(nullptr);
        ResetGlobals();
    }

    // Starts the simulator playing scenario and the client on a session file that logs alice on
    // automatically (with loginLines added to [LOGIN]). A scenario that starts after the log-on
    // is running when this returns.
    void start(const QByteArray &scenario, const QByteArray &loginLines = {})
    {
        const QString script = work.filePath(QStringLiteral("scenario.txt"));
        ASSERT_TRUE(testsupport::writeFile(script, scenario));
        const QString data = QDir(testsupport::sourceDir()).filePath(QStringLiteral("tests/integration/channel/data"));
        sim = std::make_unique<HostSim>(QStringList{QStringLiteral("--data"), data, QStringLiteral("--script"), script});
        QString error;
        ASSERT_TRUE(sim->start(&error)) << error.toStdString();

        QDir().mkpath(ProgramDirectory());
        const QString path = ProgramDirectory() + QStringLiteral("/channel.inf");
        const QByteArray session = "[TELNET]\r\nHostName=127.0.0.1\r\nPort=" + QByteArray::number(sim->port()) +
                                   "\r\nMagic=127\r\nQuickExit=0\r\n"
                                   "[LOGIN]\r\nLoginString=login:\r\nPwdString=Password:\r\nUserId=alice\r\nPwd=secret\r\n" +
                                   loginLines;
        // A session file that others can read keeps no password.
        ASSERT_TRUE(testsupport::writePrivateFile(path, session));
        Main(QStringLiteral("channel.inf"));
        ASSERT_TRUE(frmTelnet::isLoaded());
        if (!scenario.startsWith("start connect")) {
            ASSERT_TRUE(sim->waitForTranscript(QStringLiteral("S1 scenario"), kStepMs)) << sim->transcript().toStdString();
        }
    }

    // Starts the simulator with no scenario (its own log-on, refusals included) and returns the
    // path of a session file for it named name, holding the given lines after [TELNET]'s host and
    // port; the file is not opened.
    QString startPlain(const QString &name, const QByteArray &lines)
    {
        const QString data =
            QDir(testsupport::sourceDir()).filePath(QStringLiteral("tests/integration/channel/data"));
        sim = std::make_unique<HostSim>(QStringList{QStringLiteral("--data"), data});
        QString error;
        EXPECT_TRUE(sim->start(&error)) << error.toStdString();
        QDir().mkpath(ProgramDirectory());
        const QString path = ProgramDirectory() + QLatin1Char('/') + name;
        EXPECT_TRUE(testsupport::writePrivateFile(
            path,
            "[TELNET]\r\nHostName=127.0.0.1\r\nPort=" + QByteArray::number(sim->port()) + "\r\n" + lines));
        return path;
    }

    // The scenario ran to its end without a failed step.
    ::testing::AssertionResult scenarioPassed() const
    {
        if (sim->waitForTranscript(QStringLiteral("scenario.txt passed"), kStepMs))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << sim->transcript().toStdString();
    }

    static QString screen()
    {
        if (!frmTelnet::isLoaded())
            return QString();
        VT *vt = frmTelnet::instance().VT2201;
        vt->flushInput();
        return vt->GetText();
    }

    // What the client wrote after the first occurrence of text in transcript, data lines only.
    static QString clientDataAfter(const QString &transcript, const QString &text)
    {
        const qsizetype at = transcript.indexOf(text);
        if (at < 0)
            return QStringLiteral("(no %1 in the transcript)").arg(text);
        QString out;
        const QString tag = QStringLiteral("S1 < data ");
        for (const QString &l : transcript.mid(at).split(QLatin1Char('\n')))
            if (l.startsWith(tag))
                out += l.mid(tag.size());
        return out;
    }

    // The terminal window, the button panel and the Bookmarks menu are usable.
    static bool terminalReleased()
    {
        frmTelnet &t = frmTelnet::instance();
        return t.isEnabled() && mdiMain::instance().pnlButtons->isEnabled() && t.mnuBookMarks->isEnabled();
    }


    QTemporaryDir work;
    ModalUi ui;
    services::PdfPrinters pdf{work.path()};
    std::unique_ptr<HostSim> sim;
};

TEST_F(ChannelAgainstHostSim, LogsOnAndSendsTheLogOnKeysAfterThePassword)
{
    start("start connect\n"
          "send \"\\r\\nVeltrane host\\r\\nlogin: \"\n"
          "expect line \"alice\"\n"
          "send \"Password: \"\n"
          "expect line \"secret\"\n"
          "send \"\\r\\nWelcome, alice\\r\\n\"\n"
          "expect line \"LIST CUSTOMERS\"\n"
          "pause 100ms\n"
          "send \"\\r\\nready\\r\\n:\"\n",
          "SendKeys=LIST^[32]CUSTOMERS^[13]\r\n");
    ASSERT_TRUE(scenarioPassed());
    EXPECT_TRUE(waitUntil([] { return screen().contains(QStringLiteral("ready")); }, kStepMs)) << screen().toStdString();
    EXPECT_TRUE(gRequestState.isEmpty());
    // The prompts and the chunk that the log-on keys answered are taken, not shown.
    for (const char *hidden : {"login", "Password", "Welcome", "Veltrane host"})
        EXPECT_FALSE(screen().contains(QLatin1String(hidden))) << hidden;
    EXPECT_EQ(clientDataAfter(sim->transcript(), QStringLiteral("login: ")), "alice<13>secret<13>LIST CUSTOMERS<13>");
    EXPECT_TRUE(ui.boxes.empty());
}

// The host refuses the log-on and asks again: the user sees the refusal and the prompt, and the
// log-on keys are not typed as the next user name.
TEST_F(ChannelAgainstHostSim, RefusedLogOnIsShownAndTheLogOnKeysAreNotSent)
{
    const QString path = startPlain(QStringLiteral("refused.inf"),
                                    "QuickExit=0\r\n[LOGIN]\r\nLoginString=login:\r\nPwdString=Password:\r\n"
                                    "UserId=alice\r\nPwd=wrong\r\nSendKeys=MAIN^[13]\r\n");
    ASSERT_FALSE(HasFailure());
    Main(QStringLiteral("refused.inf"));
    ASSERT_TRUE(frmTelnet::isLoaded());
    ASSERT_TRUE(waitUntil([] { return screen().contains(QStringLiteral("Login incorrect")); }, kStepMs))
        << screen().toStdString() << sim->transcript().toStdString();
    EXPECT_TRUE(screen().contains(QStringLiteral("login:"))) << screen().toStdString();
    EXPECT_TRUE(gRequestState.isEmpty());

    // The user answers the prompt; once that has reached the host, everything sent before it has.
    frmTelnet::instance().TELNET1->Send(QStringLiteral("alice\r"));
    ASSERT_TRUE(waitUntil([] { return screen().contains(QStringLiteral("Password:")); }, kStepMs))
        << screen().toStdString();
    EXPECT_EQ(clientDataAfter(sim->transcript(), QStringLiteral("refused")), "alice<13>");
    QFile::remove(path);
}

// Save Settings As writes a file that works on its own: started from it, the client reaches the
// same host on the same port and logs on with the same user, password and log-on keys.
TEST_F(ChannelAgainstHostSim, SaveSettingsAsGivesAFileThatReachesTheSameHostAndLogsOn)
{
    const QString original =
        startPlain(QStringLiteral("original.inf"),
                   "; the port and log-on of the plant\r\nMagic=127\r\nQuickExit=0\r\n"
                   "[LOGIN]\r\nLoginString=login:\r\nPwdString=Password:\r\nUserId=alice\r\n"
                   "Pwd=secret\r\nSendKeys=WHO^[13]\r\n[EXPORT]\r\nType=2\r\n");
    ASSERT_FALSE(HasFailure());
    const QString saved = ProgramDirectory() + QStringLiteral("/saved as.inf");
    QFile::remove(saved);
    auto loggedOnWithKeys = [&](int session, qsizetype from) {
        return waitUntil(
            [&] {
                return sim->transcript().contains(QStringLiteral("S%1 login alice accepted").arg(session)) &&
                       sim->clientDataSince(from, session).endsWith(QStringLiteral("WHO<13>"));
            },
            kStepMs);
    };
    Main(QStringLiteral("original.inf"));
    ASSERT_TRUE(loggedOnWithKeys(1, 0)) << sim->transcript().toStdString();

    ui.fileAnswers = {saved};
    frmTelnet::instance().mnuSSaveAs->trigger();
    EXPECT_EQ(gSettingsFile, saved);
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join(QLatin1Char('\n')).toStdString();
    // The copy keeps what only the user wrote, and, holding the password, is its owner's only.
    const QByteArray copy = testsupport::readFile(saved);
    for (const char *kept : {"; the port and log-on of the plant", "UserId=alice", "Pwd=secret",
                             "SendKeys=WHO^[13]", "Magic=127", "[EXPORT]"})
        EXPECT_TRUE(copy.contains(kept)) << kept << "\n" << copy.toStdString();
    ASSERT_TRUE(copy.contains("Port=" + QByteArray::number(sim->port()))) << copy.toStdString();
    EXPECT_EQ(QFileInfo(saved).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);

    // A new start from the saved file alone.
    frmTelnet::unloadNow();
    mdiMain::unload();
    ResetGlobals();
    const qsizetype before = sim->transcript().size();
    Main(QStringLiteral("saved as.inf"));
    ASSERT_TRUE(frmTelnet::isLoaded());
    EXPECT_TRUE(loggedOnWithKeys(2, before)) << sim->transcript().toStdString();
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join(QLatin1Char('\n')).toStdString();
    QFile::remove(original);
    QFile::remove(saved);
}

// The user ends the session from the client (Session > Exit): the main window's caption no
// longer names the host.
TEST_F(ChannelAgainstHostSim, ClosingTheConnectionFromTheClientShowsNotConnected)
{
    const QString path =
        startPlain(QStringLiteral("leave.inf"),
                   "QuickExit=0\r\n[MAINFORM]\r\nCaption=Plant\r\n[LOGIN]\r\n"
                   "LoginString=login:\r\nPwdString=Password:\r\nUserId=alice\r\nPwd=secret\r\n");
    ASSERT_FALSE(HasFailure());
    Main(QStringLiteral("leave.inf"));
    ASSERT_TRUE(sim->waitForTranscript(QStringLiteral("S1 login alice accepted"), kStepMs))
        << sim->transcript().toStdString();
    EXPECT_EQ(mdiMain::instance().windowTitle(), "Plant - 127.0.0.1");
    frmTelnet::instance().mnuCExit->trigger();
    ASSERT_TRUE(waitUntil([] { return !frmTelnet::isLoaded(); }, kStepMs));
    EXPECT_EQ(mdiMain::instance().windowTitle(), "Plant - Not Connected");
    QFile::remove(path);
}

TEST_F(ChannelAgainstHostSim, MessageBoxIsAnsweredOnlyOnceItIsClosed)
{
    QString atClose;
    QString screenAtClose;
    ui.holdMs = 600;
    ui.whileOpen = [&](const services::ScriptedUi::Box &) {
        atClose = sim->transcript();
        screenAtClose = screen();
    };
    start("start login\n"
          "message ~MSGBOX~ \"Stock\" \"Item {AM}42 is <b>low</b>\"\n"
          "send \"host output while the box is open\\r\\n\"\n"
          "expect line \"\" within 5s\n"
          "send \"after the answer\\r\\n\"\n");
    ASSERT_TRUE(scenarioPassed());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].title, "Stock");
    EXPECT_EQ(ui.boxes[0].text, L1("Item \xfe" "42 is <b>low</b>"));
    // Up to the moment the box closed the host had nothing from the client; then one bare CR.
    EXPECT_EQ(clientDataAfter(atClose, QStringLiteral("~MSGBOX~")), "");
    EXPECT_EQ(clientDataAfter(sim->transcript(), QStringLiteral("~MSGBOX~")), "<13>");
    // Host output went on to the screen while the box was up.
    EXPECT_TRUE(screenAtClose.contains(QStringLiteral("host output while the box is open")));
    EXPECT_TRUE(waitUntil([] { return screen().contains(QStringLiteral("after the answer")); }, kStepMs));
}

TEST_F(ChannelAgainstHostSim, CaptureWritesWhatTheHostSentMinusTheStripText)
{
    // As a host program writes: the message, its line end and the report lines in one write.
    start("start login\n"
          "send \"\\x7f~CAPTURE-ON~{FS}{FS}@@{FS}Ann{AM}Acme\\x7f\\r\\nREPORT@@ PAGE 1\\r\\n"
          "caf\\xe9 {AM}x{VM}y{SVM}z \\xff\\xfe\\xfd end@@@@\\r\\n\\r\\n@@@@@ lone CR\\r no line end"
          // A frame character opens a message also while capturing; what precedes it is report.
          "\\x7f~MSGBOX~{FS}Note{FS}inside the capture\\x7f\"\n"
          "expect line \"\"\n"
          "send \"TOTAL 3\\r\\n\\x7f~CAPTURE-OFF~\\x7f\\r\\nback on the screen\\r\\n\"\n",
          {});
    ASSERT_TRUE(scenarioPassed());
    ASSERT_TRUE(waitUntil([] { return screen().contains(QStringLiteral("back on the screen")); }, kStepMs));
    EXPECT_EQ(testsupport::readFile(gReportFile), QByteArray("REPORT PAGE 1\r\n"
                                                             "caf\xe9 \xfex\xfdy\xfcz \xff\xfe\xfd end\r\n\r\n"
                                                             "@ lone CR\r no line end"
                                                             "TOTAL 3\r\n"));
    EXPECT_EQ(QFileInfo(gReportFile).absolutePath(), QFileInfo(ProgramDirectory()).absoluteFilePath());
    EXPECT_EQ(gCaptureInfo[0], "Ann");
    EXPECT_EQ(gCaptureInfo[1], "Acme");
    EXPECT_EQ(ui.boxTexts(), QStringList{QStringLiteral("inside the capture")});
    const QString s = screen();
    EXPECT_FALSE(s.contains(QStringLiteral("REPORT")));
    EXPECT_FALSE(s.contains(QStringLiteral("line end")));
    EXPECT_FALSE(s.contains(QStringLiteral("TOTAL")));
    EXPECT_TRUE(gRequestState.isEmpty());
    EXPECT_TRUE(terminalReleased());
}

TEST_F(ChannelAgainstHostSim, WholeReportInOneWriteReachesTheReportFile)
{
    // Both capture frames, the report and the text after it in a single write.
    start("start login\n"
          "send \"before\\x7f~CAPTURE-ON~{FS}{FS}{FS}\\x7f\\r\\nFIRST LINE\\r\\nLAST LINE\\r\\n"
          "\\x7f~CAPTURE-OFF~\\x7f\\r\\nafter\\r\\n\"\n");
    ASSERT_TRUE(scenarioPassed());
    ASSERT_TRUE(waitUntil([] { return screen().contains(QStringLiteral("after")); }, kStepMs)) << screen().toStdString();
    EXPECT_EQ(testsupport::readFile(gReportFile).toStdString(), "FIRST LINE\r\nLAST LINE\r\n");
    const QString s = screen();
    EXPECT_TRUE(s.contains(QStringLiteral("before")));
    EXPECT_FALSE(s.contains(QStringLiteral("LINE")));
    EXPECT_TRUE(gRequestState.isEmpty());
    EXPECT_TRUE(terminalReleased());
}

// Two clients run from one program directory and capture at the same time: each keeps its own
// report file, so the second one's capture neither deletes the first one's report in progress
// nor mixes its lines into it.
TEST_F(ChannelAgainstHostSim, TwoClientsCapturingAtOnceEachKeepTheirOwnReport)
{
    // This client starts first: its capture is open when the second one captures.
    start("start login\n"
          "send \"\\x7f~CAPTURE-ON~{FS}{FS}{FS}\\x7f\\r\\nFIRST CLIENT BEGIN\\r\\n\"\n"
          "expect line \"go\" within 60s\n"
          "send \"FIRST CLIENT END\\r\\n\\x7f~CAPTURE-OFF~\\x7f\\r\\nafter\\r\\n\"\n");
    const QString first = gReportFile;
    ASSERT_TRUE(
        waitUntil([&] { return testsupport::readFile(first).contains("FIRST CLIENT BEGIN"); }, kStepMs));

    // The second client: the program itself, from the same program directory, logs on and runs a
    // host program that captures a report of its own.
    const QString secondInf = ProgramDirectory() + QStringLiteral("/second.inf");
    ASSERT_TRUE(testsupport::writePrivateFile(
        secondInf,
        "[TELNET]\r\nHostName=127.0.0.1\r\nPort=" + QByteArray::number(sim->port()) +
            "\r\nMagic=127\r\nQuickExit=0\r\n"
            "[LOGIN]\r\nLoginString=login:\r\nPwdString=Password:\r\nUserId=alice\r\nPwd=secret\r\n"
            "SendKeys=SECOND.REPORT^[13]\r\n"));
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELTRANE_HOME"), ProgramDirectory());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(env);
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(testsupport::binDir() + QStringLiteral("/Dravick"), {QStringLiteral("second.inf")});
    ASSERT_TRUE(second.waitForStarted(kStepMs)) << second.errorString().toStdString();
    auto stopSecond = qScopeGuard([&] {
        second.terminate();
        if (!second.waitForFinished(kStepMs))
            second.kill();
        second.waitForFinished(kStepMs);
    });

    // Its report lands in a file of its own, whichever it is.
    const QDir dir(ProgramDirectory());
    QString secondReport;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const QString &name : dir.entryList({QStringLiteral("TEMPRPT*.TXT")}, QDir::Files))
                if (testsupport::readFile(dir.filePath(name)).contains("SECOND CLIENT ONLY"))
                    secondReport = dir.filePath(name);
            return !secondReport.isEmpty();
        },
        3 * kStepMs))
        << sim->transcript().toStdString();

    frmTelnet::instance().TELNET1->Send(QStringLiteral("go\r"));
    ASSERT_TRUE(scenarioPassed());
    ASSERT_TRUE(waitUntil([] { return screen().contains(QStringLiteral("after")); }, kStepMs))
        << screen().toStdString();
    EXPECT_EQ(testsupport::readFile(first).toStdString(), "FIRST CLIENT BEGIN\r\nFIRST CLIENT END\r\n");
    EXPECT_EQ(QFileInfo(first).fileName(), "TEMPRPT.TXT"); // the first instance keeps the usual name
    EXPECT_NE(QFileInfo(secondReport).absoluteFilePath(), QFileInfo(first).absoluteFilePath());
    EXPECT_EQ(testsupport::readFile(secondReport).toStdString(), "SECOND CLIENT ONLY\r\n");
    QFile::remove(secondInf);
}

TEST_F(ChannelAgainstHostSim, HostPrintingGoesToThePrinterOrToTheScreenWithOneMessage)
{
    const struct
    {
        const char *name;
        bool printerMissing;
    } rows[] = {{"printer", false}, {"no printer", true}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        if (!sim)
            SetUp();
        pdf.failNext = r.printerMissing;
        start("start login\n"
              "message ~STARTPRINT~\n"
              "send \"PRINTED ONE\\r\\n\"\n"
              "send \"PRINTED TWO\\r\\n\"\n"
              "message ~STOPPRINT~\n"
              "send \"after printing\\r\\n\"\n");
        ASSERT_TRUE(scenarioPassed());
        ASSERT_TRUE(waitUntil([] { return screen().contains(QStringLiteral("after printing")); }, kStepMs));
        EXPECT_FALSE(gHostPrinting);
        const QString s = screen();
        if (r.printerMissing) {
            ASSERT_EQ(ui.boxes.size(), 1u) << ui.boxTexts().join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(ui.boxes[0].text.startsWith(QStringLiteral("Host output cannot be printed")));
            EXPECT_TRUE(s.contains(QStringLiteral("PRINTED ONE")));
            EXPECT_TRUE(s.contains(QStringLiteral("PRINTED TWO")));
            EXPECT_TRUE(pdf.files.isEmpty());
        } else {
            EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join(QLatin1Char('|')).toStdString();
            EXPECT_FALSE(s.contains(QStringLiteral("PRINTED")));
            ASSERT_EQ(pdf.files.size(), 1);
            EXPECT_TRUE(testsupport::readFile(pdf.files[0]).startsWith("%PDF"));
        }
        TearDown();
        sim.reset();
        ui.boxes.clear();
        pdf.files.clear();
    }
}

TEST_F(ChannelAgainstHostSim, LocalProgramCommandStartsARealProgram)
{
    const QString touch = QStringLiteral("/usr/bin/touch");
    ASSERT_TRUE(QFileInfo(touch).isExecutable());
    const QString made = work.filePath(QStringLiteral("made by the host"));
    start("start login\n"
          "message ~DOSEXE~ \"  " + touch.toLatin1() + " \\\"" + made.toLatin1() + "\\\"\" \"5\"\n"
          "message ~DOSEXE~ \" /no/such/program --flag\" \"0\"\n"
          "send \"done\\r\\n\"\n");
    ASSERT_TRUE(scenarioPassed());
    EXPECT_TRUE(waitUntil([&] { return QFileInfo::exists(made); }, kStepMs));
    ASSERT_TRUE(waitUntil([this] { return !ui.boxes.empty(); }, kStepMs));
    EXPECT_EQ(ui.boxTexts(), QStringList{QStringLiteral("Command string /no/such/program --flag not found!")});
    testsupport::spin(200);
    EXPECT_EQ(clientDataAfter(sim->transcript(), QStringLiteral("~DOSEXE~")), "");
}

TEST_F(ChannelAgainstHostSim, UnexpectedMessageShowsRegularDataAndEndsTheCapture)
{
    start("start login\n"
          "message ~CAPTURE-ON~ \"\" \"\" \"\"\n"
          "send \"captured\\r\\n\"\n"
          "message \"NOT.A.COMMAND\" \"x{AM}y\"\n"
          // Until the user has closed the box (300 ms) the capture is still running.
          "pause 600ms\n"
          "send \"shown again\\r\\n\"\n");
    ASSERT_TRUE(scenarioPassed());
    ASSERT_TRUE(waitUntil([] { return screen().contains(QStringLiteral("shown again")); }, kStepMs));
    ASSERT_EQ(ui.boxes.size(), 1u);
    const QString text = L1("NOT.A.COMMAND\xfax\xfey");
    EXPECT_EQ(ui.boxes[0].text, text + QLatin1Char('\n') + QString::number(text.size()));
    EXPECT_EQ(ui.boxes[0].title, "REGULAR DATA");
    EXPECT_EQ(ui.boxes[0].buttons, services::MsgButtons::Ok);
    EXPECT_TRUE(gRequestState.isEmpty());
    EXPECT_TRUE(terminalReleased());
    EXPECT_EQ(testsupport::readFile(gReportFile).toStdString(), "captured\r\n");
    EXPECT_EQ(clientDataAfter(sim->transcript(), QStringLiteral("NOT.A.COMMAND")), "");
}

// ---- the mended faults, end to end ---------------------------------------------------------------

TEST_F(ChannelAgainstHostSim, EveryMessageOfOneLongChunkIsDispatchedInOrder)
{
    // Terminal text longer than a 16-bit position, then two messages and a line end, in one write.
    const QByteArray filler(40000, 'a');
    start("start login\n"
          "send \"" + filler + "\\x7f~MSGBOX~{FS}one{FS}first\\x7f\\r\\n\\x7f~MSGBOX~{FS}two{FS}second\\x7f\\r\\n\"\n"
          "expect line \"\"\n"
          "expect line \"\"\n");
    ASSERT_TRUE(scenarioPassed());
    // The second box opens over the first, as modal boxes stack.
    EXPECT_EQ(ui.opened, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    EXPECT_EQ(clientDataAfter(sim->transcript(), QStringLiteral("~MSGBOX~")), "<13><13>");
    EXPECT_TRUE(screen().contains(QString(40, QLatin1Char('a'))));
}

TEST_F(ChannelAgainstHostSim, ErrorMessageEndsAWriteWaitAsAFailure)
{
    start("start login\n"
          "hold requests\n"
          "expect request WRITE \"CUSTOMERS\" \"C9\" * \"\"\n"
          "message ~ERRORMSG~ \"Disk full\"\n");
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [] { frmTelnet::instance().CloseConnection(); });
    deadline.start(kStepMs);
    const bool written = WriteRecord(QStringLiteral("CUSTOMERS"), QStringLiteral("C9"), L1("Name\xfe" "City"), QString());
    const bool timedOut = !deadline.isActive();
    deadline.stop();
    EXPECT_FALSE(timedOut) << "the wait did not end on the error message";
    EXPECT_FALSE(written);
    EXPECT_EQ(ui.boxTexts(), QStringList{QStringLiteral("Disk full")});
    EXPECT_TRUE(gRequestState.isEmpty());
    EXPECT_TRUE(scenarioPassed());
}

TEST_F(ChannelAgainstHostSim, CaptureStartedDuringAReplyBoxOutlivesThatReply)
{
    // The help-text store is answered with an error; while its box is up the host starts a
    // capture. The reply path must not end the capture when the box closes.
    ui.holdMs = 800;
    start("start login\n"
          "hold requests\n"
          "expect request WRITEHELP \"AR.CUST*1\" * * *\n"
          "message \"NO.SUCH.KEY\"\n"
          "message ~CAPTURE-ON~ \"\" \"\" \"\"\n"
          "send \"captured while the box was up\\r\\n\"\n"
          "pause 500ms\n"
          "send \"captured after it\\r\\n\"\n");
    gHelpKey = QStringLiteral("AR.CUST*1");
    EXPECT_FALSE(WriteHelpText(QStringLiteral("Customer number"), 40, QStringLiteral("|")));
    EXPECT_EQ(ui.boxTexts(), QStringList{QStringLiteral("Error updating Help Text \nNO.SUCH.KEY")});
    EXPECT_EQ(gRequestState, hoststate::Capture);
    ASSERT_TRUE(scenarioPassed());
    ASSERT_TRUE(waitUntil([] { return testsupport::readFile(gReportFile).contains("after it"); }, kStepMs));
    // The host's prompt after the scenario is captured too.
    EXPECT_EQ(testsupport::readFile(gReportFile).toStdString(), "captured while the box was up\r\ncaptured after it\r\n:");
    EXPECT_FALSE(terminalReleased());

    // "Force Capture OFF" ends it and gives the terminal back.
    frmTelnet::instance().ForceCaptureOff();
    EXPECT_TRUE(gRequestState.isEmpty());
    EXPECT_TRUE(terminalReleased());
}

TEST_F(ChannelAgainstHostSim, ReportFileThatCannotBeWrittenEndsTheCaptureWithOneMessage)
{
    start("start login\n"
          "pause 300ms\n"
          "message ~CAPTURE-ON~ \"\" \"\" \"\"\n"
          "send \"first line\\r\\n\"\n"
          "send \"second line\\r\\n\"\n");
    gReportFile = work.filePath(QStringLiteral("no such folder/TEMPRPT.TXT"));
    ASSERT_TRUE(scenarioPassed());
    ASSERT_TRUE(waitUntil([] { return screen().contains(QStringLiteral("second line")); }, kStepMs));
    EXPECT_TRUE(screen().contains(QStringLiteral("first line")));
    ASSERT_EQ(ui.boxes.size(), 1u) << ui.boxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(ui.boxes[0].text.contains(QStringLiteral("The capture has ended")));
    EXPECT_TRUE(gRequestState.isEmpty());
    EXPECT_TRUE(terminalReleased());
    EXPECT_TRUE(frmTelnet::isLoaded());
}

} // namespace

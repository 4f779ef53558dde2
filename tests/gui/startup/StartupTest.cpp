/*
 * Tests of start-up and session handling that drive Main, OpenSession, ConnectToHost,
 * PromptSaveSettings and SaveSettings without a real network or real dialogs. Each Startup test
 * starts from reset globals, a scripted UI, a fixed answer to the other-instance question, a
 * counter in place of program end and an empty program directory. Session files are written there
 * with writeSession and handed over through gCommandLine or Main's argument. recordConnections
 * swaps the telnet factory so connects are only recorded. The Connect dialog is modal and blocks
 * the call that shows it, so onModal or answerConnect must be scheduled before that call.
 */
#include "InstanceRegistry.h"
#include "MenuGlobals.h"
#include "ProgramDirectory.h"
#include "SessionStart.h"
#include "TelnetControl.h"
#include "TestSupport.h"
#include "UiServices.h"
#include "frmConnect.h"
#include "frmTelnet.h"
#include "mdiMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using testsupport::waitUntil;

namespace {

// Records connect requests instead of connecting.
class RecordingTelnet : public TelnetControl
{
public:
    using TelnetControl::TelnetControl;
    // Host and port as they stood when Connect was called; the port is read from the control's
    // RemotePort at that moment.
    struct Request { QString host; int port; };
    // Static because each terminal load makes a new control through the factory; tests clear it
    // before each row so counts stay per row.
    static inline std::vector<Request> requests;
    // Counts Close calls across every control made, whatever the argument.
    static inline int closes = 0;
    // Starts Closed; a test may set it to Connected to stand for a live session.
    int state = Closed;
    int State() const override { return state; }
    // Moves to Connecting without touching the network, so a later Close can be seen as a state
    // change.
    void Connect(const QString &host) override
    {
        requests.push_back({host, RemotePort});
        state = Connecting;
    }
    void Close(bool) override
    {
        ++closes;
        state = Closed;
    }
    void Send(const QString &, bool, int) override {}
};

// Other-instance answer chosen by the test; SingleSession flips it per row.
class FixedInstanceCheck : public InstanceCheck
{
public:
    bool other = false;
    bool otherInstanceRunning() override { return other; }
};

// Runs act on the next modal window once it is up.
void onModal(std::function<void(QWidget *)> act)
{
    // Heap timer polling every 5 ms: it fires inside the modal loop that the blocking call under
    // test runs, and deletes itself once it has acted.
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        // Acts on the first active modal widget it finds, with no wait for a window manager.
        if (QWidget *w = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            act(w);
        }
    });
    timer->start();
}

// Fills the Connect dialog and presses one of its buttons.
void answerConnect(const QString &user, const QString &password, const char *button = "cmdConnect",
                   const QString &host = QString())
{
    // Captures by value because the lambda runs after answerConnect has returned.
    onModal([=](QWidget *w) {
        frmConnect &d = frmConnect::instance();
        EXPECT_EQ(w, &d);
        // A null host leaves the dialog's host box as loaded; an empty but non-null string would
        // clear it.
        if (!host.isNull())
            d.HostName->setText(host);
        d.txtUserId->setText(user);
        d.txtPassword->setText(password);
        // The button is found by object name, so the name passed must match a child of the dialog
        // exactly.
        w->findChild<QPushButton *>(QLatin1String(button))->click();
    });
}

using testsupport::readFile;

class Startup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Globals are reset here and again in TearDown so no test sees another's session, magic
        // code or file name.
        ResetGlobals();
        services::setUi(&ui);
        setInstanceCheck(&instances);
        // Program end only counts, so a refused start can be checked instead of ending the test
        // run.
        SetProgramEnd([this] { ++ends; });
        RecordingTelnet::requests.clear();
        RecordingTelnet::closes = 0;
        // Removing and recreating the program directory means session files and locks from earlier
        // tests are never read.
        QDir(ProgramDirectory()).removeRecursively();
        QDir().mkpath(ProgramDirectory());
    }
    void TearDown() override
    {
        frmConnect::unload();
        mdiMain::unload();
        frmTelnet::setTelnetFactory({});
        SetProgramEnd({});
        setInstanceCheck(nullptr);
        services::setUi(nullptr);
        // Main sets the program title with the session name; restoring it keeps the next test's
        // title checks valid.
        services::setProgramTitle(QStringLiteral("Veltrane GUI"));
        ResetGlobals();
    }
    void recordConnections()
    {
        frmTelnet::setTelnetFactory([](QObject *parent) { return new RecordingTelnet(parent); });
    }
    // Owner read and write by default; a test passes wider permissions to make the file's password
    // unusable. Permissions are set after the close, and the path is returned so it can go
    // straight into gCommandLine.
    QString writeSession(const QString &path, const QByteArray &content, QFile::Permissions perms =
                                                                            QFile::ReadOwner | QFile::WriteOwner)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        f.setPermissions(perms);
        return path;
    }
    QString inHome(const char *name) { return ProgramDirectory() + QLatin1Char('/') + QLatin1String(name); }

    services::ScriptedUi ui;
    FixedInstanceCheck instances;
    int ends = 0;
};

} // namespace

TEST_F(Startup, EmptyCommandLineShowsOnlyTheMainWindow)
{
    // An empty command line: no session file, no Open dialog, no terminal.
    Main(QString());
    ASSERT_TRUE(mdiMain::exists());
    const mdiMain &main = mdiMain::instance();
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(main.pnlButtons->isVisible());
    EXPECT_FALSE(frmTelnet::isLoaded());
    EXPECT_EQ(main.mnuStart->title(), "&Start");
    EXPECT_EQ(main.windowTitle(), "Veltrane by Quorvin, LLC");
    EXPECT_EQ(services::programTitle(), "Veltrane GUI");
    EXPECT_EQ(gReportFile, ProgramDirectory() + "/TEMPRPT.TXT");
    // Without a session, gAM is character 254 and the magic character is 0, unlike the 127
    // fallback for a rejected Magic value.
    EXPECT_EQ(gAM, QString(QChar(254)));
    EXPECT_EQ(gMagic, QString(QChar(0)));
    EXPECT_TRUE(gConfirmExit);
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_TRUE(ui.fileRequests.empty());
}

TEST_F(Startup, CommandLineSessionConnectsToTheConfiguredPort)
{
    // A real listening server, because this test keeps the program's own telnet control and checks
    // an actual connection.
    QTcpServer host;
    ASSERT_TRUE(host.listen(QHostAddress::LocalHost));
    // Width=-1 and Height=6000 twips test the keep-and-set cases of the main form's size; Label3
    // names button 3.
    writeSession(inHome("plant.inf"), "[TELNET]\r\nHostName=127.0.0.1\r\nPort=" +
                                          QByteArray::number(host.serverPort()) +
                                          "\r\nMagic=2\r\n[MAINFORM]\r\nCaption=Plant floor\r\nWidth=-1\r\n"
                                          "Height=6000\r\n[BUTTONS]\r\nLabel3=Orders\r\n[LOGIN]\r\nUserId=bob\r\n");
    // Shown and sized before Main so there is a width for the -1 to keep.
    mdiMain::instance().resize(1000, 700);
    mdiMain::instance().show();
    const int widthBefore = mdiMain::instance().WidthTwips();
    Main(QStringLiteral("plant.inf"));

    EXPECT_EQ(gSettingsFile, inHome("plant.inf"));
    EXPECT_EQ(services::programTitle(), "Veltrane GUI - plant.inf");
    EXPECT_TRUE(gCommandLine.isEmpty());
    EXPECT_EQ(gMagic, QString(QChar(2)));
    const mdiMain &main = mdiMain::instance();
    EXPECT_EQ(main.windowTitle(), "Plant floor");
    EXPECT_EQ(main.cmdButton[3]->text(), "Orders");
    EXPECT_EQ(main.WidthTwips(), widthBefore); // -1 keeps the window's own value
    // 30 twips is two pixels at 15 twips a pixel on a 96 dpi screen.
    EXPECT_NEAR(main.HeightTwips(), 6000, 30);
    EXPECT_TRUE(gLoginReady);
    EXPECT_EQ(gSessionUser, "bob");
    EXPECT_TRUE(ui.boxes.empty());
    ASSERT_TRUE(frmTelnet::isLoaded());
    EXPECT_EQ(gTerminalLoaded, 1);
    EXPECT_TRUE(waitUntil([&] { return host.hasPendingConnections(); }));
    EXPECT_TRUE(waitUntil([] { return frmTelnet::instance().TELNET1->State() == TelnetControl::Connected; }));
}

TEST_F(Startup, CommandLinePaths)
{
    recordConnections();
    QTemporaryDir elsewhere;
    const QString absolute = writeSession(elsewhere.filePath("plant.inf"), "[LOGIN]\nUserId=bob\n[TELNET]\nHostName=abs\n");
    struct Row { QString commandLine; QString expectedFile; QString title; QString host; };
    // An absolute path is used as given; a bare name is looked for in the program directory even
    // when no such file exists.
    const Row rows[] = {
        {absolute, absolute, "Veltrane GUI - plant.inf", "abs"},
        // A missing file: every key takes its default, no message; the Connect dialog asks.
        {QStringLiteral("missing.inf"), inHome("missing.inf"), "Veltrane GUI - missing.inf", QString()},
    };
    for (const Row &r : rows) {
        RecordingTelnet::requests.clear();
        // With no host in the file the Connect dialog comes up inside Main, so Cancel is scheduled
        // before Main is called.
        if (r.host.isNull()) {
            answerConnect("u", "p", "cmdCancel");
        }
        Main(r.commandLine);
        EXPECT_EQ(gSettingsFile, r.expectedFile);
        EXPECT_EQ(services::programTitle(), r.title);
        if (r.host.isNull()) {
            // With no host configured, the host box holds the text HostName, the same name
            // ConnectDialogPortAndCancel connects to.
            EXPECT_EQ(frmConnect::instance().HostName->text(), "HostName");
            EXPECT_FALSE(gLoginReady);
            EXPECT_TRUE(RecordingTelnet::requests.empty());
        } else {
            ASSERT_EQ(RecordingTelnet::requests.size(), 1u);
            EXPECT_EQ(RecordingTelnet::requests[0].host, r.host);
        }
        EXPECT_TRUE(ui.boxes.empty());
        // Unloading between rows makes the next Main create a fresh terminal and control.
        frmTelnet::unloadNow();
    }
}

TEST_F(Startup, HostAndPortOfTheConnectRequest)
{
    recordConnections();
    struct Row { const char *name; QByteArray file; QString host; int port; };
    // Rows cover an explicit port, a missing one and 70000, which is out of range and falls back
    // to 23, plus AUTOIP lookups of the host name. A name whose letters differ from the key's,
    // even if only by one Latin-1 capital, is not looked up.
    const Row rows[] = {
        {"automatic, port set", "[TELNET]\nHostName=alpha\nPort=2323\n[LOGIN]\nUserId=bob\n", "alpha", 2323},
        {"automatic, port absent", "[TELNET]\nHostName=alpha\n[LOGIN]\nUserId=bob\n", "alpha", 23},
        {"automatic, port not usable", "[TELNET]\nHostName=alpha\nPort=70000\n[LOGIN]\nUserId=bob\n", "alpha", 23},
        {"quorvin with an address", "[TELNET]\nHostName=Quorvin\n[AUTOIP]\nquorvin=10.1.2.3\n[LOGIN]\nUserId=bob\n",
         "10.1.2.3", 23},
        {"quorvin without one", "[TELNET]\nHostName=Quorvin\n[AUTOIP]\nquorvin=\n[LOGIN]\nUserId=bob\n", "Quorvin",
         23},
        {"quorvin in Latin-1 capitals is another name", "[TELNET]\nHostName=QUORV\xCDN\n[AUTOIP]\nquorvin=1.1.1.1\n"
                                                        "[LOGIN]\nUserId=bob\n",
         QString::fromLatin1("QUORV\xCDN"), 23},
    };
    for (const Row &r : rows) {
        RecordingTelnet::requests.clear();
        // A set gCommandLine makes OpenSession read that file instead of asking with the Open
        // dialog.
        gCommandLine = writeSession(inHome("s.inf"), r.file);
        OpenSession();
        ConnectToHost();
        ASSERT_EQ(RecordingTelnet::requests.size(), 1u) << r.name;
        EXPECT_EQ(RecordingTelnet::requests[0].host, r.host) << r.name;
        EXPECT_EQ(RecordingTelnet::requests[0].port, r.port) << r.name;
        frmTelnet::unloadNow();
    }
}

TEST_F(Startup, ConnectDialogLogOn)
{
    QTcpServer host;
    ASSERT_TRUE(host.listen(QHostAddress::LocalHost));
    // With ConvUser=U and ConvPwd=L, typed bob becomes BOB and PaSS with its Latin-1 letter
    // becomes pass with that letter unchanged.
    gCommandLine = writeSession(inHome("d.inf"), "[TELNET]\nHostName=nowhere\nPort=" +
                                                     QByteArray::number(host.serverPort()) +
                                                     "\n[LOGIN]\nConvUser=U\nConvPwd=L\n");
    OpenSession();
    // Scheduled between OpenSession and ConnectToHost, because ConnectToHost shows the dialog; the
    // typed host replaces nowhere and ends up in gHostName.
    answerConnect("bob", QString::fromLatin1("PaSS\xE9"), "cmdConnect", "127.0.0.1");
    ConnectToHost();
    EXPECT_TRUE(gLoginReady);
    EXPECT_EQ(gSessionUser, "BOB");
    EXPECT_EQ(gSessionPassword, QString::fromLatin1("pass\xE9")); // ASCII case only
    EXPECT_EQ(frmConnect::instance().txtUserId->text(), "BOB");
    EXPECT_EQ(gHostName, "127.0.0.1");
    EXPECT_TRUE(waitUntil([&] { return host.hasPendingConnections(); }));
}

TEST_F(Startup, ConnectDialogPortAndCancel)
{
    recordConnections();
    struct Row { QByteArray port; const char *gPortAfter; int remotePort; };
    // Each row gives the Port line, gPort afterwards and the port connected to; no line and the
    // unusable x both give 23.
    const Row rows[] = {{"", "23", 23}, {"Port=2323\n", "2323", 2323}, {"Port=x\n", "23", 23}};
    for (const Row &r : rows) {
        RecordingTelnet::requests.clear();
        gCommandLine = writeSession(inHome("p.inf"), "[TELNET]\n" + r.port);
        OpenSession();
        answerConnect("bob", "pw");
        ConnectToHost();
        EXPECT_EQ(gPort, QLatin1String(r.gPortAfter));
        ASSERT_EQ(RecordingTelnet::requests.size(), 1u);
        EXPECT_EQ(RecordingTelnet::requests[0].port, r.remotePort);
        EXPECT_EQ(RecordingTelnet::requests[0].host, "HostName");
        frmTelnet::unloadNow();
    }
    // The port typed nowhere else is not written back.
    EXPECT_FALSE(readFile(inHome("p.inf")).contains("Port=23\n"));

    RecordingTelnet::requests.clear();
    // Cancel leaves no log-on, no user and no connect request.
    answerConnect("bob", "pw", "cmdCancel");
    ConnectToHost();
    EXPECT_FALSE(gLoginReady);
    EXPECT_TRUE(gSessionUser.isEmpty());
    EXPECT_TRUE(RecordingTelnet::requests.empty());
}

TEST_F(Startup, BrowseEndsWithOneConnectionToTheNewHost)
{
    recordConnections();
    const QString second = writeSession(inHome("second.inf"), "[TELNET]\nHostName=beta\n[LOGIN]\nUserId=bob\n");
    gCommandLine = writeSession(inHome("first.inf"), "[TELNET]\nHostName=alpha\n");
    OpenSession();
    // Cleared so ConnectToHost works from the open session and does not reopen first.inf.
    gCommandLine.clear();

    // A cancelled Open dialog leaves the Connect dialog up; a chosen file logs on to it.
    ui.fileAnswers = {std::nullopt, second};
    onModal([](QWidget *) {
        frmConnect::instance().cmdBrowse->click();
        EXPECT_TRUE(frmConnect::instance().isVisible());
        frmConnect::instance().cmdBrowse->click();
    });
    ConnectToHost();
    EXPECT_EQ(gSettingsFile, second);
    EXPECT_TRUE(gLoginReady);
    ASSERT_EQ(RecordingTelnet::requests.size(), 1u);
    EXPECT_EQ(RecordingTelnet::requests[0].host, "beta");
    ASSERT_TRUE(frmTelnet::isLoaded());
    EXPECT_FALSE(frmTelnet::instance().isHidden());
    EXPECT_FALSE(frmConnect::instance().isVisible());
}

// Session > Connect... while the first session is still connected: Browse must not leave the
// old connection open beside the new one.
TEST_F(Startup, BrowseFromALiveSessionReplacesItsConnection)
{
    recordConnections();
    const QString second = writeSession(inHome("second.inf"), "[TELNET]\nHostName=beta\n[LOGIN]\nUserId=bob\n");
    gCommandLine = writeSession(inHome("first.inf"), "[TELNET]\nHostName=alpha\n");
    OpenSession();
    gCommandLine.clear();
    // The control made by the recording factory; marking it Connected makes the first session
    // live, so Browse has to close it.
    auto *telnet = static_cast<RecordingTelnet *>(frmTelnet::instance().TELNET1);
    telnet->state = TelnetControl::Connected;

    ui.fileAnswers = {second};
    onModal([](QWidget *) { frmConnect::instance().cmdBrowse->click(); });
    ConnectToHost();
    // One close and one request, and the same control object ends Connecting, so the old
    // connection is closed and replaced rather than left beside a new one.
    EXPECT_EQ(RecordingTelnet::closes, 1);
    ASSERT_EQ(RecordingTelnet::requests.size(), 1u);
    EXPECT_EQ(RecordingTelnet::requests[0].host, "beta");
    EXPECT_EQ(telnet->State(), TelnetControl::Connecting);
}

TEST_F(Startup, PasswordOfAFileOthersCanReadIsNotUsed)
{
    recordConnections();
    const QByteArray session = "[TELNET]\nHostName=alpha\n[LOGIN]\nUserId=bob\nPwd=secret\n";
    // Group and others may read this file, so its Pwd must not be used.
    gCommandLine = writeSession(inHome("open.inf"), session,
                                QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    OpenSession();
    // Two rounds show the typed password is used each time, while the warning below is raised only
    // once.
    for (int i = 0; i < 2; ++i) {
        answerConnect("bob", "typed");
        ConnectToHost();
        EXPECT_EQ(gSessionPassword, "typed");
    }
    ASSERT_EQ(ui.boxes.size(), 1u); // told once
    // The warning names the file but never shows the password.
    EXPECT_TRUE(ui.boxes[0].text.contains(inHome("open.inf")));
    EXPECT_FALSE(ui.boxes[0].text.contains("secret"));

    // An owner-only file: the stored password is used, with no Connect dialog and no new box.
    gCommandLine = writeSession(inHome("closed.inf"), session);
    OpenSession();
    ConnectToHost();
    EXPECT_EQ(gSessionUser, "bob");
    EXPECT_EQ(gSessionPassword, "secret");
    EXPECT_EQ(ui.boxes.size(), 1u);
}

TEST_F(Startup, OpenDialog)
{
    // No gCommandLine, so the Open dialog is requested; no answer is queued, which the code takes
    // as a cancel.
    OpenSession();
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    const services::FileDialogRequest &req = ui.fileRequests[0];
    EXPECT_EQ(req.filter, "Configurations (*.inf)");
    EXPECT_EQ(req.defaultExt, "inf");
    EXPECT_EQ(req.initialDir, ProgramDirectory());
    EXPECT_TRUE(req.mustExist);
    EXPECT_TRUE(gSettingsFile.isEmpty());

    gSettingsFile = QStringLiteral("/earlier.inf");
    OpenSession(); // cancelled again: the earlier file is forgotten
    EXPECT_TRUE(gSettingsFile.isEmpty());

    // The dialog keeps the last name chosen in it, also after a cancel.
    const QString chosen = writeSession(inHome("chosen.inf"), "[TELNET]\nHostName=alpha\n");
    ui.fileAnswers = {chosen};
    OpenSession();
    EXPECT_EQ(gSettingsFile, chosen);
    // Two cancels in a row both offer the name chosen before them.
    for (int i = 0; i < 2; ++i) {
        ui.fileRequests.clear();
        OpenSession(); // cancelled
        ASSERT_EQ(ui.fileRequests.size(), 1u);
        EXPECT_EQ(ui.fileRequests[0].fileName, chosen);
    }
}

TEST_F(Startup, UnusableSettingsAreNamedOnce)
{
    // Rows=abc is not a number and Magic=10 is refused; both go into one box, and each value falls
    // back to its default.
    gCommandLine = writeSession(inHome("bad.inf"), "[TELNET]\nRows=abc\nMagic=10\n");
    OpenSession();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(ui.boxes[0].text.contains("[TELNET] Rows=abc"));
    EXPECT_TRUE(ui.boxes[0].text.contains("[TELNET] Magic=10"));
    EXPECT_EQ(gRows, 24);
    EXPECT_EQ(gMagic, QString(QChar(127)));
}

TEST_F(Startup, SingleSession)
{
    recordConnections();
    struct Row { const char *value; bool other; bool refused; };
    // Only an exact uppercase Y with another instance running refuses; lowercase y, no other
    // instance, or an empty value all start.
    const Row rows[] = {{"Y", true, true}, {"y", true, false}, {"Y", false, false}, {"", true, false}};
    for (const Row &r : rows) {
        ui.boxes.clear();
        ends = 0;
        RecordingTelnet::requests.clear();
        instances.other = r.other;
        writeSession(inHome("one.inf"),
                     QByteArray("[LOGIN]\nUserId=bob\nSingleSession=") + r.value + "\n[TELNET]\nHostName=h\n");
        // A refusal ends the program once, makes no connect request and shows one box titled with
        // the program title.
        Main(QStringLiteral("one.inf"));
        EXPECT_EQ(ends, r.refused ? 1 : 0) << r.value << r.other;
        EXPECT_EQ(RecordingTelnet::requests.size(), r.refused ? 0u : 1u) << r.value << r.other;
        if (r.refused) {
            ASSERT_EQ(ui.boxes.size(), 1u);
            EXPECT_EQ(ui.boxes[0].text, "Veltrane GUI - one.inf is already running!");
            EXPECT_EQ(ui.boxes[0].title, "Veltrane GUI - one.inf");
        }
        frmTelnet::unloadNow();
    }
}

TEST_F(Startup, SavingSettings)
{
    const QString current = writeSession(inHome("cur.inf"), "[TELNET]\nHostName=alpha\n");
    const QString other = inHome("other.inf");
    struct Row {
        const char *name;
        std::deque<services::MsgResult> boxes;
        std::deque<std::optional<QString>> files;
        bool currentWritten, otherWritten;
    };
    // No writes nothing; Yes always goes through Save As, so a cancelled Save As writes nothing
    // and another name writes only that file.
    const Row rows[] = {
        {"No", {services::MsgResult::No}, {}, false, false},
        {"Yes, Save As cancelled", {services::MsgResult::Yes}, {std::nullopt}, false, false},
        {"Yes, another file", {services::MsgResult::Yes}, {other}, false, true},
    };
    for (const Row &r : rows) {
        QFile::remove(other);
        writeSession(current, "[TELNET]\nHostName=alpha\n");
        ui.boxes.clear();
        ui.fileRequests.clear();
        ui.boxAnswers = r.boxes;
        ui.fileAnswers = r.files;
        gSettingsFile = current;
        // Changed host so a written file can be told apart by HostName=beta.
        gHostName = QStringLiteral("beta");
        PromptSaveSettings();
        ASSERT_GE(ui.boxes.size(), 1u) << r.name;
        EXPECT_EQ(ui.boxes[0].text, "Save current settings?");
        EXPECT_EQ(ui.boxes[0].title, "Settings Changed");
        EXPECT_EQ(readFile(current).contains("HostName=beta"), r.currentWritten) << r.name;
        EXPECT_EQ(readFile(other).contains("HostName=beta"), r.otherWritten) << r.name;
        if (!ui.fileRequests.empty()) {
            // Save As starts on the current file and asks before overwriting.
            EXPECT_EQ(ui.fileRequests[0].fileName, current);
            EXPECT_TRUE(ui.fileRequests[0].confirmOverwrite);
        }
    }

    // Save Settings without a current file asks for one; an empty name is refused.
    ui.boxes.clear();
    gSettingsFile.clear();
    // An empty name from the file dialog is refused with a box and nothing is written; a real name
    // then saves.
    ui.fileAnswers = {QString()};
    SaveSettings();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "No valid session name to save!");
    ui.fileAnswers = {other};
    SaveSettings();
    EXPECT_TRUE(readFile(other).contains("HostName=beta"));
}

// Started where there is no display, the program says so in one line and fails; it neither
// aborts nor points at a reinstall.
// The host's long unexpected message ("REGULAR DATA") in the program's own message box: the box
// stays on the screen, so that its OK can be pressed, and the text scrolls.
TEST(MessageBoxOnTheScreen, ATextTallerThanTheScreenScrollsAndOkStaysReachable)
{
    QString text;
    // 400 lines, taller than any screen it runs on, so the box has to scroll.
    for (int i = 0; i < 400; ++i)
        text += QStringLiteral("line %1 of a long host message\n").arg(i);
    QRect box, screen;
    bool scrolls = false;
    // Checked while the box is up: its frame, its scroll area and that the whole OK button lies in
    // the screen's available area; clicking OK lets MsgBox return.
    onModal([&](QWidget *w) {
        box = w->frameGeometry();
        screen = w->screen()->availableGeometry();
        scrolls = w->findChild<QScrollArea *>() != nullptr;
        auto *ok = w->findChild<QPushButton *>();
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(screen.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
        ok->click();
    });
    services::MsgBox(text, services::MsgButtons::Ok, services::MsgIcon::Critical,
                     QStringLiteral("REGULAR DATA"));
    EXPECT_LE(box.height(), screen.height());
    EXPECT_TRUE(scrolls);
}

TEST(StartupWithoutDisplay, SaysSoInOneLineAndExitsWithAFailure)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM is removed as well so no platform plugin is picked from the environment.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(testsupport::binDir() + QStringLiteral("/Dravick"), {});
    ASSERT_TRUE(program.waitForStarted(10000)) << program.errorString().toStdString();
    // A normal exit with a non-zero code and exactly one line on standard error is expected, not a
    // crash or abort.
    ASSERT_TRUE(program.waitForFinished(60000));
    const QString err = QString::fromLocal8Bit(program.readAllStandardError()).trimmed();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_NE(program.exitCode(), 0);
    EXPECT_EQ(err, "Dravick: no display found (DISPLAY is not set): start the program on a desktop");
}

TEST(InstanceRegistryTest, SeesLiveInstancesOnly)
{
    QTemporaryDir dir;
    InstanceRegistry first(dir.path());
    EXPECT_FALSE(first.otherInstanceRunning());
    // The second call returns the answer given at the first.
    EXPECT_FALSE(first.otherInstanceRunning()); // the answer of the start stays
    // A second registry in the same directory sees the first as alive.
    InstanceRegistry second(dir.path());
    EXPECT_TRUE(second.otherInstanceRunning());

    // A lock left by a process that no longer runs is stale.
    QTemporaryDir stale;
    QFile dead(stale.filePath("999999.lock"));
    ASSERT_TRUE(dead.open(QIODevice::WriteOnly));
    // The stale lock holds a process id, the program name and this machine's host name, so it is
    // judged on this machine and, with no such process running, ignored.
    dead.write("999999\nDravick\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    dead.close();
    InstanceRegistry third(stale.path());
    EXPECT_FALSE(third.otherInstanceRunning());
}

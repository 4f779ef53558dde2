// Requests against the host simulator over a real Telnet connection: the Telnet control feeds
// the real channel, the log-on runs through the channel's own automation, and each requester
// waits for the simulator's answer.

#include "HostChannel.h"
#include "HostRequests.h"
#include "HostSim.h"
#include "HostStates.h"
#include "HostTerminal.h"
#include "MenuGlobals.h"
#include "TelnetControl.h"
#include "TestSupport.h"
#include "UiServices.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <tuple>
#include <vector>

using testsupport::HostSim;

namespace {

constexpr int kStepMs = 10000;

// Turns a readable pattern into host text: each {AM} becomes QChar(254) and each {VM} becomes
// QChar(253), so "C1{AM}Acme" comes out as C1, the character 254, then Acme; the rest is read as
// Latin-1, one character per byte.
QString H(const char *text)
{
    QString r = QString::fromLatin1(text);
    r.replace(QLatin1String("{AM}"), QString(QChar(254)));
    r.replace(QLatin1String("{VM}"), QString(QChar(253)));
    return r;
}

// One terminal session: what a terminal window wires between its Telnet control and its channel,
// without the window. Options are all refused; the simulator then starts the log-on by itself.
class Session : public HostTerminal
{
public:
    // The channel gets this session as its terminal and a function that hands each string back
    // unchanged.
    Session() : channel(*this, [](const QString &s) { return s; })
    {
        QObject::connect(&telnet, &TelnetControl::OnConnect, &channel, [this] { channel.Connected(); });
        QObject::connect(&telnet, &TelnetControl::OnRecv, &channel, [this](const QString &data) {
            // An empty receive is taken as the peer having closed, so the channel hears
            // ConnectionLost and never an empty Receive.
            if (data.isEmpty())
                channel.ConnectionLost();
            else
                channel.Receive(data);
        });
        // Every DO is answered WONT and every WILL is answered DONT, so no option is ever agreed;
        // any other command is ignored.
        QObject::connect(&telnet, &TelnetControl::OnCmd, &channel, [this](int cmd, int opt, const QString &) {
            if (cmd == TelnetControl::DO)
                telnet.SendCmd(TelnetControl::WONT, opt);
            else if (cmd == TelnetControl::WILL)
                telnet.SendCmd(TelnetControl::DONT, opt);
        });
    }

    // Everything the channel shows piles up in screen, which the tests search for prompts and for
    // text that must never appear.
    void Display(const QString &text) override { screen += text; }
    void Send(const QString &text) override { telnet.Send(text, false, 0); }

    // Connects and logs on through the channel's log-on automation; true once the automation has
    // answered both prompts and the host has accepted the user.
    bool logOn(HostSim &sim, const QString &user, const QString &password)
    {
        // The log-on globals are set before Connect so the channel's automation has them when the
        // first prompt arrives.
        telnet.RemotePort = sim.port();
        gLoginString = QStringLiteral("login:");
        gPwdString = QStringLiteral("Password:");
        gSessionUser = user;
        gSessionPassword = password;
        gSendKeys.clear();
        // Login marks a log-on in progress; the automation empties gRequestState once it is done,
        // which the wait below watches for.
        gRequestState = hoststate::Login;
        telnet.Connect(QStringLiteral("127.0.0.1"));
        // Both must hold: the client's state empties and the simulator's transcript shows the user
        // accepted, so a rejected password fails here rather than later.
        return testsupport::waitUntil([&] { return gRequestState.isEmpty(); }, kStepMs)
            && sim.waitForTranscript(QStringLiteral("login %1 accepted").arg(user), kStepMs);
    }

    TelnetControl telnet;
    // Declared after telnet, so it is built after telnet and destroyed before it; the connections
    // made in the constructor use the channel as context and go with it.
    HostChannel channel;
    QString screen;
};

class RequestsAgainstHostSim : public ::testing::Test
{
protected:
    // Every test of this fixture starts with alice logged on and waits for the screen to end in
    // ':', the TCL prompt.
    void SetUp() override
    {
        startWith({});
        ASSERT_TRUE(testsupport::waitUntil([&] { return alice.screen.endsWith(QLatin1Char(':')); }, kStepMs))
            << "no TCL prompt; screen: " << alice.screen.toStdString();
    }
    // Starts the simulator (with extra options) and logs a user on (alice unless named).
    void startWith(const QStringList &extra, const QString &user = QStringLiteral("alice"),
                   const QString &password = QStringLiteral("secret"))
    {
        // Globals go back to their starting values first, so no state from an earlier test reaches
        // the log-on.
        ResetGlobals();
        InitDelimiters();
        // gMagicCode and gMagic must name the same character: one as a number, the other as a
        // one-character string.
        gMagicCode = 127;
        gMagic = QString(QChar(127));
        services::setUi(&ui);
        const QString data = QDir(testsupport::sourceDir()).filePath(QStringLiteral("tests/integration/requests/data"));
        // Extra options follow the data directory, so a scenario script can be added after it.
        sim = std::make_unique<HostSim>(QStringList{QStringLiteral("--data"), data} + extra);
        QString error;
        ASSERT_TRUE(sim->start(&error)) << error.toStdString();
        ASSERT_TRUE(alice.logOn(*sim, user, password))
            << "log-on failed; screen: " << alice.screen.toStdString();
        // Requesters with no session named run on alice's channel from here on.
        HostChannel::SetActive(&alice.channel);
    }
    void TearDown() override
    {
        // The active channel is cleared before the members, alice among them, are destroyed after
        // TearDown, so nothing is left pointing at a destroyed channel.
        HostChannel::SetActive(nullptr);
        services::setUi(nullptr);
    }

    // Runs a requester on the session's channel; a simulator that does not answer in time ends
    // the wait as a lost connection instead of hanging the test.
    bool on(Session &s, const std::function<bool()> &request)
    {
        // Runs request on s's channel; the deadline can only fire if the requester processes
        // events while it waits, and firing drops the channel so the wait ends.
        HostChannel::SetActive(&s.channel);
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &s.channel, [&] {
            // timedOut stays true for the rest of the test; the tests check it to tell a simulator
            // that never answered from a real failure.
            timedOut = true;
            s.channel.ConnectionLost();
        });
        deadline.start(kStepMs);
        const bool ok = request();
        deadline.stop();
        return ok;
    }
    bool on(const std::function<bool()> &request) { return on(alice, request); }


    // Members are destroyed in reverse order, so alice, with its connection, goes before the
    // simulator stops.
    std::unique_ptr<HostSim> sim;
    services::ScriptedUi ui;
    Session alice;
    bool timedOut = false;
};

const QString kCustomers = QStringLiteral("CUSTOMERS");
const QString kLockFile = QStringLiteral("SYCRLOC");

// One record taken through read, lock, write, read back, delete and unlock, then a read and a
// second delete of the record that is gone.
TEST_F(RequestsAgainstHostSim, ReadLockWriteDeleteRoundTripOnARealRecord)
{
    const QString key = QStringLiteral("C1");
    gScreenId = QStringLiteral("AR.CUST");
    ASSERT_TRUE(on([&] { return ReadRecord(kCustomers, key); })) << RequestFailure().toStdString();
    EXPECT_EQ(gReadResult, H("Acme Trading{AM}1 Main Street{VM}Springfield{AM}NET30"));

    EXPECT_TRUE(on([&] { return LockRecord(kCustomers, key, QStringLiteral("L")); })) << RequestFailure().toStdString();
    // The trailing QChar(0xE9) lies above 127, so the read-back checks that such a byte survives
    // the round trip unchanged.
    const QString changed = H("Acme Trading Ltd{AM}2 High Street{VM}Shelbyville{AM}NET30{AM}") + QChar(0xE9);
    EXPECT_TRUE(on([&] { return WriteRecord(kCustomers, key, changed, kLockFile); })) << RequestFailure().toStdString();
    ASSERT_TRUE(on([&] { return ReadRecord(kCustomers, key); }));
    EXPECT_EQ(gReadResult, changed) << "every byte comes back as written";

    EXPECT_TRUE(on([&] { return DeleteRecord(kCustomers, key, kLockFile); })) << RequestFailure().toStdString();
    EXPECT_TRUE(on([&] { return LockRecord(kCustomers, key, QStringLiteral("U")); }));
    // After the delete, the read fails: gReadFailed is set, gReadError holds text and gReadResult
    // is emptied.
    EXPECT_FALSE(on([&] { return ReadRecord(kCustomers, key); }));
    EXPECT_TRUE(gReadFailed);
    EXPECT_FALSE(gReadError.isEmpty());
    EXPECT_EQ(gReadResult, QString());

    EXPECT_FALSE(on([&] { return DeleteRecord(kCustomers, key, kLockFile); })) << "already deleted";
    // Only the second delete shows a box: the failed read before it added none, so the count is
    // exactly 1.
    EXPECT_EQ(ui.boxes.size(), 1u) << "the host's delete error is shown";
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(gRequestState, QString());
    // The read request as the simulator's transcript records it.
    EXPECT_TRUE(sim->waitForTranscript(QStringLiteral("READ<250>CUSTOMERS<250>C1")));
}

TEST_F(RequestsAgainstHostSim, ALockHeldByAnotherSessionIsRefused)
{
    // Bob logs on to the same simulator on a second connection, so the host sees two sessions.
    Session bob;
    ASSERT_TRUE(bob.logOn(*sim, QStringLiteral("bob"), QStringLiteral("builder"))) << bob.screen.toStdString();
    gScreenId = QStringLiteral("AR.CUST");
    const QString key = QStringLiteral("C2");

    ASSERT_TRUE(on(alice, [&] { return LockRecord(kCustomers, key, QStringLiteral("L")); }))
        << RequestFailure().toStdString();
    // Each refusal adds one box, so the count goes from 1 to 2 across the lock and the write.
    EXPECT_FALSE(on(bob, [&] { return LockRecord(kCustomers, key, QStringLiteral("L")); }));
    EXPECT_EQ(ui.boxes.size(), 1u) << "the host's refusal is shown";
    EXPECT_FALSE(on(bob, [&] { return WriteRecord(kCustomers, key, QStringLiteral("taken over"), kLockFile); }));
    EXPECT_EQ(ui.boxes.size(), 2u);

    ASSERT_TRUE(on(alice, [&] { return LockRecord(kCustomers, key, QStringLiteral("U")); }));
    // Once alice has unlocked, the same lock from bob succeeds.
    EXPECT_TRUE(on(bob, [&] { return LockRecord(kCustomers, key, QStringLiteral("L")); })) << RequestFailure().toStdString();
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(gRequestState, QString());
}

TEST_F(RequestsAgainstHostSim, CaseLogicExchange)
{
    gScreenId = QStringLiteral("AR.CUST");
    gCaseProgram = QStringLiteral("AR.CASE");
    gScreenRecord = H("C1{AM}Acme{AM}old");
    gOriginalRecord = H("C1{AM}Acme");

    gCaseLabel = QStringLiteral("ai_CUSTNO");
    gCaseValue = QStringLiteral("7");
    // With label ai_CUSTNO and value 7, the answer changes label and value to CHGKEY and C7 and
    // leaves both records as they were.
    ASSERT_TRUE(on([] { return SendCaseLogic(QStringLiteral("1")); })) << RequestFailure().toStdString();
    EXPECT_EQ(gCaseLabel, QStringLiteral("CHGKEY"));
    EXPECT_EQ(gCaseValue, QStringLiteral("C7"));
    EXPECT_EQ(gScreenRecord, H("C1{AM}Acme{AM}old"));
    EXPECT_EQ(gOriginalRecord, H("C1{AM}Acme"));
    EXPECT_EQ(gRequestState, QString());

    gCaseLabel = QStringLiteral("ai_CUSTNO");
    gCaseValue.clear();
    // With an empty value, the answer sets the value to Error.
    ASSERT_TRUE(on([] { return SendCaseLogic(QStringLiteral("1")); }));
    EXPECT_EQ(gCaseValue, QStringLiteral("Error"));

    gCaseLabel = QStringLiteral("AfterRead");
    // With label AfterRead and argument 0, the answer rewrites the screen record's third field.
    ASSERT_TRUE(on([] { return SendCaseLogic(QStringLiteral("0")); }));
    EXPECT_EQ(gScreenRecord, H("C1{AM}Acme{AM}read 0"));
    EXPECT_FALSE(timedOut);
}

TEST_F(RequestsAgainstHostSim, OpenFilesFieldDefinitionsAndHelpText)
{
    EXPECT_TRUE(on([] { return OpenAllFiles(kCustomers, QStringLiteral("BPAR"), QString()); }));
    // OpenAllFiles fails when the third argument names a missing file, sets gOpenFailed and names
    // the file in gOpenError.
    EXPECT_FALSE(on([] { return OpenAllFiles(kCustomers, QStringLiteral("BPAR"), QStringLiteral("NOFILE")); }));
    EXPECT_TRUE(gOpenFailed);
    EXPECT_TRUE(gOpenError.contains(QStringLiteral("NOFILE"))) << gOpenError.toStdString();

    const QString defs = H("2{AM}0202060{VM}x");
    // The field definitions come back unchanged in gReadResult.
    ASSERT_TRUE(on([&] { return SendFieldDefinitions(defs); }));
    EXPECT_EQ(gReadResult, defs);

    gHelpKey = QStringLiteral("CUSTNO");
    // Help lines joined with gSVM are read back from the HELP file joined with gVM.
    EXPECT_TRUE(on([] { return WriteHelpText(QStringLiteral("line 1") + gSVM + QStringLiteral("line 2"), 70, gSVM); }))
        << RequestFailure().toStdString();
    ASSERT_TRUE(on([] { return ReadRecord(QStringLiteral("HELP"), QStringLiteral("CUSTNO")); }));
    EXPECT_TRUE(gReadResult.endsWith(QStringLiteral("line 1") + gVM + QStringLiteral("line 2")))
        << gReadResult.toStdString();
    EXPECT_FALSE(timedOut);
}

// A scenario that logs on, holds requests, waits for the WRITE and then closes the connection
// without answering it.
class HostClosesDuringAWait : public RequestsAgainstHostSim
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString script = dir.filePath(QStringLiteral("close.script"));
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("start login\nhold requests\nexpect request WRITE CUSTOMERS C1 * SYCRLOC\nclose\n");
        f.close();
        startWith({QStringLiteral("--script"), script});
        // The scenario takes the session over instead of the TCL prompt.
        ASSERT_TRUE(sim->waitForTranscript(QStringLiteral("scenario close.script started"), kStepMs)) << sim->transcript().toStdString();
    }
    QTemporaryDir dir;
};

TEST_F(HostClosesDuringAWait, TheWriteFailsAndNothingWaitsAnyMore)
{
    // The close, not the deadline, must end the wait, which timedOut confirms.
    EXPECT_FALSE(on([] { return WriteRecord(kCustomers, QStringLiteral("C1"), QStringLiteral("new"), kLockFile); }));
    EXPECT_FALSE(timedOut) << "the closed connection ended the wait";
    EXPECT_EQ(gRequestState, QString());
    EXPECT_FALSE(RequestFailure().isEmpty());
    // A later request on the closed connection fails at once and shows no box.
    EXPECT_FALSE(on([] { return ReadRecord(kCustomers, QStringLiteral("C1")); })) << "no connection";
    EXPECT_TRUE(gReadFailed);
    EXPECT_TRUE(ui.boxes.empty());
}

// The password of the log-on is sent to the host and nowhere else: no message of the program (all
// categories on, debug included), no file it writes, not the host's transcript, not the screen.
std::vector<QString> *capturedMessages = nullptr;

// Message handlers are plain function pointers, so the store is reached through a global that is
// set only while capturing.
void captureMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    if (capturedMessages)
        capturedMessages->push_back(text);
}

class PasswordCanary : public RequestsAgainstHostSim
{
protected:
    // Left empty so the test can log on with its own user and password.
    void SetUp() override {}
};

TEST_F(PasswordCanary, TheLogOnPasswordAppearsInNoLogFileOrTranscript)
{
    const QString canary = QStringLiteral("Canary-7731-pw");
    std::vector<QString> messages;
    capturedMessages = &messages;
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    // All categories at debug level, so any message that could hold the password is produced and
    // captured.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));

    startWith({}, QStringLiteral("carol"), canary);
    ASSERT_TRUE(testsupport::waitUntil([&] { return alice.screen.endsWith(QLatin1Char(':')); }, kStepMs));
    gScreenId = QStringLiteral("AR.CUST");
    EXPECT_TRUE(on([] { return ReadRecord(kCustomers, QStringLiteral("C1")); }));
    alice.telnet.Close();
    // Spinning after the close lets anything written at close reach the log and the files before
    // they are searched.
    testsupport::spin(200);

    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
    capturedMessages = nullptr;

    for (const QString &m : messages)
        EXPECT_FALSE(m.contains(canary)) << m.toStdString();
    const QString transcript = sim->transcript();
    EXPECT_TRUE(transcript.contains(QStringLiteral("login carol accepted")));
    EXPECT_FALSE(transcript.contains(canary));
    EXPECT_FALSE(alice.screen.contains(canary));
    // Every file the program or the host may have written: the program directory, the host's.
    for (const QString &root : {qEnvironmentVariable("VELTRANE_HOME"), QFileInfo(sim->transcriptPath()).path()}) {
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            // Files over 4 MiB (4 << 20 = 4194304 bytes), and any that will not open, are skipped.
            if (f.size() > (qint64(4) << 20) || !f.open(QIODevice::ReadOnly))
                continue;
            // The canary is sought as Latin-1 bytes, the form it takes in a file.
            EXPECT_FALSE(f.readAll().contains(canary.toLatin1())) << f.fileName().toStdString();
        }
    }
}

// Every request that waits for its answer, against a connection the host drops before the
// request, after it (no answer) and in the middle of the answer (a frame opened, never closed).
// Each time the requester fails within a second of the close, empties the request state, keeps
// the caller's values and never sends the request again by itself.
struct DropCase
{
    const char *word;
    // For a case after the request, the expect step lets the scenario close only once the request
    // has arrived.
    const char *expect; // the scenario's expect step for the request
    std::function<bool()> request;
};

enum class DropPoint { BeforeRequest, AfterRequest, MidReply };

class HostDropsTheConnection : public RequestsAgainstHostSim,
                               public ::testing::WithParamInterface<std::tuple<int, DropPoint>>
{
protected:
    // Left empty: each case first writes its own script and then logs on with it.
    void SetUp() override {}

    // The row order must match words[] in dropCaseName and the Range(0, 8) below.
    static const std::vector<DropCase> &cases()
    {
        static const std::vector<DropCase> rows = {
            {"READ", "expect request READ * *", [] { return ReadRecord(kCustomers, QStringLiteral("C1")); }},
            {"SYBPARM", "expect request SYBPARM *", [] { return SendFieldDefinitions(QStringLiteral("defs")); }},
            {"WRITE", "expect request WRITE * * * *",
             [] { return WriteRecord(kCustomers, QStringLiteral("C1"), QStringLiteral("typed"), kLockFile); }},
            {"DELETE", "expect request DELETE * * *", [] { return DeleteRecord(kCustomers, QStringLiteral("C1"), kLockFile); }},
            {"LOCK", "expect request LOCK * * * *", [] { return LockRecord(kCustomers, QStringLiteral("C1"), QStringLiteral("L")); }},
            {"WRITEHELP", "expect request WRITEHELP * * * *",
             [] { return WriteHelpText(QStringLiteral("typed help"), 40, QStringLiteral("|")); }},
            {"CASELOGIC", "expect request CASELOGIC * * * * * * *", [] { return SendCaseLogic(QStringLiteral("1")); }},
            {"OPENALLFILES", "expect request OPENALLFILES * * *",
             [] { return OpenAllFiles(kCustomers, QStringLiteral("BP"), QStringLiteral("HELP")); }},
        };
        return rows;
    }
    QTemporaryDir dir;
};

TEST_P(HostDropsTheConnection, TheWaitEndsInFailureAndNothingIsSentAgain)
{
    const auto [index, point] = GetParam();
    const DropCase &c = cases()[size_t(index)];
    QByteArray script = "start login\nhold requests\n";
    // Before the request: the host closes 100 ms after the log-on. After it: it closes as soon as
    // the request arrives. MidReply: part of an answer, then 100 ms, then the close.
    if (point == DropPoint::BeforeRequest) {
        script += "pause 100ms\nclose\n";
    } else {
        script += QByteArray(c.expect) + "\n";
        if (point == DropPoint::MidReply)
            script += "send \"\\x7fOK\\xfapart of the answer\"\npause 100ms\n";
        script += "close\n";
    }
    const QString path = dir.filePath(QStringLiteral("drop.script"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(script);
    f.close();
    startWith({QStringLiteral("--script"), path});
    ASSERT_TRUE(sim->waitForTranscript(QStringLiteral("scenario drop.script started"), kStepMs));
    if (point == DropPoint::BeforeRequest) {
        // Waiting until the client has seen the close makes the request meet an already closed
        // channel.
        ASSERT_TRUE(testsupport::waitUntil([&] { return !alice.channel.IsConnected(); }, kStepMs));
    }

    // Every requester's inputs are set; the screen record and case value are marked so the checks
    // below show they were kept.
    gScreenId = QStringLiteral("AR.CUST");
    gHelpKey = QStringLiteral("CUSTNO");
    gCaseProgram = QStringLiteral("AR.CASE");
    gCaseLabel = QStringLiteral("ai_CUSTNO");
    gScreenRecord = QStringLiteral("typed screen");
    gOriginalRecord = QStringLiteral("original");
    gCaseValue = QStringLiteral("typed value");
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(on(c.request)) << c.word;
    // The scenario closes at once after the request (100 ms after the partial answer).
    EXPECT_LT(clock.elapsed(), 1300) << c.word;
    EXPECT_FALSE(timedOut) << c.word;
    EXPECT_EQ(gRequestState, QString()) << c.word;
    EXPECT_FALSE(RequestFailure().isEmpty()) << c.word;
    EXPECT_EQ(gScreenRecord, QStringLiteral("typed screen"));
    EXPECT_EQ(gCaseValue, QStringLiteral("typed value"));
    EXPECT_TRUE(ui.boxes.empty()) << c.word;

    // Once it has failed nothing goes out by itself, and nothing waits any more.
    testsupport::spin(300);
    const QString sent = QStringLiteral("<127>%1<250>").arg(QLatin1String(c.word));
    // One copy when the request reached the host and none when the connection was already closed;
    // a second copy would be a resend.
    EXPECT_EQ(sim->transcript().count(sent), point == DropPoint::BeforeRequest ? 0 : 1) << c.word;
    EXPECT_FALSE(RequestPending());
}

std::string dropCaseName(const ::testing::TestParamInfo<std::tuple<int, DropPoint>> &info)
{
    // points[] follows DropPoint's order and words[] the rows of cases(), so (2, MidReply) gives
    // WRITE_MidReply.
    static const char *const points[] = {"Before", "After", "MidReply"};
    static const char *const words[] = {"READ", "SYBPARM", "WRITE", "DELETE", "LOCK", "WRITEHELP", "CASELOGIC", "OPENALLFILES"};
    return std::string(words[std::get<0>(info.param)]) + "_" + points[int(std::get<1>(info.param))];
}

// Eight requests times three drop points make 24 instances.
INSTANTIATE_TEST_SUITE_P(EveryWaitingRequest, HostDropsTheConnection,
                         ::testing::Combine(::testing::Range(0, 8),
                                            ::testing::Values(DropPoint::BeforeRequest, DropPoint::AfterRequest,
                                                              DropPoint::MidReply)),
                         dropCaseName);

} // namespace

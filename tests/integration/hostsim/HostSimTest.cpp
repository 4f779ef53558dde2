// The host simulator seen from outside, through a Telnet client of the tests' own.
#include "HostSim.h"
#include "TelnetPeer.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::HostSim;
using testsupport::sourceDir;

namespace {

// These are the mark characters that the tests put between fields and values; the joins in the
// cases below show which mark each level uses.
const QChar FS(250), AM(254), VM(253), SVM(252);

// Both the simulator's data and the expected records come from this directory in the source tree.
QString dataDir() { return QDir(sourceDir()).filePath(QStringLiteral("tests/integration/hostsim/data")); }

// Puts one mark between neighbouring parts and none at either end. For example, join({"NET30",
// "NET60"}, VM) gives "NET30" + VM + "NET60".
QString join(std::initializer_list<QString> parts, QChar mark)
{
    return QStringList(parts).join(mark);
}

class HostSimTest : public ::testing::Test
{
protected:
    // Replaces sim with a new simulator over the test data plus any extra options. The ASSERT
    // returns only from this helper, so a start failure shows the simulator's error text, but the
    // calling test still goes on.
    void startSim(QStringList extra = {})
    {
        sim = std::make_unique<HostSim>(QStringList{QStringLiteral("--data"), dataDir()} + extra);
        QString error;
        ASSERT_TRUE(sim->start(&error)) << error.toStdString();
    }
    void connectPeer(TelnetPeer &peer) { ASSERT_TRUE(peer.connectTo(sim->port())); }
    // The defaults alice/secret are a valid user in the test data. The colon that follows log-on
    // is taken as the TCL prompt before any command is sent.
    void logOn(TelnetPeer &peer, const QString &user = QStringLiteral("alice"),
               const QString &pw = QStringLiteral("secret"))
    {
        connectPeer(peer);
        ASSERT_TRUE(peer.logOn(user, pw)) << peer.text().toStdString();
        ASSERT_TRUE(peer.waitFor(QStringLiteral(":")));
    }
    // Sends one framed request and returns the fields of the next message. EXPECT rather than
    // ASSERT lets callers go on to compare whatever list nextMessage left.
    QStringList ask(TelnetPeer &peer, const QStringList &request)
    {
        peer.request(request);
        QStringList reply;
        EXPECT_TRUE(peer.nextMessage(&reply)) << "no reply to " << request.join('|').toStdString();
        return reply;
    }

    std::unique_ptr<HostSim> sim;
};

// Checks both directions of the option negotiation. The first part checks the commands the host
// sent to the peer, and the second checks the peer's answers as the transcript logs them for
// session S1.
TEST_F(HostSimTest, NegotiatesLikeTelnetdAndRecordsTheAnswers)
{
    startSim();
    TelnetPeer peer;
    connectPeer(peer);
    ASSERT_TRUE(peer.waitFor(QStringLiteral("login: ")));
    EXPECT_TRUE(peer.commands().contains(QStringLiteral("DO 24")));
    EXPECT_TRUE(peer.commands().contains(QStringLiteral("DO 31")));
    EXPECT_TRUE(peer.commands().contains(QStringLiteral("WILL 1")));
    EXPECT_TRUE(peer.commands().contains(QStringLiteral("WILL 3")));
    EXPECT_TRUE(peer.commands().contains(QStringLiteral("SB 24 <1>"))) << "TTYPE SEND";

    // The transcript is read once, after the window-size line appears, and then searched for each
    // negotiation line.
    ASSERT_TRUE(sim->waitForTranscript(QStringLiteral("S1 window size 80x32")));
    const QString t = sim->transcript();
    EXPECT_TRUE(t.contains(QStringLiteral("S1 < cmd WILL 24")));
    EXPECT_TRUE(t.contains(QStringLiteral("S1 < cmd WILL 31")));
    EXPECT_TRUE(t.contains(QStringLiteral("S1 < cmd DO 1")));
    EXPECT_TRUE(t.contains(QStringLiteral("S1 < cmd DONT 3")));
    EXPECT_TRUE(t.contains(QStringLiteral("S1 terminal type vt220")));
}

// With answerOptions off the peer answers none of the host's options, yet the login prompt must
// still come.
TEST_F(HostSimTest, NeverAgreesToCompressionAndStartsLoginWithoutAnswers)
{
    startSim();
    TelnetPeer peer;
    peer.answerOptions = false;
    connectPeer(peer);
    peer.sendRaw(QByteArray("\xff\xfd\x56\xff\xfd\x55", 6)); // DO 86, DO 85
    ASSERT_TRUE(peer.waitFor(QStringLiteral("login: "))) << "login waits for no answer for ever";
    EXPECT_TRUE(peer.commands().contains(QStringLiteral("WONT 86")));
    EXPECT_TRUE(peer.commands().contains(QStringLiteral("WONT 85")));
    // No command the peer received may agree to option 86, either by WILL or by a sub-negotiation.
    for (const QString &c : peer.commands())
        EXPECT_FALSE(c.startsWith(QStringLiteral("SB 86")) || c.startsWith(QStringLiteral("WILL 86")));

    // A client that starts compressing its own output is a protocol error: the host hangs up on
    // that one connection and goes on serving others (a crash would close it too).
    peer.sendRaw(QByteArray("\xff\xfa\x56\xff\xf0", 5));
    // Only this connection is dropped: running() and a second connection's login prompt show that
    // the process and its listener stayed up.
    EXPECT_TRUE(peer.waitClosed());
    EXPECT_TRUE(sim->waitForTranscript(QStringLiteral("S1 closing: protocol error: the client started compression")));
    EXPECT_TRUE(sim->running());
    TelnetPeer next;
    connectPeer(next);
    EXPECT_TRUE(next.waitFor(QStringLiteral("login: ")));
}

// libtelnet descends once per empty environment sub-negotiation in the buffer it is handed; a
// client's long run of them in one write is read like any other input.
TEST_F(HostSimTest, ARunOfEnvironmentSubNegotiationsInOneWriteIsServed)
{
    startSim();
    TelnetPeer peer;
    connectPeer(peer);
    // That is 50000 copies of the 6-byte sequence, sent as 300000 bytes in one write.
    peer.sendRaw(QByteArray("\xff\xfa\x27\x01\xff\xf0", 6).repeated(50000));
    ASSERT_TRUE(sim->waitForTranscript(QStringLiteral("S1 < sb 39 <1>")));
    EXPECT_TRUE(sim->running());
    // After that run the same session must still log on and stay open.
    EXPECT_TRUE(peer.logOn(QStringLiteral("alice"), QStringLiteral("secret"))) << peer.text().toStdString();
    EXPECT_FALSE(peer.closed());
}

// bob's password contains a space, so the log-on must take the whole line as the password.
TEST_F(HostSimTest, LogOnGoodBadAndThreeFailures)
{
    startSim();
    TelnetPeer good;
    logOn(good, QStringLiteral("bob"), QStringLiteral("two words"));

    TelnetPeer bad;
    connectPeer(bad);
    ASSERT_TRUE(bad.waitFor(QStringLiteral("login: ")));
    bad.sendLine(QStringLiteral("alice"));
    ASSERT_TRUE(bad.waitFor(QStringLiteral("Password: ")));
    bad.sendLine(QStringLiteral("wrong"));
    ASSERT_TRUE(bad.waitFor(QStringLiteral("Login incorrect")));
    ASSERT_TRUE(bad.waitFor(QStringLiteral("login: "))) << "a new prompt after a failure";
    // Two more refusals for an unknown user make three failures on this one connection.
    for (int i = 0; i < 2; ++i) {
        bad.sendLine(QStringLiteral("nobody"));
        ASSERT_TRUE(bad.waitFor(QStringLiteral("Password: ")));
        bad.sendLine(QStringLiteral("secret"));
        ASSERT_TRUE(bad.waitFor(QStringLiteral("Login incorrect")));
    }
    EXPECT_TRUE(bad.waitClosed()) << "three failures end the connection";
    // Closing the failing connection must leave the other logged-on session open.
    EXPECT_FALSE(good.closed());

    // Passwords never reach the transcript; the user ids do.
    const QString t = sim->transcript();
    EXPECT_FALSE(t.contains(QStringLiteral("two words")));
    EXPECT_FALSE(t.contains(QStringLiteral("secret")));
    EXPECT_FALSE(t.contains(QStringLiteral("wrong")));
    // In S1, bob's password appears masked as nine asterisks, one for each character of "two
    // words", followed by the carriage return.
    EXPECT_TRUE(t.contains(QStringLiteral("S1 < data *********<13>")));
    EXPECT_TRUE(t.contains(QStringLiteral("S2 login alice refused (1 of 3)")));
}

// Unsplit, the last chunk received holds the whole prompt. Split, no single chunk holds it,
// although the joined text does.
TEST_F(HostSimTest, PromptsArriveWholeOrSplitOnRequest)
{
    startSim();
    TelnetPeer whole;
    connectPeer(whole);
    ASSERT_TRUE(whole.waitFor(QStringLiteral("login: ")));
    EXPECT_TRUE(whole.chunks().last().contains(QStringLiteral("login: ")));

    // The first simulator is destroyed before the second one, with other options, is started.
    sim.reset();
    startSim({QStringLiteral("--split-prompts"), QStringLiteral("--login-prompt"), QStringLiteral("Username: ")});
    TelnetPeer split;
    connectPeer(split);
    ASSERT_TRUE(split.waitFor(QStringLiteral("Username: ")));
    for (const QString &chunk : split.chunks())
        EXPECT_FALSE(chunk.contains(QStringLiteral("Username: "))) << "split prompt came whole";
}

TEST_F(HostSimTest, TclVerbsListWhoTermAndOff)
{
    startSim();
    TelnetPeer peer;
    logOn(peer);
    peer.sendLine(QStringLiteral("LIST CUSTOMERS"));
    // LIST prints each item on its own line, then a blank line, the count and the colon prompt.
    ASSERT_TRUE(peer.waitFor(QStringLiteral("C1\r\nC2\r\n\r\n2 items listed.\r\n:")));
    peer.sendLine(QStringLiteral("LIST NOSUCH"));
    ASSERT_TRUE(peer.waitFor(QStringLiteral("File NOSUCH does not exist")));
    peer.sendLine(QStringLiteral("TERM"));
    ASSERT_TRUE(peer.waitFor(QStringLiteral("vt220 80 32")));
    peer.sendLine(QStringLiteral("FROB"));
    ASSERT_TRUE(peer.waitFor(QStringLiteral("Verb FROB not found.")));
    peer.sendLine(QStringLiteral("ECHO"));
    ASSERT_TRUE(peer.waitFor(QStringLiteral("Say something: ")));
    peer.sendLine(QStringLiteral("hello"));
    ASSERT_TRUE(peer.waitFor(QStringLiteral("Thanks.")));
    ASSERT_TRUE(peer.waitFor(QStringLiteral(":")));
    peer.sendLine(QStringLiteral("OFF"));
    EXPECT_TRUE(peer.waitClosed());
}

// FLOOD's byte count is checked exactly against what follows the echoed command.
TEST_F(HostSimTest, FloodWritesTheBytesAskedForThenThePrompt)
{
    startSim();
    TelnetPeer peer;
    logOn(peer);
    peer.sendLine(QStringLiteral("FLOOD 300000"));
    ASSERT_TRUE(peer.waitFor(QStringLiteral("FLOOD 300000\r\n")));
    // start is the offset just past the echo: "FLOOD 300000" has 12 characters, plus CR LF, which
    // gives 14.
    const qsizetype start = peer.text().indexOf(QStringLiteral("FLOOD 300000\r\n")) + 14;
    ASSERT_TRUE(testsupport::waitUntil([&] { return peer.text().endsWith(QStringLiteral("\r\n:")); }, 10000));
    // After the echo come the 300000 flood characters and "\r\n:", so the rest of the text must be
    // 300003 characters long.
    EXPECT_EQ(peer.text().size() - start, 300000 + 3);
    // The flood must contain an ESC [7m sequence, and no character 127 may appear after the echo.
    EXPECT_TRUE(peer.text().contains(QStringLiteral("\x1b[7m")));
    EXPECT_FALSE(peer.text().mid(start).contains(QChar(127)));
}

TEST_F(HostSimTest, MenuAtLogOnAndBackToTcl)
{
    startSim();
    TelnetPeer peer;
    connectPeer(peer);
    ASSERT_TRUE(peer.logOn(QStringLiteral("carol"), QStringLiteral("pw")));
    QStringList m;
    ASSERT_TRUE(peer.nextMessage(&m));
    // The menu message has five fields: the tag, the menu key, the title followed by option pairs,
    // the key of each option's code, and the user.
    ASSERT_EQ(m.size(), 5);
    EXPECT_EQ(m[0], QStringLiteral("~STARTMENU~"));
    EXPECT_EQ(m[1], QStringLiteral("MAIN"));
    EXPECT_EQ(m[2], QStringList({QStringLiteral("Main menu"), join({"Sales", "Files"}, VM),
                                 join({"Customers", "Sales"}, VM), join({"List customers", "Files"}, VM)})
                        .join(AM));
    EXPECT_EQ(m[3], QStringLiteral("MAIN") + AM + QStringLiteral("AR.CUST") + AM + QStringLiteral("LIST CUSTOMERS"));
    EXPECT_EQ(m[4], QStringLiteral("carol"));

    // The client asks whether an option is a menu, then sends its code as a line.
    EXPECT_EQ(ask(peer, {"READ", "MENUS", "LIST CUSTOMERS", "E"}).value(0), QStringLiteral("~ERRORMSG~"));
    peer.sendLine(QStringLiteral("LIST CUSTOMERS"));
    ASSERT_TRUE(peer.waitFor(QStringLiteral("2 items listed.")));
    ASSERT_TRUE(peer.nextMessage(&m));
    EXPECT_EQ(m.value(0), QStringLiteral("~STARTMENU~")) << "the menu comes back after an option";
    EXPECT_TRUE(ask(peer, {"READ", "MENUS", "MAIN", "E"}).value(0).startsWith(QStringLiteral("Main menu") + AM));
    peer.sendLine(QStringLiteral("T"));
    ASSERT_TRUE(peer.waitFor(QStringLiteral(":")));
}

// Each case has a name for SCOPED_TRACE, the request fields, and the expected reply fields, where
// "*" matches any value.
struct RequestCase {
    const char *name;
    QStringList request;
    QStringList reply; // "*" in a field: anything
};

// The cases share one session and one store and run in order, so later ones depend on earlier
// ones. C3 is written, read back, deleted, then deleted again for the error. LOCK is taken twice
// by its holder before the unlock, and WRITEHELP NEWKEY comes before READHELP NEWKEY.
TEST_F(HostSimTest, EveryRequestWordWithItsSuccessAndErrorReply)
{
    startSim();
    TelnetPeer peer;
    logOn(peer);
    const QString c1 = join({"Acme Trading", join({"1 Main Street", "Springfield"}, VM), "NET30"}, AM);
    const QString screen = join({"", "", "x"}, AM);
    const QList<RequestCase> cases = {
        {"read", {"READ", "CUSTOMERS", "C1"}, {c1}},
        {"read missing item", {"READ", "CUSTOMERS", "C9"}, {"~ERRORMSG~", "Record C9 is not on file CUSTOMERS"}},
        {"read missing file", {"READ", "NOFILE", "C1"}, {"~ERRORMSG~", "File NOFILE does not exist"}},
        {"read dictionary", {"READ", "DICTIONARY", "AR.CUST"}, {QString(21, AM) + "CUSTOMERS" + AM + "AR.CASE"}},
        {"read dictionary of screen", {"READ", "DICT BPAR", "AR!CUST"}, {"TERMS"}},
        {"read menu option that is a program", {"READ", "MENUS", "ECHO", "E"}, {"~ERRORMSG~", "ECHO is not a menu"}},
        {"write", {"WRITE", "CUSTOMERS", "C3", join({"New", "", "NET10"}, AM), "SYCRLOC"}, {"OK"}},
        {"read what was written", {"READ", "CUSTOMERS", "C3"}, {join({"New", "", "NET10"}, AM)}},
        {"write to missing file", {"WRITE", "NOFILE", "C3", "x", "SYCRLOC"}, {"~WRITERROR~", "File NOFILE does not exist"}},
        {"delete", {"DELETE", "CUSTOMERS", "C3", "SYCRLOC"}, {"OK"}},
        {"delete again", {"DELETE", "CUSTOMERS", "C3", "SYCRLOC"}, {"~DELETERROR~", "Record C3 is not on file CUSTOMERS"}},
        {"delete in missing file", {"DELETE", "NOFILE", "C3", "SYCRLOC"}, {"~DELETERROR~", "File NOFILE does not exist"}},
        {"lock", {"LOCK", "AR.CUST", "CUSTOMERS", "C1", "L"}, {"OK"}},
        {"lock again by the holder", {"LOCK", "AR.CUST", "CUSTOMERS", "C1", "L"}, {"OK"}},
        {"unlock", {"LOCK", "AR.CUST", "CUSTOMERS", "C1", "U"}, {"OK"}},
        {"lock bad mode", {"LOCK", "AR.CUST", "CUSTOMERS", "C1", "X"}, {"~ERRORMSG~", "LOCK mode X is neither L nor U"}},
        {"lock missing file", {"LOCK", "AR.CUST", "NOFILE", "C1", "L"}, {"~ERRORMSG~", "File NOFILE does not exist"}},
        {"open all files", {"OPENALLFILES", "CUSTOMERS", "BPAR", "TERMS"}, {"OK"}},
        {"open all files, list missing", {"OPENALLFILES", "CUSTOMERS", "BPAR", join({"TERMS", "GONE"}, VM)}, {"~OPENERROR~", "File GONE does not exist"}},
        {"open all files, data file missing", {"OPENALLFILES", "NOFILE", "BPAR", ""}, {"~OPENERROR~", "File NOFILE does not exist"}},
        {"sybparm", {"SYBPARM", join({"2", "0202060"}, AM)}, {join({"2", "0202060"}, AM)}},
        {"sybparm without record", {"SYBPARM"}, {"~ERRORMSG~", "SYBPARM needs a field-definition record"}},
        {"caselogic error rule", {"CASELOGIC", "AR.CUST", "2", "AR.CASE", "ai_CUSTNO", screen, "", ""}, {"~CASELOGIC~", "", screen, "", "Error"}},
        {"caselogic chgkey rule", {"CASELOGIC", "AR.CUST", "2", "AR.CASE", "ai_CUSTNO", screen, "", "7"}, {"~CASELOGIC~", "CHGKEY", screen, "", "C7"}},
        {"caselogic set rule", {"CASELOGIC", "AR.CUST", "0", "AR.CASE", "AfterRead", screen, "o", ""}, {"~CASELOGIC~", "", join({"", "", "read 0"}, AM), "o", ""}},
        {"caselogic no rule", {"CASELOGIC", "AR.CUST", "4", "AR.CASE", "as_NAME", screen, "o", "v"}, {"~CASELOGIC~", "as_NAME", screen, "o", "v"}},
        {"caselogic malformed", {"CASELOGIC", "AR.CUST", "x"}, {"~CASELOGIC~", "", "", "", "Error"}},
        {"writehelp", {"WRITEHELP", "NEWKEY", join({"Line one", "Line 2"}, SVM), "70", QString(SVM)}, {"OK"}},
        {"writehelp without key", {"WRITEHELP", "", "text", "70", QString(SVM)}, {"WRITEHELP needs a help key and a text"}},
        {"readhelp stored", {"READHELP", "NEWKEY", "MAIN"}, {"~FIELDHELP~", "NEWKEY", "MAIN", "NEWKEY" + QString(10, AM) + join({"Line one", "Line 2"}, VM)}},
        {"readhelp", {"READHELP", "CUSTNO", "AR.CUST"}, {"~FIELDHELP~", "CUSTNO", "AR.CUST", "Customer number" + QString(10, AM) + join({"The key of the customer.", "Six characters."}, VM)}},
        {"readhelp without key", {"READHELP"}, {"~ERRORMSG~", "READHELP needs a help key"}},
        {"sylist", {"SYLIST", "TERMS"}, {"~LISTBOX~", "Terms", "500,600,4000,3000", "NET30 Net 30 days", "NET60 Net 60 days"}},
        {"sylist missing", {"SYLIST", "NOLIST"}, {"~ERRORMSG~", "List NOLIST does not exist"}},
        {"sylocatr", {"SYLOCATR", "CUSTNAME", "SMITH", ""}, {"~LISTBOX~", "Locator CUSTNAME", "*", "C1", "C2", "C17"}},
        {"sylocatr with limiter", {"SYLOCATR", "CUSTNAME", "SMITH", "C1"}, {"~LISTBOX~", "Locator CUSTNAME", "*", "C1", "C17"}},
        {"sylocatr no word", {"SYLOCATR", "CUSTNAME", "JONES", ""}, {"~ERRORMSG~", "No records found"}},
        {"sylocatr bad locator", {"SYLOCATR", "NOLOC", "SMITH", ""}, {"~ERRORMSG~", "Locator file NOLOC is invalid!"}},
    };
    for (const RequestCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList reply = ask(peer, c.request);
        // Field counts must match before fields are compared; this ASSERT ends the whole test at
        // the first mismatch, so the cases after it do not run.
        ASSERT_EQ(reply.size(), c.reply.size()) << reply.join('|').toStdString();
        for (int i = 0; i < reply.size(); ++i)
            if (c.reply[i] != QLatin1String("*")) {
                EXPECT_EQ(reply[i], c.reply[i]) << "field " << i + 1;
            }
        // Prompt-like replies wait for the client's answer line, as the host program would.
        if (reply.value(0) == QLatin1String("~LISTBOX~") || reply.value(0) == QLatin1String("~FIELDHELP~"))
            peer.sendLine(QString());
    }
}

// A lock taken by one session blocks LOCK, WRITE and DELETE of the same record from another
// session, and only its holder may unlock it.
TEST_F(HostSimTest, TwoSessionsContendForALock)
{
    startSim();
    TelnetPeer a, b;
    logOn(a, QStringLiteral("alice"), QStringLiteral("secret"));
    logOn(b, QStringLiteral("bob"), QStringLiteral("two words"));
    EXPECT_EQ(ask(a, {"LOCK", "AR.CUST", "CUSTOMERS", "C1", "L"}), QStringList{"OK"});
    EXPECT_EQ(ask(b, {"LOCK", "AR.CUST", "CUSTOMERS", "C1", "L"}),
              QStringList({"~ERRORMSG~", "Record C1 in CUSTOMERS is locked by alice"}));
    EXPECT_EQ(ask(b, {"WRITE", "CUSTOMERS", "C1", "x", "SYCRLOC"}),
              QStringList({"~WRITERROR~", "Record C1 in CUSTOMERS is locked by alice"}));
    EXPECT_EQ(ask(b, {"DELETE", "CUSTOMERS", "C1", "SYCRLOC"}),
              QStringList({"~DELETERROR~", "Record C1 in CUSTOMERS is locked by alice"}));
    EXPECT_EQ(ask(b, {"LOCK", "AR.CUST", "CUSTOMERS", "C1", "U"}).value(0), QStringLiteral("~ERRORMSG~"))
        << "only the holder unlocks";
    EXPECT_EQ(ask(a, {"WRITE", "CUSTOMERS", "C1", "by alice", "SYCRLOC"}), QStringList{"OK"});
    // B reads the record that A just wrote, which shows that both sessions see one shared store.
    EXPECT_EQ(ask(b, {"READ", "CUSTOMERS", "C1"}), QStringList{"by alice"}) << "one store for all sessions";

    // The holder logs off: its locks go with it.
    a.sendLine(QStringLiteral("OFF"));
    ASSERT_TRUE(a.waitClosed());
    // Waiting for S1's disconnect line makes sure the host has let go of alice's locks before bob
    // asks for one.
    ASSERT_TRUE(sim->waitForTranscript(QStringLiteral("S1 disconnected")));
    EXPECT_EQ(ask(b, {"LOCK", "AR.CUST", "CUSTOMERS", "C1", "L"}), QStringList{"OK"});
}

// With --drop-on WRITE, the WRITE request gets no reply: the connection is closed instead.
TEST_F(HostSimTest, DropOnClosesTheConnectionInsteadOfAnswering)
{
    startSim({QStringLiteral("--drop-on"), QStringLiteral("WRITE")});
    TelnetPeer a, b;
    logOn(a);
    logOn(b, QStringLiteral("bob"), QStringLiteral("two words"));
    EXPECT_EQ(ask(a, {"LOCK", "AR.CUST", "CUSTOMERS", "C1", "L"}), QStringList{"OK"});
    // section(AM, 0, 0) takes the record's first field, the customer name, which is then compared
    // before and after the dropped write.
    EXPECT_EQ(ask(a, {"READ", "CUSTOMERS", "C1"}).value(0).section(AM, 0, 0), QStringLiteral("Acme Trading"));
    a.request({"WRITE", "CUSTOMERS", "C1", "changed", "SYCRLOC"});
    EXPECT_TRUE(a.waitClosed());
    EXPECT_TRUE(sim->waitForTranscript(QStringLiteral("S1 closing: dropped on request WRITE")));
    // Nothing was written and the lock went with the session.
    EXPECT_EQ(ask(b, {"READ", "CUSTOMERS", "C1"}).value(0).section(AM, 0, 0), QStringLiteral("Acme Trading"));
    // The lock alice held is free for bob once her session has been dropped.
    EXPECT_EQ(ask(b, {"LOCK", "AR.CUST", "CUSTOMERS", "C1", "L"}), QStringList{"OK"});
}

TEST_F(HostSimTest, MalformedRequestsGetAnErrorAndTheSessionGoesOn)
{
    startSim();
    TelnetPeer peer;
    logOn(peer);
    EXPECT_EQ(ask(peer, {"WRITE"}).value(0), QStringLiteral("~WRITERROR~"));
    EXPECT_EQ(ask(peer, {"READ", "CUSTOMERS"}).value(0), QStringLiteral("~ERRORMSG~"));
    // An empty request word still gets an error that names the request, here with nothing after
    // "Unknown request ".
    EXPECT_EQ(ask(peer, {""}), QStringList({"~ERRORMSG~", "Unknown request "}));
    EXPECT_EQ(ask(peer, {"FROB", "a", "b"}), QStringList({"~ERRORMSG~", "Unknown request FROB"}));
    // A single field of 3000 FS characters must give an error and leave the session usable.
    EXPECT_EQ(ask(peer, {QString(3000, FS)}).value(0), QStringLiteral("~ERRORMSG~"));
    // Text around requests is still TCL input.
    peer.sendLine(QStringLiteral("WHO"));
    ASSERT_TRUE(peer.waitFor(QStringLiteral("alice\r\n:")));
    EXPECT_TRUE(ask(peer, {"READ", "CUSTOMERS", "C2"}).value(0).startsWith(QStringLiteral("Smith & Sons")));
}

// record holds every character code from 1 to 255 except 127 and 250, the value of FS. It includes
// 255, the Telnet IAC byte that is doubled on the wire, and WRITE then READ must return the record
// unchanged.
TEST_F(HostSimTest, IacDoublingIsUndoneAndEveryByteRoundTrips)
{
    startSim();
    TelnetPeer peer;
    logOn(peer);
    QString record;
    for (int c = 1; c < 256; ++c)
        if (c != 127 && c != 250)
            record += QChar(c);
    EXPECT_EQ(ask(peer, {"WRITE", "CUSTOMERS", "BYTES", record, "SYCRLOC"}), QStringList{"OK"});
    EXPECT_EQ(ask(peer, {"READ", "CUSTOMERS", "BYTES"}), QStringList{record});
}

TEST_F(HostSimTest, DemoProgramShowsAMessageBoxAndCapturesAReport)
{
    // This test uses the demo data rather than the test data, so it logs on as the demo user.
    sim = std::make_unique<HostSim>(QStringList{QStringLiteral("--data"), QDir(sourceDir()).filePath(QStringLiteral("demo/data"))});
    QString error;
    ASSERT_TRUE(sim->start(&error)) << error.toStdString();
    TelnetPeer peer;
    connectPeer(peer);
    ASSERT_TRUE(peer.logOn(QStringLiteral("demo"), QStringLiteral("demo")));
    ASSERT_TRUE(peer.waitFor(QStringLiteral(":")));
    peer.sendLine(QStringLiteral("DEMO.REPORT"));
    QStringList m;
    ASSERT_TRUE(peer.nextMessage(&m));
    EXPECT_EQ(m.value(0), QStringLiteral("~MSGBOX~"));
    peer.sendLine(QString()); // the box was closed
    ASSERT_TRUE(peer.nextMessage(&m));
    EXPECT_EQ(m.value(0), QStringLiteral("~CAPTURE-ON~"));
    ASSERT_TRUE(peer.waitFor(QStringLiteral("2 customers listed.")));
    ASSERT_TRUE(peer.nextMessage(&m));
    // The capture's end message has no fields beyond its tag.
    EXPECT_EQ(m, QStringList{"~CAPTURE-OFF~"});
    ASSERT_TRUE(peer.waitFor(QStringLiteral("Report done.")));
}

TEST_F(HostSimTest, AnotherFrameCharacterFramesRequestsAndReplies)
{
    // With frame 30 on both sides, requests and replies still round-trip, and character 127 must
    // not appear anywhere in the peer's text.
    startSim({QStringLiteral("--frame"), QStringLiteral("30")});
    TelnetPeer peer;
    peer.frame = QChar(30);
    logOn(peer);
    EXPECT_EQ(ask(peer, {"READ", "CUSTOMERS", "C9"}),
              QStringList({"~ERRORMSG~", "Record C9 is not on file CUSTOMERS"}));
    EXPECT_FALSE(peer.text().contains(QChar(127)));
}

TEST_F(HostSimTest, RequestsBeforeLogOnAreRefused)
{
    startSim();
    TelnetPeer peer;
    connectPeer(peer);
    ASSERT_TRUE(peer.waitFor(QStringLiteral("login: ")));
    // Before log-on, both READ and WRITE get "Not logged on", and the log-on prompt sequence is
    // not disturbed.
    EXPECT_EQ(ask(peer, {"READ", "CUSTOMERS", "C1"}), QStringList({"~ERRORMSG~", "Not logged on"}));
    EXPECT_EQ(ask(peer, {"WRITE", "CUSTOMERS", "C1", "x", "SYCRLOC"}), QStringList({"~ERRORMSG~", "Not logged on"}));
    // The log-on goes on as before.
    peer.sendLine(QStringLiteral("alice"));
    ASSERT_TRUE(peer.waitFor(QStringLiteral("Password: ")));
    peer.sendLine(QStringLiteral("secret"));
    ASSERT_TRUE(peer.waitFor(QStringLiteral("Welcome")));
    // A READ after log-on must not return "x", since the earlier WRITE of "x" was refused.
    EXPECT_NE(ask(peer, {"READ", "CUSTOMERS", "C1"}).value(0), QStringLiteral("x"));
}

TEST_F(HostSimTest, TypeAheadIsKeptUntilTheHostReadsIt)
{
    startSim();
    // Typed before the log-on prompt: taken as user and password once it is shown.
    TelnetPeer early;
    connectPeer(early);
    // The user and password are sent before any prompt arrives; the host must keep them and use
    // them once it asks.
    early.sendLine(QStringLiteral("alice"));
    early.sendLine(QStringLiteral("secret"));
    ASSERT_TRUE(early.waitFor(QStringLiteral("Welcome"))) << early.text().toStdString();

    // Typed right behind the password, as the client's log-on keys are.
    TelnetPeer keys;
    connectPeer(keys);
    ASSERT_TRUE(keys.waitFor(QStringLiteral("login: ")));
    keys.sendLine(QStringLiteral("bob"));
    ASSERT_TRUE(keys.waitFor(QStringLiteral("Password: ")));
    // The password and the next command go out in one send, each ended only by character 13, so
    // the command must stay queued until TCL reads it.
    keys.send(QStringLiteral("two words") + QChar(13) + QStringLiteral("TERM") + QChar(13));
    EXPECT_TRUE(keys.waitFor(QStringLiteral("vt220 80 32"))) << keys.text().toStdString();
}

TEST_F(HostSimTest, HelpWindowThatStoresItsTextEndsTheHelpPrompt)
{
    startSim();
    TelnetPeer peer;
    logOn(peer);
    // READHELP leaves a help prompt open; the WRITEHELP that stores new text must close it, so the
    // following TERM runs as a command.
    ASSERT_EQ(ask(peer, {"READHELP", "CUSTNO", "AR.CUST"}).value(0), QStringLiteral("~FIELDHELP~"));
    ASSERT_EQ(ask(peer, {"WRITEHELP", "CUSTNO", "New text", "70", QString(SVM)}), QStringList{"OK"});
    peer.sendLine(QStringLiteral("TERM"));
    EXPECT_TRUE(peer.waitFor(QStringLiteral("vt220 80 32"))) << "the line was taken as the help answer";
}

// Scenarios ------------------------------------------------------------------------------------

class ScenarioTest : public HostSimTest
{
protected:
    // Writes the script to scenario.txt in the test's temporary directory and starts the simulator
    // with --script. A later call overwrites the same file and replaces sim.
    void startScenario(const QByteArray &text)
    {
        const QString path = QDir(dir.path()).filePath(QStringLiteral("scenario.txt"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        startSim({QStringLiteral("--script"), path});
    }
    QTemporaryDir dir;
};

TEST_F(ScenarioTest, PassingScenarioFromTheConnectionsStartEndsWithExitZero)
{
    // Requests are held after "hold requests", so the READ is answered by the scripted message
    // rather than from the store. After "answer requests" they are answered from the store again.
    startScenario("start connect\n"
                  "hold requests\n"
                  "send \"hello\\r\\n\"\n"
                  "message ~MSGBOX~ \"Title\" \"Text with {AM} a mark\"\n"
                  "expect line \"\" within 5s\n"
                  "expect request READ \"CUSTOMERS\" * within 5s\n"
                  "message \"custom{AM}record\"\n"
                  "answer requests\n"
                  "expect line \"LIST\"\n"
                  "close\n");
    TelnetPeer peer;
    connectPeer(peer);
    ASSERT_TRUE(peer.waitFor(QStringLiteral("hello\r\n")));
    QStringList m;
    ASSERT_TRUE(peer.nextMessage(&m));
    EXPECT_EQ(m, QStringList({"~MSGBOX~", "Title", QStringLiteral("Text with ") + AM + " a mark"}));
    peer.sendLine(QString());
    // The held READ gets "custom" + AM + "record", the scripted message, in place of C1's stored
    // record.
    EXPECT_EQ(ask(peer, {"READ", "CUSTOMERS", "C1"}), QStringList{QStringLiteral("custom") + AM + "record"});
    // Requests answered from the store on arrival do not disturb a line step.
    EXPECT_TRUE(ask(peer, {"READ", "CUSTOMERS", "C2"}).value(0).startsWith(QStringLiteral("Smith & Sons")));
    peer.sendLine(QStringLiteral("LIST"));
    EXPECT_TRUE(peer.waitClosed());
    // A scenario that reaches its end closes the connection and exits with 0; errorOutput is
    // printed when the code differs.
    ASSERT_TRUE(sim->waitForExit());
    EXPECT_EQ(sim->exitCode(), 0) << sim->errorOutput().toStdString();
}

TEST_F(ScenarioTest, OutputAfterAHostMessageGoesOutWithIt)
{
    // As a host program writes: no pause between a message and the text after it, so that
    // the client meets both in one chunk.
    startScenario("start connect\n"
                  "expect request READ \"CUSTOMERS\" \"C1\"\n"
                  "message ~MSGBOX~ \"T\" \"X\"\n"
                  "send \"after\"\n"
                  "expect line \"\"\n"
                  "close\n");
    TelnetPeer peer;
    connectPeer(peer);
    QStringList m;
    EXPECT_TRUE(ask(peer, {"READ", "CUSTOMERS", "C1"}).value(0).startsWith(QStringLiteral("Acme Trading")));
    ASSERT_TRUE(peer.nextMessage(&m));
    EXPECT_EQ(m.value(0), QStringLiteral("~MSGBOX~"));
    ASSERT_TRUE(peer.waitFor(QStringLiteral("after")));
    peer.sendLine(QString());
    EXPECT_TRUE(peer.waitClosed());
    // together becomes true only if one single chunk holds both the message tag and "after".
    bool together = false;
    for (const QString &chunk : peer.chunks())
        together = together || (chunk.contains(QStringLiteral("~MSGBOX~")) && chunk.contains(QStringLiteral("after")));
    EXPECT_TRUE(together) << peer.chunks().join(QStringLiteral(" | ")).toStdString();
}

TEST_F(ScenarioTest, FailingStepEndsTheRunAndNamesTheStep)
{
    // hangUp marks a case in which the peer must go away before the simulator fails. message is a
    // part of the error output that must appear.
    struct Case {
        const char *name;
        QByteArray script;
        std::function<void(TelnetPeer &)> client;
        const char *message;
        bool hangUp = false;
    };
    const QList<Case> cases = {
        {"wrong line", "start connect\nexpect line \"LIST\" within 2s\n",
         [](TelnetPeer &p) { p.sendLine(QStringLiteral("LUST")); },
         "step 1 (line 2: expect line \"LIST\" within 2s) failed: the line \"LUST\" arrived, expected \"LIST\""},
        {"nothing arrives", "start connect\npause 10ms\nexpect line * within 300ms\n",
         [](TelnetPeer &) {}, "step 2 (line 3: expect line * within 300ms) failed: nothing arrived within 300 ms"},
        {"wrong request field", "start connect\nexpect request READ \"SCREEN\" \"AR.CUST\"\n",
         [](TelnetPeer &p) { p.request({"READ", "SCREEN", "AR.CUS"}); },
         "field 3 is \"AR.CUS\", expected \"AR.CUST\""},
        {"client hangs up", "start connect\nexpect line \"x\" within 5s\n",
         [](TelnetPeer &) {}, "failed: the connection closed", true},
        {"password answer", "start connect\nmessage ~GETPASSWORD~ \"PAYROLL\"\nexpect line \"x\" within 5s\n",
         [](TelnetPeer &p) {
             QStringList m;
             ASSERT_TRUE(p.nextMessage(&m));
             p.sendLine(QStringLiteral("hunter2"));
         },
         "failed: the line \"*******\" arrived, expected \"x\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startScenario(c.script);
        {
            TelnetPeer peer;
            connectPeer(peer);
            c.client(peer);
            // In most cases the simulator fails and exits while the peer is still connected. In
            // the hang-up case it exits only after the peer is destroyed at the end of the block.
            if (!c.hangUp) {
                ASSERT_TRUE(sim->waitForExit());
            }
        } // the peer goes away here
        ASSERT_TRUE(sim->waitForExit());
        EXPECT_EQ(sim->exitCode(), 1);
        const QString err = sim->errorOutput();
        EXPECT_TRUE(err.contains(QLatin1String(c.message))) << err.toStdString();
        // hunter2 is sent only in the password case, and its seven characters show up as seven
        // asterisks in the error; the transcript must never hold it.
        EXPECT_FALSE(sim->transcript().contains(QLatin1String("hunter2"))) << "a password in the transcript";
    }
}

TEST_F(ScenarioTest, ScenarioAfterLogOnAndAMalformedScriptIsRefusedAtStart)
{
    // Here the script starts after log-on; once its last step passes, the session goes back to
    // TCL.
    startScenario("start login\nsend \"scripted\\r\\n\"\nexpect line \"go\"\n");
    TelnetPeer peer;
    connectPeer(peer);
    ASSERT_TRUE(peer.logOn(QStringLiteral("alice"), QStringLiteral("secret")));
    ASSERT_TRUE(peer.waitFor(QStringLiteral("scripted\r\n")));
    peer.sendLine(QStringLiteral("go"));
    ASSERT_TRUE(peer.waitFor(QStringLiteral(":"))) << "TCL follows a scenario that passed";
    peer.sendLine(QStringLiteral("OFF"));
    ASSERT_TRUE(sim->waitForExit());
    EXPECT_EQ(sim->exitCode(), 0);

    const QString path = QDir(dir.path()).filePath(QStringLiteral("bad.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("send \"ok\"\nexpect banana\n");
    f.close();
    // No --data is given; start must refuse the script and name the file, the line and the step
    // that cannot be parsed.
    HostSim bad({QStringLiteral("--script"), path});
    QString error;
    EXPECT_FALSE(bad.start(&error));
    EXPECT_TRUE(error.contains(QLatin1String("bad.txt line 2: expect banana: expected line or request")))
        << error.toStdString();
}

} // namespace

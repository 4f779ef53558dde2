// Transcripts of the fax control talking to a HylaFAX-like server through the real client
// library: every command the library sends, and what Send and GetFaxStatus report.
#include "ScriptedFaxServer.h"

#include "Tamreler.h"

#include <lfsclnt.h>

#include <QDir>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

namespace {

using Lines = std::vector<std::string>;

// Reply to JNEW. In every row where this reply was consumed, lngFaxId is expected to be 17, so the
// job number reported by Send comes from this text.
const std::string kJobCreated = "200 New job created: jobid: 17 groupid: 17.";
const std::string kPasv = "227 Entering passive mode (10,9,8,7,{port})"; // a foreign address
// Each upload reply has two lines, a 150 preliminary and a 226 completion. The path named in them
// comes back as the argument of the next JPARM COVER or JPARM DOCUMENT, as the first test's
// expected commands show.
const std::string kStot1 = "150 FILE: /tmp/doc1.ps (Opening new data connection).\n226 Transfer complete (FILE: /tmp/doc1.ps).";
const std::string kStot2 = "150 FILE: /tmp/doc2.ps (Opening new data connection).\n226 Transfer complete (FILE: /tmp/doc2.ps).";

// Holds every message text passed to captureLog. It is global because a Qt message handler is a
// plain function with no user context. The test that installs the handler clears it first.
QStringList g_log;

// Ignores the message type and context and keeps only the text, so tests can search it with
// QStringList::filter.
void captureLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_log << message;
}

class FaxProtocolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test starts from the same client environment. This undoes what an earlier test set
        // with qputenv, such as a password, another user name or a 300 ms timeout.
        qunsetenv("VELTRANE_LFSCLNT");
        qputenv("LFSCLNT_USER", "faxuser");
        qunsetenv("LFSCLNT_PASSWORD");
        // Points the password file at a path in the temporary directory that is never created.
        // With LFSCLNT_PASSWORD unset, the library then has no password to give and sends PASS "",
        // as the "no password to give" row expects.
        qputenv("LFSCLNT_PASSWORD_FILE", QFile::encodeName(home.filePath("no-password")));
        // 3000 ms is the default for every test; the tests that wait on a silent server lower it
        // to 300 so they fail quickly.
        qputenv("LFSCLNT_TIMEOUT_MS", "3000");
        control.InitProperties();
        control.setFaxNumberFrom(QString("555-0100"));
        control.setFaxNumberTo(QString("555-0199"));
        control.setFaxDescription(QString("Invoice 17"));
        // The text is set through the generic property setter. \xe9 is Latin-1 e-acute (0xE9 = 233
        // = octal 351). The first test expects it in the PostScript body as \351, with the
        // parentheses escaped.
        control.setProperty("text", QString::fromLatin1("Body \xe9 (1)"));
    }

    // Send's out parameters are preset to -7 and "untouched" so a check shows whether Send wrote
    // them. Send returns an optional; a value means the call raised instead of reporting through
    // the out parameters.
    void send(ScriptedFaxServer &server)
    {
        control.setServerName(QString::fromStdString(server.serverName()));
        lngError = -7;
        strError = "untouched";
        lngFaxId = -7;
        const auto raised = control.Send(lngError, strError, lngFaxId);
        // The streamed description is evaluated only when the assertion fails, that is, only when
        // raised holds a value.
        ASSERT_FALSE(raised.has_value()) << raised->description.toStdString();
    }

    // Home for the password files, FIFO, folder and attachments the tests create; it is removed
    // with the fixture.
    QTemporaryDir home;
    Tamreler control;
    qint32 lngError = 0;
    QString strError;
    qint32 lngFaxId = 0;
};

} // namespace

TEST_F(FaxProtocolTest, ACoverPageAndATextAreSentAndTheJobSubmitted)
{
    qputenv("LFSCLNT_PASSWORD", "s3cret-pw");
    g_log.clear();
    // Turns on the library's debug category so its command log reaches captureLog. The rules are
    // reset to empty right after Send.
    QLoggingCategory::setFilterRules("veltrane.lfsclnt.debug=true");
    // The previous handler is restored straight after send, so g_log holds only what was logged
    // during the Send call.
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);

    control.setSendCoverPage(QString("Yes"));
    control.setCoverRecipientName(QString("Bo Beta"));
    control.setCoverSubject(QString("Your order"));
    control.setCoverText(QString("Please call (today)"));
    // Replies are consumed one per command, in order: 16 replies for the 16 commands expected
    // below. The second argument is the greeting, here a "220-" continuation line followed by the
    // final "220 " line.
    ScriptedFaxServer server({"331 Password required for faxuser.", "230 User faxuser logged in.", kJobCreated,
                              "213 DIALSTRING set to \"555-0199\".", "213 TSI set to \"555-0100\".",
                              "213 JOBINFO set to \"Invoice 17\".", "200 Type set to Image.", kPasv, kStot1,
                              "200 Added cover page document /tmp/doc1.ps as docq/cover17.cover.", kPasv, kStot2,
                              "200 Added document /tmp/doc2.ps as docq/doc2.ps.17.", "213 LASTTIME set to 000300.",
                              "200 Job 17 submitted.", "221 Goodbye."},
                             "220-fax.example welcome\n220 fax.example ready.");
    send(server);
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());

    EXPECT_EQ(lngError, 0);
    EXPECT_EQ(strError, "Fax Scheduled!");
    EXPECT_EQ(lngFaxId, 17);
    // The order is: log-on, JNEW, the three job parameters, TYPE I, then PASV, STOT and a JPARM
    // naming the uploaded path for each document (the cover page as COVER, the text as DOCUMENT),
    // then LASTTIME, JSUBM and QUIT.
    EXPECT_EQ(server.commands(),
              (Lines{"USER \"faxuser\"", "PASS \"s3cret-pw\"", "JNEW", "JPARM DIALSTRING \"555-0199\"",
                     "JPARM TSI \"555-0100\"", "JPARM JOBINFO \"Invoice 17\"", "TYPE I", "PASV", "STOT",
                     "JPARM COVER \"/tmp/doc1.ps\"", "PASV", "STOT", "JPARM DOCUMENT \"/tmp/doc2.ps\"",
                     "JPARM LASTTIME \"000300\"", "JSUBM", "QUIT"}));
    const Lines uploads = server.uploads();
    ASSERT_EQ(uploads.size(), 2u);
    // rfind with position 0 can only match at the start, so this checks that the upload starts
    // with the PostScript header.
    EXPECT_EQ(uploads[0].rfind("%!PS-Adobe-3.0", 0), 0u);
    EXPECT_NE(uploads[0].find("Bo Beta"), std::string::npos);
    EXPECT_NE(uploads[0].find("Your order"), std::string::npos);
    // Inside a PostScript string, parentheses are escaped with backslashes, so "(today)" appears
    // as \(today\).
    EXPECT_NE(uploads[0].find("Please call \\(today\\)"), std::string::npos);
    EXPECT_NE(uploads[1].find("(Body \\351 \\(1\\))"), std::string::npos);

    // The commands were logged, the password never.
    EXPECT_TRUE(g_log.filter("JNEW").size() > 0);
    EXPECT_TRUE(g_log.filter("s3cret-pw").isEmpty());
}

// Each row scripts a failure at one step. A refused log-on ends without QUIT, while any failure
// after log-on still sends QUIT. The error is LFS_E_REFUSED plus the reply code, e.g. a 530
// refusal gives LFS_E_REFUSED + 530. The fax id is 17 once JNEW has succeeded, even when a later
// step, including QUIT, fails.
TEST_F(FaxProtocolTest, FailingStepsReportTheServersRefusalAndLogOff)
{
    const struct {
        const char *name;
        Lines replies;
        const char *text;
        qint32 error;
        qint32 faxId;
        Lines commands;
    } rows[] = {
        {"refused log-on", {"530 User faxuser access denied."}, "Login Error", LFS_E_REFUSED + 530, 0,
         {"USER \"faxuser\""}},
        // The server asks users it does not know for a password too: its refusal is reported.
        {"no password to give", {"331 Password required for faxuser.", "530 Login incorrect."}, "Login Error",
         LFS_E_REFUSED + 530, 0, {"USER \"faxuser\"", "PASS \"\""}},
        {"refused job", {"230 User faxuser logged in.", "503 Too many jobs.", "221 Goodbye."}, "Error Adding Job",
         LFS_E_REFUSED + 503, 0, {"USER \"faxuser\"", "JNEW", "QUIT"}},
        {"refused parameter",
         {"230 User faxuser logged in.", kJobCreated, "503 Invalid dial string.", "221 Goodbye."},
         "Error Setting Job Info", LFS_E_REFUSED + 503, 17,
         {"USER \"faxuser\"", "JNEW", "JPARM DIALSTRING \"555-0199\"", "QUIT"}},
        {"failed upload",
         {"230 User faxuser logged in.", kJobCreated, "213 ok", "213 ok", "213 ok", "200 Type set to Image.",
          kPasv, "550 No space left on device.", "221 Goodbye."},
         "Error Attaching Text", LFS_E_REFUSED + 550, 17,
         {"USER \"faxuser\"", "JNEW", "JPARM DIALSTRING \"555-0199\"", "JPARM TSI \"555-0100\"",
          "JPARM JOBINFO \"Invoice 17\"", "TYPE I", "PASV", "STOT", "QUIT"}},
        {"failed submit",
         {"230 User faxuser logged in.", kJobCreated, "213 ok", "213 ok", "213 ok", "200 Type set to Image.",
          kPasv, kStot1, "200 Added document.", "213 ok",
          "460 Failed to submit job 17: Unspecified reason (scheduler NAK'd request).", "221 Goodbye."},
         "Error Scheduling Job", LFS_E_REFUSED + 460, 17,
         {"USER \"faxuser\"", "JNEW", "JPARM DIALSTRING \"555-0199\"", "JPARM TSI \"555-0100\"",
          "JPARM JOBINFO \"Invoice 17\"", "TYPE I", "PASV", "STOT", "JPARM DOCUMENT \"/tmp/doc1.ps\"",
          "JPARM LASTTIME \"000300\"", "JSUBM", "QUIT"}},
        {"refused kill time",
         {"230 User faxuser logged in.", kJobCreated, "213 ok", "213 ok", "213 ok", "200 Type set to Image.",
          kPasv, kStot1, "200 Added document.", "503 Bad time value.", "221 Goodbye."},
         "Error Scheduling Job", LFS_E_REFUSED + 503, 17,
         {"USER \"faxuser\"", "JNEW", "JPARM DIALSTRING \"555-0199\"", "JPARM TSI \"555-0100\"",
          "JPARM JOBINFO \"Invoice 17\"", "TYPE I", "PASV", "STOT", "JPARM DOCUMENT \"/tmp/doc1.ps\"",
          "JPARM LASTTIME \"000300\"", "QUIT"}},
        {"refused log-off",
         {"230 User faxuser logged in.", kJobCreated, "213 ok", "213 ok", "213 ok", "200 Type set to Image.",
          kPasv, kStot1, "200 Added document.", "213 ok", "200 Job 17 submitted.", "500 No."},
         "Error On Logout", LFS_E_REFUSED + 500, 17,
         {"USER \"faxuser\"", "JNEW", "JPARM DIALSTRING \"555-0199\"", "JPARM TSI \"555-0100\"",
          "JPARM JOBINFO \"Invoice 17\"", "TYPE I", "PASV", "STOT", "JPARM DOCUMENT \"/tmp/doc1.ps\"",
          "JPARM LASTTIME \"000300\"", "JSUBM", "QUIT"}},
        {"garbled reply", {"hello there"}, "Login Error", LFS_E_BAD_REPLY, 0, {"USER \"faxuser\""}},
    };
    // The same control is reused for every row; send presets the outputs, so each row's values
    // come from its own call.
    for (const auto &row : rows) {
        ScriptedFaxServer server(row.replies);
        send(server);
        EXPECT_EQ(strError, row.text) << row.name;
        EXPECT_EQ(lngError, row.error) << row.name;
        EXPECT_EQ(lngFaxId, row.faxId) << row.name;
        EXPECT_EQ(server.commands(), row.commands) << row.name;
    }
}

// Each row leaves the client waiting for a reply that never comes, so the error is ETIMEDOUT. A
// timeout before or during log-on sends no QUIT; a timeout after log-on (on JNEW) still sends
// QUIT.
TEST_F(FaxProtocolTest, ASilentServerFailsTheCallInsteadOfHanging)
{
    // 300 ms keeps the three waiting rows short. SetUp restores 3000 ms for the next test.
    qputenv("LFSCLNT_TIMEOUT_MS", "300");
    const struct {
        const char *name;
        std::string greeting;
        Lines replies;
        const char *text;
        Lines commands;
    } rows[] = {
        {"no greeting", "<silent>", {}, "Login Error", {}},
        {"no answer to USER", "220 ready.", {"<silent>"}, "Login Error", {"USER \"faxuser\""}},
        {"no answer to JNEW", "220 ready.", {"230 ok", "<silent>"}, "Error Adding Job",
         {"USER \"faxuser\"", "JNEW", "QUIT"}},
    };
    for (const auto &row : rows) {
        ScriptedFaxServer server(row.replies, row.greeting);
        send(server);
        EXPECT_EQ(strError, row.text) << row.name;
        EXPECT_EQ(lngError, ETIMEDOUT) << row.name;
        EXPECT_EQ(server.commands(), row.commands) << row.name;
    }
}

// A greeting of 1500 "220-" continuation lines and no final "220 " line: 11 + 1500 × 9 = 13511
// characters. The library is expected to give up with LFS_E_BAD_REPLY rather than a timeout,
// before sending any command.
TEST_F(FaxProtocolTest, AReplyThatNeverEndsFailsTheCall)
{
    std::string endless = "220-welcome";
    for (int i = 0; i < 1500; ++i)
        endless += "\n220-more";
    ScriptedFaxServer server({}, endless);
    send(server);
    EXPECT_EQ(strError, "Login Error");
    EXPECT_EQ(lngError, LFS_E_BAD_REPLY);
    EXPECT_TRUE(server.commands().empty());
}

// The password file is read only when no one but the owner may read it.
TEST_F(FaxProtocolTest, ThePasswordComesOnlyFromAPrivateFile)
{
    const QString file = home.filePath("password");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Only the first line is used: the expected command is PASS "from-file", without the
        // second line.
        f.write("from-file\nsecond line ignored\n");
    }
    qputenv("LFSCLNT_PASSWORD_FILE", QFile::encodeName(file));
    // A file others may read is ignored: the server gets an empty password and refuses it.
    const struct {
        QFileDevice::Permissions mode;
        const char *passReply;
        const char *text;
        qint32 error;
        Lines commands;
    } rows[] = {
        {QFileDevice::ReadOwner | QFileDevice::WriteOwner, "230 ok", "Fax Scheduled!", 0,
         {"USER \"faxuser\"", "PASS \"from-file\""}},
        {QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther,
         "530 Login incorrect.", "Login Error", LFS_E_REFUSED + 530, {"USER \"faxuser\"", "PASS \"\""}},
    };
    for (const auto &row : rows) {
        // The same file is used for both rows; only its mode changes. The first row is owner
        // read/write; the second also lets group and others read it.
        ASSERT_TRUE(QFile::setPermissions(file, row.mode));
        ScriptedFaxServer server({"331 Password required.", row.passReply, kJobCreated, "213 ok", "213 ok",
                                  "213 ok", "200 Type set to Image.", kPasv, kStot1, "200 Added document.",
                                  "213 ok", "200 Job 17 submitted.", "221 Goodbye."});
        send(server);
        EXPECT_EQ(strError, row.text);
        EXPECT_EQ(lngError, row.error);
        const Lines commands = server.commands();
        // Only the leading commands are compared, because what follows depends on whether the
        // server accepted the password.
        ASSERT_GE(commands.size(), row.commands.size());
        EXPECT_EQ(Lines(commands.begin(), commands.begin() + row.commands.size()), row.commands);
    }
}

// A CR or LF in any job text is refused before any JPARM is sent. Log-on and JNEW still happen and
// QUIT follows, with LFS_E_UNSAFE_TEXT as the error. In the last row a quote follows the newline,
// and the newline alone decides the refusal.
TEST_F(FaxProtocolTest, TextsThatWouldChangeTheProtocolAreRefusedBeforeSending)
{
    const struct {
        const char *property;
        QString value;
    } rows[] = {
        {"FaxNumberTo", QString("555\r\nJDELE 1")},
        {"FaxNumberTo", QString("555\n")},
        {"FaxDescription", QString("a\rb")},
        {"FaxNumberFrom", QString("555\n\"JDELE 1")},
    };
    for (const auto &row : rows) {
        // A fresh control per row, so the unsafe value set in one row does not carry into the
        // next.
        Tamreler c;
        c.InitProperties();
        c.setProperty(row.property, row.value);
        ScriptedFaxServer server({"230 ok", kJobCreated, "221 Goodbye."});
        c.setServerName(QString::fromStdString(server.serverName()));
        qint32 error = 0, id = 0;
        QString text;
        ASSERT_FALSE(c.Send(error, text, id).has_value());
        EXPECT_EQ(text, "Error Setting Job Info") << row.value.toStdString();
        EXPECT_EQ(error, LFS_E_UNSAFE_TEXT);
        EXPECT_EQ(server.commands(), (Lines{"USER \"faxuser\"", "JNEW", "QUIT"})) << row.value.toStdString();
    }
}

// A quote inside a value is sent as \" and a backslash as \\, all inside the surrounding quotes.
// For example, pa"ss\wd is sent as PASS "pa\"ss\\wd".
TEST_F(FaxProtocolTest, QuotesAndBackslashesAreSentEscaped)
{
    // One quote alone is a text like any other (12" ruler); the server takes the escapes back out.
    const struct {
        const char *user, *password, *from, *description;
        Lines commands;
    } rows[] = {
        {"faxuser", "", "555-0100", "say \"hi\" \\ bye",
         {"USER \"faxuser\"", "PASS \"\"", "JNEW", "JPARM DIALSTRING \"555-0199\"", "JPARM TSI \"555-0100\"",
          "JPARM JOBINFO \"say \\\"hi\\\" \\\\ bye\""}},
        {"fax\"user", "pa\"ss\\wd", "\"555", "12\" ruler",
         {"USER \"fax\\\"user\"", "PASS \"pa\\\"ss\\\\wd\"", "JNEW", "JPARM DIALSTRING \"555-0199\"",
          "JPARM TSI \"\\\"555\"", "JPARM JOBINFO \"12\\\" ruler\""}},
    };
    // The script ends in silence after the refused TSI, so each row waits out this timeout; the
    // leading commands are what is checked.
    qputenv("LFSCLNT_TIMEOUT_MS", "300");
    for (const auto &row : rows) {
        qputenv("LFSCLNT_USER", row.user);
        qputenv("LFSCLNT_PASSWORD", row.password);
        control.setFaxNumberFrom(QString::fromLatin1(row.from));
        control.setFaxDescription(QString::fromLatin1(row.description));
        // A server that takes no station identifier per job still gets the description.
        ScriptedFaxServer server({"331 Password required.", "230 ok", kJobCreated, "213 ok",
                                  "500 'JPARM TSI': Syntax error.", "<silent>"});
        send(server);
        const Lines commands = server.commands();
        ASSERT_GE(commands.size(), row.commands.size()) << row.description;
        EXPECT_EQ(Lines(commands.begin(), commands.begin() + row.commands.size()), row.commands)
            << row.description;
    }
}

// A directory or a FIFO is refused with LFS_E_NOT_REGULAR, a missing file with ENOENT, and a file
// one byte over LFS_MAX_ATTACHMENT with EFBIG. The refusal comes after the three job parameters
// and before TYPE I, and QUIT is still sent.
TEST_F(FaxProtocolTest, AFileAttachmentReadsOnlyARegularFile)
{
    const QString regular = home.filePath("report.txt");
    {
        QFile f(regular);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("REPORT LINE\r\n\fPAGE TWO\r\n");
    }
    const QString fifo = home.filePath("pipe");
    // Opening a FIFO for reading blocks until a writer opens it, and nothing here ever writes to
    // it, so the refusal must not depend on reading the file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QDir(home.path()).mkdir("folder");
    const QString huge = home.filePath("huge.txt");
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(LFS_MAX_ATTACHMENT + 1)); // sparse: nothing is written
    }

    const struct {
        QString path;
        qint32 error;
    } refusals[] = {
        {home.filePath("folder"), LFS_E_NOT_REGULAR},
        {fifo, LFS_E_NOT_REGULAR},
        {home.filePath("missing.txt"), ENOENT},
        {huge, EFBIG},
    };
    const Lines upToAttach = {"USER \"faxuser\"", "JNEW", "JPARM DIALSTRING \"555-0199\"", "JPARM TSI \"555-0100\"",
                              "JPARM JOBINFO \"Invoice 17\"", "QUIT"};
    control.setFaxType(QString("File"));
    for (const auto &row : refusals) {
        control.setFileName(row.path);
        ScriptedFaxServer server({"230 ok", kJobCreated, "213 ok", "213 ok", "213 ok", "221 Goodbye."});
        send(server);
        EXPECT_EQ(strError, "Error Attaching File") << row.path.toStdString();
        EXPECT_EQ(lngError, row.error) << row.path.toStdString();
        EXPECT_EQ(server.commands(), upToAttach) << row.path.toStdString();
    }

    control.setFileName(regular);
    ScriptedFaxServer server({"230 ok", kJobCreated, "213 ok", "213 ok", "213 ok", "200 Type set to Image.", kPasv,
                              kStot1, "200 Added document.", "213 ok", "200 Job 17 submitted.", "221 Goodbye."});
    // The UNC form of the server name reaches the same server.
    control.setServerName(QString::fromStdString("\\\\" + server.serverName()));
    qint32 error = -1, id = 0;
    QString text;
    ASSERT_FALSE(control.Send(error, text, id).has_value());
    EXPECT_EQ(error, 0);
    EXPECT_EQ(text, "Fax Scheduled!");
    const Lines uploads = server.uploads();
    ASSERT_EQ(uploads.size(), 1u);
    // CR LF ends a line and is not part of the PostScript string. The form feed starts a second
    // page, so the upload declares 2 pages.
    EXPECT_NE(uploads[0].find("(REPORT LINE)"), std::string::npos);
    EXPECT_NE(uploads[0].find("%%Pages: 2"), std::string::npos);
}

TEST_F(FaxProtocolTest, TheWholeTextIsSentAndAFinalFormFeedAddsNoPage)
{
    // A captured report: pages end with form feeds, and a NUL from the host is part of the text.
    control.setProperty("text", QString("PAGE ONE\r\n\fA") + QChar(0) + "B tail\r\n\f");
    ScriptedFaxServer server({"230 ok", kJobCreated, "213 ok", "213 ok", "213 ok", "200 Type set to Image.", kPasv,
                              kStot1, "200 Added document.", "213 ok", "200 Job 17 submitted.", "221 Goodbye."});
    send(server);
    EXPECT_EQ(strError, "Fax Scheduled!");
    const Lines uploads = server.uploads();
    ASSERT_EQ(uploads.size(), 1u);
    // The NUL is not dropped: it is kept as '?', so the text after it is still sent.
    EXPECT_NE(uploads[0].find("(A?B tail)"), std::string::npos);
    // The final form feed adds no page, so the upload has 2 pages and no third.
    EXPECT_NE(uploads[0].find("%%Pages: 2"), std::string::npos);
    EXPECT_EQ(uploads[0].find("%%Page: 3"), std::string::npos);
}

// GetFaxStatus logs on, sends JOB with the given id and then JPARM STATE, and maps the state word
// to a status and a text. Every failing row sets the status to 0, overwriting the preset -1. An
// unknown job ends before JPARM STATE. In the "refused log-off" row the state was read, but the
// failing QUIT still gives 0 and "Error on Logout", with a lower-case "on" unlike Send's text.
TEST_F(FaxProtocolTest, GetFaxStatusReadsTheJobState)
{
    const struct {
        const char *name;
        Lines replies;
        qint32 status;
        const char *text;
        Lines commands;
    } rows[] = {
        {"pending", {"230 ok", "200 Current job: jobid: 17 groupid: 17.", "213 PENDING", "221 Goodbye."}, 11,
         "Outgoing, the fax has been scheduled", {"USER \"faxuser\"", "JOB 17", "JPARM STATE", "QUIT"}},
        {"done", {"230 ok", "200 ok", "213 DONE", "221 Goodbye."}, 32,
         "Outgoing, the fax has been successfully delivered", {"USER \"faxuser\"", "JOB 17", "JPARM STATE", "QUIT"}},
        {"unknown job", {"230 ok", "500 Cannot set job 17; job does not exist.", "221 Goodbye."}, 0,
         "Error getting fax status",
         {"USER \"faxuser\"", "JOB 17", "QUIT"}},
        {"unknown state", {"230 ok", "200 ok", "213 WOBBLY", "221 Goodbye."}, 0, "Error getting fax status",
         {"USER \"faxuser\"", "JOB 17", "JPARM STATE", "QUIT"}},
        {"refused log-off", {"230 ok", "200 ok", "213 ACTIVE", "421 Closing."}, 0, "Error on Logout",
         {"USER \"faxuser\"", "JOB 17", "JPARM STATE", "QUIT"}},
        {"refused log-on", {"530 Login incorrect."}, 0, "Login Error", {"USER \"faxuser\""}},
    };
    for (const auto &row : rows) {
        ScriptedFaxServer server(row.replies);
        control.setServerName(QString::fromStdString(server.serverName()));
        qint32 status = -1;
        // Preset so the check shows the text is replaced in every row, success or failure.
        QString text = "caller's";
        ASSERT_FALSE(control.GetFaxStatus(17, status, text).has_value());
        EXPECT_EQ(status, row.status) << row.name;
        EXPECT_EQ(text, row.text) << row.name;
        EXPECT_EQ(server.commands(), row.commands) << row.name;
    }
}

// Send and GetFaxStatus against a stand-in fax library: the calls made, the records passed, the
// results on every failure step.
#include "FakeLfs.h"
#include "FaxText.h"
#include "LFS32_40.h"
#include "Tamreler.h"

#include <QDate>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

using Calls = std::vector<std::string>;

// The seven calls of a successful text job, in order. Logout comes last even though the job is
// already scheduled.
const Calls kTextJob = {"LFSLogin",       "LFSAddJob",    "LFSSetJobInfo", "LFSSetFaxCover",
                        "LFSJobAttach",   "LFSControlJob", "LFSLogout"};

std::string field(const char *p, size_t n)
{
    return std::string(p, n);
}
// The text must be no longer than width, otherwise the subtraction wraps around.
std::string padded(const std::string &s, size_t width)
{
    return s + std::string(width - s.size(), ' ');
}

class SendTest : public ::testing::Test
{
protected:
    // Runs after the members are built, so the fake is already installed. FaxType starts as Text
    // and SendCoverPage as No.
    void SetUp() override
    {
        control.InitProperties();
        control.setServerName(QString("\\\\faxsrv"));
        control.setFaxNumberFrom(QString("555-0100"));
        control.setFaxNumberTo(QString("555-0199"));
        control.setFaxDescription(QString("Invoice 17"));
        control.setProperty("text", QString::fromLatin1("Body \xe9"));
        control.setCoverText(QString("Please call"));
    }

    // Runs Send with sentinel results, so that unwritten results show.
    std::optional<FaxCallError> send()
    {
        lngError = -7;
        strError = "untouched";
        lngFaxId = -7;
        return control.Send(lngError, strError, lngFaxId);
    }

    // Declared before control, so the fake is installed and its state reset before the control
    // exists, and it is removed only after the control is gone.
    FakeLfsEntryPoints fake;
    Tamreler control;
    qint32 lngError = 0;
    QString strError;
    qint32 lngFaxId = 0;
};

} // namespace

TEST_F(SendTest, ACompleteTextJobSchedulesTheFax)
{
    ASSERT_FALSE(send().has_value());
    EXPECT_EQ(lngError, 0);
    EXPECT_EQ(strError, "Fax Scheduled!");
    // The fax identifier is the job number that AddJob handed back.
    EXPECT_EQ(lngFaxId, fakeLfs().job);
    const FakeLfsState &s = fakeLfs();
    EXPECT_EQ(s.calls, kTextJob);
    EXPECT_EQ(s.server, "\\\\faxsrv");
    EXPECT_EQ(s.owner, "");
    EXPECT_EQ(s.jobType, "Fax");
    // Delivery and type are fixed texts. The other three come from FaxNumberFrom, FaxNumberTo and
    // FaxDescription.
    EXPECT_EQ(s.jobInfo, (std::vector<std::string>{"Direct", "555-0100", "Fax", "555-0199", "Invoice 17"}));
    EXPECT_TRUE(s.jobInfoOtherFieldsZero);
    EXPECT_EQ(s.extension, "txt");
    EXPECT_EQ(s.data, "Body \xe9");
    // Five ASCII characters plus one Latin-1 character give 6: the length counts one 8-bit byte
    // per character.
    EXPECT_EQ(s.length, 6);
    EXPECT_EQ(s.reserved, 0);
    EXPECT_EQ(s.description, "Text attachment");
    EXPECT_EQ(s.action, 1);
}

TEST_F(SendTest, WithoutCoverPageOnlyTheFaxNumbersAreFilled)
{
    control.setCoverRecipientName(QString("Ignored"));
    ASSERT_FALSE(send().has_value());
    const LfsCover &c = fakeLfs().cover;
    // With no cover page the flag is 0. The fax numbers go into both the 64-wide fax field and the
    // 32-wide faxNoCover field, and every other text field is blank.
    EXPECT_EQ(c.sendCover, 0);
    EXPECT_EQ(field(c.subject, 64), std::string(64, ' '));
    EXPECT_EQ(field(c.date, 64), std::string(64, ' '));
    EXPECT_EQ(field(c.sender.fax, 64), padded("555-0100", 64));
    EXPECT_EQ(field(c.sender.faxNoCover, 32), padded("555-0100", 32));
    EXPECT_EQ(field(c.recipient.fax, 64), padded("555-0199", 64));
    EXPECT_EQ(field(c.recipient.faxNoCover, 32), padded("555-0199", 32));
    EXPECT_EQ(field(c.recipient.name, 64), std::string(64, ' '));
    EXPECT_EQ(field(c.reserved2564, 256), std::string(256, ' '));
    EXPECT_EQ(field(c.reserved3076, 64), std::string(64, ' '));
    EXPECT_EQ(c.reserved3140 | c.reserved3144 | c.reserved3148 | c.reserved3152, 0);
    // The cover text is still passed even when no cover page is sent.
    EXPECT_EQ(fakeLfs().coverText, "Please call");
}

TEST_F(SendTest, WithCoverPageThePartiesSubjectAndTodaysDateAreFilled)
{
    control.setSendCoverPage(QString("yes"));
    control.setCoverSubject(QString("Your order"));
    control.setCoverSenderName(QString(70, QChar('s')));
    control.setCoverSenderOrg(QString("Acme"));
    control.setCoverSenderPhone(QString("555-0101"));
    control.setCoverSenderEmail(QString(130, QChar('e')));
    control.setCoverRecipientName(QString("Bo"));
    control.setCoverRecipientOrg(QString("Beta"));
    control.setCoverRecipientPhone(QString("555-0198"));
    control.setCoverRecipientEmail(QString("bo@beta.example"));
    // An empty cover date makes the Get supply today's date. The record carries that date in the
    // locale's short format.
    control.setCoverDate(QString(""));
    ASSERT_FALSE(send().has_value());

    const LfsCover &c = fakeLfs().cover;
    EXPECT_EQ(c.sendCover, 1);
    EXPECT_EQ(field(c.subject, 64), padded("Your order", 64));
    const std::string today = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString();
    EXPECT_EQ(field(c.date, 64), padded(today, 64));
    EXPECT_EQ(control.CoverDate(), QVariant(QDate::currentDate()));
    EXPECT_EQ(field(c.sender.name, 64), std::string(64, 's'));    // cut at 64
    EXPECT_EQ(field(c.sender.email, 128), std::string(128, 'e')); // cut at 128
    EXPECT_EQ(field(c.sender.organization, 64), padded("Acme", 64));
    EXPECT_EQ(field(c.sender.voice, 64), padded("555-0101", 64));
    EXPECT_EQ(field(c.sender.fax, 64), padded("555-0100", 64));
    // When a cover page is sent, faxNoCover stays blank and the number goes only into the fax
    // field.
    EXPECT_EQ(field(c.sender.faxNoCover, 32), std::string(32, ' '));
    EXPECT_EQ(field(c.recipient.name, 64), padded("Bo", 64));
    EXPECT_EQ(field(c.recipient.organization, 64), padded("Beta", 64));
    EXPECT_EQ(field(c.recipient.voice, 64), padded("555-0198", 64));
    EXPECT_EQ(field(c.recipient.email, 128), padded("bo@beta.example", 128));
    EXPECT_EQ(field(c.recipient.faxNoCover, 32), std::string(32, ' '));
}

TEST_F(SendTest, TheAttachmentFollowsFaxType)
{
    const struct {
        QVariant type; // put through ReadProperties-like state: set directly
        bool empty;    // leave FaxType empty, as a form with an unknown type loads
        const char *call;
    } rows[] = {
        {QString("File"), false, "LFSJobAttachFile"},
        {QString("Text"), false, "LFSJobAttach"},
        {QVariant(), true, "LFSJobAttach"},
    };
    for (const auto &row : rows) {
        Tamreler c;
        // The comma operator keeps both calls under the if. The row flagged empty never runs
        // InitProperties, so its FaxType stays empty and it sends as text.
        if (!row.empty)
            c.InitProperties(), c.setFaxType(row.type);
        c.setServerName(QString("s"));
        c.setFileName(QString("/tmp/report.txt"));
        fakeLfs().calls.clear();
        qint32 e = 0, id = 0;
        QString t;
        ASSERT_FALSE(c.Send(e, t, id).has_value());
        // The fifth call is the attach step, after Login, AddJob, SetJobInfo and SetFaxCover.
        EXPECT_EQ(fakeLfs().calls.at(4), row.call);
        if (std::string(row.call) == "LFSJobAttachFile") {
            EXPECT_EQ(fakeLfs().path, "/tmp/report.txt");
            EXPECT_EQ(fakeLfs().description, "File attachment");
        } else {
            // text was never set, so the text attachment is empty with length 0.
            EXPECT_EQ(fakeLfs().data, "");
            EXPECT_EQ(fakeLfs().length, 0);
        }
    }
}

TEST_F(SendTest, EachFailingStepReportsItsTextAndLogsOff)
{
    const struct {
        const char *failAt;
        const char *text;
        bool jobNumber;
        Calls calls;
    } rows[] = {
        {"LFSLogin", "Login Error", false, {"LFSLogin"}},
        {"LFSAddJob", "Error Adding Job", false, {"LFSLogin", "LFSAddJob", "LFSLogout"}},
        {"LFSSetJobInfo", "Error Setting Job Info", true, {"LFSLogin", "LFSAddJob", "LFSSetJobInfo", "LFSLogout"}},
        {"LFSSetFaxCover", "Error Setting Fax Cover", true,
         {"LFSLogin", "LFSAddJob", "LFSSetJobInfo", "LFSSetFaxCover", "LFSLogout"}},
        {"LFSJobAttach", "Error Attaching Text", true,
         {"LFSLogin", "LFSAddJob", "LFSSetJobInfo", "LFSSetFaxCover", "LFSJobAttach", "LFSLogout"}},
        {"LFSControlJob", "Error Scheduling Job", true, kTextJob},
        {"LFSLogout", "Error On Logout", true, kTextJob},
    };
    // The fake's state lasts across rows, so each row clears calls and sets its own failure.
    for (const auto &row : rows) {
        fakeLfs().calls.clear();
        fakeLfs().failAt = row.failAt;
        fakeLfs().keptError = 10061;
        ASSERT_FALSE(send().has_value()) << row.failAt;
        // The error is 10061 even when a successful logout follows the failure. The control must
        // therefore read it right after the failing step, because the fake clears it on each
        // success.
        EXPECT_EQ(lngError, 10061) << row.failAt;
        EXPECT_EQ(strError, row.text);
        // The fake hands back job 4321 even when AddJob fails, yet the expected result is 0. The
        // identifier is reported only once AddJob has succeeded.
        EXPECT_EQ(lngFaxId, row.jobNumber ? fakeLfs().job : 0) << row.failAt;
        // A failed Login makes no Logout call. A failure at any later step is still followed by
        // Logout.
        EXPECT_EQ(fakeLfs().calls, row.calls) << row.failAt;
    }
}

TEST_F(SendTest, AFileStepFailsWithItsOwnText)
{
    control.setFaxType(QString("File"));
    fakeLfs().failAt = "LFSJobAttachFile";
    ASSERT_FALSE(send().has_value());
    EXPECT_EQ(strError, "Error Attaching File");
    EXPECT_EQ(lngFaxId, fakeLfs().job);
}

TEST_F(SendTest, AFailureWithoutAnErrorNumberIsNeverReportedAsSuccess)
{
    fakeLfs().failAt = "LFSControlJob";
    fakeLfs().keptError = 0;
    ASSERT_FALSE(send().has_value());
    EXPECT_NE(lngError, 0);
    // A failure with error number 0 is reported with kLfsUnexplainedFailure, so lngError is never
    // 0 after a failure.
    EXPECT_EQ(lngError, kLfsUnexplainedFailure);
    EXPECT_EQ(strError, "Error Scheduling Job");
}

TEST_F(SendTest, AMissingExportRaisesAnErrorAndLeavesTheResultsUnwritten)
{
    const struct {
        const char *missing;
        Calls calls;
    } rows[] = {
        {"LFSLogin", {}},
        {"LFSGetLastError", {}},
        {"LFSSetFaxCover", {"LFSLogin", "LFSAddJob", "LFSSetJobInfo", "LFSLogout"}},
        {"LFSLogout", {"LFSLogin", "LFSAddJob", "LFSSetJobInfo", "LFSSetFaxCover", "LFSJobAttach", "LFSControlJob"}},
    };
    // In every row the raise leaves all three results at their -7 and untouched sentinels.
    for (const auto &row : rows) {
        fakeLfs().calls.clear();
        // A missing LFSGetLastError causes a raise before any call. A missing SetFaxCover is found
        // only when that step is reached, after which the control logs off. A missing Logout
        // raises after the job is already scheduled.
        fakeLfs().missing = {row.missing};
        const auto raised = send();
        ASSERT_TRUE(raised.has_value()) << row.missing;
        EXPECT_EQ(raised->number, faxlib::kErrEntryPoint);
        EXPECT_EQ(lngError, -7);
        EXPECT_EQ(strError, "untouched");
        EXPECT_EQ(lngFaxId, -7);
        EXPECT_EQ(fakeLfs().calls, row.calls) << row.missing;
    }
}

TEST_F(SendTest, APropertyWithoutTextFormRaisesAnError)
{
    control.setFaxNumberTo(FaxNull());
    const auto raised = send();
    ASSERT_TRUE(raised.has_value());
    EXPECT_EQ(raised->number, kErrInvalidUseOfNull);
    EXPECT_EQ(strError, "untouched");
    // A null FaxNumberTo is refused after AddJob, when the job info is built. The control logs off
    // and then raises kErrInvalidUseOfNull without writing any result.
    EXPECT_EQ(fakeLfs().calls, (Calls{"LFSLogin", "LFSAddJob", "LFSLogout"}));

    control.setFaxNumberTo(QString("1"));
    // A null server name is refused before Login, so nothing is called at all.
    control.setServerName(FaxNull());
    fakeLfs().calls.clear();
    ASSERT_TRUE(send().has_value());
    EXPECT_TRUE(fakeLfs().calls.empty());
}

TEST_F(SendTest, ATextHoldingANulIsRefusedInsteadOfPassedCut)
{
    const QString withNul = QString("555") + QChar(0) + "0199";
    const struct {
        const char *property;
        const char *text;
        Calls calls;
    } rows[] = {
        {"ServerName", "Login Error", {}},
        {"FaxNumberTo", "Error Setting Job Info", {"LFSLogin", "LFSAddJob", "LFSLogout"}},
        {"FaxDescription", "Error Setting Job Info", {"LFSLogin", "LFSAddJob", "LFSLogout"}},
        {"CoverText", "Error Setting Fax Cover", {"LFSLogin", "LFSAddJob", "LFSSetJobInfo", "LFSLogout"}},
        {"FileName", "Error Attaching File",
         {"LFSLogin", "LFSAddJob", "LFSSetJobInfo", "LFSSetFaxCover", "LFSLogout"}},
    };
    for (const auto &row : rows) {
        Tamreler c;
        c.InitProperties();
        c.setServerName(QString("srv"));
        c.setFaxType(QString("File"));
        c.setProperty(row.property, withNul);
        fakeLfs().calls.clear();
        qint32 e = 0, id = -1;
        QString t;
        ASSERT_FALSE(c.Send(e, t, id).has_value()) << row.property;
        EXPECT_EQ(t, row.text) << row.property;
        // A NUL in one of these texts is reported as the failure of the step that would pass it,
        // with LFS_E_UNSAFE_TEXT. Nothing is raised. Steps after Login still log off, and the
        // results are written.
        EXPECT_EQ(e, LFS_E_UNSAFE_TEXT) << row.property;
        EXPECT_EQ(fakeLfs().calls, row.calls) << row.property;
    }

    // The text to send goes with its length: a NUL inside it reaches the library.
    control.setProperty("text", QString("a") + QChar(0) + "b");
    // The fixture's own control sends its body as text, so the NUL is allowed here.
    ASSERT_FALSE(send().has_value());
    EXPECT_EQ(strError, "Fax Scheduled!");
    // a, NUL and b make 3, the full length, even though the fake records the data only up to the
    // NUL.
    EXPECT_EQ(fakeLfs().length, 3);
}

TEST_F(SendTest, GetFaxStatusTurnsKnownCodesIntoTexts)
{
    const struct {
        int32_t code;
        const char *text; // nullptr: the caller's text stays
    } rows[] = {
        {1, "Fax status changing"},
        {11, "Outgoing, the fax has been scheduled"},
        {30, "Outgoing, the fax has bencountered a terminal error & should be removed"},
        {33, "Incoming, the fas has been successfully received"},
        {35, "Incoming, the fax attachment(s) have been read"},
        {0, nullptr},
        {2, nullptr},
        {15, nullptr},
        {99, nullptr},
    };
    for (const auto &row : rows) {
        fakeLfs().status = row.code;
        qint32 status = -1;
        QString text = "caller's";
        ASSERT_FALSE(control.GetFaxStatus(555, status, text).has_value());
        // The status code is always written. Only the known codes replace the caller's text, and
        // 0, 2, 15 and 99 leave it as it was.
        EXPECT_EQ(status, row.code);
        EXPECT_EQ(text, row.text ? QString(row.text) : QString("caller's")) << row.code;
        // The job number is passed to the library as given.
        EXPECT_EQ(fakeLfs().statusJob, 555);
    }
}

TEST_F(SendTest, GetFaxStatusFailures)
{
    const struct {
        const char *failAt;
        const char *text;
        Calls calls;
    } rows[] = {
        {"LFSLogin", "Login Error", {"LFSLogin"}},
        {"LFSGetJobStatus", "Error getting fax status", {"LFSLogin", "LFSGetJobStatus", "LFSLogout"}},
        {"LFSLogout", "Error on Logout", {"LFSLogin", "LFSGetJobStatus", "LFSLogout"}},
    };
    for (const auto &row : rows) {
        fakeLfs().calls.clear();
        fakeLfs().failAt = row.failAt;
        qint32 status = -1;
        QString text;
        ASSERT_FALSE(control.GetFaxStatus(9, status, text).has_value());
        // The status is 0 after any failure, including a failed Logout after LFSGetJobStatus had
        // already returned 11.
        EXPECT_EQ(status, 0);
        EXPECT_EQ(text, row.text);
        EXPECT_EQ(fakeLfs().calls, row.calls);
    }
}

TEST(LfsGetJobStatus, CopiesTheRecordOutCutAtNul)
{
    FakeLfsEntryPoints fake;
    LfsJobStatusCopy copy;
    ASSERT_FALSE(LfsGetJobStatus(1, 2, copy).raised);
    EXPECT_EQ(copy.status, 11);
    // The state field holds PENDING, a NUL and more bytes. The copy stops at the NUL.
    EXPECT_EQ(copy.texts[0], "PENDING");
    // The reply field has no NUL, so all 256 bytes are taken.
    EXPECT_EQ(copy.texts[1], QString(256, QChar('r')));
    // The fake writes nothing into the third text field, and its copy comes out empty.
    EXPECT_EQ(copy.texts[2], "");
}

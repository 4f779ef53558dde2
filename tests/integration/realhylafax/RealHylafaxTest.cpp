// The fax control and its client library against a real HylaFAX server: every job it submits is
// taken, stays queued, and the server's own converter turns each uploaded document (cover page
// included) into fax pages; status and log-off make the round trip; the server's refusals reach
// the caller as refusals.

#include "RealHylafax.h"
#include "Tamreler.h"

#include <lfsclnt.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using testsupport::RealHylafax;

namespace {

// One server for the whole program: starting it takes a few seconds.
std::unique_ptr<RealHylafax> g_server;

class RealHylafaxTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!g_server) {
            g_server = std::make_unique<RealHylafax>();
            g_server->start();
        }
    }
    static void TearDownTestSuite() { g_server.reset(); }

    void SetUp() override
    {
        if (g_server->status() == RealHylafax::Status::NotRoot)
            GTEST_SKIP() << g_server->reason().toStdString();
        ASSERT_EQ(g_server->status(), RealHylafax::Status::Running) << g_server->reason().toStdString();
        qunsetenv("VELTRANE_LFSCLNT");
        qputenv("LFSCLNT_USER", g_server->user().toLatin1());
        // The password reaches the library through its environment only, never any output.
        qputenv("LFSCLNT_PASSWORD", g_server->password().toLatin1());
        qputenv("LFSCLNT_PASSWORD_FILE", QFile::encodeName(home.filePath("no-password")));
        qputenv("LFSCLNT_TIMEOUT_MS", "30000");
    }

    void TearDown() override { qunsetenv("LFSCLNT_PASSWORD"); }

    QTemporaryDir home;
};

std::string describe(const RealHylafax::Job &job)
{
    std::string out = "state " + std::to_string(job.state) + ", status \"" + job.status.toStdString() +
                      "\", pages " + std::to_string(job.totalPages) + ", documents";
    for (const QString &d : job.documents)
        out += " " + d.toStdString();
    out += ", converted";
    for (qsizetype i = 0; i < job.faxFiles.size(); ++i)
        out += " " + job.faxFiles[i].toStdString() + "=" + std::to_string(job.faxPages[i]);
    return out;
}

} // namespace

TEST_F(RealHylafaxTest, EveryJobIsQueuedAndEveryDocumentBecomesFaxPages)
{
    const QString report = home.filePath("report.txt");
    {
        QFile f(report);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("REPORT PAGE ONE\r\n\fREPORT PAGE TWO \xe9\r\n\fREPORT PAGE THREE\r\n\f");
    }
    const QString fullLines = QString(90, QLatin1Char('=')) + "\r\n" + QString(90, QLatin1Char('-')) + "\r\n";
    const struct {
        const char *name;
        const char *cover;
        const char *type;
        QString content; // the text, or the file name
        QString description;
        int documents; // uploaded: the cover page and the text or file
        int pages;     // fax pages of the whole job
    } rows[] = {
        {"text without a cover page", "No", "Text", "Invoice 17\r\nTotal 12.50\r\n", "Invoice 17", 1, 1},
        {"text of two pages with a cover page", "Yes", "Text", "PAGE ONE (1)\r\n\fPAGE TWO \\ (2)\r\n",
         "Order 18", 2, 3},
        {"file attachment with a cover page", "Yes", "File", report, "Report", 2, 4},
        {"file attachment without a cover page", "No", "File", report, "Report again", 1, 3},
        {"a quote in the description, lines of the full width", "No", "Text", fullLines, "12\" ruler", 1, 1},
        {"empty text", "No", "Text", "", "Nothing", 1, 1},
    };
    int number = 0;
    for (const auto &row : rows) {
        Tamreler control;
        control.InitProperties();
        control.setServerName(g_server->serverName());
        control.setFaxNumberFrom(QString("555-0100"));
        control.setFaxNumberTo(QString("555-02%1").arg(++number, 2, 10, QLatin1Char('0')));
        control.setFaxDescription(row.description);
        control.setSendCoverPage(QString::fromLatin1(row.cover));
        control.setCoverSenderName(QString("Al Alpha"));
        control.setCoverRecipientName(QString::fromLatin1("Bo B\xe9ta"));
        control.setCoverSubject(QString("Your order (18)"));
        control.setCoverText(QString("Please call.\r\nThank you."));
        control.setFaxType(QString::fromLatin1(row.type));
        if (QLatin1String(row.type) == QLatin1String("File"))
            control.setFileName(row.content);
        else
            control.setProperty("text", row.content);

        qint32 error = -1, id = 0;
        QString text;
        ASSERT_FALSE(control.Send(error, text, id).has_value()) << row.name;
        EXPECT_EQ(text.toStdString(), "Fax Scheduled!") << row.name << ": error " << error;
        EXPECT_EQ(error, 0) << row.name;
        ASSERT_GT(id, 0) << row.name;

        const RealHylafax::Job job = g_server->waitForPrepared(id);
        ASSERT_TRUE(job.found) << row.name;
        // Prepared and back in the queue, waiting for its next try: neither refused nor failed.
        EXPECT_EQ(job.state, RealHylafax::kStateSleeping) << row.name << ": " << describe(job);
        EXPECT_EQ(job.documents.size(), row.documents) << row.name << ": " << describe(job);
        EXPECT_EQ(job.faxFiles.size(), row.documents) << row.name << ": " << describe(job);
        int converted = 0;
        for (int pages : job.faxPages) {
            EXPECT_GT(pages, 0) << row.name << ": " << describe(job);
            converted += pages;
        }
        EXPECT_EQ(converted, row.pages) << row.name << ": " << describe(job);
        EXPECT_EQ(job.totalPages, row.pages) << row.name << ": " << describe(job);
        EXPECT_EQ(job.fields.value("number").toStdString(), control.FaxNumberTo().toString().toStdString())
            << row.name;
        EXPECT_EQ(job.fields.value("jobtag").toStdString(), row.description.toStdString()) << row.name;

        // The status round trip: a log-on of its own reads the state the queue holds.
        qint32 status = -1;
        QString statusText = "caller's";
        ASSERT_FALSE(control.GetFaxStatus(id, status, statusText).has_value()) << row.name;
        EXPECT_EQ(status, LFS_STATUS_RETRYING) << row.name;
        EXPECT_EQ(statusText.toStdString(), "Outgoing, a delivery attempted has failed") << row.name;
    }
}

TEST_F(RealHylafaxTest, TheStatusReadInTheSubmittingSessionIsTheQueuesState)
{
    const std::string server = g_server->serverName().toStdString();
    int32_t handle = 0, job = 0;
    ASSERT_EQ(LFSLogin(server.c_str(), &handle), 1) << LFSGetLastError();
    ASSERT_EQ(LFSAddJob(handle, "", "Fax", &job), 1) << LFSGetLastError();
    LfsJobInfo info{};
    info.delivery = "Direct";
    info.senderNumber = "555-0100";
    info.jobType = "Fax";
    info.recipientNumber = "555-0300";
    info.description = "same session";
    ASSERT_EQ(LFSSetJobInfo(handle, job, &info), 1) << LFSGetLastError();
    const char text[] = "One line\r\n";
    ASSERT_EQ(LFSJobAttach(handle, job, 0, "txt", text, int32_t(sizeof text - 1), "Text attachment"), 1)
        << LFSGetLastError();
    ASSERT_EQ(LFSControlJob(handle, job, LFS_ACTION_SUBMIT), 1) << LFSGetLastError();

    // Right after the submission the job is the queue's, never still the suspended job handed over.
    LfsJobStatus status{};
    ASSERT_EQ(LFSGetJobStatus(handle, job, &status), 1) << LFSGetLastError();
    EXPECT_NE(status.status, LFS_STATUS_PAUSED) << status.state;
    const int32_t queued[] = {LFS_STATUS_SCHEDULED, LFS_STATUS_READY, LFS_STATUS_SENDING,
                              LFS_STATUS_RETRYING};
    EXPECT_NE(std::find(std::begin(queued), std::end(queued), status.status), std::end(queued))
        << status.state;

    // Once the queuer is through, the same session sees what the queue holds.
    const RealHylafax::Job prepared = g_server->waitForPrepared(job);
    ASSERT_EQ(prepared.state, RealHylafax::kStateSleeping) << describe(prepared);
    ASSERT_EQ(LFSGetJobStatus(handle, job, &status), 1) << LFSGetLastError();
    EXPECT_EQ(status.status, LFS_STATUS_RETRYING) << status.state;
    EXPECT_STREQ(status.state, "SLEEPING");

    EXPECT_EQ(LFSLogout(handle), 1) << LFSGetLastError();
    EXPECT_EQ(LFSLogout(handle), 0);
    EXPECT_EQ(LFSGetLastError(), LFS_E_BAD_HANDLE);
}

TEST_F(RealHylafaxTest, TheServersRefusalsReachTheCaller)
{
    Tamreler control;
    control.InitProperties();
    control.setServerName(g_server->serverName());
    control.setFaxNumberTo(QString("555-0400"));
    control.setProperty("text", QString("x"));

    // A user the server does not know, one without the password, one with a wrong password:
    // the server asks each for a password and refuses it.
    const struct {
        const char *name;
        QByteArray user;
        QByteArray password;
    } rows[] = {
        {"unknown user", "vtstranger", ""},
        {"no password", g_server->user().toLatin1(), ""},
        {"wrong password", g_server->user().toLatin1(), "wrong \"quoted\" \\ password"},
    };
    for (const auto &row : rows) {
        qputenv("LFSCLNT_USER", row.user);
        qputenv("LFSCLNT_PASSWORD", row.password);
        qint32 error = -1, id = -1;
        QString text;
        ASSERT_FALSE(control.Send(error, text, id).has_value()) << row.name;
        EXPECT_EQ(text.toStdString(), "Login Error") << row.name;
        EXPECT_EQ(error, LFS_E_REFUSED + 530) << row.name;
        EXPECT_EQ(id, 0) << row.name;
    }

    // A job that does not exist.
    qputenv("LFSCLNT_USER", g_server->user().toLatin1());
    qputenv("LFSCLNT_PASSWORD", g_server->password().toLatin1());
    qint32 status = -1;
    QString statusText = "caller's";
    ASSERT_FALSE(control.GetFaxStatus(999999, status, statusText).has_value());
    EXPECT_EQ(status, 0);
    EXPECT_EQ(statusText.toStdString(), "Error getting fax status");
}

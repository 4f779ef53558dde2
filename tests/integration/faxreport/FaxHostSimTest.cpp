// A captured report faxed the way a user faxes it: the host simulator writes a capture that
// carries the fax addressing, the report viewer opens, Send Fax on the main window's menu bar
// opens the fax dialog filled from the capture, the user names the fax server and sends, and the
// job reaches a real HylaFAX server, where it is queued with its documents turned into fax pages.
#include "DocumentWindows.h"
#include "HostSim.h"
#include "MenuGlobals.h"
#include "ProgramDirectory.h"
#include "RealDesktop.h"
#include "RealHylafax.h"
#include "ReportLines.h"
#include "ReportWindows.h"
#include "SessionStart.h"
#include "TestSupport.h"
#include "UiServices.h"
#include "frmFax.h"
#include "frmReport.h"
#include "frmTelnet.h"
#include "mdiMain.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using testsupport::HostSim;
using testsupport::RealHylafax;
using testsupport::waitUntil;

namespace {

constexpr int kStepMs = 10000;

// The jobs the server holds, queued or finished, by number.
QList<qint32> serverJobs(const RealHylafax &server)
{
    QList<qint32> ids;
    for (const char *queue : {"sendq", "doneq"}) {
        const QDir dir(server.spoolDir() + QLatin1Char('/') + QLatin1String(queue));
        for (const QString &name : dir.entryList({QStringLiteral("q*")}, QDir::Files)) {
            bool ok = false;
            const qint32 id = name.mid(1).toInt(&ok);
            if (ok)
                ids << id;
        }
    }
    return ids;
}

} // namespace

class FaxAgainstHostSim : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGlobals();
        services::setUi(&ui);
        SetProgramEnd([] {});
        InstallReportWindows();
        documentWindows().ShowFax = [] { frmFax::ShowModal(); };
    }
    void TearDown() override
    {
        documentWindows().ShowFax = {};
        if (frmReport::isLoaded())
            frmReport::instance().CloseWindow();
        mdiMain::unload();
        testsupport::spin(50);
        SetProgramEnd({});
        services::setUi(nullptr);
        ResetGlobals();
        qunsetenv("LFSCLNT_PASSWORD");
    }

    QTemporaryDir work;
    services::ScriptedUi ui;
    std::unique_ptr<HostSim> sim;
};

TEST_F(FaxAgainstHostSim, CapturedReportIsFaxedToTheRealServer)
{
    REQUIRE_REAL_DESKTOP();
    RealHylafax server;
    if (!server.start()) {
        if (server.status() == RealHylafax::Status::NotRoot)
            GTEST_SKIP() << server.reason().toStdString();
        FAIL() << server.reason().toStdString();
    }
    qunsetenv("VELTRANE_LFSCLNT");
    qputenv("LFSCLNT_USER", server.user().toLatin1());
    // The password reaches the fax library through its environment only, never any output.
    qputenv("LFSCLNT_PASSWORD", server.password().toLatin1());
    qputenv("LFSCLNT_PASSWORD_FILE", QFile::encodeName(work.filePath(QStringLiteral("no-password"))));
    qputenv("LFSCLNT_TIMEOUT_MS", "30000");

    // The capture, its fax data (recipient, then sender, then the subject) and both frames go
    // out in one write, as a host application writes them.
    const QString script = work.filePath(QStringLiteral("scenario.txt"));
    ASSERT_TRUE(testsupport::writeFile(
        script, "start login\n"
                "message ~CAPTURE-ON~ \"\" \"\" \"Bo B\\xe9ta{AM}Acme Supply{AM}555-0142{AM}555-0143{AM}bo@acme.example"
                "{AM}Al Alpha{AM}Veltrane Ltd{AM}555-0100{AM}555-0101{AM}al@veltrane.example{AM}Invoice register\"\n"
                "send \"INVOICE REGISTER      PAGE 1\\r\\nINV-0001  ACME SUPPLY   120.00\\r\\n\"\n"
                "message ~CAPTURE-OFF~\n"));
    const QString data = QDir(testsupport::sourceDir()).filePath(QStringLiteral("tests/integration/reports/data"));
    sim = std::make_unique<HostSim>(QStringList{QStringLiteral("--data"), data, QStringLiteral("--script"), script});
    QString error;
    ASSERT_TRUE(sim->start(&error)) << error.toStdString();
    QDir().mkpath(ProgramDirectory());
    // The settings name a fax server that is not there: the user puts the right one in.
    const QByteArray session = "[TELNET]\r\nHostName=127.0.0.1\r\nPort=" + QByteArray::number(sim->port()) +
                               "\r\nMagic=127\r\nQuickExit=0\r\n[FAX]\r\nFaxServer=faxserver.invalid\r\nFaxPrefix=9\r\n"
                               "[LOGIN]\r\nLoginString=login:\r\nPwdString=Password:\r\nUserId=alice\r\nPwd=secret\r\n";
    ASSERT_TRUE(testsupport::writePrivateFile(ProgramDirectory() + QStringLiteral("/fax.inf"), session));
    Main(QStringLiteral("fax.inf"));
    ASSERT_TRUE(frmTelnet::isLoaded());
    ASSERT_TRUE(sim->waitForTranscript(QStringLiteral("scenario.txt passed"), kStepMs)) << sim->transcript().toStdString();
    ASSERT_TRUE(waitUntil([] { return frmReport::isLoaded() && frmReport::instance().Lines().Lines().size() == 2; },
                          kStepMs));
    ASSERT_TRUE(desktop::ShowActive(&mdiMain::instance()));
    desktop::Settle(200);

    // Send Fax from the menu bar; in the dialog the user names the real server and sends.
    QMap<QString, QString> shown;
    desktop::WhenModal<frmFax>([&](frmFax *d) {
        for (QLineEdit *e : {d->txtToFax, d->txtToName, d->txtToCompany, d->txtToPhone, d->txtToEmail, d->txtFromFax,
                             d->txtFromName, d->txtFromCompany, d->txtFaxDesc, d->txtServerName})
            shown[e->objectName()] = e->text();
        desktop::Screenshot(QStringLiteral("fax-from-capture"));
        desktop::Click(d->txtServerName);
        desktop::Keys(QStringLiteral("ctrl+a"));
        desktop::Type(server.serverName());
        desktop::Click(d->cmdSend);
        desktop::WaitFor([d] { return !d->isVisible(); }, 40000);
        if (d->isVisible()) // a failed send leaves it open: close it so the test goes on
            d->reject();
    });
    QMenuBar *bar = mdiMain::instance().menuBar();
    QAction *sendFax = nullptr;
    for (QAction *a : bar->actions())
        if (a->objectName() == QLatin1String("mnuSendFax"))
            sendFax = a;
    ASSERT_NE(sendFax, nullptr) << "the viewer's Send Fax is not on the menu bar";
    desktop::Click(bar, bar->actionGeometry(sendFax).center());
    ASSERT_TRUE(waitUntil([&] { return !shown.isEmpty() && !QApplication::activeModalWidget(); }, 45000));

    EXPECT_EQ(shown.value("txtToFax"), "9555-0142");
    EXPECT_EQ(shown.value("txtToName"), QString::fromLatin1("Bo B\xe9ta"));
    EXPECT_EQ(shown.value("txtToCompany"), "Acme Supply");
    EXPECT_EQ(shown.value("txtToPhone"), "555-0143");
    EXPECT_EQ(shown.value("txtToEmail"), "bo@acme.example");
    EXPECT_EQ(shown.value("txtFromFax"), "555-0100");
    EXPECT_EQ(shown.value("txtFromName"), "Al Alpha");
    EXPECT_EQ(shown.value("txtFromCompany"), "Veltrane Ltd");
    EXPECT_EQ(shown.value("txtFaxDesc"), "Invoice register");
    EXPECT_EQ(shown.value("txtServerName"), "faxserver.invalid");
    EXPECT_EQ(ui.boxTexts().join(QLatin1Char('|')).toStdString(), "Fax has been scheduled!");

    // The server took one job for the dialed number: queued, its cover page and report converted.
    const QList<qint32> jobs = serverJobs(server);
    ASSERT_EQ(jobs.size(), 1);
    const RealHylafax::Job job = server.waitForPrepared(jobs[0]);
    ASSERT_TRUE(job.found);
    EXPECT_EQ(job.state, RealHylafax::kStateSleeping) << job.status.toStdString();
    EXPECT_EQ(job.fields.value("number").toStdString(), "9555-0142");
    EXPECT_EQ(job.documents.size(), 2);
    ASSERT_EQ(job.faxFiles.size(), 2);
    for (int pages : job.faxPages)
        EXPECT_GT(pages, 0);
}

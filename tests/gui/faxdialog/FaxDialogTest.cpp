// "Send A Fax" and "Fax Settings": what the dialog opens with, the properties it puts into the
// fax control, the three outcomes, and the [FAX] settings written back.
#include "FakeLfs.h"
#include "TestSupport.h"

#include "MenuGlobals.h"
#include "Tamreler.h"
#include "UiServices.h"
#include "frmFax.h"
#include "frmFaxSettings.h"

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;

namespace {

class FaxDialog : public ::testing::Test
{
protected:
    // Runs before each test's dialog is built, because frmFax and frmFaxSettings read these
    // globals when constructed, as the opening-values test checks.
    void SetUp() override
    {
        // The report file and the settings file are placed in this directory, so it must exist
        // before they are written.
        ASSERT_TRUE(dir.isValid());
        gFaxServer = "faxsrv";
        gFaxPrefix = "9,";
        gSendCover = 1;
        gCaptureInfo = {};
        // Capture fields by index: 0–4 are the recipient's name, company, fax, phone and email,
        // 5–9 the sender's in the same order, and 10 the description. Index 2 is joined to
        // gFaxPrefix, so "9," plus "555-0199" gives "9,555-0199".
        const char *const info[11] = {"Ann Lee", "Beta Co", "555-0199", "555-0198", "ann@beta.example", "Bo Ray",
                                      "Acme",    "555-0100", "555-0101", "bo@acme.example",          "March invoices"};
        for (int i = 0; i < 11; ++i)
            gCaptureInfo[i] = QLatin1String(info[i]);
        // The send tests expect this path in the FileName property and in the fake's recorded
        // path.
        gReportFile = dir.filePath("TEMPRPT.TXT");
        QFile report(gReportFile);
        ASSERT_TRUE(report.open(QIODevice::WriteOnly));
        report.write("INVOICE 17\r\n");
    }
    // The globals are process-wide, so each test restores them and later tests start with the
    // cover switched on (gSendCover 1).
    void TearDown() override
    {
        gCaptureInfo = {};
        gFaxServer.clear();
        gFaxPrefix.clear();
        gSendCover = 1;
    }

    // The properties the dialog's control receives, in order.
    QStringList watch(frmFax &fax)
    {
        // Cleared first so that only properties set after this call are recorded. The returned
        // list is the empty copy, so tests read lets instead.
        lets.clear();
        QObject::connect(fax.brellwoodFax, &Tamreler::propertyChanged, [this](const QString &n) { lets << n; });
        return lets;
    }

    QTemporaryDir dir;
    FakeLfsEntryPoints lfs;
    services::ScriptedUi ui;
    // Declared after ui, so it is destroyed before the object whose address it holds.
    services::ScopedUi uiGuard{&ui};
    QStringList lets;
};

} // namespace

TEST_F(FaxDialog, OpensWithTheCaptureAddressingAndTheSettings)
{
    frmFax fax;
    EXPECT_EQ(fax.windowTitle(), "Send A Fax");
    EXPECT_EQ(fax.txtServerName->text(), "faxsrv");
    EXPECT_TRUE(fax.chkSendCover->isChecked());
    EXPECT_EQ(fax.txtToName->text(), "Ann Lee");
    EXPECT_EQ(fax.txtToCompany->text(), "Beta Co");
    EXPECT_EQ(fax.txtToFax->text(), "9,555-0199");
    EXPECT_EQ(fax.txtToPhone->text(), "555-0198");
    EXPECT_EQ(fax.txtToEmail->text(), "ann@beta.example");
    EXPECT_EQ(fax.txtFromName->text(), "Bo Ray");
    EXPECT_EQ(fax.txtFromCompany->text(), "Acme");
    EXPECT_EQ(fax.txtFromFax->text(), "555-0100");
    EXPECT_EQ(fax.txtFromPhone->text(), "555-0101");
    EXPECT_EQ(fax.txtFromEmail->text(), "bo@acme.example");
    EXPECT_EQ(fax.txtFaxDesc->text(), "March invoices");
    EXPECT_EQ(fax.txtFaxDate->text(), QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
    // The leading blank is part of the expected title.
    EXPECT_EQ(fax.fraFrom->title(), " Fax From");
}

TEST_F(FaxDialog, TheRecipientNumberIsThePrefixAndTheHostsNumber)
{
    struct Row
    {
        const char *prefix, *number, *expected;
    };
    // The prefix is joined to the number with nothing between them. An empty prefix leaves the
    // bare number, and an empty number leaves only the prefix.
    const Row rows[] = {{"9,", "555-0199", "9,555-0199"}, {"", "555-0199", "555-0199"}, {"9,", "", "9,"}};
    for (const Row &r : rows) {
        gFaxPrefix = r.prefix;
        gCaptureInfo[2] = r.number;
        frmFax fax;
        EXPECT_EQ(fax.txtToFax->text(), r.expected);
    }
}

TEST_F(FaxDialog, CoverSwitchEnablesTheTwelveCoverBoxesOnly)
{
    gSendCover = 2; // anything but 1: no cover page
    frmFax fax;
    EXPECT_FALSE(fax.chkSendCover->isChecked());
    // These twelve cover boxes are disabled. The number and the server stay enabled, since a fax
    // without a cover still needs them.
    for (QWidget *w : std::initializer_list<QWidget *>{fax.txtFromName, fax.txtFromCompany, fax.txtFromFax,
                                                       fax.txtFromPhone, fax.txtFromEmail, fax.txtToName,
                                                       fax.txtToCompany, fax.txtToPhone, fax.txtToEmail,
                                                       fax.txtFaxDate, fax.txtFaxDesc, fax.txtCoverPage})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(fax.txtToFax->isEnabled());
    EXPECT_TRUE(fax.txtServerName->isEnabled());
    // One click turns the cover back on and re-enables the boxes.
    fax.chkSendCover->click();
    EXPECT_TRUE(fax.txtFromName->isEnabled());
    EXPECT_TRUE(fax.txtCoverPage->isEnabled());
}

TEST_F(FaxDialog, SendWithACoverPutsEveryPropertyInOrderAndSchedules)
{
    frmFax fax;
    watch(fax);
    fax.show();
    fax.cmdSend->click();
    // Nineteen puts in this order, and CoverText is put twice.
    EXPECT_THAT(lets, ElementsAre("ServerName", "FaxNumberFrom", "FaxNumberTo", "FaxDescription", "FaxType",
                                  "FileName", "SendCoverPage", "CoverRecipientName", "CoverRecipientOrg",
                                  "CoverRecipientPhone", "CoverRecipientEmail", "CoverSenderName", "CoverSenderOrg",
                                  "CoverSenderPhone", "CoverSenderEmail", "CoverDate", "CoverSubject", "CoverText",
                                  "CoverText"));
    // The last CoverText value is one blank, because the cover text box is empty here.
    EXPECT_EQ(fax.brellwoodFax->property("CoverText").toString(), " ") << "an empty cover text goes as one blank";
    EXPECT_EQ(fax.brellwoodFax->property("FileName").toString(), gReportFile);
    EXPECT_EQ(fakeLfs().path, gReportFile.toStdString());
    EXPECT_EQ(fakeLfs().cover.sendCover, 1);
    // jobInfo[3] holds the recipient number with its prefix already joined.
    EXPECT_EQ(fakeLfs().jobInfo[3], "9,555-0199");
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Fax has been scheduled!");
    EXPECT_EQ(ui.boxes[0].title, "Fax OK");
    EXPECT_EQ(fax.result(), QDialog::Accepted);
}

TEST_F(FaxDialog, SendWithoutACoverPutsSevenProperties)
{
    frmFax fax;
    // The cover starts switched on (gSendCover 1), so this click turns it off. The text typed
    // after it is then never put: the list stops at SendCoverPage.
    fax.chkSendCover->click();
    fax.txtCoverPage->setPlainText("not sent");
    watch(fax);
    fax.cmdSend->click();
    EXPECT_THAT(lets, ElementsAre("ServerName", "FaxNumberFrom", "FaxNumberTo", "FaxDescription", "FaxType",
                                  "FileName", "SendCoverPage"));
    EXPECT_EQ(fakeLfs().cover.sendCover, 0);
}

TEST_F(FaxDialog, RequiredFieldsAreCheckedForExactlyEmpty)
{
    frmFax fax;
    fax.show();
    fax.txtServerName->clear();
    fax.cmdSend->click();
    EXPECT_THAT(ui.boxTexts(), ElementsAre("Fax server name is required!"));
    EXPECT_TRUE(fakeLfs().calls.empty());
    fax.txtServerName->setText(" ");
    fax.txtToFax->clear();
    fax.cmdSend->click();
    EXPECT_THAT(ui.boxTexts(), ElementsAre("Fax server name is required!", "Fax TO number is required!"));
    EXPECT_TRUE(fakeLfs().calls.empty());
    fax.txtToFax->setText(" ");
    fax.cmdSend->click();
    EXPECT_FALSE(fakeLfs().calls.empty()) << "one blank passes both checks";
}

TEST_F(FaxDialog, FailedJobsKeepTheDialogAndTheEntries)
{
    struct Row
    {
        const char *failAt;
        bool missing;
        const char *box;
        bool closes;
    };
    // failAt names the entry point the fake makes fail, and missing makes that entry point absent
    // instead. Only a failed LFSLogout still schedules the fax: the box starts with the success
    // text plus a warning, and the dialog is accepted.
    const Row rows[] = {
        {"LFSAddJob", false, "Fax Control Error\nError: 1234\nError Adding Job", false},
        {"LFSControlJob", false, "Fax Control Error\nError: 1234\nError Scheduling Job", false},
        {"LFSLogin", true, "Error Sending Fax\nError: ", false},
        {"LFSLogout", false, "Fax has been scheduled!\nWarning:", true},
    };
    for (const Row &r : rows) {
        // The fake's state and the boxes are reset for each row, so every row sees only its own
        // single box.
        fakeLfs() = FakeLfsState();
        if (r.missing)
            fakeLfs().missing.insert(r.failAt);
        else
            fakeLfs().failAt = r.failAt;
        ui.boxes.clear();
        frmFax fax;
        fax.txtCoverPage->setPlainText("Please call");
        // Rejected is set first, so an Accepted result can come only from the send.
        fax.setResult(QDialog::Rejected);
        fax.cmdSend->click();
        ASSERT_EQ(ui.boxes.size(), 1u) << r.failAt;
        EXPECT_TRUE(ui.boxes[0].text.startsWith(QLatin1String(r.box))) << ui.boxes[0].text.toStdString();
        EXPECT_EQ(fax.result() == QDialog::Accepted, r.closes) << r.failAt;
        // Whatever the outcome, the text the user typed is kept.
        EXPECT_EQ(fax.txtCoverPage->toPlainText(), "Please call");
    }
}

TEST_F(FaxDialog, SettingsLoadStoreAndWriteTheFaxSection)
{
    gSettingsFile = dir.filePath("s.inf");
    // Any value other than 1 loads as the second option (no cover). OK then stores it as 0.
    gSendCover = 2;
    frmFaxSettings settings;
    EXPECT_EQ(settings.txtFaxServer->text(), "faxsrv");
    EXPECT_EQ(settings.txtPrefix->text(), "9,");
    EXPECT_TRUE(settings.optSend[1]->isChecked());
    settings.txtFaxServer->setText("fax2");
    settings.txtPrefix->setText("");
    settings.cmdOK->click();
    EXPECT_EQ(gFaxServer, "fax2");
    EXPECT_EQ(gFaxPrefix, "");
    EXPECT_EQ(gSendCover, 0);
    // The settings file is read back to check the [FAX] section and its keys.
    const QString text = testsupport::L1(testsupport::readFile(gSettingsFile));
    EXPECT_TRUE(text.contains("[FAX]")) << text.toStdString();
    EXPECT_TRUE(text.contains("FaxServer=fax2"));
    EXPECT_TRUE(text.contains("SendCover=0"));

    // Cancel leaves the stored globals unchanged.
    frmFaxSettings cancelled;
    cancelled.txtFaxServer->setText("ignored");
    cancelled.cmdCancel->click();
    EXPECT_EQ(gFaxServer, "fax2");
}

TEST_F(FaxDialog, AFailedSettingsWriteSaysSo)
{
    // The parent folders do not exist, so the write fails. A box reports the failure, and the
    // globals keep the dialog's values (here the unchanged server, "faxsrv").
    gSettingsFile = dir.filePath("missing/dir/s.inf");
    frmFaxSettings settings;
    settings.cmdOK->click();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(ui.boxes[0].text.startsWith("The fax settings could not be saved")) << ui.boxes[0].text.toStdString();
    EXPECT_EQ(gFaxServer, "faxsrv") << "the session keeps the values the user chose";
}

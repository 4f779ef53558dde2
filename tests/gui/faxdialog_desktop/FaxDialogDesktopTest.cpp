// The fax dialog as a user sends a fax: the settings changed through "Fax Settings", the cover
// switched off by a click, "Send Fax" pressed.
#include "FakeLfs.h"
#include "RealDesktop.h"

#include "MenuGlobals.h"
#include "UiServices.h"
#include "frmFax.h"
#include "frmFaxSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(FaxDialogDesktop, SettingsChangedThenFaxSentWithoutCover)
{
    // Runs only on a real desktop. Here only the recipient's fax number is set in the capture
    // fields.
    REQUIRE_REAL_DESKTOP();
    QTemporaryDir dir;
    FakeLfsEntryPoints lfs;
    services::ScriptedUi ui;
    services::ScopedUi guard(&ui);
    gSettingsFile = dir.filePath("s.inf");
    gReportFile = dir.filePath("TEMPRPT.TXT");
    gFaxServer = "faxsrv";
    gSendCover = 1;
    gCaptureInfo = {};
    gCaptureInfo[2] = "555-0199";

    frmFax fax;
    ASSERT_TRUE(desktop::ShowActive(&fax));
    desktop::Screenshot(QStringLiteral("fax-dialog"));

    bool settingsSeen = false;
    // The handler is registered before the click that opens the modal settings dialog, and it
    // ignores any other modal widget. settingsSeen is checked as soon as that click returns.
    desktop::WhenModal([&](QWidget *modal) {
        auto *settings = qobject_cast<frmFaxSettings *>(modal);
        if (!settings)
            return;
        settingsSeen = true;
        desktop::Screenshot(QStringLiteral("fax-settings"));
        desktop::Click(settings->txtFaxServer);
        desktop::Keys(QStringLiteral("ctrl+a"));
        desktop::Type(QStringLiteral("faxhost"));
        desktop::Click(settings->cmdOK);
    });
    desktop::Click(fax.cmdFaxSet);
    ASSERT_TRUE(settingsSeen);
    EXPECT_EQ(gFaxServer, "faxhost");
    // The open fax dialog shows the new server at once.
    EXPECT_EQ(fax.txtServerName->text(), "faxhost") << "the dialog takes the new settings at once";

    // Clicked at x=8 so the click lands on the box itself, which turns the cover off.
    desktop::Click(fax.chkSendCover, QPoint(8, fax.chkSendCover->height() / 2));
    EXPECT_FALSE(fax.txtToName->isEnabled());
    EXPECT_TRUE(fax.txtToFax->isEnabled());
    desktop::Keys(QStringLiteral("alt+s")); // a mnemonic clicks its button a moment later
    // The mnemonic's click comes later, so the test waits for the box to appear.
    ASSERT_TRUE(desktop::WaitFor([&] { return !ui.boxes.empty(); }));
    EXPECT_EQ(ui.boxes[0].text, "Fax has been scheduled!");
    EXPECT_EQ(fakeLfs().cover.sendCover, 0);
    EXPECT_EQ(fakeLfs().server, "faxhost");
    // A successful send closes the dialog.
    EXPECT_FALSE(fax.isVisible());
}

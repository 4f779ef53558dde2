// The fax control's property pages as a developer uses them in a form designer: tabs chosen by
// mouse, the cover-page switch clicked, a field typed into, Apply and OK pressed.
#include "RealDesktop.h"

#include "CoverPage.h"
#include "General.h"
#include "Tamreler.h"
#include "TamrelerPropertyDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <gtest/gtest.h>

TEST(PropertyPagesDesktop, CoverPageEditedByMouseAndKeyboard)
{
    REQUIRE_REAL_DESKTOP();
    Tamreler control;
    control.InitProperties();
    control.setProperty("ServerName", "faxserver");
    TamrelerPropertyDialog dialog({&control});
    dialog.resize(620, 560);
    ASSERT_TRUE(desktop::ShowActive(&dialog));
    desktop::Screenshot(QStringLiteral("fax-pages-general"));

    QTabBar *tabs = dialog.Tabs()->tabBar();
    desktop::Click(tabs, tabs->tabRect(1).center());
    ASSERT_EQ(dialog.Tabs()->currentIndex(), 1);
    auto *cover = static_cast<CoverPage *>(dialog.Page(1));
    EXPECT_FALSE(cover->fraCoverPageInfo->isEnabled());

    // On its box, where a user clicks (the widget is wider than its box and label).
    desktop::Click(cover->chkSendCoverPage, QPoint(8, cover->chkSendCoverPage->height() / 2));
    EXPECT_TRUE(cover->fraCoverPageInfo->isEnabled());
    desktop::Click(cover->txtCoverSubject);
    desktop::Type(QStringLiteral("March invoices"));
    desktop::Screenshot(QStringLiteral("fax-pages-cover"));
    desktop::Click(dialog.Buttons()->button(QDialogButtonBox::Apply));
    EXPECT_EQ(control.property("SendCoverPage").toString(), "Yes");
    EXPECT_EQ(control.property("CoverSubject").toString(), "March invoices");

    desktop::Click(tabs, tabs->tabRect(0).center());
    auto *general = static_cast<General *>(dialog.Page(0));
    EXPECT_EQ(general->txtServerName->text(), "faxserver");
    desktop::Click(general->txtFaxNumberTo);
    desktop::Type(QStringLiteral("5550100"));
    desktop::Keys(QStringLiteral("Return")); // the default button: OK
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(control.property("FaxNumberTo").toString(), "5550100");
}

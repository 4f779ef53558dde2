// The option menu as a user drives it: tabs and options clicked, a code typed into the command
// box, keys on the list, the menu bar opened with the keyboard, the buttons clicked.
#include "MenuFixture.h"
#include "RealDesktop.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

using namespace menutest;

namespace {

constexpr const char *kText =
    "Main Menu{AM}Customers{VM}Orders{VM}Reports{VM}System"
    "{AM}Customer maintenance{VM}Customers{AM}List customers{VM}Customers{AM}Receivables menu{VM}Customers"
    "{AM}Order entry{VM}Orders{AM}List orders{VM}Orders{AM}Customer report{VM}Reports"
    "{AM}Who is logged on{VM}System{AM}Terminal type{VM}System";
constexpr const char *kCodes = "MAIN{AM}AR.CUST{AM}LIST CUSTOMERS{AM}AR.MENU{AM}OE.ORDER{AM}LIST ORDERS"
                               "{AM}RP*CUSTOMERS{AM}WHO{AM}TERM";

class MenuOnDesktop : public MenuFixture
{
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        if (!desktop::Available())
            return;
        mdiMain::instance().resize(900, 620);
        startMenu(kText, kCodes, "MAIN", "demo");
        ASSERT_TRUE(desktop::ShowActive(&mdiMain::instance()));
        ASSERT_TRUE(desktop::WaitExposed(&menu()));
        log.clear();
    }
    void clickTab(int index)
    {
        QTabBar *bar = menu().tabMenu->tabBar();
        desktop::Click(bar, bar->tabRect(index).center());
    }
    QPoint rowCentre(int tab, int row)
    {
        QListWidget *list = menu().lstOptions[tab];
        return list->visualItemRect(list->item(row)).center();
    }
};

TEST_F(MenuOnDesktop, OptionsRunByDoubleClickEnterAndTheCommandBox)
{
    REQUIRE_REAL_DESKTOP();
    EXPECT_TRUE(QFile::exists(desktop::Screenshot(QStringLiteral("menu-window"))));

    clickTab(1);
    EXPECT_EQ(menu().tabMenu->currentIndex(), 1);
    QListWidget *orders = menu().lstOptions[1];
    desktop::DoubleClick(orders->viewport(), rowCentre(1, 1));
    desktop::WaitFor([&] { return log.size() >= 3; });
    waitIdle();
    EXPECT_EQ(log, (QStringList{"READ{FS}DICTIONARY{FS}LIST ORDERS", "READ{FS}MENUS{FS}LIST ORDERS{FS}E",
                                "line LIST ORDERS{CR}"}));

    // The host shows its menu again; the keyboard picks the next option.
    startMenu(kText, kCodes, "MAIN", "demo");
    log.clear();
    clickTab(2);
    desktop::Click(menu().lstOptions[2]->viewport(), rowCentre(2, 0));
    desktop::Keys(QStringLiteral("Return"));
    desktop::WaitFor([&] { return !log.isEmpty(); });
    waitIdle();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.first(), "READ{FS}DICTIONARY{FS}RP*CUSTOMERS");

    // Two characters typed into the command box stand for a menu.
    startMenu(kText, kCodes, "MAIN", "demo");
    log.clear();
    desktop::Click(menu().cboExecute);
    desktop::Type(QStringLiteral("ar"));
    desktop::Keys(QStringLiteral("Return"));
    desktop::WaitFor([&] { return !log.isEmpty(); });
    waitIdle();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.first(), "READ{FS}DICTIONARY{FS}ar.MENU");
    EXPECT_EQ(menu().cboExecute->itemText(0), "ar.MENU");
    EXPECT_EQ(menu().cboExecute->currentText(), "");
}

TEST_F(MenuOnDesktop, ButtonsAndTheMenuBar)
{
    REQUIRE_REAL_DESKTOP();
    desktop::Click(menu().cmdBack);
    desktop::WaitFor([&] { return !log.isEmpty(); });
    waitIdle();
    EXPECT_EQ(log, QStringList{"line E{CR}"});

    // Options > Force Capture OFF from the keyboard ends a capture the host started ("F" is also
    // the access key of Fax Settings, so it takes two presses and Enter).
    host(H("{M}~CAPTURE-ON~{FS}{FS}{FS}{M}"));
    ASSERT_EQ(gRequestState, hoststate::Capture);
    desktop::Keys(QStringLiteral("alt+o"));
    desktop::Settle(200);
    desktop::Keys(QStringLiteral("f f Return"));
    waitIdle();
    EXPECT_TRUE(gRequestState.isEmpty());
    EXPECT_TRUE(frmTelnet::instance().isEnabled());

    // Help on the selected option.
    log.clear();
    desktop::Click(menu().lstOptions[0]->viewport(), rowCentre(0, 2));
    desktop::Click(menu().cmdHelp);
    desktop::WaitFor([&] { return !log.isEmpty(); });
    waitIdle();
    EXPECT_EQ(log, QStringList{"READHELP{FS}AR.MENU{FS}MAIN"});

    // TCL gives the session to the terminal.
    log.clear();
    desktop::Click(menu().cmdTcl);
    desktop::WaitFor([&] { return !log.isEmpty(); });
    waitIdle();
    EXPECT_EQ(log, QStringList{"line T{CR}"});
    EXPECT_FALSE(menu().isVisible());
    EXPECT_EQ(mdiMain::instance().mdiArea->activeSubWindow()->widget(), &frmTelnet::instance());
    EXPECT_EQ(gActiveWindow, "TELNET");
}

TEST_F(MenuOnDesktop, AccessKeysSharedWithTheMenuBarOpenTheMenuBar)
{
    REQUIRE_REAL_DESKTOP();
    int bookmarks = 0;
    documentWindows().RunBookMark = [&] { ++bookmarks; };
    desktop::Keys(QStringLiteral("alt+b"));
    waitIdle();
    EXPECT_EQ(bookmarks, 1);
    EXPECT_EQ(gBookmarkSource, "MENU");
    EXPECT_EQ(log, QStringList{}); // not Back

    // Alt+L logs off (menu bar and button do the same); the user answers Yes.
    ui.boxAnswers = {services::MsgResult::Yes};
    desktop::Keys(QStringLiteral("alt+l"));
    desktop::WaitFor([&] { return !log.isEmpty(); });
    waitIdle();
    EXPECT_EQ(log, QStringList{"line OFF{CR}"});
    EXPECT_FALSE(frmSubMenu::isLoaded());
}

} // namespace


// The option menu in a session with the demo application on a real desktop (Xvfb with openbox),
// against the host simulator: a bookmark chosen from the menu's Bookmarks item and one typed into
// the terminal from its Bookmarks item, each followed by options picked in the menu, and a code
// typed into the Open box. Clicks and keys go through the X server; the host's transcript says
// what reached it.
#include "BookmarkFile.h"
#include "DemoSession.h"
#include "ModalSteps.h"
#include "RealDesktop.h"
#include "SessionDialogs.h"
#include "UiServices.h"
#include "frmBookMark.h"
#include "frmTelnet.h"

#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>

using namespace demosession;

namespace {

class MenuSessionOnDesktop : public DemoSession
{
protected:
    void SetUp() override
    {
        if (!desktop::Available())
            GTEST_SKIP() << "needs a real desktop: run under tests/desktop/run";
        services::setUi(nullptr); // the program's own message boxes
        startSession();
        if (HasFatalFailure())
            return;
        InstallSessionDialogs(); // the bookmark list, as the program installs it
        mdiMain &main = mdiMain::instance();
        main.resize(1000, 720);
        ASSERT_TRUE(desktop::ShowActive(&main));
        ASSERT_TRUE(desktop::WaitExposed(&frmSubMenu::instance()));
        watchForBoxes();
    }
    void TearDown() override
    {
        delete m_watchdog;
        DemoSession::TearDown();
    }

    // A message box would hold the test in its loop: one that shows up fails the test, says what
    // it told the user, and is closed.
    void watchForBoxes()
    {
        m_watchdog = new QTimer;
        m_watchdog->setInterval(100);
        QObject::connect(m_watchdog, &QTimer::timeout, [] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "message box: " << box->text().toStdString();
                box->reject();
            }
        });
        m_watchdog->start();
    }

    static void writeBookmarks(const QByteArray &lines)
    {
        QFile f(BookmarkFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lines);
    }

    // Opens the bookmark list from the item of the main window's menu bar and chooses the entry
    // in row with a click on it and on OK.
    void chooseBookmark(QAction *bookmarksItem, int row)
    {
        QMenuBar *bar = mdiMain::instance().menuBar();
        ASSERT_TRUE(desktop::WaitFor([&] { return bar->actions().contains(bookmarksItem); }))
            << "the Bookmarks item is not on the menu bar";
        auto done = WhenShown<frmBookMark>([&](frmBookMark *d) {
            ASSERT_TRUE(desktop::WaitExposed(d));
            QListWidget *list = d->lstCommands;
            ASSERT_GT(list->count(), row);
            desktop::Click(list->viewport(), list->visualItemRect(list->item(row)).center());
            desktop::Click(d->cmdOK);
        });
        desktop::Click(bar, bar->actionGeometry(bookmarksItem).center());
        ASSERT_TRUE(Finished(done));
    }

    // Double-clicks an option of the menu's first tab.
    void doubleClickOption(int row)
    {
        frmSubMenu &menu = frmSubMenu::instance();
        ASSERT_TRUE(desktop::WaitExposed(&menu));
        QListWidget *list = menu.lstOptions[0];
        ASSERT_GT(list->count(), row);
        desktop::DoubleClick(list->viewport(), list->visualItemRect(list->item(row)).center());
    }

    bool waitForMenu(const char *name)
    {
        return desktop::WaitFor(
            [&] { return gMenuName == QLatin1String(name) && frmSubMenu::instance().isVisible(); }, kStepMs);
    }

    QTimer *m_watchdog = nullptr;
};

} // namespace

TEST_F(MenuSessionOnDesktop, ABookmarkFromTheMenuRunsAsAnOptionAndTheMenuGoesOnRunningOptions)
{
    writeBookmarks("AR.MENU\r\nMAIN\r\n");
    const qsizetype before = mark();
    chooseBookmark(frmSubMenu::instance().mnuBookMark, 0);
    ASSERT_TRUE(waitForRequest(before, QStringLiteral("READ|DICTIONARY|AR.MENU"))) << requestsText(before);
    ASSERT_TRUE(waitForMenu("AR.MENU")) << requestsText(before);
    EXPECT_EQ(requestsSince(before), (QStringList{"READ|DICTIONARY|AR.MENU", "READ|MENUS|AR.MENU|E"}));
    desktop::Screenshot(QStringLiteral("menu-session-bookmark-from-menu"));

    // The next option picked in the menu runs.
    const qsizetype next = mark();
    doubleClickOption(1); // List customers
    EXPECT_TRUE(waitForRequest(next, QStringLiteral("READ|MENUS|LIST CUSTOMERS|E"))) << requestsText(next);
    EXPECT_TRUE(desktop::WaitFor(
        [&] { return clientDataSince(next).contains(QLatin1String("LIST CUSTOMERS<13>")); }, kStepMs))
        << clientDataSince(next).toStdString();
}

TEST_F(MenuSessionOnDesktop, ABookmarkTypedIntoTheTerminalLeavesTheMenuItBringsUpWorking)
{
    writeBookmarks("MAIN\r\n");
    frmSubMenu &menu = frmSubMenu::instance();
    desktop::Click(menu.cmdTcl);
    ASSERT_TRUE(desktop::WaitFor([&] { return !menu.isVisible(); }));

    const qsizetype typed = mark();
    chooseBookmark(frmTelnet::instance().mnuBookMarks, 0);
    ASSERT_TRUE(desktop::WaitFor([&] { return clientDataSince(typed).contains(QLatin1String("MAIN<13>")); },
                                 kStepMs));
    ASSERT_TRUE(waitForMenu("MAIN"));
    desktop::Screenshot(QStringLiteral("menu-session-bookmark-from-terminal"));

    const qsizetype before = mark();
    doubleClickOption(2); // Receivables menu
    ASSERT_TRUE(waitForRequest(before, QStringLiteral("READ|DICTIONARY|AR.MENU"))) << requestsText(before);
    EXPECT_TRUE(waitForMenu("AR.MENU")) << requestsText(before);
}

TEST_F(MenuSessionOnDesktop, TheOpenBoxRunsTheCodeAsTypedNotOneItRemembers)
{
    frmSubMenu &menu = frmSubMenu::instance();
    desktop::Click(menu.cboExecute);
    desktop::Type(QStringLiteral("OE.ORDER"));
    desktop::Keys(QStringLiteral("Return"));
    QPointer<frmEntry> order = waitForEntryWindow();
    ASSERT_TRUE(order);
    desktop::Click(order->cmdExit);
    ASSERT_TRUE(desktop::WaitFor([&] { return order.isNull(); }, kStepMs));
    ASSERT_EQ(menu.cboExecute->itemText(0), "OE.ORDER");

    // "OE" stands for the menu OE.MENU, whatever the box remembers that begins with it.
    const qsizetype before = mark();
    desktop::Click(menu.cboExecute);
    desktop::Type(QStringLiteral("OE"));
    desktop::Keys(QStringLiteral("Return"));
    ASSERT_TRUE(waitForRequest(before, QStringLiteral("READ|DICTIONARY|OE"))) << requestsText(before);
    EXPECT_EQ(requestsSince(before).value(0), "READ|DICTIONARY|OE.MENU");
    EXPECT_EQ(menu.cboExecute->itemText(0), "OE.MENU");
}

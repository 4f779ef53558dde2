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
#include <QPointer>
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
        startSession(hostOptions());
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
    virtual QStringList hostOptions() const { return {}; }

    // A message box would hold the test in its loop: one that shows up fails the test, says what
    // it told the user, and is closed; one that begins with m_expectedBox is kept in m_told and
    // answered with OK.
    void watchForBoxes()
    {
        m_watchdog = new QTimer;
        m_watchdog->setInterval(100);
        QObject::connect(m_watchdog, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                if (!m_expectedBox.isEmpty() && box->text().startsWith(m_expectedBox)) {
                    m_told << box->text();
                    box->accept();
                    return;
                }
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
    QString m_expectedBox;
    QStringList m_told;
};

// The host takes 20 s over the read of the customer screen's DICTIONARY item and answers every
// other request at once: the user acts while the option waits, however busy the machine.
class MenuSessionWithSlowHost : public MenuSessionOnDesktop
{
protected:
    QStringList hostOptions() const override
    {
        return {QStringLiteral("--answer-delay"), QString::number(kLateMs), QStringLiteral("--late-on"),
                QStringLiteral("READ|DICTIONARY|AR.CUST")};
    }
    // Double-clicks Customer maintenance and takes steps once the host is working on its request.
    // The option's wait runs the event loop under the double-click, so the steps run from a timer
    // inside that wait, as the user's clicks do.
    void whileTheOptionWaits(std::function<void()> steps)
    {
        ASSERT_TRUE(sim->waitForTranscript(QStringLiteral("login demo accepted")));
        bool ran = false;
        auto *timer = new QTimer;
        timer->setInterval(50);
        QObject::connect(timer, &QTimer::timeout, [&, timer] {
            if (!sim->transcript().contains(QLatin1String("answering in")))
                return;
            timer->stop();
            timer->deleteLater();
            steps();
            ran = true;
        });
        timer->start();
        doubleClickOption(0);
        ASSERT_TRUE(desktop::WaitFor([&] { return ran; }, kLateMs + kStepMs)) << sim->transcript().toStdString();
    }
    // The customer screen opened as if nothing else had been chosen, and only its requests went out.
    void expectCustomerScreenOnly(qsizetype before)
    {
        QPointer<frmEntry> screen;
        ASSERT_TRUE(testsupport::waitUntil(
            [&] {
                screen = frmEntry::instance();
                return screen && screen->isVisible();
            },
            kLateMs + kStepMs))
            << requestsText(before);
        EXPECT_EQ(gScreenId, "AR.CUST");
        EXPECT_EQ(requestsSince(before).value(0), "READ|DICTIONARY|AR.CUST") << requestsText(before);
        EXPECT_EQ(requestsSince(before).value(1), "READ|SCREEN|AR.CUST") << requestsText(before);
        const QString typed = clientDataSince(before);
        EXPECT_FALSE(typed.contains(QLatin1String("WHO"))) << typed.toStdString();
        EXPECT_FALSE(typed.contains(QLatin1String("LIST CUSTOMERS"))) << typed.toStdString();
        EXPECT_FALSE(sim->transcript().mid(before).contains(QLatin1String("not found"))) << typed.toStdString();
        desktop::Screenshot(QStringLiteral("menu-session-slow-host-screen"));
    }
    static constexpr int kLateMs = 20000;
};

} // namespace

TEST_F(MenuSessionWithSlowHost, ABookmarkChosenWhileAnOptionWaitsIsRefusedAndTheOptionOpensItsScreen)
{
    writeBookmarks("WHO\r\n");
    const qsizetype before = mark();
    whileTheOptionWaits([&] {
        m_expectedBox = QStringLiteral("The option \"WHO\" was not run.");
        chooseBookmark(frmSubMenu::instance().mnuBookMark, 0);
        ASSERT_TRUE(desktop::WaitFor([&] { return !m_told.isEmpty(); }, kStepMs)) << "no word that WHO was not run";
        // Nothing of the bookmark reached the request state that the host's answer finds.
        EXPECT_EQ(gRequestState, QStringLiteral("ReadRecord"));
        EXPECT_EQ(gMenuOption, QStringLiteral("AR.CUST"));
    });
    expectCustomerScreenOnly(before);
}

TEST_F(MenuSessionWithSlowHost, AnOptionPickedWhileAnotherWaitsIsRefusedAndTheFirstOpensItsScreen)
{
    const qsizetype before = mark();
    whileTheOptionWaits([&] {
        m_expectedBox = QStringLiteral("The option \"LIST CUSTOMERS\" was not run.");
        doubleClickOption(1); // List customers
        ASSERT_TRUE(desktop::WaitFor([&] { return !m_told.isEmpty(); }, kStepMs))
            << "no word that the option was not run";
    });
    expectCustomerScreenOnly(before);
}

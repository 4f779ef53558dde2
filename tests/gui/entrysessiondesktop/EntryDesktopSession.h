#pragma once
// A person's session in one of the demo application's entry screens on a real desktop (Xvfb with
// openbox), against the host simulator: the option double-clicked in the host's menu, then keys,
// clicks and message boxes answered through the X server. Header-only; shared by the desktop
// tests of the entry window.
#include "DemoSession.h"
#include "RealDesktop.h"

#include <memory>
#include "UiServices.h"

#include <QElapsedTimer>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>

namespace demosession {

// An entry screen of the demo's main menu: where its option is, and its data file.
struct DemoScreen
{
    const char *name;     // for test names
    int tab, row;         // the option in the host's menu
    const char *screenId; // LOCK's first field
    const char *dataFile;
};
inline const DemoScreen kCustomerScreen{"Customers", 0, 0, "AR.CUST", "CUSTOMERS"};
inline const DemoScreen kOrderScreen{"Orders", 1, 0, "OE.ORDER", "ORDERS"};

// Runs act once the pop-up menu is up (it runs its own loop inside the input that opens it).
inline void WhenPopup(QMenu *menu, std::function<void(QMenu *)> act)
{
    auto *timer = new QTimer;
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, [timer, menu, act] {
        if (!menu->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        desktop::Settle(200);
        act(menu);
    });
    timer->start();
}

inline bool FocusMovesTo(QWidget *w)
{
    return desktop::WaitFor([w] { return QApplication::focusWidget() == w; }, 3000);
}

class EntryDesktopSession : public DemoSession
{
protected:
    void SetUp() override
    {
        if (!desktop::Available())
            GTEST_SKIP() << "needs a real desktop: run under tests/desktop/run";
        services::setUi(nullptr); // the program's own message boxes, answered with keys
        startSession(extraOptions());
        if (HasFatalFailure())
            return;
        mdiMain &main = mdiMain::instance();
        main.resize(1000, 720);
        ASSERT_TRUE(desktop::ShowActive(&main));
        frmSubMenu &menu = frmSubMenu::instance();
        ASSERT_TRUE(desktop::WaitExposed(&menu));
        const DemoScreen &s = screen();
        if (menu.tabMenu->currentIndex() != s.tab) {
            desktop::Click(menu.tabMenu->tabBar(), menu.tabMenu->tabBar()->tabRect(s.tab).center());
            ASSERT_TRUE(desktop::WaitFor([&] { return menu.tabMenu->currentIndex() == s.tab; }));
        }
        QListWidget *list = menu.lstOptions[s.tab];
        ASSERT_TRUE(desktop::WaitExposed(list->viewport()));
        desktop::DoubleClick(list->viewport(), list->visualItemRect(list->item(s.row)).center());
        w = waitForEntryWindow();
        ASSERT_TRUE(w);
        ASSERT_TRUE(desktop::WaitExposed(w));
        m_watchdog = std::make_unique<desktop::StuckDialogWatch>();
    }
    void TearDown() override
    {
        m_watchdog.reset();
        DemoSession::TearDown();
    }

    virtual QStringList extraOptions() const { return {}; }
    virtual const DemoScreen &screen() const { return kCustomerScreen; }


    bool waitRecordOpen()
    {
        return desktop::WaitFor([&] { return w && w->cmdSave->isEnabled(); }, kStepMs);
    }
    // Opens customer C1000 by its key and types a new city over the old one, leaving the edit
    // unsaved; false when a step did not happen.
    bool openC1000AndChangeTheCity(const QString &city)
    {
        desktop::Type(QStringLiteral("c1000"));
        desktop::Keys(QStringLiteral("Return"));
        if (!waitRecordOpen())
            return false;
        desktop::Click(w->txtEntry[5]);
        if (!FocusMovesTo(w->txtEntry[5]))
            return false;
        desktop::Keys(QStringLiteral("ctrl+a"));
        desktop::Type(city);
        return true;
    }
    // Back in key entry with the cursor in the key field.
    bool waitKeyEntry()
    {
        return desktop::WaitFor(
            [&] {
                return w && w->cmdOK->isEnabled() && !w->cmdSave->isEnabled() &&
                       QApplication::focusWidget() == w->txtEntry[gFirstKeyField];
            },
            kStepMs);
    }
    // Opens a menu of the main window's menu bar with the mouse and clicks one of its items.
    void clickMenuBar(QMenu *menu, QAction *item)
    {
        QMenuBar *bar = mdiMain::instance().menuBar();
        ASSERT_TRUE(bar->actions().contains(menu->menuAction()))
            << "the entry window's menu is not on the bar";
        desktop::Click(bar, bar->actionGeometry(menu->menuAction()).center());
        ASSERT_TRUE(desktop::WaitFor([&] { return menu->isVisible(); }));
        desktop::Click(menu, menu->actionGeometry(item).center());
    }
    // The record requests of the screen's data file since from, one per line.
    std::string recordRequests(qsizetype from) const
    {
        return recordRequestsSince(from, QString::fromLatin1(screen().dataFile));
    }
    // The second user locks the record and gives it back: true when the host let them (no lock of
    // this program's session is left on it).
    bool colleagueCanLock(const QString &key)
    {
        if (!clerk)
            clerk = colleague();
        const QString file = QString::fromLatin1(screen().dataFile);
        const QStringList got = ask(*clerk, {"LOCK", QString::fromLatin1(screen().screenId), file, key, "L"});
        if (got != QStringList{"OK"}) {
            ADD_FAILURE() << "the colleague's lock of " << key.toStdString() << ": "
                          << got.join('|').toStdString();
            return false;
        }
        EXPECT_EQ(ask(*clerk, {"LOCK", QString::fromLatin1(screen().screenId), file, key, "U"}),
                  QStringList{"OK"});
        return true;
    }

    QPointer<frmEntry> w;
    std::unique_ptr<TelnetPeer> clerk;
    std::unique_ptr<desktop::StuckDialogWatch> m_watchdog;
};

// Answers the program's message boxes as they come up, with a key through the X server, and keeps
// what each said. The key for a box is the first rule whose text begins the box's text ("Return"
// when none); before the key, the rule's step runs (the host stopped while the box is open).
class MessageBoxAnswers
{
public:
    struct Rule
    {
        Rule(QString text, QString answer, std::function<void()> step = {})
            : startsWith(std::move(text)), key(std::move(answer)), before(std::move(step))
        {
        }
        QString startsWith;
        QString key;
        std::function<void()> before;
    };
    explicit MessageBoxAnswers(std::vector<Rule> rules = {}) : m_rules(std::move(rules))
    {
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    const QStringList &texts() const { return m_texts; }
    QString titles() const { return m_titles.join(QLatin1Char('|')); }

private:
    void poll()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isActiveWindow() || box == m_answering)
            return;
        m_answering = box;
        m_timer.stop();
        desktop::Settle(150);
        m_texts << box->text();
        m_titles << box->windowTitle();
        QString key = QStringLiteral("Return");
        for (const Rule &r : m_rules) {
            if (box->text().startsWith(r.startsWith)) {
                if (r.before)
                    r.before();
                key = r.key;
                break;
            }
        }
        desktop::Keys(key);
        m_timer.start();
    }

    std::vector<Rule> m_rules;
    QTimer m_timer;
    QPointer<QMessageBox> m_answering;
    QStringList m_texts, m_titles;
};

} // namespace demosession

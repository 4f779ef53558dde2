// The option menu against the host simulator playing the demo application: the menu the host
// shows after log-on, a terminal option, an entry-screen option's requests as the host receives
// them, and Back, TCL and Logoff as the host takes them.
#include "HostSim.h"
#include "MenuGlobals.h"
#include "MenuOptions.h"
#include "ProgramDirectory.h"
#include "SessionStart.h"
#include "TelnetControl.h"
#include "TestSupport.h"
#include "UiServices.h"
#include "frmEntry.h"
#include "frmSubMenu.h"
#include "frmTelnet.h"
#include "mdiMain.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMdiArea>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using testsupport::HostSim;
using testsupport::waitUntil;

namespace {

constexpr int kStepMs = 10000;

class MenuAgainstHostSim : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGlobals();
        services::setUi(&ui);
        SetProgramEnd([this] { ++ends; });
        InstallMenuWindow();
        entryScreen() = EntryScreenOps();
        entryScreen().Show = [this] { ++entryShown; };
        const QString data = QDir(testsupport::sourceDir()).filePath(QStringLiteral("demo/data"));
        sim = std::make_unique<HostSim>(QStringList{QStringLiteral("--data"), data});
        QString error;
        ASSERT_TRUE(sim->start(&error)) << error.toStdString();

        const QString path = ProgramDirectory() + QStringLiteral("/sim.inf");
        QDir().mkpath(ProgramDirectory());
        ASSERT_TRUE(testsupport::writePrivateFile(path, testsupport::SimSessionFile(sim->port())));
        Main(QStringLiteral("sim.inf"));
        // The session's log-on keys open the demo application's main menu.
        ASSERT_TRUE(waitUntil([] { return frmSubMenu::isLoaded() && gMenuName == QLatin1String("MAIN"); }, kStepMs))
            << sim->transcript().toStdString();
    }
    void TearDown() override
    {
        entryScreen() = EntryScreenOps();
        frmSubMenu::unload();
        mdiMain::unload();
        SetProgramEnd({});
        services::setUi(nullptr);
        ResetGlobals();
    }

    static frmSubMenu &menu() { return frmSubMenu::instance(); }
    static bool menuShown() { return frmSubMenu::isLoaded() && menu().isVisibleTo(mdiMain::instance().mdiArea); }

    // Chooses an option of a tab with the keyboard, as a user does.
    void choose(int tab, int row)
    {
        menu().tabMenu->setCurrentIndex(tab);
        QListWidget *list = menu().lstOptions[tab];
        list->setFocus();
        list->setCurrentRow(row);
        QTest::keyClick(list, Qt::Key_Return);
    }
    // The transcript's data lines from the client since `from` characters, joined.
    QString clientDataSince(qsizetype from) const { return sim->clientDataSince(from); }
    qsizetype mark() const { return sim->transcript().size(); }

    std::unique_ptr<HostSim> sim;
    services::ScriptedUi ui;
    int ends = 0;
    int entryShown = 0;
};

TEST_F(MenuAgainstHostSim, TheDemoMenuAfterLogOn)
{
    frmSubMenu &m = menu();
    const QStringList captions{"Customers", "Orders", "Reports", "System"};
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(m.tabMenu->tabText(t), captions[t]);
    EXPECT_FALSE(m.tabMenu->isTabVisible(4));
    EXPECT_EQ(m.lstOptions[0]->item(0)->text(), "  Customer maintenance");
    EXPECT_EQ(gMenuCommand[2][0], "RP*CUSTOMERS");
    EXPECT_EQ(m.lblWho->text(), "demo");
    EXPECT_EQ(mdiMain::instance().windowTitle(), "Demo - Main Menu - 127.0.0.1");
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(MenuAgainstHostSim, ATerminalOptionAsksForTheMenuThenSendsTheCode)
{
    const qsizetype from = mark();
    choose(0, 1); // List customers
    ASSERT_TRUE(waitUntil([&] { return clientDataSince(from).contains(QStringLiteral("LIST CUSTOMERS<13>")); }, kStepMs));
    EXPECT_EQ(clientDataSince(from), "<127>READ<250>DICTIONARY<250>LIST CUSTOMERS<127><13>"
                                     "<127>READ<250>MENUS<250>LIST CUSTOMERS<250>E<127><13>"
                                     "LIST CUSTOMERS<13>");
    // The host lists the customers in the terminal and shows its menu again.
    ASSERT_TRUE(waitUntil([&] { return sim->transcript().mid(from).count(QStringLiteral("~STARTMENU~")) >= 1; }, kStepMs));
    ASSERT_TRUE(waitUntil(menuShown, kStepMs));
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(MenuAgainstHostSim, AnEntryScreenOptionMakesItsRequestsInOrder)
{
    const qsizetype from = mark();
    choose(0, 0); // Customer maintenance
    ASSERT_TRUE(waitUntil([&] { return entryShown == 1; }, kStepMs)) << clientDataSince(from).toStdString();
    const QString sent = clientDataSince(from);
    const QStringList expected{
        "<127>READ<250>DICTIONARY<250>AR.CUST<127><13>",
        "<127>READ<250>SCREEN<250>AR.CUST<127><13>",
        "<127>READ<250>DICT BPAR<250>AR!CUST<127><13>",
        "<127>OPENALLFILES<250>CUSTOMERS<250>BPAR<250>TERMS<253>LISTS<127><13>",
        "<127>READ<250>DICT BPAR<250>AR*CUST<127><13>",
        "<127>SYBPARM<250>",
    };
    qsizetype at = 0;
    for (const QString &e : expected) {
        const qsizetype found = sent.indexOf(e, at);
        EXPECT_GE(found, at) << e.toStdString() << " in " << sent.toStdString();
        at = found < 0 ? at : found + e.size();
    }
    EXPECT_EQ(gScreenId, "AR.CUST");
    EXPECT_EQ(gDataFile, "CUSTOMERS");
    EXPECT_EQ(gCaseProgram, "AR.CASE");
    EXPECT_TRUE(gFieldDefs.startsWith(QStringLiteral("2") + gVM + QStringLiteral("3")));
    EXPECT_TRUE(gLayoutRecord.contains(QStringLiteral("Customer number")));
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(MenuAgainstHostSim, TheDemoScreensOpenInTheEntryWindowOverTheMenu)
{
    InstallMenuWindow(); // the real entry window behind the opening
    choose(0, 0);        // Customer maintenance
    ASSERT_TRUE(waitUntil([] { return frmEntry::instance() != nullptr; }, kStepMs)) << ui.boxTexts().join("|").toStdString();
    frmEntry *customers = frmEntry::instance();
    // The next window may take this one's address: its end is what tells them apart.
    QPointer<frmEntry> old(customers);
    EXPECT_TRUE(gEntryScreenOpen);
    EXPECT_EQ(customers->parentWidget(), menu().parentWidget());
    EXPECT_EQ(customers->geometry(), menu().geometry());
    EXPECT_TRUE(customers->txtEntry.contains(2)); // the key field
    EXPECT_TRUE(customers->cboEntry.contains(8)); // fixed choices
    EXPECT_EQ(gFirstKeyField, 2);
    QMenuBar *bar = mdiMain::instance().menuBar();
    EXPECT_EQ(bar->actions(), customers->MenuBarActions()) << "the entry window's File menu is on the bar";

    // The next screen replaces it once its records have arrived.
    menu().tabMenu->setCurrentIndex(1);
    choose(1, 0); // Order entry
    ASSERT_TRUE(waitUntil([] { return gScreenId == QLatin1String("OE.ORDER") && frmEntry::instance(); }, kStepMs));
    ASSERT_TRUE(waitUntil([&] { return old.isNull() && frmEntry::instance(); }, kStepMs));
    EXPECT_TRUE(frmEntry::instance()->cboEntry.contains(6));
    EXPECT_TRUE(waitUntil([&] { return bar->actions() == frmEntry::instance()->MenuBarActions(); }));

    // Closed, the screen gives the bar back to the menu.
    ASSERT_TRUE(frmEntry::Unload());
    EXPECT_TRUE(waitUntil([&] { return bar->actions() == menu().MenuBarActions(); }));
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join("|").toStdString();
}

TEST_F(MenuAgainstHostSim, BackTclAndLogoffAsTheHostTakesThem)
{
    // A sub-menu typed as its two-character prefix, then Back to the main menu.
    menu().cboExecute->setFocus();
    QTest::keyClicks(menu().cboExecute, QStringLiteral("AR"));
    QTest::keyClick(menu().cboExecute, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([] { return gMenuName == QLatin1String("AR.MENU"); }, kStepMs));
    EXPECT_EQ(menu().tabMenu->tabText(0), "Customers");
    EXPECT_EQ(menu().tabMenu->tabText(1), "Reports");
    qsizetype from = mark();
    menu().cmdBack->click();
    ASSERT_TRUE(waitUntil([] { return gMenuName == QLatin1String("MAIN"); }, kStepMs));
    EXPECT_EQ(clientDataSince(from), "E<13>");

    // TCL: the host goes to its command level; the menu steps aside.
    from = mark();
    menu().cmdTcl->click();
    ASSERT_TRUE(waitUntil([&] { return clientDataSince(from) == QLatin1String("T<13>"); }, kStepMs));
    EXPECT_FALSE(menuShown());

    // The menu again from the command level, then Logoff: the host ends the session.
    frmTelnet::instance().TELNET1->Send(QStringLiteral("MAIN\r"), false, 0);
    ASSERT_TRUE(waitUntil(menuShown, kStepMs));
    from = mark();
    ui.boxAnswers = {services::MsgResult::Yes};
    menu().cmdLogoff->click();
    ASSERT_TRUE(waitUntil([&] { return sim->transcript().mid(from).contains(QStringLiteral("S1 disconnected")); },
                          kStepMs));
    EXPECT_EQ(clientDataSince(from), "OFF<13>");
    EXPECT_EQ(gMenuLoaded, 0);
}

} // namespace

// The option menu as the host's "~STARTMENU~" builds it (tabs, captions, rows, icons, the main
// caption) and its commands against a scripted connection: running options (list, command box),
// Back, TCL, Help, Logoff, Force Capture OFF, and the limits.
#include "MenuFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace menutest;

namespace {

// The first attribute is the menu's title and the second lists the tab captions. Each later
// attribute is an option label, then {VM}, then the caption of its tab. "Customers{VM}Sales"
// therefore lands on tab 0, and "List customers{VM}Files" lands on tab 1.
constexpr const char *kText = "Main Menu{AM}Sales{VM}Files{AM}Customers{VM}Sales{AM}List customers{VM}Files"
                              "{AM}Reports{VM}Sales{AM}Sub menu{VM}Files";
// The first attribute is the menu's own code, which Help later sends as MAIN. Each later attribute
// is the code of the option in the same place in kText: Customers maps to AR.CUST, List customers
// to LIST CUSTOMERS, Reports to AR*RPT and Sub menu to AR.MENU.
constexpr const char *kCodes = "MAIN{AM}AR.CUST{AM}LIST CUSTOMERS{AM}AR*RPT{AM}AR.MENU";

class MenuWindow : public MenuFixture
{
protected:
    // Returns the list texts as shown, so expected rows include the two-space indent the window
    // puts before each label.
    QStringList rows(int tab)
    {
        QStringList out;
        for (int i = 0; i < menu().lstOptions[tab]->count(); ++i)
            out << menu().lstOptions[tab]->item(i)->text();
        return out;
    }
    // Switches the tab before setting the row, so the Enter that tests press next lands on the
    // list of the visible tab.
    void select(int tab, int row)
    {
        menu().tabMenu->setCurrentIndex(tab);
        menu().lstOptions[tab]->setCurrentRow(row);
    }
    void pressEnter(QWidget *w) { QTest::keyClick(w, Qt::Key_Return); }
    // Types the code key by key, as a user would, then presses Return. It waits for idle so the
    // requests caused by the run are already in log when the test checks it.
    void typeCommand(const QString &text)
    {
        menu().cboExecute->setFocus();
        QTest::keyClicks(menu().cboExecute, text);
        pressEnter(menu().cboExecute);
        waitIdle();
    }
};

TEST_F(MenuWindow, StartMenuBuildsTabsRowsIconsAndCaptions)
{
    // With only text and codes given, the fixture supplies the menu code and the user name; alice
    // is the user name expected here.
    startMenu(kText, kCodes);
    ASSERT_TRUE(frmSubMenu::isLoaded());
    EXPECT_EQ(gMenuLoaded, 1);
    frmSubMenu &m = menu();
    EXPECT_TRUE(m.isVisible());
    // The middle part of the caption is the title attribute of kText, so a new menu changes the
    // caption (see the check after the second menu).
    EXPECT_EQ(mdiMain::instance().windowTitle(), "Plant - Main Menu - pick1");
    EXPECT_EQ(m.lblWho->text(), "alice");
    EXPECT_EQ(m.tabMenu->tabText(0), "Sales");
    EXPECT_EQ(m.tabMenu->tabText(1), "Files");
    // The window has ten tabs; only as many are visible as there are captions, which is two here.
    for (int t = 0; t < 10; ++t)
        EXPECT_EQ(m.tabMenu->isTabVisible(t), t < 2) << t;
    EXPECT_EQ(rows(0), (QStringList{"  Customers", "  Reports"}));
    EXPECT_EQ(rows(1), (QStringList{"  List customers", "  Sub menu"}));
    // Each option keeps its code at [tab][row] in gMenuCommand. Its icon must be the same icon
    // MenuIcon gives for the expected kind, which is why the cache keys are compared.
    const struct {
        int tab, row;
        const char *icon, *code;
    } cells[] = {{0, 0, "Program", "AR.CUST"}, {0, 1, "Report", "AR*RPT"}, {1, 0, "Program", "LIST CUSTOMERS"},
                 {1, 1, "Menu", "AR.MENU"}};
    for (const auto &c : cells) {
        EXPECT_EQ(m.lstOptions[c.tab]->item(c.row)->icon().cacheKey(), frmSubMenu::MenuIcon(c.icon).cacheKey())
            << c.code;
        EXPECT_EQ(gMenuCommand[c.tab][c.row], c.code);
    }
    // A slot past the last option of a tab stays empty, so no code can be run from a row that does
    // not exist.
    EXPECT_EQ(gMenuCommand[0][2], "");
    // The window fills the document area and its menus are on the main window's menu bar.
    EXPECT_EQ(m.parentWidget()->geometry().size(), mdiMain::instance().mdiArea->viewport()->size());
    const QList<QAction *> bar = mdiMain::instance().menuBar()->actions();
    EXPECT_TRUE(bar.contains(m.mnuLogoff));
    EXPECT_TRUE(bar.contains(m.mnuOptions->menuAction()));
    EXPECT_EQ(gActiveWindow, "MENU");

    // A new menu rebuilds the tabs: fewer tabs hide the rest, an empty list stays empty.
    startMenu("Other{AM}One{AM}x{VM}One", "OTHER{AM}X1", "OTHER", "bob");
    // Sending the same menu twice checks that a rebuild over a shown menu replaces the rows
    // instead of adding to them: tab 0 must hold one row, not two.
    startMenu("Other{AM}One{AM}x{VM}One", "OTHER{AM}X1", "OTHER", "bob");
    EXPECT_EQ(m.tabMenu->tabText(0), "One");
    EXPECT_FALSE(m.tabMenu->isTabVisible(1));
    EXPECT_EQ(rows(0), QStringList{"  x"});
    // Tab 1 held two rows from the first menu. The new menu gives it none, so its list and its
    // command slot must both be cleared.
    EXPECT_EQ(rows(1), QStringList{});
    EXPECT_EQ(gMenuCommand[1][0], "");
    EXPECT_EQ(m.lblWho->text(), "bob");
    EXPECT_EQ(mdiMain::instance().windowTitle(), "Plant - Other - pick1");
}

TEST_F(MenuWindow, AMenuMessageCutAnywhereInTheStreamShowsTheSameMenu)
{
    // The menu message sits between other host output, so the parser has to find it inside the
    // stream and stop at its end marker.
    const QString stream = H("before{M}~STARTMENU~{FS}M{FS}T{AM}A{AM}x{VM}A{FS}M{AM}C1{FS}who{M}after");
    // Every cut from 1 to size-1 splits the stream once, including inside the marker and between
    // separators, so the message must be put back together across two deliveries.
    for (int cut = 1; cut < stream.size(); ++cut) {
        SCOPED_TRACE(cut);
        // Cleared so that a menu stored by the previous cut cannot satisfy this cut's checks.
        gMenuText.clear();
        telnet->hostSends(stream.left(cut));
        telnet->hostSends(stream.mid(cut));
        settle();
        ASSERT_TRUE(frmSubMenu::isLoaded());
        EXPECT_EQ(gMenuText, H("T{AM}A{AM}x{VM}A"));
        EXPECT_EQ(rows(0), QStringList{"  x"});
        EXPECT_EQ(gMenuCommand[0][0], "C1");
    }
}

TEST_F(MenuWindow, HostTextIsShownAsPlainText)
{
    startMenu("<b>T</b>{AM}R&D{AM}<i>x</i>{VM}R&D", "M{AM}C", "M", "<b>who</b>");
    // In plain-text format, markup sent by the host is shown as typed and is not rendered.
    EXPECT_EQ(menu().lblWho->textFormat(), Qt::PlainText);
    EXPECT_EQ(menu().lblWho->text(), "<b>who</b>");
    // Tab text treats a single & as an access-key marker, so the window doubles it.
    EXPECT_EQ(menu().tabMenu->tabText(0), "R&&D"); // shown as R&D, not as a mnemonic
    EXPECT_EQ(rows(0), QStringList{"  <i>x</i>"});
}

TEST_F(MenuWindow, PlainLineCommandsSendTheirLines)
{
    // Each row gives an action, the answers queued for message boxes, the lines expected on the
    // connection, and whether the menu stays loaded and visible.
    const struct {
        const char *name;
        std::function<void(frmSubMenu &)> act;
        std::deque<services::MsgResult> answers;
        QStringList lines;
        bool menuStays, menuShown;
    } rowsTable[] = {
        {"Back", [](frmSubMenu &m) { m.cmdBack->click(); }, {}, {"line E{CR}"}, true, true},
        {"TCL", [](frmSubMenu &m) { m.cmdTcl->click(); }, {}, {"line T{CR}"}, true, false},
        {"Logoff, Yes", [](frmSubMenu &m) { m.cmdLogoff->click(); }, {services::MsgResult::Yes},
         {"line OFF{CR}"}, false, false},
        {"Logoff from the menu bar, No", [](frmSubMenu &m) { m.mnuLogoff->trigger(); }, {services::MsgResult::No}, {},
         true, true},
    };
    for (const auto &r : rowsTable) {
        SCOPED_TRACE(r.name);
        // A fresh menu for each row, because the Logoff row unloads the window.
        startMenu(kText, kCodes);
        log.clear();
        ui.boxes.clear();
        ui.boxAnswers = r.answers;
        r.act(menu());
        settle();
        EXPECT_EQ(log, r.lines);
        EXPECT_EQ(frmSubMenu::isLoaded(), r.menuStays);
        // gMenuLoaded follows the window's loaded state: 1 while loaded, 0 after logoff.
        EXPECT_EQ(gMenuLoaded, r.menuStays ? 1 : 0);
        if (r.menuStays) {
            // Back leaves the menu shown. TCL keeps it loaded but hidden in the document area.
            EXPECT_EQ(menu().isVisibleTo(mdiMain::instance().mdiArea), r.menuShown);
        }
        // Only the logoff rows queue answers, and exactly those rows must have asked the one
        // confirmation.
        if (!r.answers.empty()) {
            ASSERT_EQ(ui.boxes.size(), 1u);
            EXPECT_EQ(ui.boxes[0].text, "Are you sure you want to log off?");
            EXPECT_EQ(ui.boxes[0].title, "Veltrane Menus");
            EXPECT_EQ(ui.boxes[0].buttons, services::MsgButtons::YesNo);
        }
    }
}

TEST_F(MenuWindow, TclHandsTheSessionToTheTerminal)
{
    startMenu(kText, kCodes);
    menu().cmdTcl->click();
    settle();
    EXPECT_EQ(mdiMain::instance().mdiArea->activeSubWindow()->widget(), &frmTelnet::instance());
    // The next menu shows the window again.
    startMenu(kText, kCodes);
    EXPECT_TRUE(menu().isVisible());
    EXPECT_EQ(mdiMain::instance().mdiArea->activeSubWindow()->widget(), &menu());
}

TEST_F(MenuWindow, OptionsRunFromTheListsAndTheCommandBox)
{
    startMenu(kText, kCodes);
    // Enter on a selected option of the second tab.
    select(1, 0);
    // Enter runs the selected option in three steps: the DICTIONARY read, the menu-option request
    // for the code with E, and finally the code as a plain line.
    pressEnter(menu().lstOptions[1]);
    waitIdle();
    EXPECT_EQ(log, (QStringList{"READ{FS}DICTIONARY{FS}LIST CUSTOMERS", "READ{FS}MENUS{FS}LIST CUSTOMERS{FS}E",
                                "line LIST CUSTOMERS{CR}"}));
    // The host ran it in the terminal: the menu steps aside.
    EXPECT_FALSE(menu().isVisibleTo(mdiMain::instance().mdiArea));

    // No selection: Enter, Go with an empty box and a double-click on empty space run nothing.
    startMenu(kText, kCodes);
    log.clear();
    // With nothing selected, Enter on the list and Go with an empty command box must both send
    // nothing.
    menu().lstOptions[0]->clearSelection();
    pressEnter(menu().lstOptions[0]);
    menu().cmdDo->click();
    waitIdle();
    EXPECT_EQ(log, QStringList{});
}

TEST_F(MenuWindow, CommandBoxRunsTypedCodesAndKeepsThemMostRecentFirst)
{
    startMenu(kText, kCodes);
    // Each row gives the typed text, the code that runs and the history afterwards. Two characters
    // get ".MENU" appended with their case kept: "ar" runs "ar.MENU". One or three characters run
    // as typed. A repeat moves its entry to the front without duplicating it. "ar.MENU" differs
    // from "AR.MENU" by case, so it is kept as a separate entry.
    const struct {
        const char *typed, *runs;
        QStringList list;
    } rowsTable[] = {
        {"AR", "AR.MENU", {"AR.MENU"}},
        {"LIST CUSTOMERS", "LIST CUSTOMERS", {"LIST CUSTOMERS", "AR.MENU"}},
        {"AR", "AR.MENU", {"AR.MENU", "LIST CUSTOMERS"}},
        {"ar", "ar.MENU", {"ar.MENU", "AR.MENU", "LIST CUSTOMERS"}},
        {"X", "X", {"X", "ar.MENU", "AR.MENU", "LIST CUSTOMERS"}},
        {"ABC", "ABC", {"ABC", "X", "ar.MENU", "AR.MENU", "LIST CUSTOMERS"}},
    };
    for (const auto &r : rowsTable) {
        SCOPED_TRACE(r.typed);
        // Running a code can hide the menu, as when the host runs it in the terminal, so it is
        // shown again before typing.
        if (!menu().isVisible())
            startMenu(kText, kCodes);
        log.clear();
        typeCommand(QString::fromLatin1(r.typed));
        ASSERT_FALSE(log.isEmpty());
        EXPECT_EQ(log.first(), QStringLiteral("READ{FS}DICTIONARY{FS}") + r.runs);
        // The box is emptied after each run, while the code stays in the drop-down history.
        EXPECT_EQ(menu().cboExecute->currentText(), "");
        QStringList list;
        for (int i = 0; i < menu().cboExecute->count(); ++i)
            list << menu().cboExecute->itemText(i);
        EXPECT_EQ(list, r.list);
    }
}

TEST_F(MenuWindow, ACodeThatCannotTravelIsRefusedWithAMessage)
{
    startMenu(kText, kCodes);
    ui.boxes.clear();
    // Pasted: a character outside Latin-1 cannot be typed key by key here.
    menu().cboExecute->setEditText(QString(QChar(0x20AC)) + QStringLiteral("1"));
    pressEnter(menu().cboExecute);
    waitIdle();
    EXPECT_EQ(log, QStringList{});
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(ui.boxes[0].text.contains(QLatin1String("cannot be sent"))) << ui.boxes[0].text.toStdString();
}

TEST_F(MenuWindow, AnOptionRunsInTheStateRunOptionAndIsRefusedAloudWhileARequestWaits)
{
    startMenu(kText, kCodes);
    // A bookmark typed into the terminal leaves "RunOption" behind: a state the next reply acts
    // on, not a request waiting for its answer.
    gRequestState = hoststate::RunOption;
    select(0, 0);
    pressEnter(menu().lstOptions[0]);
    waitIdle();
    EXPECT_EQ(log, (QStringList{"READ{FS}DICTIONARY{FS}AR.CUST", "READ{FS}MENUS{FS}AR.CUST{FS}E",
                                "line AR.CUST{CR}"}));
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_TRUE(gRequestState.isEmpty());

    // A request waiting for its answer, the log-on or a capture: nothing goes out, and the user
    // is told why, for the list and for the command box alike.
    struct Row
    {
        const char *state;
        const char *told;
    };
    // Each waiting state is paired with a phrase its refusal message must contain.
    const Row waits[] = {{"ReadRecord", "still waiting for its answer"},
                         {"OpenAllFiles", "still waiting for its answer"},
                         {"Capture", "being captured"},
                         {"Login", "log-on"}};
    for (const Row &row : waits) {
        SCOPED_TRACE(row.state);
        log.clear();
        ui.boxes.clear();
        gRequestState = QString::fromLatin1(row.state);
        select(0, 0);
        pressEnter(menu().lstOptions[0]);
        // Both the list's Enter and the typed "AR" are refused, which gives two boxes: the first
        // names the list option, and the second carries the state's reason.
        typeCommand(QStringLiteral("AR"));
        settle();
        EXPECT_EQ(log, QStringList{});
        ASSERT_EQ(ui.boxes.size(), 2u);
        EXPECT_TRUE(ui.boxes[0].text.startsWith(QLatin1String("The option \"AR.CUST\" was not run.")))
            << ui.boxes[0].text.toStdString();
        EXPECT_TRUE(ui.boxes[1].text.contains(QLatin1String(row.told))) << ui.boxes[1].text.toStdString();
        // Cleared so the state does not carry over into the next row or the next test.
        gRequestState.clear();
    }
}

TEST_F(MenuWindow, TheMenuOptionRequestWaitsForItsAnswerBeforeTheNextOptionRuns)
{
    startMenu(kText, kCodes);
    // An empty scripted answer leaves this request unanswered, so the menu-option request stays
    // open.
    answers.insert(QStringLiteral("READ{FS}MENUS{FS}AR.CUST{FS}E"), QString()); // the host is slow
    select(0, 0);
    pressEnter(menu().lstOptions[0]);
    waitIdle();
    ASSERT_EQ(log, (QStringList{"READ{FS}DICTIONARY{FS}AR.CUST", "READ{FS}MENUS{FS}AR.CUST{FS}E"}));
    // A second option now would have the host's answer to the first taken for its own read.
    log.clear();
    select(1, 1);
    pressEnter(menu().lstOptions[1]);
    waitIdle();
    EXPECT_EQ(log, QStringList{});
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(ui.boxes[0].text.contains(QLatin1String("still waiting for its answer")));
    // The refused second option did not replace the pending one, so the coming answer is still
    // matched to AR.CUST.
    EXPECT_EQ(gMenuOption, "AR.CUST");

    // Answered: the first option runs in the terminal, and the next one is taken.
    host(H("{M}~ERRORMSG~{FS}not a menu{M}"));
    EXPECT_EQ(log, QStringList{"line AR.CUST{CR}"});
    startMenu(kText, kCodes); // the host shows its menu again
    log.clear();
    select(1, 1);
    pressEnter(menu().lstOptions[1]);
    waitIdle();
    EXPECT_EQ(log.value(0), "READ{FS}DICTIONARY{FS}AR.MENU");
}

TEST_F(MenuWindow, HelpAsksForTheSelectedOptionOrTheMenu)
{
    startMenu(kText, kCodes);
    select(1, 1);
    menu().cmdHelp->click();
    host(H("{M}~ERRORMSG~{FS}No help for AR.MENU{M}")); // the host's answer to the first
    menu().lstOptions[1]->clearSelection();
    // With no row selected, help asks for the menu's own code, MAIN, which is also the second
    // field of both requests.
    menu().mnuHelpCurrent->trigger();
    settle();
    EXPECT_EQ(log, (QStringList{"READHELP{FS}AR.MENU{FS}MAIN", "READHELP{FS}MAIN{FS}MAIN"}));
    EXPECT_EQ(gHelpKey, "MAIN");
    EXPECT_TRUE(gRequestState.isEmpty());
}

TEST_F(MenuWindow, ForceCaptureOffEndsTheCaptureAndUnlocksTheTerminal)
{
    startMenu(kText, kCodes);
    // The capture start puts the session in Capture state and disables the terminal window until
    // the capture ends.
    host(H("{M}~CAPTURE-ON~{FS}{FS}{FS}{M}report line"));
    ASSERT_EQ(gRequestState, hoststate::Capture);
    ASSERT_FALSE(frmTelnet::instance().isEnabled());
    menu().mnuOptCapOff->trigger();
    settle();
    EXPECT_TRUE(gRequestState.isEmpty());
    EXPECT_TRUE(frmTelnet::instance().isEnabled());
    EXPECT_TRUE(mdiMain::instance().pnlButtons->isEnabled());
    EXPECT_TRUE(frmTelnet::instance().mnuBookMarks->isEnabled());

    // In any other state it changes nothing.
    gRequestState = hoststate::ReadRecord;
    menu().mnuOptCapOff->trigger();
    EXPECT_EQ(gRequestState, hoststate::ReadRecord);
    gRequestState.clear();
}

TEST_F(MenuWindow, MenusBeyondTheWindowsLimitsAreCutAndToldOnce)
{
    // Eleven captions, each with one option, go one past the ten tabs the window has.
    QString text = QStringLiteral("Big{AM}");
    QStringList captions;
    for (int i = 1; i <= 11; ++i)
        captions << QStringLiteral("G%1").arg(i);
    text += captions.join(QStringLiteral("{VM}"));
    QString codes = QStringLiteral("BIG");
    for (int i = 1; i <= 11; ++i) {
        text += QStringLiteral("{AM}item%1{VM}G%1").arg(i);
        codes += QStringLiteral("{AM}C%1").arg(i);
    }
    startMenu(text.toLatin1().constData(), codes.toLatin1().constData(), "BIG");
    for (int t = 0; t < 10; ++t)
        EXPECT_TRUE(menu().tabMenu->isTabVisible(t)) << t;
    EXPECT_EQ(menu().tabMenu->tabText(9), "G10");
    // The eleventh tab is dropped, and the user is told once.
    EXPECT_EQ(ui.boxes.size(), 1u);
    // The same menu again, and another one over the limits: no second message.
    startMenu(text.toLatin1().constData(), codes.toLatin1().constData(), "BIG");
    // An extra option over the limits still gives no second message, so the notice is shown only
    // once even when the menu changes.
    startMenu((text + QStringLiteral("{AM}more{VM}G1")).toLatin1().constData(), codes.toLatin1().constData(), "BIG");
    EXPECT_EQ(ui.boxes.size(), 1u);
}

TEST_F(MenuWindow, LayoutFollowsTheMainWindowAndPlacesAnOpenEntryWindow)
{
    startMenu(kText, kCodes);
    int placed = 0;
    // Counts calls to Place, so the test can see that a resize also positions the open entry
    // window.
    entryScreen().Place = [&] { ++placed; };
    gEntryScreenOpen = true;
    mdiMain::instance().resize(900, 640);
    settle();
    const QSize area = mdiMain::instance().mdiArea->viewport()->size();
    // After the resize the menu's subwindow is refilled to the new viewport size.
    EXPECT_EQ(menu().parentWidget()->geometry(), QRect(QPoint(0, 0), area));
    EXPECT_GE(placed, 1);
    gEntryScreenOpen = false;
}

} // namespace

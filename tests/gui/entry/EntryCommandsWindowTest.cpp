// The entry window's record commands and field events, offscreen, with clicks and keys on its
// widgets against a scripted host: button and menu states in each window state, where the focus
// goes after each command, Enter in each kind of field, the Options pop-up and a list answer.
#include "CustomerScreen.h"
#include "DynamicArray.h"
#include "EntryFakes.h"
#include "HostWindows.h"
#include "MenuGlobals.h"
#include "TestSupport.h"
#include "UiServices.h"
#include "frmEntry.h"
#include "frmHelpText.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

using testsupport::waitUntil;

namespace {

// Each test starts from the customer screen installed into the shared globals, with a scripted
// host that holds customer 42 and its NET30 terms.
class EntryCommandsWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        customerscreen::Install();
        host.files = customerscreen::Files();
    }
    // File > Exit is re-enabled first because Unload refuses while it is disabled (a record is
    // open), as EntryWindow.OneScreenAtATimeAndTheClosingRule shows; the QPointer check skips
    // tests whose window is already gone.
    void TearDown() override
    {
        if (w) {
            w->mnuFileExit->setEnabled(true);
            frmEntry::Unload();
        }
        ResetGlobals();
    }

    // The window shown and active, the focus in the first key field.
    void open()
    {
        w = frmEntry::Load(nullptr, &host);
        ASSERT_TRUE(w);
        w->show();
        QApplication::setActiveWindow(w);
        // Field 2 is the customer number, the screen's only key field, so an opened window must
        // hand it the focus.
        ASSERT_TRUE(focusIn(w->txtEntry[2]));
        settle();
    }
    static bool focusIn(QWidget *target)
    {
        return waitUntil([target] { return QApplication::focusWidget() == target; }, 3000);
    }
    // Waits until every deferred field event and focus change has run: a marker queued behind
    // them has run, and so has what they posted.
    void settle()
    {
        if (!w) {
            QApplication::processEvents();
            return;
        }
        // The flag is shared rather than on the stack so that a callback running after the wait
        // gave up still writes to live memory.
        auto ran = std::make_shared<bool>(false);
        w->commands().WhenIdle([ran] { *ran = true; });
        EXPECT_TRUE(waitUntil([ran] { return *ran; }, 20000)) << "the entry window did not become idle";
        // One more pass runs whatever the idle work itself posted.
        QApplication::processEvents();
    }

    // "OK Exit Help" or "Save Cancel Delete Help": the enabled buttons; the File menu must agree.
    QString usable() const
    {
        // The mnemonic ampersand is stripped, so "&OK" counts as "OK"; the order follows this
        // list, not the layout.
        QStringList on;
        for (QPushButton *b : {w->cmdOK, w->cmdSave, w->cmdCancel, w->cmdDelete, w->cmdExit, w->cmdHelp})
            if (b->isEnabled())
                on << b->text().remove(QLatin1Char('&'));
        // Every call also checks that each File menu item matches its button, so the menu cannot
        // drift from the buttons unnoticed.
        EXPECT_EQ(w->mnuFileSave->isEnabled(), w->cmdSave->isEnabled());
        EXPECT_EQ(w->mnuFileCancel->isEnabled(), w->cmdCancel->isEnabled());
        EXPECT_EQ(w->mnuFileDelete->isEnabled(), w->cmdDelete->isEnabled());
        EXPECT_EQ(w->mnuFileExit->isEnabled(), w->cmdExit->isEnabled());
        return on.join(QLatin1Char(' '));
    }
    QStringList enabledFields() const
    {
        QStringList on;
        // QMap iterates in ascending key order, so fields come out sorted; combo fields get a C
        // prefix, so field 8 reads "C8".
        for (auto it = w->txtEntry.cbegin(); it != w->txtEntry.cend(); ++it)
            if (it.value()->isEnabled())
                on << QString::number(it.key());
        for (auto it = w->cboEntry.cbegin(); it != w->cboEntry.cend(); ++it)
            if (it.value()->isEnabled())
                on << QStringLiteral("C") + QString::number(it.key());
        return on;
    }
    void typeKeyAndOk(const char *key)
    {
        QTest::keyClicks(w->txtEntry[2], QString::fromLatin1(key));
        QTest::mouseClick(w->cmdOK, Qt::LeftButton);
        settle();
    }

    // The host records requests, writes and labels for the assertions; ui answers message boxes
    // from boxAnswers and records their texts.
    entrytest::FakeHost host;
    services::ScriptedUi ui;
    // Declared after ui, so it is built after ui and destroyed before it, which keeps the scripted
    // UI installed only while ui exists.
    services::ScopedUi scoped{&ui};
    // A QPointer becomes null when the window is deleted, which lets TearDown and the exit test
    // tell that it is gone.
    QPointer<frmEntry> w;
};

} // namespace

TEST_F(EntryCommandsWindow, ARecordsLifeThroughOkSaveAndTheKeyFieldAgain)
{
    open();
    EXPECT_EQ(usable(), "OK Exit Help");
    EXPECT_EQ(enabledFields(), QStringList{"2"});

    // "42" reaches the host zero-filled to "000042"; the order is lock, read the record, then the
    // TERMS dictionary and the NET30 terms record that fill display field 10.
    typeKeyAndOk("42");
    EXPECT_EQ(host.requests, (QStringList{"LOCK 000042 L", "READ CUSTOMERS 000042", "READ DICTIONARY TERMS",
                                          "READ TERMS NET30"}));
    EXPECT_EQ(usable(), "Save Cancel Delete Help");
    EXPECT_EQ(enabledFields(), (QStringList{"3", "4", "5", "6", "7", "C8"}));
    EXPECT_EQ(w->txtEntry[2]->text(), "000042");
    EXPECT_EQ(w->txtEntry[3]->text(), "Acme Tools Ltd");
    // The stored 250000 is shown with two decimals: 250000 becomes 2500.00.
    EXPECT_EQ(w->txtEntry[7]->text(), "2500.00");
    EXPECT_EQ(w->txtEntry[10]->text(), "Net 30 days");
    EXPECT_EQ(w->cboEntry[8]->currentText(), "A");

    QTest::mouseClick(w->txtEntry[3], Qt::LeftButton);
    ASSERT_TRUE(focusIn(w->txtEntry[3]));
    w->txtEntry[3]->selectAll();
    QTest::keyClicks(w->txtEntry[3], QStringLiteral("Acme Tools plc"));
    // Cleared so that only what Save sends is compared below.
    host.requests.clear();
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    settle();
    ASSERT_TRUE(focusIn(w->txtEntry[2])) << "after Save the first key field";
    ASSERT_EQ(host.writes.size(), 1u);
    // Only the name attribute changed; the address values, terms, credit limit and status go back
    // as they were read.
    EXPECT_EQ(Show(host.writes[0][2]), "Acme Tools plc^12 Harbour Road]Portsmouth^NET30^250000^A");
    EXPECT_EQ(host.requests.mid(host.requests.size() - 2), (QStringList{"WRITE 000042", "LOCK 000042 U"}))
        << "the key field's entry gives the record up";
    EXPECT_EQ(usable(), "OK Exit Help");
    EXPECT_EQ(enabledFields(), QStringList{"2"});
    // Field 4's definition carries the Y that field 3's lacks, so only field 4 is emptied after
    // the save.
    EXPECT_TRUE(w->txtEntry[4]->text().isEmpty()) << "fields marked for clearing are cleared";
    EXPECT_EQ(w->txtEntry[3]->text(), "Acme Tools plc") << "the name has no clearing mark";
}

TEST_F(EntryCommandsWindow, ANewRecordByEnterThenCancelFromTheFileMenu)
{
    open();
    // The one Yes answers the add-record question that an unknown key raises.
    ui.boxAnswers = {services::MsgResult::Yes};
    QTest::keyClicks(w->txtEntry[2], QStringLiteral("77"));
    // Return in the key field stands in for OK here.
    QTest::keyClick(w->txtEntry[2], Qt::Key_Return);
    settle();
    EXPECT_EQ(ui.boxTexts(), QStringList{"Do you want to add this record?"});
    ASSERT_TRUE(focusIn(w->txtEntry[3])) << "a new record starts in the first data field";
    EXPECT_EQ(usable(), "Save Cancel Delete Help");
    EXPECT_FALSE(w->txtEntry[7]->isEnabled()) << "the credit limit is fixed for a new customer";

    host.requests.clear();
    // The menu action is triggered directly, so this covers the menu path rather than the Cancel
    // button.
    w->mnuFileCancel->trigger();
    settle();
    ASSERT_TRUE(focusIn(w->txtEntry[2]));
    EXPECT_EQ(usable(), "OK Exit Help");
    // Cancelling a new record writes nothing; it only gives up the lock on the padded key.
    EXPECT_EQ(host.requests, QStringList{"LOCK 000077 U"});
    EXPECT_EQ(w->txtEntry[2]->text(), "000077") << "the key field keeps what was typed";
}

TEST_F(EntryCommandsWindow, DeleteAsksThenReturnsToTheKeyField)
{
    open();
    typeKeyAndOk("42");
    // Yes answers the delete confirmation; without it the delete would not go ahead.
    ui.boxAnswers = {services::MsgResult::Yes};
    host.requests.clear();
    QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    settle();
    ASSERT_TRUE(focusIn(w->txtEntry[2]));
    EXPECT_EQ(ui.boxTexts(), QStringList{"Are you sure you want to Delete this record?"});
    EXPECT_EQ(host.requests, (QStringList{"DELETE 000042", "LOCK 000042 U"}));
    EXPECT_EQ(usable(), "OK Exit Help");
}

TEST_F(EntryCommandsWindow, EnterInEachKindOfField)
{
    open();
    typeKeyAndOk("42");
    QTest::mouseClick(w->txtEntry[3], Qt::LeftButton);
    ASSERT_TRUE(focusIn(w->txtEntry[3]));
    // The cursor is moved to the end so that a Return that inserted text would show up in the
    // value checked below.
    QTest::keyClick(w->txtEntry[3], Qt::Key_End);
    QTest::keyClick(w->txtEntry[3], Qt::Key_Return);
    settle();
    EXPECT_TRUE(focusIn(w->txtEntry[4])) << "a text box: on to the next field";
    EXPECT_EQ(w->txtEntry[3]->text(), "Acme Tools Ltd") << "no carriage return in the text";

    w->cboEntry[8]->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(focusIn(w->cboEntry[8]));
    QTest::keyClick(w->cboEntry[8], Qt::Key_Return);
    settle();
    EXPECT_FALSE(w->cboEntry[8]->view()->isVisible()) << "Enter opens no list";
    // Field 8 is the last tabbing field and the key field is disabled while a record is open, so
    // the next field is 3.
    EXPECT_TRUE(focusIn(w->txtEntry[3])) << "after the last field the focus order starts again";
    EXPECT_EQ(w->cboEntry[8]->currentText(), "A");

    // a field whose value fails validation keeps the focus
    w->txtEntry[7]->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(focusIn(w->txtEntry[7]));
    settle();
    w->txtEntry[7]->selectAll();
    // "lots" replaces the selected 2500.00; the numeric check rejects it, the shown value goes
    // back to the record's value, and the focus stays in the field.
    QTest::keyClicks(w->txtEntry[7], QStringLiteral("lots"));
    QTest::keyClick(w->txtEntry[7], Qt::Key_Return);
    settle();
    EXPECT_EQ(ui.boxTexts(), QStringList{"Entry must be numeric!"});
    EXPECT_TRUE(focusIn(w->txtEntry[7]));
    EXPECT_EQ(w->txtEntry[7]->text(), "2500.00");
}

TEST_F(EntryCommandsWindow, TheOptionsPopUpAndAListAnswer)
{
    // the town offers a list and a locator; the name offers nothing
    gFieldDefs = ReplaceValue(gFieldDefs, 5, 0, 0, R("2005301]\\2\\2]Town]]Y]TOWN]TOWNS]]]]]]TOWNLOC"));
    // This registers documentWindows().EntryWindow, which the list answer below is delivered
    // through.
    InstallEntryWindows();
    open();
    typeKeyAndOk("42");

    struct Seen
    {
        // Every flag except shown starts true, so a pop-up that never appears fails the negative
        // checks instead of passing them.
        bool shown = false, help = true, locate = true, list = true, fieldEnabled = true;
        QWidget *focus = nullptr;
    };
    // The field is right-clicked, and a 10 ms poll records the menu items, the field and the focus
    // while the menu is up, then presses Return on the chosen action or Escape.
    const auto popUp = [&](QLineEdit *box, QAction *choose) {
        Seen seen;
        // Answered once it is up and the window system has made it the focus window: an answer
        // before that leaves the activation to arrive after the menu closed, taking it from the
        // entry window.
        QTimer poll;
        QElapsedTimer since;
        since.start();
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            const bool ready = menu && QGuiApplication::focusWindow() == menu->windowHandle();
            // After 20000 ms without a ready menu, polling stops; with no menu at all, seen keeps
            // its defaults and shown stays false.
            if (!ready && since.elapsed() < 20000)
                return;
            poll.stop();
            if (!menu)
                return;
            seen = {true,
                    w->mnuOptHelp->isEnabled(),
                    w->mnuOptLocate->isEnabled(),
                    w->mnuOptList->isEnabled(),
                    box->isEnabled(),
                    QApplication::focusWidget()};
            if (choose)
                menu->setActiveAction(choose);
            QTest::keyClick(menu, choose ? Qt::Key_Return : Qt::Key_Escape);
        });
        // The poll starts before the right-click, so it is already running when the menu comes up.
        poll.start(10);
        QTest::mouseClick(box, Qt::RightButton);
        settle();
        return seen;
    };

    Seen s = popUp(w->txtEntry[3], nullptr);
    ASSERT_TRUE(s.shown);
    EXPECT_FALSE(s.help || s.locate || s.list) << "field 3 has no name, locator or list";
    // While the menu is up, the field is disabled and the focus sits on the Help button.
    EXPECT_FALSE(s.fieldEnabled);
    EXPECT_EQ(s.focus, w->cmdHelp);
    EXPECT_TRUE(w->txtEntry[3]->isEnabled()) << "enabled again once the menu closed";
    // The right-clicked field becomes the current field, which is what the list answer relies on
    // later.
    EXPECT_EQ(gCurrentField, 3);

    host.requests.clear();
    s = popUp(w->txtEntry[5], w->mnuOptList);
    EXPECT_TRUE(s.help && s.locate && s.list);
    EXPECT_EQ(host.requests, QStringList{"SYLIST TOWNS"});
    QApplication::restoreOverrideCursor(); // the list window would

    // the user moves on; the list's answer still lands in the town
    QTest::mouseClick(w->txtEntry[4], Qt::LeftButton);
    ASSERT_TRUE(focusIn(w->txtEntry[4]));
    settle();
    // The list's answer is simulated: FocusEntryField gets gCurrentField, still 5 although the
    // focus is now in field 4, so the answer goes into the town and field 4 stays untouched.
    gListAnswer = QStringLiteral("Southsea");
    gRequestState = QStringLiteral("ReturnAns");
    documentWindows().EntryWindow->FocusEntryField(gCurrentField);
    settle();
    EXPECT_EQ(w->txtEntry[5]->text(), "Southsea");
    EXPECT_EQ(w->txtEntry[4]->text(), "12 Harbour Road");
    EXPECT_TRUE(gRequestState.isEmpty());
    EXPECT_TRUE(focusIn(w->txtEntry[6])) << "taken as if Enter was pressed in the town";

    host.requests.clear();
    s = popUp(w->txtEntry[5], w->mnuOptHelp);
    // Help asks for the field's help name together with the screen id set by Install.
    EXPECT_EQ(host.requests, QStringList{"READHELP TOWN AR.CUST"});
    EXPECT_EQ(QApplication::focusWidget(), w->cmdHelp);

    // help is off while a help text is open
    gHelpLoaded = 1;
    // Help is enabled again only when HelpTextPresence signals a change, so each flag change is
    // followed by the signal.
    emit HelpTextPresence::instance().changed();
    EXPECT_FALSE(w->cmdHelp->isEnabled());
    s = popUp(w->txtEntry[5], nullptr);
    EXPECT_FALSE(s.help);
    gHelpLoaded = 0;
    emit HelpTextPresence::instance().changed();
    EXPECT_TRUE(w->cmdHelp->isEnabled());
}

TEST_F(EntryCommandsWindow, InputIsHeldOffWhileARequestWaitsAndTheWindowStaysOpen)
{
    open();
    typeKeyAndOk("42");
    w->txtEntry[3]->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(focusIn(w->txtEntry[3]));
    settle();
    int waits = 0;
    // The waits counter limits the injected input to the first wait, the write; the clicks,
    // typing, Delete and close made then must all be ignored.
    host.duringWait = [&] {
        if (waits++)
            return;
        QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
        QTest::mouseClick(w->txtEntry[4], Qt::LeftButton);
        QTest::keyClicks(w->txtEntry[3], QStringLiteral("XYZ"));
        w->mnuFileDelete->trigger();
        EXPECT_FALSE(w->close()) << "no closing while the write waits";
    };
    host.requests.clear();
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    settle();
    EXPECT_EQ(host.requests, (QStringList{"WRITE 000042", "LOCK 000042 U"}));
    // No message box appeared, so the Delete triggered during the wait never reached its
    // confirmation.
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(host.writes.size(), 1u);
    EXPECT_TRUE(focusIn(w->txtEntry[2]));
    EXPECT_EQ(usable(), "OK Exit Help");
}

TEST_F(EntryCommandsWindow, ExitAndTheCloseBox)
{
    open();
    typeKeyAndOk("42");
    // Close is refused while a record is open, and the QPointer shows the window still exists.
    EXPECT_FALSE(w->close()) << "a record is open";
    EXPECT_TRUE(w);
    QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
    settle();
    host.requests.clear();
    QTest::mouseClick(w->cmdExit, Qt::LeftButton);
    // After Cancel, Exit closes the window; waitUntil is needed because deletion may happen later
    // in the event loop.
    EXPECT_TRUE(waitUntil([&] { return w.isNull(); }, 3000));
    EXPECT_FALSE(gEntryScreenOpen);
    EXPECT_TRUE(host.requests.isEmpty()) << "the key field's entry gave the lock up already";
}

TEST_F(EntryCommandsWindow, FocusThatComesBackWithTheWindowIsNoNewArrival)
{
    // With the case program set, field 3 gets a before-input hook named NAME; each entry into the
    // field shows up in the host as the label bi_NAME.
    gCaseProgram = QStringLiteral("AR.CASE");
    // the name has a before-input hook
    gFieldDefs =
        ReplaceValue(gFieldDefs, 3, 0, 0,
                     R("2003301]\\1]Customer name]]]NAME") + QString(20, QChar(253)) + QStringLiteral("Y"));
    open();
    typeKeyAndOk("42");
    QTest::mouseClick(w->txtEntry[3], Qt::LeftButton);
    ASSERT_TRUE(focusIn(w->txtEntry[3]));
    settle();
    ASSERT_EQ(host.labels().count("bi_NAME"), 1);

    // A second top-level window takes the activation away, so the entry window's focus has to come
    // back on reactivation.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &other; }, 3000));
    EXPECT_NE(QApplication::focusWidget(), w->txtEntry[3]);
    w->activateWindow();
    ASSERT_TRUE(focusIn(w->txtEntry[3])) << "the focus comes back with the window";
    settle();
    // Getting the focus back through activation must not count as entering field 3 again, so the
    // hook's count stays at 1.
    EXPECT_EQ(host.labels().count("bi_NAME"), 1) << "activation runs no field entry";
}

TEST_F(EntryCommandsWindow, TheBusyPointerShowsWhileARequestWaits)
{
    open();
    QStringList shapes;
    // The cursor shape is recorded once for each request the host waits on.
    host.duringWait = [&] { shapes << (w->cursor().shape() == Qt::WaitCursor ? "busy" : "normal"); };
    struct Forget
    {
        entrytest::FakeHost &host;
        // forget is declared after shapes, so it is destroyed first and clears the callback before
        // shapes goes away.
        ~Forget() { host.duringWait = nullptr; } // shapes goes with this scope
    } forget{host};

    typeKeyAndOk("42");
    ASSERT_TRUE(waitUntil([&] { return w->cmdSave->isEnabled(); }, 3000));
    settle();
    // Opening record 42 makes at least the lock and the read, each of which must have shown the
    // busy pointer.
    EXPECT_GE(shapes.size(), 2) << "the lock and the read at least";
    EXPECT_EQ(shapes.count("busy"), shapes.size()) << shapes.join(' ').toStdString();
    EXPECT_NE(w->cursor().shape(), Qt::WaitCursor) << "the answers came: the pointer is normal again";

    const qsizetype before = shapes.size();
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    ASSERT_TRUE(focusIn(w->txtEntry[2]));
    settle();
    EXPECT_GE(shapes.size(), before + 2) << "the write and the unlock";
    EXPECT_EQ(shapes.count("busy"), shapes.size()) << shapes.join(' ').toStdString();
    EXPECT_NE(w->cursor().shape(), Qt::WaitCursor);
}

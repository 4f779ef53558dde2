// The record commands of an entry screen against a scripted host: the requests each command sends
// and in which order, the record-level hooks and their answers, the window states, the closing
// rule and the hold-off of commands while a request waits.
#include "CommandsFixture.h"
#include "DynamicArray.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace entrytest;
using Command = EntryCommandView::Command;
using services::MsgResult;

TEST_F(Commands, OkLocksTheKeyThenReadsAndShowsTheRecord)
{
    // Naming a case program turns on the record-level hooks, which is why "CASE AfterRead" follows
    // the read in the request list below.
    gCaseProgram = QStringLiteral("AR.CASE");
    typeKey("100");
    cmds.OK();
    // The lock is sent first and the read only after it, and the AfterRead hook runs once the
    // record is on screen.
    EXPECT_EQ(host.requests, (QStringList{"LOCK 100 L", "READ CUSTOMERS 100", "CASE AfterRead"}));
    EXPECT_EQ(gRecordKey, "100");
    EXPECT_TRUE(gNewRecord.isEmpty());
    // Field 4 shows the name as stored, while field 5 shows the stored 1250 as 12.50, so display
    // goes through the field's conversion.
    EXPECT_EQ(view.controls[4].text, "ACME");
    EXPECT_EQ(view.controls[5].text, "12.50");
    // Right after the read the original and the screen record are equal; the original is the copy
    // that Cancel later restores.
    EXPECT_EQ(Show(gOriginalRecord), Show(gScreenRecord));
    // The key-entry commands "OK Exit" give way to the record commands, and the key field is
    // disabled while the data fields open.
    EXPECT_EQ(fakeCommands.usable(), "Save Cancel Delete");
    EXPECT_FALSE(enabled(2));
    EXPECT_TRUE(enabled(4));
    EXPECT_TRUE(enabled(5));
    EXPECT_FALSE(enabled(6)) << "display fields stay as they are";
    EXPECT_EQ(view.focusRequests, std::vector<int>{4}) << "the first data field, where Tab from the key would go";
}

TEST_F(Commands, KeyNotOnFileAsksToAddIt)
{
    gCaseProgram = QStringLiteral("AR.CASE");
    // Each row scripts the NewItem hook's answer and the reply to the add question for key 300,
    // which is not on file, then lists the boxes, usable commands, focus and hooks that must
    // follow.
    struct Row
    {
        const char *name;
        const char *newItemAnswer; // gCaseValue of the "NewItem" reply
        MsgResult add;
        QStringList boxes;
        QString usable;
        std::vector<int> focus;
        QStringList hooks;
    };
    const QStringList ask{"Do you want to add this record?"};
    const Row rows[] = {
        {"yes: the new record is open, first data field focused",
         "",
         MsgResult::Yes,
         ask,
         "Save Cancel Delete",
         {4},
         {"NewItem"}},
        {"no: back to key entry",
         "",
         MsgResult::No,
         ask,
         "OK Exit",
         {2},
         {"NewItem", "BeforeExitWoSave", "ExitWoSave"}},
        {"NewItem says Error: no question, back to key entry",
         "Error",
         MsgResult::Yes,
         {},
         "OK Exit",
         {2},
         {"NewItem", "BeforeExitWoSave", "ExitWoSave"}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        fresh();
        gCaseProgram = QStringLiteral("AR.CASE");
        // The lambda captures the row by reference, so each pass answers NewItem with that row's
        // value and leaves every other hook's value as it was.
        host.caseLogic = [&](const QString &) {
            if (gCaseLabel == QLatin1String("NewItem"))
                gCaseValue = QString::fromLatin1(r.newItemAnswer);
            return EntryHost::CaseReply::Answered;
        };
        // One queued answer serves the add question; in the Error row no question is asked, so it
        // is left unused.
        ui.boxAnswers = {r.add};
        typeKey("300");
        cmds.OK();
        // Lock and read happen in every row before any question, since only the read tells that
        // the key is missing.
        EXPECT_EQ(host.requests.mid(0, 2), (QStringList{"LOCK 300 L", "READ CUSTOMERS 300"}));
        EXPECT_EQ(ui.boxTexts(), r.boxes);
        if (!r.boxes.isEmpty()) {
            EXPECT_EQ(ui.boxes[0].title, "New Record");
            EXPECT_EQ(ui.boxes[0].buttons, services::MsgButtons::YesNo);
            EXPECT_EQ(ui.boxes[0].icon, services::MsgIcon::Question);
        }
        EXPECT_EQ(fakeCommands.usable(), r.usable);
        EXPECT_EQ(view.focusRequests, r.focus);
        // Answering No, or NewItem answering Error, leaves through the same two exit hooks that
        // Cancel runs.
        EXPECT_EQ(host.labels(), r.hooks);
        // gNewRecord is "Y" only while the added record stays open and is empty whenever key entry
        // is back.
        EXPECT_EQ(gNewRecord, r.usable == "OK Exit" ? "" : "Y");
        EXPECT_EQ(enabled(2), r.usable == "OK Exit");
        EXPECT_EQ(gRecordKey, "300") << "the lock is given up when the key field is entered again";
    }
}

TEST_F(Commands, ANewRecordDisablesTheFieldsOfItsMode)
{
    // the balance may not be typed for a new customer (access code 3)
    gFieldDefs = ReplaceValue(gFieldDefs, 5, 0, 0, Def("2004102", {{2, "\\2\\\\\\\\3\\Y"}}));
    // Key 300 is not on file, so OK opens it as a new record and the mode rule of field 5 applies.
    typeKey("300");
    cmds.OK();
    EXPECT_TRUE(enabled(4));
    EXPECT_FALSE(enabled(5));
}

TEST_F(Commands, AnAfterReadErrorCancelsTheRecord)
{
    gCaseProgram = QStringLiteral("AR.CASE");
    // Only AfterRead answers Error; the record is then left through the exit hooks, as if the user
    // had cancelled.
    host.caseLogic = [](const QString &) {
        if (gCaseLabel == QLatin1String("AfterRead"))
            gCaseValue = QStringLiteral("Error");
        return EntryHost::CaseReply::Answered;
    };
    typeKey("100");
    cmds.OK();
    EXPECT_EQ(host.labels(), (QStringList{"AfterRead", "BeforeExitWoSave", "ExitWoSave"}));
    EXPECT_EQ(fakeCommands.usable(), "OK Exit");
    EXPECT_EQ(view.controls[4].text, "") << "the screen is cleared";
    EXPECT_EQ(view.focusRequests, std::vector<int>{2});
}

TEST_F(Commands, UnableToOpenFileIsShownAsTheHostWroteIt)
{
    for (const char *text :
         {"UNABLE TO OPEN FILE CUSTOMERS", "Unable to open file CUSTOMERS", "unable To Open File X"}) {
        SCOPED_TRACE(text);
        fresh();
        gCaseProgram = QStringLiteral("AR.CASE");
        // The failing host still passes the call on to the fake so the read is logged, then
        // reports the failure through gReadFailed and gReadError instead of a record.
        struct Failing : FakeHost
        {
            QString text;
            bool ReadRecord(const QString &file, const QString &key) override
            {
                FakeHost::ReadRecord(file, key);
                gReadFailed = true;
                gReadError = text;
                return false;
            }
        } failing;
        failing.text = QString::fromLatin1(text);
        // The fixture's engine and commands are bound to the fixture's host, so a separate pair is
        // built over the failing one.
        EntryFieldEngine e(view, failing);
        EntryRecordCommands c(view, fakeCommands, failing, e);
        typeKey("100");
        c.OK();
        // The host's text is shown exactly as written, whatever its letter case, in a box titled
        // with the program title.
        EXPECT_EQ(ui.boxTexts(), QStringList{QString::fromLatin1(text)});
        EXPECT_EQ(ui.boxes[0].title, services::programTitle());
        EXPECT_TRUE(failing.labels().isEmpty()) << "no NewItem, no question";
        EXPECT_EQ(fakeCommands.usable(), "OK Exit");
        EXPECT_TRUE(enabled(2));
        EXPECT_FALSE(enabled(4));
        EXPECT_EQ(view.focusRequests, std::vector<int>{2}) << "the key field takes the keys again";
    }
}

TEST_F(Commands, EAsTheKeyLeavesTheScreenWithoutARequest)
{
    for (const char *key : {"E", "e"}) {
        SCOPED_TRACE(key);
        fresh();
        // Exit is disabled first so that the check below shows OK itself turns it on before asking
        // to close; closes counts the close requests.
        fakeCommands.closes = 0;
        fakeCommands.enabled[Command::Exit] = false;
        typeKey(key);
        cmds.OK();
        // For E in either case no lock or read is sent, the window is asked to close once and no
        // field stays current.
        EXPECT_TRUE(host.requests.isEmpty());
        EXPECT_EQ(fakeCommands.closes, 1);
        EXPECT_TRUE(fakeCommands.IsCommandEnabled(Command::Exit)) << "so that the closing rule lets it go";
        EXPECT_EQ(gCurrentField, 0);
    }
}

TEST_F(Commands, OkStopsAtAKeyThatFailsValidation)
{
    gFieldDefs = ReplaceValue(gFieldDefs, 2, 0, 0, Def("2001062")); // numeric key
    typeKey("1X");
    // The key fails validation before any request, so nothing is locked and key entry stays as it
    // was.
    cmds.OK();
    EXPECT_TRUE(host.requests.isEmpty());
    EXPECT_EQ(ui.boxTexts(), QStringList{"Entry must be numeric!"});
    EXPECT_TRUE(enabled(2));
    EXPECT_EQ(fakeCommands.usable(), "OK Exit");
}

// Decision: a key of several key fields is built from every key field, not only the one being
// edited when OK ran.
TEST_F(Commands, AKeyOfSeveralFieldsIsBuiltFromAllOfThem)
{
    gFieldDefs = Defs("2]3]4", {{2, Def("2001041")}, {3, Def("2002041")}, {4, Def("2003301", {{2, "\\1"}})}});
    // Fields 2 and 3 both carry the K role in these lists, and field 4 is the only data field.
    setLists({{2, "T", "K"}, {3, "T", "K"}, {4, "T", ""}});
    // Record ABCD is on file, so finding it proves the key joined the two parts with nothing
    // between them.
    host.files["CUSTOMERS"]["ABCD"] = R("BOTH PARTS");
    view.controls[2].text = QStringLiteral("AB");
    // Field 2's value is already in the screen record, while field 3's CD exists only as the text
    // of the field being edited when OK runs.
    gScreenRecord = R("^AB");
    view.controls[3].text = QStringLiteral("CD");
    gCurrentField = 3;
    cmds.OK();
    EXPECT_EQ(host.requests, (QStringList{"LOCK ABCD L", "READ CUSTOMERS ABCD"}));
    EXPECT_EQ(view.controls[4].text, "BOTH PARTS");
    EXPECT_FALSE(enabled(2));
    EXPECT_FALSE(enabled(3));
}

// Decision: the LOCK reply is evaluated; a refused lock reads nothing and never unlocks.
TEST_F(Commands, ARefusedLockLeavesTheRecordUnread)
{
    // The fake host answers LOCK with a refusal.
    host.lockSucceeds = false;
    typeKey("100");
    cmds.OK();
    EXPECT_EQ(host.requests, QStringList{"LOCK 100 L"});
    EXPECT_EQ(fakeCommands.usable(), "OK Exit");
    EXPECT_TRUE(enabled(2));
    EXPECT_FALSE(enabled(4));
    // gRecordKey stays empty after a refused lock, so the focus on the key field below finds no
    // key of its own to unlock.
    EXPECT_TRUE(gRecordKey.isEmpty());
    EXPECT_EQ(view.focusRequests, std::vector<int>{2});
    // entering the key field again must not release the other session's lock
    cycle.GotFocus(2, QStringLiteral("T"));
    EXPECT_EQ(host.requests, QStringList{"LOCK 100 L"});
}

TEST_F(Commands, SaveWritesThenReturnsToKeyEntryAndTheKeyFieldUnlocksOnce)
{
    gCaseProgram = QStringLiteral("AR.CASE");
    // openCustomer leaves record 100 open; gFieldValue holds the old name while the control shows
    // the edit.
    openCustomer();
    gCurrentField = 4;
    gFieldValue = QStringLiteral("ACME");
    view.controls[4].text = QStringLiteral("ACME TOOLS");
    cmds.Save();
    ASSERT_EQ(host.writes.size(), 1u);
    // The write carries the control's text ACME TOOLS rather than the older gFieldValue, and the
    // balance in its stored form 1250.
    EXPECT_EQ(host.writes[0], (QStringList{"CUSTOMERS", "100", R("ACME TOOLS^1250"), "SYCRLOC"}));
    // Save sends no lock of its own; the key stays locked after the write until the key field gets
    // the focus.
    EXPECT_EQ(host.requests, (QStringList{"CASE BeforeWrite", "WRITE 100", "CASE AfterWrite"}));
    EXPECT_EQ(fakeCommands.usable(), "OK Exit");
    EXPECT_EQ(view.controls[4].text, "");
    EXPECT_TRUE(enabled(2));
    EXPECT_FALSE(enabled(4));
    EXPECT_EQ(view.focusRequests, std::vector<int>{2});
    // Entering the key field twice sends one unlock: the first clears gRecordKey, so the second
    // has no key left to release.
    forget();
    cycle.GotFocus(2, QStringLiteral("T"));
    cycle.GotFocus(2, QStringLiteral("T"));
    EXPECT_EQ(host.requests, QStringList{"LOCK 100 U"});
    EXPECT_TRUE(gRecordKey.isEmpty());
}

TEST_F(Commands, BeforeWriteReturnKeepsTheRecordOpenSilently)
{
    gCaseProgram = QStringLiteral("AR.CASE");
    openCustomer();
    // Setting gCaseLabel to RETURN, rather than answering Error, makes Save stop before the write
    // with no message.
    host.caseLogic = [](const QString &) {
        if (gCaseLabel == QLatin1String("BeforeWrite"))
            gCaseLabel = QStringLiteral("RETURN");
        return EntryHost::CaseReply::Answered;
    };
    cmds.Save();
    EXPECT_TRUE(host.writes.empty());
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(fakeCommands.usable(), "Save Cancel Delete");
}

TEST_F(Commands, SaveStopsAtAFieldThatFailsValidation)
{
    openCustomer();
    // The balance field takes only numbers, so lots fails on Save even though it is not the
    // current field, and focus moves to it.
    view.controls[5].text = QStringLiteral("lots");
    cmds.Save();
    EXPECT_TRUE(host.writes.empty());
    EXPECT_EQ(ui.boxTexts(), QStringList{"Entry must be numeric!"});
    EXPECT_EQ(view.focusRequests, std::vector<int>{5});
    EXPECT_EQ(fakeCommands.usable(), "Save Cancel Delete");
}

// Decision: a failed write or delete keeps the record open with the user's edits and runs no
// After hook.
TEST_F(Commands, AFailedWriteOrDeleteKeepsTheRecordOpen)
{
    gCaseProgram = QStringLiteral("AR.CASE");
    openCustomer();
    // Only the write fails: the hook before it ran, and the one after it did not.
    host.writeSucceeds = false;
    view.controls[4].text = QStringLiteral("ACME TOOLS");
    cmds.Save();
    EXPECT_EQ(host.requests, (QStringList{"CASE BeforeWrite", "WRITE 100"}));
    EXPECT_EQ(fakeCommands.usable(), "Save Cancel Delete");
    EXPECT_EQ(view.controls[4].text, "ACME TOOLS");
    // The edit survives in the screen record as well as in the control.
    EXPECT_EQ(Show(ExtractValue(gScreenRecord, 4, 0, 0)), "ACME TOOLS");
    EXPECT_TRUE(view.focusRequests.empty());
    EXPECT_EQ(gRecordKey, "100");

    forget();
    host.deleteSucceeds = false;
    gScreenRecord = ReplaceValue(gScreenRecord, 5, 0, 0, QString()); // no open balance
    // With the balance emptied, the open-balance check passes and the failure comes from the
    // host's DELETE reply; no AfterDelete follows.
    cmds.Delete();
    EXPECT_EQ(host.requests, (QStringList{"CASE BeforeDelete", "DELETE 100"}));
    EXPECT_EQ(fakeCommands.usable(), "Save Cancel Delete");
    EXPECT_EQ(view.controls[4].text, "ACME TOOLS");
    EXPECT_TRUE(view.focusRequests.empty());
}

TEST_F(Commands, DeleteAndTheOpenBalanceRule)
{
    struct Row
    {
        // Keys 100 and 200 are on file with an open and a zero balance; 300 is not on file and is
        // added first.
        const char *name;
        const char *key;
        const char *balance; // the screen's balance value (internal form); nullptr: as read
        MsgResult confirm;
        QStringList boxes;
        bool deleted;
    };
    const QString sure = QStringLiteral("Are you sure you want to Delete this record?");
    const QString balance = QStringLiteral("An open balance still exists! Cannot Delete.");
    // An empty balance passes while a single space is refused, so only an exactly empty or zero
    // value counts, and a record being added is not checked even at 999.
    const Row rows[] = {
        {"empty balance", "100", "", MsgResult::Yes, {sure}, true},
        {"zero balance", "200", nullptr, MsgResult::Yes, {sure}, true},
        {"open balance", "100", nullptr, MsgResult::Yes, {balance}, false},
        {"blank is not empty", "100", " ", MsgResult::Yes, {balance}, false},
        {"answered No", "200", nullptr, MsgResult::No, {sure}, false},
        {"a record being added skips the check", "300", "999", MsgResult::Yes, {sure}, true},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        fresh();
        ui.boxAnswers = {MsgResult::Yes}; // add the record when it is not on file
        typeKey(r.key);
        cmds.OK();
        // ASSERT rather than EXPECT: without an open record, the Delete below would test nothing.
        ASSERT_EQ(fakeCommands.usable(), "Save Cancel Delete");
        forget();
        // A null balance keeps what the read loaded; any other value replaces attribute 5 of the
        // screen record.
        if (r.balance)
            gScreenRecord = ReplaceValue(gScreenRecord, 5, 0, 0, QString::fromLatin1(r.balance));
        ui.boxAnswers = {r.confirm};
        cmds.Delete();
        EXPECT_EQ(ui.boxTexts(), r.boxes);
        if (ui.boxes.size() == 1) {
            EXPECT_EQ(ui.boxes[0].title, r.boxes[0] == sure ? "Delete Record?" : "Cannot Delete");
        }
        // No case program is set here, so the only request a delete sends is DELETE with the key.
        EXPECT_EQ(host.requests, r.deleted ? QStringList{QStringLiteral("DELETE ") + r.key} : QStringList{});
        // A deleted record returns to key entry with focus on field 2; a refused or declined one
        // stays open and no focus is requested.
        EXPECT_EQ(fakeCommands.usable(), r.deleted ? "OK Exit" : "Save Cancel Delete");
        EXPECT_EQ(view.focusRequests, r.deleted ? std::vector<int>{2} : std::vector<int>{});
    }
}

TEST_F(Commands, DeleteHooks)
{
    gCaseProgram = QStringLiteral("AR.CASE");
    openCustomer();
    // BeforeDelete answering Error ends Delete before the confirmation question and before any
    // DELETE.
    host.caseLogic = [](const QString &) {
        if (gCaseLabel == QLatin1String("BeforeDelete"))
            gCaseValue = QStringLiteral("Error");
        return EntryHost::CaseReply::Answered;
    };
    cmds.Delete();
    EXPECT_EQ(host.requests, QStringList{"CASE BeforeDelete"});
    EXPECT_TRUE(ui.boxes.empty()) << "stops silently";

    forget();
    host.caseLogic = nullptr;
    // A zero balance and hooks that answer nothing let the delete run through both hooks.
    gScreenRecord = ReplaceValue(gScreenRecord, 5, 0, 0, QStringLiteral("0"));
    cmds.Delete();
    EXPECT_EQ(host.requests, (QStringList{"CASE BeforeDelete", "DELETE 100", "CASE AfterDelete"}));
    // After the delete no field is current and the record is gone from the fake file.
    EXPECT_EQ(gCurrentField, 0);
    EXPECT_FALSE(host.files["CUSTOMERS"].contains("100"));
}

TEST_F(Commands, CancelRestoresTheRecordAndItsHooksMayRefuse)
{
    struct Row
    {
        const char *name;
        // An empty errorAt matches no hook label, so in that row every hook agrees.
        const char *errorAt; // the hook that answers Error
        QStringList hooks;
        bool cancelled;
    };
    const Row rows[] = {
        {"both hooks agree", "", {"BeforeExitWoSave", "ExitWoSave"}, true},
        {"BeforeExitWoSave refuses", "BeforeExitWoSave", {"BeforeExitWoSave"}, false},
        {"ExitWoSave refuses", "ExitWoSave", {"BeforeExitWoSave", "ExitWoSave"}, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        fresh();
        gCaseProgram = QStringLiteral("AR.CASE");
        openCustomer();
        // The original is taken before the change to attribute 4, so the compare below shows the
        // restore undoes it.
        const QString original = gOriginalRecord;
        gScreenRecord = ReplaceValue(gScreenRecord, 4, 0, 0, QStringLiteral("CHANGED"));
        host.caseLogic = [&](const QString &) {
            if (gCaseLabel == QLatin1String(r.errorAt))
                gCaseValue = QStringLiteral("Error");
            return EntryHost::CaseReply::Answered;
        };
        cmds.Cancel();
        EXPECT_EQ(host.labels(), r.hooks);
        EXPECT_TRUE(host.writes.empty());
        EXPECT_EQ(fakeCommands.usable(), r.cancelled ? "OK Exit" : "Save Cancel Delete");
        // When ExitWoSave refuses, the record stays open but the screen record has already been
        // put back, so the restore comes before that hook.
        if (QLatin1String(r.errorAt) == QLatin1String("ExitWoSave")) {
            EXPECT_EQ(Show(gScreenRecord), Show(original)) << "open with the restored screen record";
        }
        if (r.cancelled) {
            EXPECT_EQ(view.focusRequests, std::vector<int>{2});
            // A completed cancel empties the screen record and focuses the key field.
            EXPECT_TRUE(gScreenRecord.isEmpty());
        }
    }
}

TEST_F(Commands, CancelValidatesTheFieldBeingEditedWithoutHooks)
{
    gCaseProgram = QStringLiteral("AR.CASE");
    // Field 5's definition carries BAL, which would name the field's own hook, so the test can
    // show that Cancel validates the field but does not run it.
    gFieldDefs =
        ReplaceValue(gFieldDefs, 5, 0, 0, Def("2004102", {{2, "\\2"}, {4, "MR2"}, {6, "BAL"}, {26, "NY"}}));
    openCustomer();
    gCurrentField = 5;
    view.controls[5].text = QStringLiteral("abc");
    // An invalid edit in the current field stops Cancel before either exit hook.
    cmds.Cancel();
    EXPECT_EQ(ui.boxTexts(), QStringList{"Entry must be numeric!"});
    EXPECT_TRUE(host.labels().isEmpty());
    EXPECT_EQ(fakeCommands.usable(), "Save Cancel Delete");

    forget();
    view.controls[5].text = QStringLiteral("3.00");
    cmds.Cancel();
    EXPECT_EQ(host.labels(), (QStringList{"BeforeExitWoSave", "ExitWoSave"})) << "no ai_BAL";
    EXPECT_EQ(fakeCommands.usable(), "OK Exit");
}

TEST_F(Commands, HelpAsksForTheCurrentFieldsText)
{
    cmds.Help();
    EXPECT_TRUE(host.requests.isEmpty()) << "no current field";
    gCurrentField = 4;
    cmds.Help();
    EXPECT_EQ(host.requests, QStringList{"READHELP NAME AR.CUST"});
    // While gHelpLoaded is non-zero, Help sends no further request.
    gHelpLoaded = 1;
    cmds.Help();
    EXPECT_EQ(host.requests.size(), 1) << "a help text is open already";
}

// Decision: the closing rule refuses while a request runs; closing with a key still locked unlocks
// it; the unload empties only the request state the window owns.
TEST_F(Commands, TheClosingRule)
{
    EXPECT_TRUE(cmds.QueryUnload()) << "key entry";
    EXPECT_TRUE(host.requests.isEmpty());

    openCustomer();
    EXPECT_FALSE(cmds.QueryUnload()) << "a record is open";
    EXPECT_TRUE(host.requests.isEmpty());

    cmds.Cancel();
    forget();
    // the focus never reached the key field: the key is still locked when the window closes
    bool refused = false;
    // Guarded returns true because it ran the lambda; inside it, the running command makes
    // QueryUnload refuse.
    EXPECT_TRUE(cmds.Guarded([&] { refused = !cmds.QueryUnload(); }));
    EXPECT_TRUE(refused) << "a command of the window is running";
    // Outside any command the window may close, and closing releases the lock still held on 100
    // and clears gRecordKey.
    EXPECT_TRUE(cmds.QueryUnload());
    EXPECT_EQ(host.requests, QStringList{"LOCK 100 U"});
    EXPECT_TRUE(gRecordKey.isEmpty());

    // For each of the three states Unloaded clears gEntryScreenOpen, but of them only ReturnAns is
    // emptied from gRequestState.
    for (const char *state : {"ReturnAns", "ReadRecord", "Capture"}) {
        gEntryScreenOpen = true;
        gRequestState = QString::fromLatin1(state);
        EntryRecordCommands::Unloaded();
        EXPECT_FALSE(gEntryScreenOpen);
        EXPECT_EQ(gRequestState, QLatin1String(state) == QLatin1String("ReturnAns") ? "" : state);
    }
}

// While a request waits, the user's commands are dropped: no second request starts.
TEST_F(Commands, CommandsAreHeldOffWhileARequestWaits)
{
    openCustomer();
    int tried = 0;
    // The fake calls duringWait while the WRITE waits for its reply, the moment a user command
    // could slip in.
    host.duringWait = [&] {
        ++tried;
        // Nested Guarded calls return false and drop their command, so neither a second WRITE nor
        // a cancel happens.
        EXPECT_FALSE(cmds.Guarded([&] { cmds.Save(); }));
        EXPECT_FALSE(cmds.Guarded([&] { cmds.Cancel(); }));
    };
    // No case program is set, so the outer Save sends the WRITE alone, waits once and returns to
    // key entry.
    EXPECT_TRUE(cmds.Guarded([&] { cmds.Save(); }));
    EXPECT_EQ(tried, 1);
    EXPECT_EQ(host.requests, QStringList{"WRITE 100"});
    EXPECT_EQ(fakeCommands.usable(), "OK Exit");
}

TEST_F(Commands, DeferredActionsRunInOrderOnceNothingRuns)
{
    QStringList ran;
    // WhenIdle queues the action; nothing runs until the event loop turns.
    cmds.WhenIdle([&] { ran << "first"; });
    // Guarded called while an action is pending still returns true, but its command is queued
    // behind "first" instead of running at once.
    EXPECT_TRUE(cmds.Guarded([&] {
        ran << "command";
        cmds.WhenIdle([&] { ran << "deferred by the command"; });
    })) << "a command waits behind what was deferred before it";
    cmds.WhenIdle([&] { ran << "last"; });
    EXPECT_TRUE(ran.isEmpty());
    // Two passes of the event loop are processed before the order is checked.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, (QStringList{"first", "command", "deferred by the command", "last"}))
        << "what a deferred action causes comes before what waited behind it";
}

// Without a connection nothing explains a failed write, delete or lock: the host's side says why.
TEST(ChannelEntryHostFailures, AreExplainedWhenNoReplyHasBeen)
{
    // ResetGlobals runs before and after, since this plain TEST has no fixture to set up or clear
    // the shared globals.
    ResetGlobals();
    services::ScriptedUi ui;
    // ScopedUi sends message boxes to the scripted UI for this scope, so their texts can be
    // collected.
    services::ScopedUi scoped(&ui);
    ChannelEntryHost host;
    EXPECT_FALSE(host.WriteRecord(QStringLiteral("CUSTOMERS"), QStringLiteral("100"), QStringLiteral("A"),
                                  QStringLiteral("SYCRLOC")));
    EXPECT_FALSE(
        host.DeleteRecord(QStringLiteral("CUSTOMERS"), QStringLiteral("100"), QStringLiteral("SYCRLOC")));
    // A lock request with L fails with the not-opened text, while one with U fails without a box.
    EXPECT_FALSE(host.LockRecord(QStringLiteral("CUSTOMERS"), QStringLiteral("100"), QStringLiteral("L")));
    EXPECT_FALSE(host.LockRecord(QStringLiteral("CUSTOMERS"), QStringLiteral("100"), QStringLiteral("U")));
    EXPECT_EQ(ui.boxTexts(), (QStringList{"The record was not saved. No host session is open.",
                                          "The record was not deleted. No host session is open.",
                                          "The record was not opened. No host session is open."}))
        << "a failed unlock says nothing: the record is being left anyway";
    ResetGlobals();
}

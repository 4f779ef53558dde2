// The field cycle of an entry screen against a scripted host: entering a field stores the one left
// behind once, the before-input hook, defaults, giving the record up in the first key field, Enter,
// the Options pop-up's items and a pick-list answer reaching the field that asked for it.
#include "CommandsFixture.h"

#include <gtest/gtest.h>

using namespace entrytest;
using Command = EntryCommandView::Command;

namespace {

const QString T = QStringLiteral("T");
const QString C = QStringLiteral("C");

class Cycle : public Commands
{
protected:
    void SetUp() override
    {
        Commands::SetUp();
        gCaseProgram = QStringLiteral("AR.CASE");
        // the name runs its after-input hook, the balance its before-input hook
        gFieldDefs = ReplaceValue(gFieldDefs, 4, 0, 0,
                                  Def("2003301", {{2, "\\1"}, {5, "Y"}, {6, "NAME"}, {26, "NY"}}));
        gFieldDefs = ReplaceValue(
            gFieldDefs, 5, 0, 0,
            Def("2004102", {{2, "\\2\\\\\\\\\\Y"}, {4, "MR2"}, {5, "Y"}, {6, "BAL"}, {26, "Y"}}));
    }
};

} // namespace

TEST_F(Cycle, TheFieldLeftBehindIsStoredOnceWhetherLeftByEnterOrByAClick)
{
    openCustomer();
    // by a click: entering field 5 stores field 4
    cycle.GotFocus(4, T);
    view.controls[4].text = QStringLiteral("ACME TOOLS");
    cycle.GotFocus(5, T);
    EXPECT_EQ(host.labels(), (QStringList{"ai_NAME", "bi_BAL"}));
    EXPECT_EQ(Show(ExtractValue(gScreenRecord, 4, 0, 0)), "ACME TOOLS");
    EXPECT_EQ(gCurrentField, 5);
    EXPECT_EQ(gFieldValue, "1250");

    // by Enter: the field is stored by Enter, and the next field's entry does not store it again
    forget();
    cycle.GotFocus(4, T);
    view.controls[4].text = QStringLiteral("ACME LTD");
    cycle.Enter(4, T);
    EXPECT_EQ(view.focusRequests, std::vector<int>{5});
    EXPECT_EQ(gFieldCycle, "KeyDown");
    cycle.GotFocus(5, T);
    EXPECT_EQ(host.labels(), (QStringList{"ai_NAME", "bi_BAL"})) << "one ai_NAME";
    EXPECT_TRUE(gFieldCycle.isEmpty());
    EXPECT_EQ(Show(ExtractValue(gScreenRecord, 4, 0, 0)), "ACME LTD");
}

TEST_F(Cycle, AFieldThatFailsValidationKeepsTheFocus)
{
    openCustomer();
    cycle.GotFocus(5, T);
    view.controls[5].text = QStringLiteral("lots");
    forget();
    cycle.GotFocus(4, T);
    EXPECT_EQ(ui.boxTexts(), QStringList{"Entry must be numeric!"});
    EXPECT_EQ(view.focusRequests, std::vector<int>{5});
    EXPECT_EQ(gCurrentField, 5);
    EXPECT_TRUE(host.labels().isEmpty()) << "field 4 is not entered";

    // Enter in a failing field does not move on either
    forget();
    view.controls[5].text = QStringLiteral("lots");
    cycle.Enter(5, T);
    EXPECT_EQ(view.focusRequests, std::vector<int>{5});
    EXPECT_TRUE(gFieldCycle.isEmpty());
}

TEST_F(Cycle, ABeforeInputReturnSkipsTheField)
{
    openCustomer();
    gCurrentField = 4;
    host.caseLogic = [](const QString &) {
        if (gCaseLabel == QLatin1String("bi_BAL"))
            gCaseLabel = QStringLiteral("RETURN");
        return EntryHost::CaseReply::Answered;
    };
    cycle.GotFocus(5, T);
    EXPECT_EQ(host.exchanges.back().field, "5");
    EXPECT_EQ(view.focusRequests, std::vector<int>{4}) << "after the last field the focus order starts again";
    EXPECT_EQ(gCurrentField, 4);
}

TEST_F(Cycle, DefaultsAreOfferedInDisplayForm)
{
    gFieldDefs = Defs("2]3]4]5", {{2, Def("2001061")},
                                  {3, Def("2002102", {{2, "\\1"}, {4, "MR2"}, {24, "1500"}})},
                                  {4, Def("2003011", {{2, "\\2"}, {21, "A\\I\\H"}, {24, "I"}})},
                                  {5, Def("2004011", {{2, "\\3"}, {21, "A\\I\\H"}, {24, "X"}})}});
    setLists({{2, "T", "K"}, {3, "T", ""}, {4, "C", ""}, {5, "C", ""}});
    view.controls[4].items = view.controls[5].items = QStringList{"A", "I", "H"};
    view.controls[5].text = QStringLiteral("H");
    cycle.GotFocus(3, T);
    EXPECT_EQ(view.controls[3].text, "15.00");
    cycle.GotFocus(4, C);
    EXPECT_EQ(view.controls[4].text, "I");
    cycle.GotFocus(5, C);
    EXPECT_EQ(view.controls[5].text, "H") << "a default that is no choice keeps the selection";

    // a field with a value gets no default
    gScreenRecord = ReplaceValue(gScreenRecord, 3, 0, 0, QStringLiteral("700"));
    view.controls[3].text = QStringLiteral("7.00");
    cycle.GotFocus(3, T);
    EXPECT_EQ(view.controls[3].text, "7.00");
}

TEST_F(Cycle, EnterInTheFirstKeyFieldRunsOkWhenItIsUsable)
{
    typeKey("100");
    fakeCommands.enabled[Command::OK] = false;
    cycle.Enter(2, T);
    EXPECT_TRUE(host.requests.isEmpty());
    EXPECT_TRUE(view.focusRequests.empty());

    fakeCommands.enabled[Command::OK] = true;
    cycle.Enter(2, T);
    EXPECT_EQ(host.requests, (QStringList{"LOCK 100 L", "READ CUSTOMERS 100", "CASE AfterRead"}));
    EXPECT_EQ(fakeCommands.usable(), "Save Cancel Delete");
}

// Decision: a combo-box key field gives the record up whenever a key is locked, also without a
// value; with a value it clears the screen as well.
TEST_F(Cycle, AComboBoxKeyFieldGivesTheRecordUp)
{
    gFieldDefs =
        Defs("2]4", {{2, Def("2001011", {{21, "A\\B"}})}, {4, Def("2003301", {{2, "\\1"}, {5, "Y"}})}});
    setLists({{2, "C", "K"}, {4, "T", ""}});
    view.controls[2].items = QStringList{"A", "B"};
    for (const char *value : {"", "A"}) {
        SCOPED_TRACE(value);
        forget();
        gRecordKey = QStringLiteral("A");
        gScreenRecord = R("^") + QString::fromLatin1(value) + R("^SHOWN");
        view.controls[4].text = QStringLiteral("SHOWN");
        gCurrentField = 0;
        cycle.GotFocus(2, C);
        EXPECT_EQ(host.requests, QStringList{"LOCK A U"});
        EXPECT_TRUE(gRecordKey.isEmpty());
        EXPECT_EQ(view.controls[4].text, *value ? "" : "SHOWN");
    }
}

TEST_F(Cycle, ThePopUpsItems)
{
    struct Row
    {
        const char *name;
        QMap<int, const char *> values;
        int helpLoaded;
        bool help, locate, list;
    };
    const Row rows[] = {
        {"nothing to offer", {}, 0, false, false, false},
        {"a field name offers help", {{6, "NAME"}}, 0, true, false, false},
        {"not while a help text is open", {{6, "NAME"}}, 1, false, false, false},
        {"a locator", {{13, "CUSTLOC"}}, 0, false, true, false},
        {"a list", {{7, "CUSTLIST"}}, 0, false, false, true},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        QMap<int, const char *> values = r.values;
        values.insert(2, "\\1");
        gFieldDefs = ReplaceValue(gFieldDefs, 4, 0, 0, Def("2003301", values));
        gHelpLoaded = r.helpLoaded;
        gCurrentField = 5;
        const EntryFieldCycle::PopupItems items = cycle.OpenPopup(4);
        EXPECT_EQ(items.help, r.help);
        EXPECT_EQ(items.locate, r.locate);
        EXPECT_EQ(items.list, r.list);
        EXPECT_EQ(gCurrentField, 4);
        EXPECT_TRUE(host.requests.isEmpty()) << "the field's cycle does not run";
    }
}

TEST_F(Cycle, ListAndLocatorRequests)
{
    gFieldDefs =
        ReplaceValue(gFieldDefs, 4, 0, 0, Def("2003301", {{2, "\\1"}, {7, "CUSTLIST"}, {13, "CUSTLOC"}}));
    cycle.SYList();
    cycle.SYLocatr();
    EXPECT_TRUE(host.requests.isEmpty()) << "no current field";
    gCurrentField = 5;
    cycle.SYList();
    cycle.SYLocatr();
    EXPECT_TRUE(host.requests.isEmpty()) << "field 5 has neither";
    EXPECT_EQ(cycle.ListField(), 0);
    gCurrentField = 4;
    cycle.SYList();
    EXPECT_EQ(cycle.ListField(), 4);
    cycle.SYLocatr();
    EXPECT_EQ(host.requests, (QStringList{"SYLIST CUSTLIST", "LOCATE CUSTLOC"}));
    EXPECT_EQ(gLocatorId, "CUSTLOC");
    host.locateSends = false;
    cycle.ListAnswer(4, QStringLiteral("X"));
    cycle.SYLocatr();
    EXPECT_EQ(cycle.ListField(), 0) << "a locator left without a word asks for nothing";
}

// Decision: a list answer belongs to the field that asked for it.
TEST_F(Cycle, AListAnswerLandsInTheFieldThatAskedForIt)
{
    gFieldDefs = ReplaceValue(gFieldDefs, 4, 0, 0,
                              Def("2003301", {{2, "\\1"}, {7, "CUSTLIST"}, {6, "NAME"}, {26, "NY"}}));
    openCustomer();
    gCurrentField = 4;
    cycle.SYList();
    // the user went on to the balance before the host's list came
    gCurrentField = 5;
    gRequestState = QStringLiteral("ReturnAns");
    forget();
    cycle.ListAnswer(5, QStringLiteral("BETA CORP"));
    EXPECT_TRUE(gRequestState.isEmpty());
    EXPECT_EQ(view.controls[4].text, "BETA CORP");
    EXPECT_EQ(view.controls[5].text, "12.50") << "the balance is untouched";
    EXPECT_EQ(host.labels(), QStringList{"ai_NAME"}) << "processed as if Enter was pressed";
    EXPECT_EQ(Show(ExtractValue(gScreenRecord, 4, 0, 0)), "BETA CORP");
    EXPECT_EQ(view.focusRequests, std::vector<int>{5});
    EXPECT_EQ(gCurrentField, 4);
    EXPECT_EQ(cycle.ListField(), 0);

    // a list nobody asked for goes to the field the host names; a field that takes no input drops it
    forget();
    cycle.ListAnswer(5, QStringLiteral("300"));
    EXPECT_EQ(view.controls[5].text, "300.00");
    view.controls[5].enabled = false;
    gRequestState = QStringLiteral("ReturnAns");
    cycle.ListAnswer(5, QStringLiteral("400"));
    EXPECT_EQ(view.controls[5].text, "300.00");
    EXPECT_TRUE(gRequestState.isEmpty());
}

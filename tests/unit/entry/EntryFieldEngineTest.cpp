/*
 * Drives the field engine against scripted fakes (view controls, host files, case exchanges,
 * message boxes). It covers validating a typed value, translation look-ups, the case hooks around
 * storing a field, clearing the screen, focus order, per-mode field access and refused characters.
 * Each test sets up state in a fixed order: the field definitions go in through Defs, the field
 * lists through lists, the control text and globals next, and the engine call comes last. The
 * results are read back from the controls, the screen record, the host's exchanges and the boxes
 * shown. Many tests walk a table of rows under SCOPED_TRACE and reset the fakes they check on each
 * pass.
 */
#include "EntryFakes.h"
#include "DynamicArray.h"
#include "EntryFieldEngine.h"
#include "UiServices.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace entrytest;
using Reply = EntryHost::CaseReply;

namespace {

// Adds one helper that installs the global field lists the engine reads alongside gFieldDefs.
class Engine : public EngineTest
{
protected:
    // Installs the field lists for the given controls (number -> kind), in key order.
    void lists(std::initializer_list<std::pair<int, const char *>> fields, const char *roles = nullptr)
    {
        // n collects the field numbers and k their kinds, in the order given. Each control's kind
        // is set as well, so the view and the lists agree.
        QStringList n, k;
        for (auto [field, kind] : fields) {
            n << QString::number(field);
            k << QString::fromLatin1(kind);
            view.controls[field].kind = QString::fromLatin1(kind);
        }
        gFieldNumbers = n.join(gVM);
        gFieldKinds = k.join(gVM);
        // Without roles, joining n.size() empty strings gives one empty role per field, so the
        // role list stays as long as the number list.
        gFieldRoles = roles ? R(roles) : QString(QStringList(n.size()).join(gVM));
        gFieldCount = int(n.size());
    }
};

} // namespace

TEST_F(Engine, ValidateFieldRules)
{
    // The expected text for an empty date uses the same MM/dd/yy form the engine shows, so the row
    // passes on any day it runs.
    const QString today = QDate::currentDate().toString(QStringLiteral("MM/dd/yy"));
    struct Row
    {
        const char *name;
        QString def;
        const char *previous; // gFieldValue (internal form)
        const char *typed;
        bool error;
        QString shown; // the control's text afterwards
        const char *message = "";
    };
    // Each row sets a definition, the previous internal value and the typed text. It then checks
    // the error flag, the text left in the control and the joined box messages. When no message is
    // given, the join of no boxes gives an empty string.
    const Row rows[] = {
        {"blanks become empty", Def("0101101"), "", "   ", false, ""},
        {"numeric empty ok", Def("0101102"), "", "", false, ""},
        {"numeric with sign and point", Def("0101102"), "", "-12.5", false, "-12.5"},
        {"not numeric puts the old value back", Def("0101102"), "7", "12A", true, "7",
         "Entry must be numeric!"},
        {"empty date becomes today", Def("0101083"), "", "", false, today},
        {"invalid date", Def("0101083"), "", "13/45/20", true, "", "Invalid Date!"},
        {"right zero fill", Def("0101061", {{10, "R0"}}), "", "42", false, "000042"},
        {"left fill with its last character", Def("0101041", {{10, "L."}}), "", "AB", false, "AB.."},
        {"one-letter code fills with blanks", Def("0101041", {{10, "L"}}), "", "AB", false, "AB  "},
        {"as long as the field: unchanged", Def("0101041", {{10, "R0"}}), "", "ABCD", false, "ABCD"},
        {"required and empty, even when it was empty", Def("0101041", {{15, "Y"}}), "", "", true, "",
         "Entry is required!"},
        {"previous compared in display form", Def("0101101", {{4, "D2/"}}), "0", "12/31/67", false,
         "12/31/67"},
        {"failure shows the previous value converted", Def("0101102", {{4, "MR2"}}), "1250", "X", true,
         "12.50", "Entry must be numeric!"},
        // What the field's own conversion shows reads back as a number.
        {"amount shown with commas", Def("0101102", {{4, "MD2,"}}), "", "1,250.50", false, "1,250.50"},
        {"amount shown with a dollar", Def("0101102", {{4, "MD2$"}}), "", "$5.00", false, "$5.00"},
        {"commas out of place are no number", Def("0101102", {{4, "MD2,"}}), "", "12,50", true, "",
         "Entry must be numeric!"},
        {"commas without an amount conversion", Def("0101102"), "", "1,250", true, "",
         "Entry must be numeric!"},
        // Text the conversion cannot read stays for the user to mend.
        {"amount conversion cannot read it", Def("0101101", {{4, "MR2"}}), "1250", "abc", true, "abc",
         "Entry must be numeric!"},
        {"date conversion cannot read it", Def("0101081", {{4, "D2/"}}), "", "99/99/99", true, "99/99/99",
         "Invalid Date!"},
        {"other conversions read anything", Def("0101101", {{4, "MCU"}}), "", "abc", false, "abc"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        gFieldDefs = Defs("2", {{2, r.def}});
        lists({{2, "T"}});
        view.controls[2].text = QString::fromLatin1(r.typed);
        // Focus requests and boxes build up across rows, so they are cleared before each call and
        // the checks see this row only.
        view.focusRequests.clear();
        ui.boxes.clear();
        // The previous value is put back on failure, in display form. For example, MR2 turns
        // "1250" into "12.50".
        gFieldValue = QString::fromLatin1(r.previous);
        engine.ValidateField(2, QString());
        EXPECT_EQ(gFieldError, r.error);
        EXPECT_EQ(view.controls[2].text, r.shown);
        EXPECT_EQ(ui.boxTexts().join(QLatin1Char('|')).toStdString(), r.message);
        // A failure asks for focus on the same field exactly once, and a success asks for no focus
        // at all.
        EXPECT_EQ(view.focusRequests, r.error ? std::vector<int>{2} : std::vector<int>{});
    }
    ASSERT_TRUE(gFieldDefs.size() > 0);
}

// The first call fails the numeric rule. The second passes it, since empty is numeric, but then
// hits the required rule, so the two boxes differ in title.
TEST_F(Engine, ValidateFieldMessagesTitles)
{
    gFieldDefs = Defs("2", {{2, Def("0101102", {{15, "Y"}})}});
    lists({{2, "T"}});
    view.controls[2].text = QStringLiteral("x");
    engine.ValidateField(2, QStringLiteral("T"));
    view.controls[2].text.clear();
    engine.ValidateField(2, QStringLiteral("T"));
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[0].title, "Invalid Entry");
    EXPECT_EQ(ui.boxes[0].icon, services::MsgIcon::Warning);
    EXPECT_EQ(ui.boxes[1].title, "Required Field");
}

// A failing combo box does not keep the bad text; it selects the previous value "2", which is one
// of its items.
TEST_F(Engine, ComboFailureSelectsThePreviousValue)
{
    gFieldDefs = Defs("2", {{2, Def("0101022", {{21, "1\\2\\X"}})}});
    lists({{2, "C"}});
    view.controls[2].items = {"1", "2", "X"};
    view.controls[2].text = QStringLiteral("X");
    gFieldValue = QStringLiteral("2");
    engine.ValidateField(2, QString());
    EXPECT_TRUE(gFieldError);
    EXPECT_EQ(view.controls[2].text, "2");
}

// Field 2 looks up its value in TERMFILE and shows the result in field 3, its attribute 18 target.
// The DICTIONARY item named by attribute 6 holds "T-" and "-X" in later attributes, and these wrap
// the value into the key "T-NET30-X". From the record read, the text after the first ^ lands in
// field 3, matching attribute 17 = "2".
TEST_F(Engine, TranslationCheckAndDisplay)
{
    gFieldDefs = Defs("2]3", {{2, Def("0101051", {{6, "TERMS"}, {16, "TERMFILE"}, {17, "2"}, {18, "3"}})},
                              {3, Def("0701201")}});
    lists({{2, "T"}, {3, "T"}});
    host.files["DICTIONARY"]["TERMS"] = R("^^^^^^^^^^^^^T-^-X");
    host.files["TERMFILE"]["T-NET30-X"] = R("NET30^Net 30 days");
    host.files["PARM"]["PROMPTS"] = R("^^^^^a]b]Not on file");

    view.controls[2].text = QStringLiteral("NET30");
    engine.ValidateField(2, QString());
    EXPECT_FALSE(gFieldError);
    EXPECT_EQ(view.controls[3].text, "Net 30 days");
    EXPECT_EQ(host.reads.last(), "TERMFILE T-NET30-X");

    // not on file: the message, the old value back; showing the value shows the PARM text
    view.controls[2].text = QStringLiteral("COD");
    // With NET30 as the previous value, the failed look-up of COD puts NET30 back into the
    // control.
    gFieldValue = QStringLiteral("NET30");
    engine.ValidateField(2, QString());
    EXPECT_TRUE(gFieldError);
    EXPECT_EQ(ui.boxTexts(), QStringList{"Item COD not on file!"});
    EXPECT_EQ(view.controls[2].text, "NET30");
    // Showing a value that is not on file puts the PARM PROMPTS text into the target field instead
    // of leaving it unchanged.
    engine.ShowFieldValue(QStringLiteral("COD"), 2);
    EXPECT_EQ(view.controls[3].text, "Not on file");

    // an unchanged value skips the look-up
    host.reads.clear();
    view.controls[2].text = QStringLiteral("NET30");
    // The typed text equals gFieldValue, so the engine treats it as unchanged and reads nothing.
    gFieldValue = QStringLiteral("NET30");
    engine.ValidateField(2, QString());
    EXPECT_TRUE(host.reads.isEmpty());

    // no DICTIONARY item: the key is the value alone
    host.files["DICTIONARY"].clear();
    // With DICTIONARY emptied there is no prefix or suffix, so the key read is "COD" itself.
    host.files["TERMFILE"]["COD"] = R("COD^Cash");
    engine.ShowFieldValue(QStringLiteral("COD"), 2);
    EXPECT_EQ(view.controls[3].text, "Cash");
}

TEST_F(Engine, TranslationChainThatComesBackStops)
{
    // 2 translates into 3, 3 translates into 2: each field is shown once
    gFieldDefs = Defs("2]3", {{2, Def("0101051", {{16, "F"}, {17, "1"}, {18, "3"}})},
                              {3, Def("0701051", {{16, "F"}, {17, "1"}, {18, "2"}})}});
    lists({{2, "T"}, {3, "T"}});
    // Showing "A" in field 2 reads F "A" and puts "B" in field 3. Field 3 then reads F "B" and
    // would put "A2" back into field 2, but field 2 was already shown, so it keeps "A".
    host.files["F"]["A"] = QStringLiteral("B");
    host.files["F"]["B"] = QStringLiteral("A2");
    engine.ShowFieldValue(QStringLiteral("A"), 2);
    EXPECT_EQ(view.controls[2].text, "A");
    EXPECT_EQ(view.controls[3].text, "B");
    // The bound on reads shows the loop between the two fields ends instead of reading forever.
    EXPECT_LE(host.reads.size(), 6);
}

TEST_F(Engine, ProcessFieldEntryHooks)
{
    struct Row
    {
        const char *name;
        std::function<Reply(const QString &)> answer;
        const char *stored;   // attribute 2 of gScreenRecord afterwards
        bool error;
        int focus;            // focus requests for field 2
        QStringList labels;
    };
    // Builds a case reply that rewrites label and value only on ai_ exchanges, so the as_ exchange
    // that follows passes through untouched.
    const auto reply = [](const char *label, const char *value, Reply r = Reply::Answered) {
        return [=](const QString &) {
            if (gCaseLabel.startsWith(QLatin1String("ai_"))) {
                gCaseLabel = QString::fromLatin1(label);
                gCaseValue = QString::fromLatin1(value);
            }
            return r;
        };
    };
    // With field name CODE and flags NYY, a normal entry produces ai_CODE and then as_CODE. A row
    // whose labels stop at ai_CODE shows that the after-input answer stopped the store.
    const Row rows[] = {
        {"plain answer stores the value", reply("ai_CODE", "ab"), "ab", false, 0, {"ai_CODE", "as_CODE"}},
        {"RETURN stores nothing", reply("RETURN", ""), "old", false, 0, {"ai_CODE"}},
        {"Error refocuses, nothing stored", reply("", "Error"), "old", true, 1, {"ai_CODE"}},
        {"CHGKEY stores the result", reply("CHGKEY", "ABC"), "ABC", false, 0, {"ai_CODE", "as_CODE"}},
        {"refused for its length counts as Error", reply("", "", Reply::TooLong), "old", true, 1, {"ai_CODE"}},
        {"error after store only refocuses",
         [](const QString &) {
             // Reports Error only from the after-store hook. By then the value is already stored,
             // so the field is refocused but gFieldError stays false.
             if (gCaseLabel.startsWith(QLatin1String("as_")))
                 gCaseValue = QStringLiteral("Error");
             return Reply::Answered;
         },
         "ab", false, 1, {"ai_CODE", "as_CODE"}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        gCaseProgram = QStringLiteral("AR.CASE");
        gFieldDefs = Defs("2", {{2, Def("0101051", {{6, "CODE"}, {26, "NYY"}})}});
        lists({{2, "T"}});
        gScreenRecord = R("^old");
        gFieldValue = QStringLiteral("old");
        gCurrentField = 0;
        view.controls[2].text = QStringLiteral("ab");
        view.focusRequests.clear();
        host.exchanges.clear();
        host.caseLogic = r.answer;
        engine.ProcessFieldEntry(2, QStringLiteral("T"));
        EXPECT_EQ(ExtractValue(gScreenRecord, 2, 0, 0).toStdString(), r.stored);
        EXPECT_EQ(gFieldError, r.error);
        EXPECT_EQ(int(view.focusRequests.size()), r.focus);
        EXPECT_EQ(gCurrentField, r.focus ? 2 : 0);
        EXPECT_EQ(host.labels(), r.labels);
        EXPECT_TRUE(gFieldCycle.isEmpty());
        if (!host.exchanges.empty()) {
            // The first exchange carries the typed text "ab" as its value, before any hook
            // rewrites it.
            EXPECT_EQ(host.exchanges[0].value, "ab");
        }
    }
}

TEST_F(Engine, HooksRunOnlyWhenAllowed)
{
    struct Row
    {
        const char *name, *program, *flags, *fieldName, *cycle;
        int exchanges;
    };
    // Each row turns off one condition for the hooks: the program, the field name, the flags (off
    // when not an upper-case Y), or a gFieldCycle of NoCase. Only the first row keeps them all.
    const Row rows[] = {
        {"all set", "P", "YYYY", "CODE", "", 2},
        {"no case program", "", "YYYY", "CODE", "", 0},
        {"no field name", "P", "YYYY", "", "", 0},
        {"flags off", "P", "YNNY", "CODE", "", 0},
        {"lower-case y is off", "P", "yyyy", "CODE", "", 0},
        {"NoCase", "P", "YYYY", "CODE", "NoCase", 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        gCaseProgram = QString::fromLatin1(r.program);
        gFieldDefs = Defs("2", {{2, Def("0101051", {{6, r.fieldName}, {26, r.flags}})}});
        lists({{2, "T"}});
        gFieldCycle = QString::fromLatin1(r.cycle);
        view.controls[2].text = QStringLiteral("v");
        host.exchanges.clear();
        engine.ProcessFieldEntry(2, QString());
        EXPECT_EQ(int(host.exchanges.size()), r.exchanges);
        // Whether or not the hooks run, the typed value is stored in attribute 2.
        EXPECT_EQ(ExtractValue(gScreenRecord, 2, 0, 0), "v");
    }
}

// MR2 reads "12.5" as the internal "1250". The control is then rewritten in display form as
// "12.50", and gFieldValue keeps the internal form.
TEST_F(Engine, ProcessFieldEntryConvertsToInternalForm)
{
    gFieldDefs = Defs("2", {{2, Def("0101101", {{4, "MR2"}})}});
    lists({{2, "T"}});
    view.controls[2].text = QStringLiteral("12.5");
    engine.ProcessFieldEntry(2, QString());
    EXPECT_EQ(ExtractValue(gScreenRecord, 2, 0, 0), "1250");
    EXPECT_EQ(view.controls[2].text, "12.50");
    EXPECT_EQ(gFieldValue, "1250");
}

TEST_F(Engine, ClearScreen)
{
    struct Row
    {
        int field;
        QString def;
        bool cleared;
    };
    const Row rows[] = {
        {2, Def("0101051", {{2, "\\3"}, {5, "Y"}}), true},
        {3, Def("0101051", {{2, "\\3"}}), false},                 // no clear mark
        {4, Def("0199051", {{2, "\\3"}, {5, "Y"}}), false},       // row 99
        {5, Def("0101051", {{2, "\\3\\\\\\\\5"}, {5, "Y"}}), false}, // kind 5
        {6, Def("0101051", {{5, "Y"}}), false},                   // empty map below 7
        {7, Def("0101051", {{5, "Y"}}), true},                    // empty map from 7 on
        {8, Def("0101051", {{2, "\\0"}, {5, "Y"}}), false},       // "0"
        {9, Def("0101051", {{2, "\\X"}, {5, "Y"}}), false},       // not mapped
    };
    // The definitions are keyed by field, with an empty order list, so every row's field is
    // defined at once before a single ClearScreen call.
    QMap<int, QString> defs;
    for (const Row &r : rows)
        defs[r.field] = r.def;
    gFieldDefs = Defs("", defs);
    lists({{2, "T"}, {3, "T"}, {4, "T"}, {5, "T"}, {6, "T"}, {7, "T"}, {8, "T"}, {9, "T"}});
    for (const Row &r : rows)
        view.controls[r.field].text = QStringLiteral("x");
    gScreenRecord = QStringLiteral("s");
    gOriginalRecord = QStringLiteral("o");
    engine.ClearScreen();
    for (const Row &r : rows)
        EXPECT_EQ(view.controls[r.field].text.isEmpty(), r.cleared) << r.field;
    // ClearScreen empties both the screen record and the original record, not only the controls.
    EXPECT_TRUE(gScreenRecord.isEmpty());
    EXPECT_TRUE(gOriginalRecord.isEmpty());
}

TEST_F(Engine, FocusNextField)
{
    struct Row
    {
        const char *name;
        int from;
        std::vector<int> disabled;
        std::vector<int> focus;
    };
    const Row rows[] = {
        {"next in the order", 3, {}, {5}},
        {"skips disabled", 3, {5}, {4}},
        {"last goes to the first", 2, {}, {3}},
        {"not in the order starts at the top", 9, {}, {3}},
        {"only disabled after it: stays", 5, {4, 2}, {}},
        {"combo box qualifies", 5, {}, {4}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // The order list is 3, 5, x, 4, 2. The entry "x" is no field number and is passed over, so
        // from 5 the next field is 4.
        gFieldDefs = Defs("3]5]x]4]2", {});
        view.controls.clear();
        lists({{2, "T"}, {3, "T"}, {4, "C"}, {5, "T"}});
        for (int d : r.disabled)
            view.controls[d].enabled = false;
        view.focusRequests.clear();
        // Going from 5 with 4 and 2 disabled gives no request, although 3 comes earlier in the
        // order. Only the last field, 2, wraps round to the first.
        engine.FocusNextField(r.from);
        EXPECT_EQ(view.focusRequests, r.focus);
    }
    gFieldDefs.clear();
    view.focusRequests.clear();
    // With no definitions there is no order to follow, and no focus is requested.
    engine.FocusNextField(2);
    EXPECT_TRUE(view.focusRequests.empty());
}

TEST_F(Engine, ValidateAllFieldsHooksOnlyTheFocusedFieldAndStopsAtTheFirstFailure)
{
    gCaseProgram = QStringLiteral("P");
    gFieldDefs = Defs("2]3]4]5", {{2, Def("0101051")},
                                  {3, Def("0201051", {{6, "A"}, {26, "NY"}, {2, "\\1"}})},
                                  {4, Def("0301051", {{6, "B"}, {26, "NY"}, {2, "\\2"}})},
                                  {5, Def("0401052", {{2, "\\3"}})}});
    lists({{2, "T"}, {3, "T"}, {4, "T"}, {5, "T"}}, "K]]]");
    view.controls[2].enabled = false;
    view.controls[3].text = QStringLiteral("a");
    view.controls[4].text = QStringLiteral("b");
    view.controls[5].text = QStringLiteral("NaN");
    gScreenRecord = R("^^a^old");
    gCurrentField = 4;
    gFieldValue = QStringLiteral("old");
    // A true result means a field failed. Field 3 is validated without hooks because it is not the
    // focused field. Field 4, the focused field, runs ai_B and stores "b". Field 5 then fails the
    // numeric rule, takes the focus and stops the pass.
    EXPECT_TRUE(engine.ValidateAllFields());
    EXPECT_EQ(host.labels(), QStringList{"ai_B"}); // field 3 ran without hooks
    EXPECT_EQ(ExtractValue(gScreenRecord, 4, 0, 0), "b");
    EXPECT_EQ(view.focusRequests, std::vector<int>{5});
    EXPECT_EQ(ui.boxTexts(), QStringList{"Entry must be numeric!"});

    ui.boxes.clear();
    view.controls[5].text = QStringLiteral("7");
    // Once "7" passes, every field is valid, the result is false and field 5's value is stored.
    EXPECT_FALSE(engine.ValidateAllFields());
    EXPECT_EQ(ExtractValue(gScreenRecord, 5, 0, 0), "7");
}

TEST_F(Engine, SetEntryFieldAccess)
{
    gFieldDefs = Defs("", {{2, Def("0101051", {{2, "\\\\\\\\\\2"}})},
                           {3, Def("0201051", {{2, "\\1\\\\\\\\2"}})},
                           {4, Def("0301051", {{2, "\\2\\\\\\\\3"}})},
                           {5, Def("0401051", {{2, "\\3\\\\\\\\2"}, {21, "A\\B"}})},
                           {6, Def("0501051", {{2, "\\4"}})}});
    struct Row
    {
        const char *mode;
        std::vector<int> disabled;
    };
    // Only the upper-case modes disable anything. MAINT disables fields 3 and 5, and ENTRY
    // disables field 4. Key field 2 and field 6 stay enabled in every mode.
    const Row rows[] = {{"MAINT", {3, 5}}, {"ENTRY", {4}}, {"maint", {}}, {"", {}}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.mode);
        view.controls.clear();
        lists({{2, "T"}, {3, "T"}, {4, "T"}, {5, "C"}, {6, "T"}}, "K]]]]");
        engine.SetEntryFieldAccess(QString::fromLatin1(r.mode));
        std::vector<int> disabled;
        // view.controls is walked in key order, so the disabled list comes out ascending and can
        // be compared directly.
        for (auto it = view.controls.begin(); it != view.controls.end(); ++it)
            if (!it->enabled)
                disabled.push_back(it.key());
        EXPECT_EQ(disabled, r.disabled);
    }
}

TEST_F(Engine, RefusedCharacters)
{
    gMagic = QString(QChar(127));
    gFieldDefs = Defs("", {{2, Def("0101051", {{2, "\\3\\\\\\\\\\\\-"}})}});
    // Accented letters, blanks and digits pass. The "-" listed in field 2's attribute 2 is
    // refused, and field 3, with no definition here, refuses nothing.
    EXPECT_EQ(engine.RefusedCharacters(2, QStringLiteral("Café 12.5")), "");
    EXPECT_EQ(engine.RefusedCharacters(2, QStringLiteral("A-B")), "-");
    // Each of these characters is refused on its own, and the result lists them in the order they
    // were typed.
    EXPECT_EQ(engine.RefusedCharacters(2, QString(QChar(254)) + QChar(127) + QChar(0x20AC) + QChar(13)),
              QString(QChar(254)) + QChar(127) + QChar(0x20AC) + QChar(13));
    EXPECT_EQ(engine.RefusedCharacters(3, QStringLiteral("A-B")), "");
    // Value marks separate the values of a field that holds them (every value, or a whole
    // attribute), and of no other.
    gFieldDefs = Defs("", {{2, Def("0101051", {{2, "\\3\\*"}})},
                           {3, Def("0101051", {{2, "\\3"}})},
                           {4, Def("0101051", {{2, "\\3\\2"}})},
                           {5, Def("0101051", {{2, "\\0"}})}});
    // vm is character 253, used as the value mark in the rows below.
    const QString vm(QChar(253));
    EXPECT_EQ(engine.RefusedCharacters(2, "A" + vm + "B"), "");
    EXPECT_EQ(engine.RefusedCharacters(3, "A" + vm + "B"), "");
    EXPECT_EQ(engine.RefusedCharacters(4, "A" + vm + "B"), vm);
    EXPECT_EQ(engine.RefusedCharacters(5, "A" + vm + "B"), vm) << "a key holds no marks";
    // Even the field that accepts value marks refuses characters 252 and 254.
    EXPECT_EQ(engine.RefusedCharacters(2, QString(QChar(252)) + QChar(254)),
              QString(QChar(252)) + QChar(254));
}

/*
 * Table-driven tests pin down how FieldDef reads one field definition: a position code in value 1
 * gives column, row, length and type, a file map of sub-values in value 2 gives attribute, value
 * number, start, access code, balance flag and piece delimiter, and later values are read by
 * position. Each test builds definition text with Def or R, constructs a FieldDef and compares its
 * accessors row by row under SCOPED_TRACE, so a failure names its row. Further tests cover the
 * free functions that read a whole record of definitions, the global field lists and the host
 * number parsers. The global lists are shared state, so that test resets them before and after.
 */
#include "FieldDef.h"
#include "MenuGlobals.h"
#include "RecordNotation.h"

#include <gtest/gtest.h>

namespace {

// A definition with value 1 = position and the given values after it (value n at index n - 2).
QString Def(const char *position, std::initializer_list<const char *> rest = {})
{
    // Value 1 is taken raw without R, so a position code is never turned into marks; only the
    // values after it pass through R.
    QString d = QString::fromLatin1(position);
    // Each further value gets a leading value mark. An empty list gives a one-value definition,
    // and Def("") gives empty text.
    for (const char *v : rest)
        d += QChar(253) + R(v);
    return d;
}

} // namespace

// The position code is read as two-digit column, two-digit row and two-digit length, then a type
// digit. For example, "0510201" gives column 5, row 10, length 20 and type 1 = Text. Type 2 is
// Numeric, 3 is Date, and a missing or letter type falls back to Text.
TEST(FieldDef, PositionCode)
{
    struct Row
    {
        const char *name;
        QString def;
        // These are optional, so the rows for an unreadable or empty code can expect no value at
        // all.
        std::optional<int> column, row, length, display, mapLength;
        FieldDef::DataType type;
        bool neverShown, skipped, unlimited;
    };
    using T = FieldDef::DataType;
    // Appends 21 value marks, which leaves values 2..21 empty and puts v22 in value 22.
    const auto withV22 = [](const char *pos, const char *v22) {
        QString d = QString::fromLatin1(pos);
        for (int i = 2; i <= 22; ++i)
            d += QChar(253) + (i == 22 ? QString::fromLatin1(v22) : QString());
        return d;
    };
    // Length 99 makes a field unlimited, with map length 999. Its display length comes from value
    // 22 when that is a number (40), and otherwise stays 99, as with the letter O in "4O". Column
    // 99 means never shown, and row 99 means skipped by the screen.
    const Row rows[] = {
        {"text field", Def("0510201"), 5, 10, 20, 20, 20, T::Text, false, false, false},
        {"no type is text", Def("051020"), 5, 10, 20, 20, 20, T::Text, false, false, false},
        {"letter type is text", Def("051020X"), 5, 10, 20, 20, 20, T::Text, false, false, false},
        {"numeric", Def("0101082"), 1, 1, 8, 8, 8, T::Numeric, false, false, false},
        {"unlimited date, value 22 empty", Def("0510993"), 5, 10, 99, 99, 999, T::Date, false, false, true},
        {"unlimited, value 22 = 40", withV22("0510993", "40"), 5, 10, 99, 40, 999, T::Date, false, false, true},
        {"unlimited, value 22 not a number", withV22("0510991", "4O"), 5, 10, 99, 99, 999, T::Text, false, false, true},
        {"never shown", Def("9901051"), 99, 1, 5, 5, 5, T::Text, true, false, false},
        {"skipped by the screen", Def("0199051"), 1, 99, 5, 5, 5, T::Text, false, true, false},
        {"not numeric", Def("A1B2C31"), std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, T::Text, false, false, false},
        {"empty", Def(""), std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, T::Text, false, false, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const FieldDef d(r.def);
        EXPECT_EQ(d.Column(), r.column);
        EXPECT_EQ(d.Row(), r.row);
        EXPECT_EQ(d.Length(), r.length);
        EXPECT_EQ(d.DisplayLength(), r.display);
        EXPECT_EQ(d.MapLength(), r.mapLength);
        EXPECT_EQ(d.Type(), r.type);
        EXPECT_EQ(d.NeverShown(), r.neverShown);
        EXPECT_EQ(d.SkippedByScreen(), r.skipped);
        EXPECT_EQ(d.Unlimited(), r.unlimited);
    }
}

// The file map is value 2 of a definition, its entries separated by sub-value marks.
TEST(FieldDef, FileMap)
{
    struct Row
    {
        const char *name;
        const char *map;
        int attribute;
        bool mapped, endsKeys;
        std::optional<int> valueNumber;
        bool allValues;
        std::optional<int> start;
        const char *access;
        bool balance;
        const char *delimiter;
    };
    // The map starts with a sub-value mark, so entry 1 is the attribute, 2 the value number ("*"
    // for all values), 4 the start, 5 the access code, 6 the balance flag and 7 the piece
    // delimiter. With no entries the defaults are value 0, start 1, access "1" and no delimiter.
    // Attributes 1..999 are mapped, while any other nonzero number (1000, -3) only ends the key
    // fields.
    const Row rows[] = {
        {"empty map", "", 0, false, false, 0, false, 1, "1", false, ""},
        {"attribute 0", "\\0", 0, false, false, 0, false, 1, "1", false, ""},
        {"attribute 12", "\\12", 12, true, true, 0, false, 1, "1", false, ""},
        {"attribute 999", "\\999", 999, true, true, 0, false, 1, "1", false, ""},
        {"attribute 1000 ends the keys but is not stored", "\\1000", 1000, false, true, 0, false, 1, "1", false, ""},
        {"negative attribute", "\\-3", -3, false, true, 0, false, 1, "1", false, ""},
        {"attribute not a number", "\\X", 0, false, false, 0, false, 1, "1", false, ""},
        {"value 2, start 4", "\\3\\2\\\\4", 3, true, true, 2, false, 4, "1", false, ""},
        {"every value", "\\3\\*", 3, true, true, std::nullopt, true, 1, "1", false, ""},
        {"start not a number", "\\3\\\\\\x", 3, true, true, 0, false, std::nullopt, "1", false, ""},
        {"display only, balance, delimiter", "\\7\\\\\\2\\4\\Y\\-", 7, true, true, 0, false, 2, "4", true, "-"},
        {"access code 5", "\\7\\\\\\\\5", 7, true, true, 0, false, 1, "5", false, ""},
        {"balance needs Y exactly", "\\7\\\\\\\\\\y", 7, true, true, 0, false, 1, "1", false, ""},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // All rows share one position code, so only the map in value 2 varies.
        const FieldDef d(Def("0101051", {r.map}));
        EXPECT_EQ(d.Attribute(), r.attribute);
        EXPECT_EQ(d.IsMapped(), r.mapped);
        EXPECT_EQ(d.EndsKeyFields(), r.endsKeys);
        EXPECT_EQ(d.ValueNumber(), r.valueNumber);
        EXPECT_EQ(d.AllValues(), r.allValues);
        EXPECT_EQ(d.Start(), r.start);
        EXPECT_EQ(d.AccessCode().toStdString(), r.access);
        EXPECT_EQ(d.IsBalance(), r.balance);
        EXPECT_EQ(d.PieceDelimiter().toStdString(), r.delimiter);
    }
}

TEST(FieldDef, ValuesByPosition)
{
    // values 1..26 named by their own number, so each accessor shows which value it reads
    QString text = QStringLiteral("0101051");
    // Values 2..26 each hold "v" plus their own number.
    for (int n = 2; n <= 26; ++n)
        text += QChar(253) + QStringLiteral("v%1").arg(n);
    const FieldDef d(text);
    EXPECT_EQ(d.ToolTip(), "v3");
    EXPECT_EQ(d.Conversion(), "v4");
    EXPECT_EQ(d.ClearMark(), "v5");
    EXPECT_EQ(d.FieldName(), "v6");
    EXPECT_EQ(d.ListName(), "v7");
    EXPECT_EQ(d.Justification(), "v10");
    EXPECT_EQ(d.LocatorName(), "v13");
    EXPECT_EQ(d.TranslateFile(), "v16");
    EXPECT_EQ(d.DefaultValue(), "v24");
    // Index 0 and any index past the last value read as empty text rather than failing.
    EXPECT_EQ(d.Value(0), "");
    EXPECT_EQ(d.Value(27), "");

    const FieldDef numbers(Def("0101051", {"", "", "", "", "", "", "", "", "", "", "", "", "", "Y", "FILE", "2", "9", "", "", "A\\B\\", "", "", "", "", "YNNY"}));
    EXPECT_TRUE(numbers.Required());
    EXPECT_EQ(numbers.TranslateAttribute(), 2);
    EXPECT_EQ(numbers.TranslateField(), 9);
    EXPECT_TRUE(numbers.HasChoices());
    EXPECT_EQ(numbers.Choices(), (QStringList{"A", "B", ""}));
    EXPECT_TRUE(numbers.HookFlag(FieldDef::Hook::BeforeInput));
    EXPECT_FALSE(numbers.HookFlag(FieldDef::Hook::AfterInput));
    EXPECT_FALSE(numbers.HookFlag(FieldDef::Hook::AfterStore));
    EXPECT_TRUE(numbers.HookFlag(FieldDef::Hook::BeforeOutput));
    // Without a value 26 the hook flag tested here reads false.
    EXPECT_FALSE(FieldDef(Def("0101051")).HookFlag(FieldDef::Hook::BeforeOutput));
}

// Value 10 holds the justification code. An upper-case R or L picks the side and an optional
// second character is the fill. Text already as long as the length, or longer, or empty, comes
// back unchanged, as does text under an unknown or lower-case code.
TEST(FieldDef, Justify)
{
    struct Row
    {
        const char *code;
        const char *text;
        int length;
        const char *expected;
    };
    const Row rows[] = {
        {"R0", "42", 6, "000042"},
        {"L ", "AB", 4, "AB  "},
        {"L.", "AB", 4, "AB.."},
        // a one-letter code fills with blanks, never with its own letter
        {"R", "42", 6, "    42"},
        {"L", "AB", 4, "AB  "},
        {"R0", "123456", 6, "123456"},
        {"R0", "1234567", 6, "1234567"},
        {"R0", "", 6, ""},
        {"", "42", 6, "42"},
        {"X0", "42", 6, "42"},
        {"r0", "42", 6, "42"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.code);
        // Ten values, so index 9 is value 10. Justify takes its length from its argument, not from
        // the code's length 06, as the 4-wide L rows show.
        QStringList values(10);
        values[0] = QStringLiteral("0101061");
        values[9] = QString::fromLatin1(r.code);
        const FieldDef d(values.join(QChar(253)));
        EXPECT_EQ(d.Justify(QString::fromLatin1(r.text), r.length).toStdString(), r.expected);
    }
}

TEST(FieldDef, DefinitionsOfARecord)
{
    QString defs = R("2]3]4");
    // Attributes 2..81 each hold their own number, so the text that Of returns names the attribute
    // it read.
    for (int i = 2; i <= 81; ++i)
        defs += QChar(254) + QStringLiteral("%1").arg(i);
    EXPECT_EQ(FieldDef::Of(defs, 2).Text(), "2");
    EXPECT_EQ(FieldDef::Of(defs, 80).Text(), "80");
    EXPECT_TRUE(FieldDef::Of(defs, 1).IsEmpty()) << "attribute 1 is the focus order";
    EXPECT_TRUE(FieldDef::Of(defs, 81).IsEmpty()) << "attribute 81 is never read";
}

// KeyFieldNumbers starts at attribute 2 and collects each definition whose map attribute is empty,
// 0 or not a number. It stops at the first one with any other number. Definitions without control
// (empty position, or access code 5) are passed over even when their attribute would end the keys.
TEST(FieldDef, KeyFields)
{
    struct Row
    {
        const char *name;
        const char *defs; // attribute 1 (focus order) first
        QList<int> keys;
    };
    const Row rows[] = {
        {"empty and 0 are key parts, 12 ends them", "^0101051^0201051]\\0^0301051]\\12^0401051", {2, 3}},
        {"no definition without control counts", "^0101051^^0301051]\\\\\\\\\\5^0401051]\\\\^0501051]\\1", {2, 5}},
        {"an empty position does not end the keys", "^0101051^]\\12^0401051]\\3", {2}},
        {"first field already stored", "^0101051]\\1^0201051", {}},
        {"non-number attribute is a key part", "^0101051]\\X^0201051]\\5", {2}},
        {"no definitions", "", {}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(KeyFieldNumbers(R(r.defs)), r.keys);
    }
}

// HasControl needs a position code and an access code other than 5. An empty map (access 1) and
// access 4 both give control.
TEST(FieldDef, AccessCodeAndControl)
{
    struct Row
    {
        const char *map;
        const char *position;
        bool control;
    };
    const Row rows[] = {
        {"\\1\\\\\\4", "0101051", true},
        {"\\1\\\\\\\\5", "0101051", false},
        {"\\1", "", false},
        {"", "0101051", true},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.map);
        EXPECT_EQ(FieldDef(Def(r.position, {r.map})).HasControl(), r.control);
    }
}

TEST(FieldDef, FieldLists)
{
    // The field lists are globals, so they start from a reset and are reset again at the end to
    // keep these values out of later tests.
    ResetGlobals();
    InitDelimiters();
    // Numbers, kinds and roles are parallel value-mark lists, where entry n of each describes the
    // same field.
    gFieldNumbers = R("2]9]12]14");
    gFieldKinds = R("T]T]C]");
    gFieldRoles = R("K]D]]");
    gFieldCount = 4;
    struct Row
    {
        int field, entry;
        const char *kind, *role;
    };
    // FieldEntry gives the 1-based position of a field number, or 0 when it is absent. An absent
    // field or an empty kind (field 14) reads as kind T with an empty role.
    const Row rows[] = {
        {2, 1, "T", "K"}, {9, 2, "T", "D"}, {12, 3, "C", ""}, {14, 4, "T", ""},
        {1, 0, "T", ""},  {3, 0, "T", ""},  {20, 0, "T", ""},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.field);
        EXPECT_EQ(FieldEntry(r.field), r.entry);
        EXPECT_EQ(FieldKind(r.field).toStdString(), r.kind);
        EXPECT_EQ(FieldRole(r.field).toStdString(), r.role);
    }
    EXPECT_EQ(FieldNumberAt(3), 12);
    // Index 5 lies past gFieldCount = 4 and gives 0.
    EXPECT_EQ(FieldNumberAt(5), 0);
    ResetGlobals();
}

// HostNumber takes optional surrounding blanks, an optional sign, digits and at most one point
// with digits on at least one side. Exponents, letters, currency signs and inner blanks all give
// nullopt.
TEST(FieldDef, HostNumbers)
{
    struct Row
    {
        const char *text;
        std::optional<double> value;
    };
    const Row rows[] = {{"12", 12}, {" 12 ", 12}, {"-3", -3}, {"+4.5", 4.5}, {".5", 0.5}, {"5.", 5},
                        {"", std::nullopt}, {"-", std::nullopt}, {".", std::nullopt}, {"1E3", std::nullopt},
                        {"12A", std::nullopt}, {"1.2.3", std::nullopt}, {"$5", std::nullopt}, {"1 2", std::nullopt}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(HostNumber(QString::fromLatin1(r.text)), r.value);
    }
    // HostInteger rounds halves to the even integer (2.5 → 2, 3.5 → 4, -2.5 → -2) and refuses
    // anything above 32767, the signed 16-bit limit.
    EXPECT_EQ(HostInteger("2.5"), 2);
    EXPECT_EQ(HostInteger("3.5"), 4);
    EXPECT_EQ(HostInteger("-2.5"), -2);
    EXPECT_EQ(HostInteger("32767"), 32767);
    EXPECT_EQ(HostInteger("32768"), std::nullopt);
}

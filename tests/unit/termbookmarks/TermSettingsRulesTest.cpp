// The terminal settings dialog's rules: the row checks, the caption rebuild, colour numbers.
#include "TermSettingsRules.h"

#include <gtest/gtest.h>

namespace {

// Holds one call of CheckTermRows with its expected result. bufferAfter and rowsAfter are compared
// on every case, so they pin down the texts the dialog keeps, for example an empty buffer coming
// back as "0". The two numbers are checked only for accepted cases.
struct RowsCase
{
    const char *name;
    QString buffer, rows;
    bool ok;
    QString message; // when refused
    int bufferRows, screenRows; // when accepted
    QString bufferAfter, rowsAfter;
};

TEST(TermSettingsRules, RowChecks)
{
    const QString numericBuffer = QStringLiteral("Buffer Rows must be numeric!");
    const QString bufferRange = QStringLiteral("Buffer Rows must be between 0 and 32767!");
    const QString numericRows = QStringLiteral("Screen Rows must be numeric!");
    const QString rowsRange = QStringLiteral("Screen Rows must be between 1 and 100!");
    // Rounding is half to even: 24.5 gives 24 and 25.5 gives 26. Rows must be at most 100 as
    // typed, so 100.4 is refused even though it rounds to 100. Rows must also round to at least 1,
    // so 0.5 and 0.01 are refused while 0.51 passes as 1. The buffer is judged on its rounded
    // value: 32767.4 passes as 32767 and -0.4 passes as 0.
    const RowsCase cases[] = {
        {"plain", "200", "24", true, {}, 200, 24, "200", "24"},
        {"hundred rows pass", "0", "100", true, {}, 0, 100, "0", "100"},
        {"one row passes", "0", "1", true, {}, 0, 1, "0", "1"},
        {"half rounds down to even", "0", "24.5", true, {}, 0, 24, "0", "24.5"},
        {"half rounds up to even", "0", "25.5", true, {}, 0, 26, "0", "25.5"},
        {"blanks and exponent", " 1E2 ", "2.4E1", true, {}, 100, 24, " 1E2 ", "2.4E1"},
        {"empty buffer is stored as 0", "", "24", true, {}, 0, 24, "0", "24"},
        {"buffer at its limit", "32767", "24", true, {}, 32767, 24, "32767", "24"},
        {"buffer rounding inside", "32767.4", "24", true, {}, 32767, 24, "32767.4", "24"},
        {"buffer -0.4 rounds to 0", "-0.4", "24", true, {}, 0, 24, "-0.4", "24"},
        {"buffer not a number", "lots", "24", false, numericBuffer, 0, 0, "lots", "24"},
        {"buffer checked before rows", "x", "y", false, numericBuffer, 0, 0, "x", "y"},
        {"buffer past the emulator", "32768", "24", false, bufferRange, 0, 0, "32768", "24"},
        {"buffer negative", "-1", "24", false, bufferRange, 0, 0, "-1", "24"},
        {"buffer huge", "1E300", "24", false, bufferRange, 0, 0, "1E300", "24"},
        {"rows not a number", "10", "2x", false, numericRows, 0, 0, "10", "2x"},
        {"both empty: zero rows refused, both show 0", "", "", false, rowsRange, 0, 0, "0", "0"},
        {"rows 0", "10", "0", false, rowsRange, 0, 0, "10", "0"},
        {"rows negative", "10", "-3", false, rowsRange, 0, 0, "10", "-3"},
        {"rows above 100 as typed", "10", "100.4", false, rowsRange, 0, 0, "10", "100.4"},
        {"rows that round to 0", "10", "0.5", false, rowsRange, 0, 0, "10", "0.5"},
        {"rows just above 0", "10", "0.01", false, rowsRange, 0, 0, "10", "0.01"},
        {"rows 0.51 rounds to 1", "10", "0.51", true, {}, 10, 1, "10", "0.51"},
    };
    // SCOPED_TRACE puts the case name on every failure inside the loop, because one test runs all
    // the rows.
    for (const RowsCase &c : cases) {
        SCOPED_TRACE(c.name);
        const TermRowsCheck r = CheckTermRows(c.buffer, c.rows);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.bufferText, c.bufferAfter);
        EXPECT_EQ(r.rowsText, c.rowsAfter);
        // Refused cases carry 0 as the expected numbers, but those are never compared, so nothing
        // is assumed about what CheckTermRows leaves in them.
        if (c.ok) {
            EXPECT_EQ(r.bufferRows, c.bufferRows);
            EXPECT_EQ(r.rows, c.screenRows);
        }
    }
}

// The new caption is the new title followed by whatever came after the first oldTitle.length()
// characters of the old caption. "Pl" is shorter than "Plant", so no tail survives and the result
// is just "Works".
TEST(TermSettingsRules, CaptionKeepsWhatFollowsTheTitle)
{
    struct Case
    {
        const char *name;
        QString caption, oldTitle, newTitle, expected;
    } cases[] = {
        {"host name kept", "Plant - pick1", "Plant", "Factory", "Factory - pick1"},
        {"not connected kept", "Plant - Not Connected", "Plant", "P", "P - Not Connected"},
        {"same title", "Plant - pick1", "Plant", "Plant", "Plant - pick1"},
        {"title emptied", "Plant - pick1", "Plant", "", " - pick1"},
        {"from an empty title", " - pick1", "", "New", "New - pick1"},
        {"caption without tail", "Plant", "Plant", "Works", "Works"},
        {"caption shorter than the old title", "Pl", "Plant", "Works", "Works"},
        {"Latin-1 kept", QString::fromLatin1("Caf\xe9 - h\xf6st"), QString::fromLatin1("Caf\xe9"), "Bar",
         QString::fromLatin1("Bar - h\xf6st")},
    };
    // Each case is traced by name so that a failing caption points to its row.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RebuildMainCaption(c.caption, c.oldTitle, c.newTitle), c.expected);
    }
}

// Each pair is checked both ways. For example, 192 + 192*256 + 192*65536 = 192 + 49152 + 12582912
// = 12632256.
TEST(TermSettingsRules, ColourNumbersAreRedPlus256GreenPlus65536Blue)
{
    struct Case
    {
        QColor colour;
        int number;
    } cases[] = {
        {QColor(0, 0, 0), 0},
        {QColor(255, 0, 0), 255},
        {QColor(0, 255, 0), 65280},
        {QColor(0, 0, 255), 16711680},
        {QColor(192, 192, 192), 12632256},
        {QColor(255, 255, 255), 16777215},
        {QColor(1, 2, 3), 1 + 2 * 256 + 3 * 65536},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ColourNumber(c.colour), c.number) << c.colour.name().toStdString();
        EXPECT_EQ(ColourFromNumber(c.number), c.colour) << c.number;
    }
    // HSV hue 0 at full saturation and value is pure red, so the number is the same as for
    // QColor(255, 0, 0).
    EXPECT_EQ(ColourNumber(QColor::fromHsv(0, 255, 255)), 255) << "a colour in another model counts as its RGB";
}

// Whole sizes are written with no decimal part, and fractions keep only the digits they need.
// Booleans are written as capitalised words.
TEST(TermSettingsRules, FontTexts)
{
    EXPECT_EQ(FontSizeText(10), "10");
    EXPECT_EQ(FontSizeText(10.5), "10.5");
    EXPECT_EQ(FontSizeText(9.75), "9.75");
    EXPECT_EQ(TrueFalseText(true), "True");
    EXPECT_EQ(TrueFalseText(false), "False");
}

} // namespace

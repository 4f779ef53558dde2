/*
 * Tests of how IconvValue (typed text to stored value) and OconvValue (stored value to shown text)
 * treat date codes (D), masked decimal codes (MR, MD) and case codes (MC), along with the Latin-1
 * case maps and ExactDecimal underneath them. Each row pairs a value, a code and the expected
 * text, and a failure message streams the value and code. Round-trip tests feed output back
 * through input over wide ranges to show the two directions agree. Output of a value a code cannot
 * read returns it unchanged, while input of unreadable text yields an empty string.
 */
#include "DateInput.h"
#include "ExactDecimal.h"
#include "Latin1Case.h"
#include "ValueConversions.h"

#include <gtest/gtest.h>

namespace {

// Latin-1, so each byte of a literal, \x escapes included, becomes the character with that code.
QString S(const char *s) { return QString::fromLatin1(s); }

struct ConversionRow
{
    const char *value;
    const char *code;
    const char *expected;
};

} // namespace

// Day numbers count from day 0 = 31 Dec 1967, so 21899 is 15 Dec 2027. In the code after D, a
// digit sets the number of year digits (0 drops the year) and a separator switches to
// month/day/year with that separator. A letter picks one part: Y, M and D, Q the quarter, J the
// day of the year, W the weekday (7 for day 0), and MA or WA the name in capitals. Plain D gives
// mixed-case month names, D4 capitals.
TEST(DateConversion, Output)
{
    const ConversionRow rows[] = {
        {"21899", "D2/", "12/15/27"},
        {"21899", "D", "15 Dec 2027"},
        {"21899", "d", "15 Dec 2027"},
        {"21899", "D4", "15 DEC 2027"},
        {"21899", "D2", "15 DEC 27"},
        {"21899", "D0/", "12/15"},
        {"21899", "D4-", "12-15-2027"},
        {"21899", "D6/", "12/15/002027"},
        {"21899", "D/", "12/15/2027"},
        {"21899", "DY", "2027"},
        {"21899", "D2Y", "27"},
        {"21899", "DY2", "27"},
        {"21899", "D0Y", "0"},
        {"21899", "D6Y", "2027"},
        {"21899", "DM", "12"},
        {"21899", "D2M", "12"},
        {"21899", "DD", "15"},
        {"21899", "DQ", "4"},
        {"21899", "DJ", "349"},
        {"21899", "DW", "3"},
        {"21899", "DMA", "DECEMBER"},
        {"21899", "Dma", "DECEMBER"},
        {"21899", "DWA", "WEDNESDAY"},
        {"21899", "D24", "21899"},
        {"21899", "D2/X", "21899"},
        {"21899", "DXX", "21899"},
        {"21899.75", "D2/", "12/15/27"}, // a fraction of a day is ignored
        {"1", "DM", "1"},
        {"0", "D4", "31 DEC 1967"},
        {"0", "DW", "7"},
        {"-1", "D4/", "12/30/1967"},
        {"11748", "D2/", "02/29/00"},
        {"-718430", "D4/", "01/01/0001"},
        {"2933628", "D4/", "12/31/9999"},
        // values that are not day numbers are shown unchanged
        {"ABC", "D", "ABC"},
        {"", "D", ""},
        {"-718431", "D4/", "-718431"},
        {"2933629", "D4/", "2933629"},
        {"1E30", "D4/", "1E30"},
    };
    for (const ConversionRow &r : rows)
        EXPECT_EQ(OconvValue(S(r.value), S(r.code)), S(r.expected)) << r.value << " " << r.code;
}

// Input reads month/day/year separated by /, . or :, even mixed, with blanks around, and the code
// after D does not change this. The year has 1, 2 or 4 digits. Hyphens, a three-digit year, year
// 0000, only two parts, an impossible date and month names all give an empty result.
TEST(DateConversion, Input)
{
    const ConversionRow rows[] = {
        {"12/15/27", "D", "21899"},
        {"12.15.27", "D", "21899"},
        {"12:15:2027", "D2/", "21899"},
        {"12/15.27", "D", "21899"},
        {" 12/15/27 ", "D", "21899"},
        {"12/31/1967", "D", "0"},
        {"1/1/68", "D", "1"},
        {"1/1/30", "D", "-13878"},
        {"12/31/29", "D", "22646"},
        {"2/29/00", "D", "11748"},
        {"1/1/0001", "D", "-718430"},
        // not dates
        {"2/29/01", "D", ""},
        {"13/1/27", "D", ""},
        {"12/15", "D", ""},
        {"12-15-27", "D", ""},
        {"12/15/027", "D", ""},
        {"12/15/0000", "D", ""},
        {"Dec 15 2027", "D", ""},
        {"", "D", ""},
    };
    for (const ConversionRow &r : rows)
        EXPECT_EQ(IconvValue(S(r.value), S(r.code)), S(r.expected)) << r.value << " " << r.code;
}

// Years of up to two digits fall in 1930..2029: 30..99 go to the 1900s and 0..29 to the 2000s.
TEST(DateConversion, TwoDigitYearWindow)
{
    EXPECT_EQ(ParseDateInput(S("1/1/30")), QDate(1930, 1, 1));
    EXPECT_EQ(ParseDateInput(S("1/1/29")), QDate(2029, 1, 1));
    EXPECT_EQ(ParseDateInput(S("1/1/0")), QDate(2000, 1, 1));
    EXPECT_EQ(ParseDateInput(S("1/1/99")), QDate(1999, 1, 1));
    // An empty month, day or year part makes the text invalid.
    EXPECT_FALSE(IsValidDate(S("1/1/")));
    EXPECT_FALSE(IsValidDate(S("/1/1")));
    EXPECT_FALSE(IsValidDate(S("1//1/27")));
}

// What a date shows in the forms a user types back reads back as the same day.
TEST(DateConversion, OutputThenInputRoundTrip)
{
    for (const char *code : {"D4/", "D/", "D4.", "D4:"}) {
        // Every 997th day across the full range, under forms with a four-digit year and a
        // separator that input accepts. ASSERT stops at the first failure instead of flooding
        // thousands of messages.
        for (qint64 day = -718430; day <= 2933628; day += 997)
            ASSERT_EQ(IconvValue(OconvValue(QString::number(day), S(code)), S("D")), QString::number(day)) << code;
    }
    // Two-digit years read back inside their window.
    for (qint64 day = DayNumber(QDate(1930, 1, 1)); day <= DayNumber(QDate(2029, 12, 31)); ++day)
        ASSERT_EQ(IconvValue(OconvValue(QString::number(day), S("D2/")), S("D")), QString::number(day));
}

// For input the scale is the second digit after MR/MD when there is one, and the first otherwise.
// The amount is multiplied by 10^scale and rounded half away from zero, so 12.345 at MR2 becomes
// 1234.5 → 1235. The mask may also be empty, a lone $ or a lone comma. $2, X or ,$ make input
// fail. The text may carry a leading $, thousands commas and E or D exponents.
TEST(MaskedDecimal, Input)
{
    const ConversionRow rows[] = {
        {"12.345", "MR2", "1235"},
        {"12", "MR2", "1200"},
        {"0.5", "MR2", "50"},
        {"000", "MR2", "0"},
        {"12", "MR$2", ""}, // the mask is invalid
        {"1,234.50", "MD2", "123450"},
        {"$1,234.50", "MD2", "123450"},
        {"$-1,234.50", "MD2,$", "-123450"},
        {"12.344", "MR2", "1234"},
        {"12.3449", "MR2", "1234"},
        {"12", "MR", "12"},
        {"12.5", "MR", "13"},
        {"12.5", "MR$", "13"},
        {"12.5", "MR,", "13"},
        {"12.5", "MR2X", "1250"}, // later characters are not looked at
        {"1.2345", "MR24", "12345"}, // the second digit is the scale
        {"12", "MRX", ""},
        {"12", "MR,$", ""},
        {"", "MR2", ""},
        {"abc", "MR2", ""},
        {"1.2.3", "MR2", ""},
        // commas are read only as thousands commas
        {"1,2", "MR2", ""},
        {"1234,567", "MR2", ""},
        {"1,23,456", "MR2", ""},
        {",123", "MR2", ""},
        {"1,234,", "MR2", ""},
        {"1.234,5", "MR2", ""},
        {"12,345,678.5", "MR0", "12345679"},
        {"+7", "MR2", "700"},
        {"1E3", "MR2", "100000"},
        {"1.5D-2", "MR2", "2"},
        {"123456789012345678901234567.89", "MR2", "12345678901234567890123456789"},
        // negative amounts round half away from zero
        {"-12.346", "MR2", "-1235"},
        {"-12.344", "MR2", "-1234"},
        {"-12.345", "MR2", "-1235"},
        {"-0.004", "MR2", "0"},
        {"-05", "MR2", "-500"},
        // below 1 at scale 0
        {"0.4", "MR0", "0"},
        {"0.5", "MR0", "1"},
        {"0.001", "MR2", "0"},
        {"0.00", "MR2", "0"},
    };
    for (const ConversionRow &r : rows)
        EXPECT_EQ(IconvValue(S(r.value), S(r.code)), S(r.expected)) << r.value << " " << r.code;
}

// For output the first digit is the number of decimals shown and the second digit is the scale,
// which defaults to the first. The value is rounded to an integer, divided by 10^scale and rounded
// again to the decimals. For example, 12344.5 at MD23 becomes 12345, then 12.345, then 12.35. A
// comma adds thousands groups and $ a leading dollar sign. Any other mask, such as three digits, X
// or $ before the digit, leaves the value unchanged.
TEST(MaskedDecimal, Output)
{
    const ConversionRow rows[] = {
        {"123456789", "MD2,", "1,234,567.89"},
        {"123456789", "MD2$", "$1234567.89"},
        {"123456789", "MD2,$", "$1,234,567.89"},
        {"123456789", "MD2$,$,", "$1,234,567.89"}, // an option given twice counts once
        {"12345", "MD23", "12.35"},
        {"12345", "MD32", "123.450"},
        {"5", "MD2", "0.05"},
        {"-123456", "MD0,", "-123,456"},
        {"-123", "MD0,", "-123"},
        {"-1234", "MD0,", "-1,234"},
        {"1234", "MD0,", "1,234"},
        {"123", "MD0,", "123"},
        {"123456", "MD2,", "1,234.56"},
        {"12345", "MR$2", "12345"}, // an option before the digit
        {"12345", "MR2X", "12345"},
        {"12345", "MR234", "12345"},
        {"12345", "MR$", "$12345"},
        {"12345", "MR", "12345"},
        {"12345", "MR0", "12345"},
        {"12.5", "MR0", "13"},
        {"12345.5", "MD2", "123.46"},
        {"12344.5", "MD23", "12.35"}, // rounded to the scale, then again to the decimals
        {"123456789012345678901234567", "MD2,", "1,234,567,890,123,456,789,012,345.67"},
        {"1E3", "MD2", "10.00"},
        {"0", "MD2", "0.00"},
        {"", "MD2", ""},
        {"abc", "MD2", "abc"},
        {"1,234", "MD2", "1,234"},
        // negative amounts round half away from zero
        {"-12346", "MD23", "-12.35"},
        {"-12344", "MD23", "-12.34"},
        {"-1", "MD2", "-0.01"},
        {"-1", "MD23", "0.00"},
        {"-12345", "MD2$", "$-123.45"},
        // below 1 at scale 0
        {"0.4", "MD0", "0"},
        {"0.5", "MD0", "1"},
        {"-0.4", "MD0", "0"},
    };
    for (const ConversionRow &r : rows)
        EXPECT_EQ(OconvValue(S(r.value), S(r.code)), S(r.expected)) << r.value << " " << r.code;
}

// An internal amount shown by a mask reads back as the same amount, commas and "$" included.
TEST(MaskedDecimal, OutputThenInputRoundTrip)
{
    // The 20-digit value does not fit a 64-bit integer, so it shows that both directions stay
    // exact beyond that size.
    const char *values[] = {"0", "1", "-1", "5", "99", "100", "-999", "123456", "-1234567", "1000000",
                            "98765432109876543210", "-5"};
    const char *codes[] = {"MD0", "MD1", "MD2", "MD2,", "MD2$", "MR2,$", "MD4,", "MR9", "MD33"};
    for (const char *code : codes)
        for (const char *value : values)
            EXPECT_EQ(IconvValue(OconvValue(S(value), S(code)), S(code)), S(value)) << value << " " << code;
}

// MC codes give the same result in both directions. T capitalizes the first letter after each
// blank and lowers the rest, so an apostrophe does not start a word. U raises, L lowers, and
// lower-case code letters work too. Any other letter, or none, leaves the text unchanged.
TEST(LetterCase, ConvertCase)
{
    const ConversionRow rows[] = {
        {"hello  WORLD", "MCT", "Hello  World"},
        {" leading", "MCT", " Leading"},
        {"o'neil mcdONALD", "MCT", "O'neil Mcdonald"},
        {"abc", "MCU", "ABC"},
        {"abc", "mcu", "ABC"},
        {"ABC", "MCL", "abc"},
        {"Abc", "MCX", "Abc"},
        {"Abc", "MC", "Abc"},
        {"\xe9" "l\xe8" "ve \xe0 \xe7" "a", "MCU", "\xc9L\xc8VE \xc0 \xc7" "A"},
        {"\xc9L\xc8VE", "MCL", "\xe9" "l\xe8" "ve"},
        // the marks stay marks, and Ú..Þ never become marks
        {"a\xfe" "b\xfd" "c\xfc" "d\xfb" "e\xfa", "MCU", "A\xfe" "B\xfd" "C\xfc" "D\xfb" "E\xfa"},
        {"\xda\xdb\xdc\xdd\xde", "MCL", "\xda\xdb\xdc\xdd\xde"},
        {"\xda\xdb\xdc\xdd\xde", "MCT", "\xda\xdb\xdc\xdd\xde"},
        // no upper case inside Latin-1: ß, ÿ and µ stay
        {"stra\xdf" "e \xff \xb5", "MCU", "STRA\xdf" "E \xff \xb5"},
        {"\xd7\xf7", "MCU", "\xd7\xf7"},
        {"\xd7\xf7", "MCL", "\xd7\xf7"},
    };
    for (const ConversionRow &r : rows) {
        EXPECT_EQ(IconvValue(S(r.value), S(r.code)), S(r.expected)) << r.value << " " << r.code;
        EXPECT_EQ(OconvValue(S(r.value), S(r.code)), S(r.expected)) << r.value << " " << r.code;
    }
}

TEST(LetterCase, MapStaysInsideLatin1AndOffTheMarks)
{
    // Checks all 256 codes. Both maps stay below 256, and a result lies in 250..254 exactly when
    // the input did, so marks neither appear nor vanish.
    for (int code = 0; code < 256; ++code) {
        const QChar c{char16_t(code)};
        for (const QChar mapped : {Latin1Upper(c), Latin1Lower(c)}) {
            EXPECT_LT(mapped.unicode(), 256) << code;
            const bool isMark = code >= 250 && code <= 254;
            EXPECT_EQ(mapped.unicode() >= 250 && mapped.unicode() <= 254, isMark) << code;
        }
    }
    // Characters above Latin-1 pass through Latin1ToUpper unchanged.
    const QString above = QString(QChar(0x0100)) + QChar(0x0101);
    EXPECT_EQ(Latin1ToUpper(above), above);
}

TEST(LetterCase, TypedTextTakesEveryLatinOneCapital)
{
    // A typed word holds no marks: ú..þ are letters there and become Ú..Þ; letters without a
    // capital inside Latin-1 stay.
    const QString typed = QString::fromLatin1("m\xfcller \xfa\xfb\xfc\xfd\xfe \xdf\xff\xb5 \xe0\xf7\xf9 az");
    const QString upper = QString::fromLatin1("M\xdcLLER \xda\xdb\xdc\xdd\xde \xdf\xff\xb5 \xc0\xf7\xd9 AZ");
    EXPECT_EQ(Latin1TypedToUpper(typed), upper);
}

// Empty, G, MT and unknown codes leave the value unchanged in both directions.
TEST(Conversion, OtherCodesPassUnchanged)
{
    const ConversionRow rows[] = {
        {"12345", "", "12345"}, {"12345", "G0.1", "12345"}, {"abc", "MT", "abc"}, {"abc", "X", "abc"},
    };
    for (const ConversionRow &r : rows) {
        EXPECT_EQ(IconvValue(S(r.value), S(r.code)), S(r.expected)) << r.code;
        EXPECT_EQ(OconvValue(S(r.value), S(r.code)), S(r.expected)) << r.code;
    }
}

// ExactDecimal parses blanks, signs and exponents into a decimal and rounds half away from zero in
// decimal. So 9.995 reaches 10.00, where a double, which holds 9.995 slightly below it, would give
// 9.99. Negative zero prints without a sign.
TEST(ExactDecimal, ParseAndFormat)
{
    struct Row { const char *text; int decimals; const char *fixed; };
    const Row rows[] = {
        {"0.1", 20, "0.10000000000000000000"},
        {"-0.000", 2, "0.00"},
        {" 2.5 ", 0, "3"},
        {"-2.5", 0, "-3"},
        {"9.995", 2, "10.00"},
        {"-9.995", 2, "-10.00"},
        {"1e-3", 3, "0.001"},
        {"1.5E+2", 0, "150"},
    };
    for (const Row &r : rows) {
        const auto d = ExactDecimal::parse(S(r.text));
        ASSERT_TRUE(d) << r.text;
        EXPECT_EQ(d->toFixed(r.decimals), S(r.fixed)) << r.text;
    }
    // Exponents too large to handle, and text that is not a number, make parse fail.
    EXPECT_FALSE(ExactDecimal::parse(S("1E999999")));
    EXPECT_FALSE(ExactDecimal::parse(S("1E99999999999999999999")));
    EXPECT_FALSE(ExactDecimal::parse(S("abc")));
    // truncatedInteger cuts toward zero and gives nullopt when the value does not fit.
    EXPECT_EQ(ExactDecimal::parse(S("-1234.9"))->truncatedInteger(), -1234);
    EXPECT_EQ(ExactDecimal::parse(S("1E30"))->truncatedInteger(), std::nullopt);
}

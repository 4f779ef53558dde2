// The caret-code notation and the window-style texts of command strings.

#include "CommandStrings.h"
#include "ProgramStart.h"

#include <gtest/gtest.h>

namespace {

// Written readably: CR and ESC by name, every other character as itself.
QString C(const char *text)
{
    // fromLatin1 maps each byte to one character, so bytes 128 to 255 in the expectations keep
    // their codes.
    QString s = QString::fromLatin1(text);
    s.replace(QLatin1String("{CR}"), QString(QChar(13)));
    s.replace(QLatin1String("{ESC}"), QString(QChar(27)));
    return s;
}

struct TranslateRow
{
    const char *in;
    QString out;
};

// The form ^[digits] becomes the character with that decimal code, and any number of leading zeros
// is allowed. Any other shape, or a code above 255, stays as written. In "^[1^[27]" the first
// "^[1" has no closing bracket before the next caret, so only the second code is translated.
TEST(TranslateCharCodes, EveryFormOfTheNotation)
{
    const TranslateRow rows[] = {
        {"ABC", C("ABC")},
        {"A^[13]", C("A{CR}")},
        {"^[013]", C("{CR}")},
        {"^[27]^[13]", C("{ESC}{CR}")},
        {"LIST^[13]", C("LIST{CR}")},
        {"^[0]", QString(QChar(0))},
        {"^[255]", QString(QChar(255))},
        {"a^b^[13]", C("a^b{CR}")},
        {"^x^[13]", C("^x{CR}")},
        // A caret does not escape a caret.
        {"^^[13]", C("^^[13]")},
        // Malformed forms stay as written.
        {"^[13", C("^[13")},
        {"^[]", C("^[]")},
        {"^[x]", C("^[x]")},
        {"^[1x]", C("^[1x]")},
        {"^[1^[27]", C("^[1{ESC}")},
        {"A^", C("A^")},
        {"^[", C("^[")},
        {"x^[13]^", C("x{CR}^")},
        {"^[DOS]notepad", C("^[DOS]notepad")},
        {"^[dos]", C("^[dos]")},
        // Codes that name no byte stay literally (the original failed at run time).
        {"^[256]", C("^[256]")},
        {"^[999]A", C("^[999]A")},
        {"^[1000]", C("^[1000]")},
        {"^[0256]", C("^[0256]")},
        // Leading zeros are allowed, however many.
        {"^[0013]", C("{CR}")},
        {"^[000000000000000000027]", C("{ESC}")},
        {"^[00]", QString(QChar(0))},
        {"^[65]^[256]^[66]", C("A^[256]B")},
    };
    for (const TranslateRow &r : rows)
        EXPECT_EQ(TranslateCharCodes(QString::fromLatin1(r.in)), r.out) << r.in;
}

// Every code from 0 to 255 is tried, and ASSERT stops at the first failure instead of reporting up
// to 256 of them.
TEST(TranslateCharCodes, EveryByteHasACode)
{
    for (int code = 0; code < 256; ++code) {
        const QString text = QStringLiteral("^[%1]").arg(code);
        ASSERT_EQ(TranslateCharCodes(text), QString(QChar(code))) << code;
    }
}

// The caret is left out because it can start a code. Every other byte passes through unchanged on
// both sides of a translated code.
TEST(TranslateCharCodes, HostBytesPassUnchanged)
{
    QString all;
    for (int code = 0; code < 256; ++code)
        if (code != '^')
            all += QChar(code);
    const QString text = all + QStringLiteral("^[13]") + all;
    EXPECT_EQ(TranslateCharCodes(text), all + QChar(13) + all);
}

// Only the exact single digits 0, 1, 2, 3, 4 and 6 pick a style. The digit 5, an empty text,
// padding, a leading zero, or any other text gives StyleNormal.
TEST(WindowStyleFromText, OnlySingleKnownDigitsNameAStyle)
{
    const struct
    {
        const char *text;
        int style;
    } rows[] = {
        {"0", services::StyleHidden},
        {"1", services::StyleNormal},
        {"2", services::StyleMinimized},
        {"3", services::StyleMaximized},
        {"4", services::StyleNormalNoFocus},
        {"6", services::StyleMinimizedNoFocus},
        {"5", services::StyleNormal},
        {"", services::StyleNormal},
        {" 3", services::StyleNormal},
        {"3 ", services::StyleNormal},
        {"03", services::StyleNormal},
        {"x", services::StyleNormal},
        {"7", services::StyleNormal},
    };
    for (const auto &r : rows)
        EXPECT_EQ(WindowStyleFromText(QString::fromLatin1(r.text)), r.style) << '"' << r.text << '"';
}

} // namespace

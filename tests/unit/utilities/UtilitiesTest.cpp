/*
 * Checks the text helpers that split strings on delimiters of one or more characters, the text
 * that a screen selection puts on the clipboard, and the placing of dialogs and windows against
 * the primary screen. The clipboard and placement tests use QGuiApplication::clipboard() and
 * primaryScreen(), so they need a running QGuiApplication with a screen.
 */
#include "MenuGlobals.h"
#include "Utilities.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
// Character 253 is used as a delimiter in several cases below.
const QString VM = QString(QChar(253));
QString S(const char *s) { return QString::fromLatin1(s); }
} // namespace

// Delimiters are counted without overlap, so "aaa" holds one "aa". DCount is always one more than
// the count, so an empty string gives 1.
TEST(StringHelpers, CountAndDCount)
{
    struct Row { QString s, d; int count; };
    const Row rows[] = {
        {"", ",", 0}, {"a,b,c", ",", 2}, {"aaa", "aa", 1}, {"abc", ",", 0}, {"a,,", ",", 2},
        {"x\r\ny\r\n", "\r\n", 2},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(CountDelimiters(r.s, r.d), r.count) << r.s.toStdString();
        EXPECT_EQ(DCount(r.s, r.d), r.count + 1) << r.s.toStdString();
    }
}

// Field numbers start at 1. A number of zero or less, or one past the last delimiter, gives an
// empty string. A trailing delimiter makes an empty last field.
TEST(StringHelpers, Field)
{
    struct Row { QString s, d; int n; QString piece; };
    const Row rows[] = {
        {"a,b,c", ",", 2, "b"}, {"abc", ",", 1, "abc"}, {"abc", ",", 2, ""}, {"a,b,", ",", 3, ""},
        {"a,b,", ",", 2, "b"}, {"a,,c", ",", 2, ""}, {"a,,c", ",", 3, "c"}, {"", ",", 1, ""},
        {"a,b", ",", 0, ""}, {"a,b", ",", -1, ""}, {"a" + VM + "b", VM, 2, "b"}, {"a" + VM + "b", VM, 3, ""},
        {"C:\\cfg\\plant.inf", "\\", 3, "plant.inf"}, {"ab\r\ncd", "\r\n", 2, "cd"}, {"ab\r\n", "\r\n", 2, ""},
    };
    for (const Row &r : rows)
        EXPECT_EQ(Field(r.s, r.d, r.n), r.piece) << r.s.toStdString() << " #" << r.n;
}

// LocateField returns the 1-based number of the first matching field, or -1 if none matches. An
// empty search matches the empty field after a trailing delimiter, so the second last check gives
// 2.
TEST(StringHelpers, LocateField)
{
    const QString s = "1" + VM + "3" + VM + "3";
    EXPECT_EQ(LocateField("3", s, VM), 2);
    EXPECT_EQ(LocateField("4", s, VM), -1);
    EXPECT_EQ(LocateField("", "", VM), 1);
    EXPECT_EQ(LocateField("", "a" + VM, VM), 2);
    EXPECT_EQ(LocateField("b", "a,b", ","), 2);
}

// ReplaceAll edits t in place and also returns it. Replacing repeats until nothing is left to
// replace: "aabb" loses "ab" and becomes "ab", which then becomes "". An empty search text, or a
// replacement that contains the search text, leaves t unchanged.
TEST(StringHelpers, ReplaceAll)
{
    struct Row { QString f, r, t, out; };
    const Row rows[] = {
        {",", VM, "a,b,,c", "a" + VM + "b" + VM + VM + "c"},
        {"", "x", "abc", "abc"},
        {"ab", "", "aabb", ""},          // halves brought together are replaced too
        {"ab", "", "aaabbb", ""},
        {".", "/", "1.2.3", "1/2/3"},
        {"\r\n", QString(QChar(252)), "a\r\nb", "a" + QString(QChar(252)) + "b"},
        {"a", "ba", "aa", "aa"},          // a replacement holding the search text is refused
    };
    for (const Row &r : rows) {
        QString t = r.t;
        EXPECT_EQ(ReplaceAll(r.f, r.r, t), r.out) << r.t.toStdString();
        EXPECT_EQ(t, r.out);
    }
}

// The start is 1-based, so ("hello", 2, 3) gives "ell". Only spaces are trimmed from the end of a
// line, so a tab stays. Every line, including an empty last one, ends in CRLF.
TEST(Clipboard, SelectionLinesLoseTrailingBlanksAndEndWithCrLf)
{
    EXPECT_EQ(SelectionClipboardText(S("abc   \r\nde"), 1, 11), S("abc\r\nde\r\n"));
    EXPECT_EQ(SelectionClipboardText(S("xxabc\t \r\n"), 3, 7), S("abc\t\r\n\r\n"));
    EXPECT_EQ(SelectionClipboardText(S("hello"), 2, 3), S("ell\r\n"));

    // CopySelectionToClipboard takes its input from the globals gScreenText, gSelStart and
    // gSelLength, so they must be set before the call.
    gScreenText = S("abc   \r\nde");
    gSelStart = 1;
    gSelLength = 11;
    CopySelectionToClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), S("abc\r\nde\r\n"));
}

// When the centred dialog would reach past the screen, it is pulled back so that its right edge
// meets the screen edge. A widget named "frmConnect" sits at (300 - 60) / 1.2 = 200 from the top,
// while any other widget sits at (300 - 60) / 2 = 120.
TEST(Placement, CenterFormKeepsTheDialogOnScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QWidget main;
    main.setGeometry(screen.width() - 200, 100, 400, 300); // right half beyond the screen edge
    QWidget dlg;
    dlg.resize(266, 100);
    CenterForm(&main, &dlg);
    EXPECT_EQ(dlg.frameGeometry().right() + 1, screen.width());

    QWidget connect;
    connect.setObjectName("frmConnect");
    connect.resize(100, 60);
    main.setGeometry(0, 0, 400, 300);
    CenterForm(&main, &connect);
    EXPECT_NEAR(connect.frameGeometry().top(), (300 - 60) / 1.2, 1);
    QWidget other;
    other.resize(100, 60);
    CenterForm(&main, &other);
    EXPECT_NEAR(other.frameGeometry().top(), (300 - 60) / 2.0, 1);
}

// A window taller than the screen is placed at top 0. A window that fits is centred horizontally,
// here at (width - 200) / 2.
TEST(Placement, CenterOnScreenTallWindowGoesToTop)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QWidget w;
    w.resize(200, screen.height() + 50);
    CenterOnScreen(&w);
    EXPECT_EQ(w.frameGeometry().top(), 0);
    QWidget small;
    small.resize(200, 100);
    CenterOnScreen(&small);
    EXPECT_NEAR(small.frameGeometry().left(), (screen.width() - 200) / 2, 1);
}

// The host's menu text and codes read into tabs, rows, codes and icons; the names built from a
// screen id.
#include "MenuGlobals.h"
#include "MenuOptions.h"
#include "MenuText.h"

#include <gtest/gtest.h>

#include <ostream>

// Lets gtest print QString values in failure messages as quoted Latin-1 text.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toLatin1().toStdString() << '"'; }

namespace {

// {AM} and {VM} for the marks.
QString M(const char *s)
{
    QString r = QString::fromLatin1(s);
    r.replace(QLatin1String("{AM}"), QString(QChar(254)));
    r.replace(QLatin1String("{VM}"), QString(QChar(253)));
    return r;
}

// A tab written "caption: row=code/icon, ..." (marks as {VM}) for readable comparisons.
QString Describe(const QList<MenuTab> &tabs)
{
    QStringList out;
    for (const MenuTab &t : tabs) {
        QStringList rows;
        // rows, codes and icons are indexed together, one entry per shown row.
        for (int i = 0; i < t.rows.size(); ++i)
            rows << QStringLiteral("%1=%2/%3").arg(t.rows[i], t.codes[i], t.icons[i]);
        out << t.caption + QStringLiteral(": ") + rows.join(QStringLiteral(", "));
    }
    // The VM mark is replaced last so that captions still holding a mark compare as plain text.
    return out.join(QStringLiteral(" | ")).replace(QChar(253), QLatin1String("{VM}"));
}

class MenuTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tests build texts with gAM and gVM, which hold the marks only after InitDelimiters.
        ResetGlobals();
        InitDelimiters();
    }
};

struct MenuRow {
    const char *name;
    const char *text;
    const char *codes;
    const char *title; // nullptr: no title
    const char *tabs;
};

TEST_F(MenuTextTest, TextAndCodesBecomeTabsRowsCodesAndIcons)
{
    // Piece 1 is the title and piece 2 the tab captions, split at VM. Each later piece is an item,
    // split at VM into its text and its tab caption. Code piece n+1 belongs to item n, so in the
    // first row x is item 1 and takes AP*R1, a Report. Row texts come back with two leading
    // blanks, hence three spaces after each colon.
    const MenuRow rows[] = {
        {"two tabs, items in piece order, codes by item number",
         "Title{AM}A{VM}B{AM}x{VM}A{AM}y{VM}B{AM}z{VM}A", "M1{AM}AP*R1{AM}APMENU{AM}X1", "Title",
         "A:   x=AP*R1/Report,   z=X1/Program | B:   y=APMENU/Menu"},
        {"missing codes are empty and get the program icon", "Title{AM}A{VM}B{AM}x{VM}A{AM}y{VM}B{AM}z{VM}A",
         "M1{AM}AP*R1", "Title", "A:   x=AP*R1/Report,   z=/Program | B:   y=/Program"},
        {"no captions: one tab with the empty caption", "Title{AM}{AM}x{AM}y", "M{AM}C1{AM}C2", "Title",
         ":   x=C1/Program,   y=C2/Program"},
        {"a last caption piece is an item, so there are no captions", "Title{AM}A{VM}B", "", "Title", ": "},
        {"no attribute mark: the whole text is item 1 and the whole codes its code", "only", "CODE", nullptr,
         ":   only=CODE/Program"},
        {"an item's tab caption runs to the end of its piece, further marks included",
         "T{AM}A{VM}B{AM}x{VM}A{VM}B{AM}y{VM}A", "M{AM}1{AM}2", "T", "A:   y=2/Program | B: "},
        {"equal captions show the item on both tabs", "T{AM}A{VM}A{AM}x{VM}A", "M{AM}C", "T",
         "A:   x=C/Program | A:   x=C/Program"},
        {"a middle empty piece is an item with an empty caption", "T{AM}{AM}{AM}y", "M{AM}E{AM}Y", "T",
         ":   =E/Program,   y=Y/Program"},
        {"a trailing empty piece is no item", "T{AM}{AM}x{AM}", "M{AM}X{AM}", "T", ":   x=X/Program"},
        {"an empty last code is no code, a middle one is", "T{AM}{AM}a{AM}b{AM}c", "M{AM}{AM}B{AM}", "T",
         ":   a=/Program,   b=B/Program,   c=/Program"},
        {"an item whose caption matches no tab is not shown", "T{AM}A{AM}x{VM}Q{AM}y{VM}A", "M{AM}1{AM}2", "T",
         "A:   y=2/Program"},
        {"item blanks are kept", "T{AM}{AM} spaced {VM}", "M{AM}C", "T", ":    spaced =C/Program"},
    };
    for (const MenuRow &r : rows) {
        SCOPED_TRACE(r.name);
        // Every row stays within the limits, so overLimit must stay false.
        const ParsedMenu m = ParseMenu(M(r.text), M(r.codes));
        EXPECT_EQ(m.hasTitle, r.title != nullptr);
        if (r.title) {
            EXPECT_EQ(m.title, QString::fromLatin1(r.title));
        }
        EXPECT_EQ(Describe(MenuTabs(m)), QString::fromLatin1(r.tabs));
        EXPECT_FALSE(m.overLimit);
    }
}

TEST_F(MenuTextTest, TabCaptionsKeepAllButTheLastAsSent)
{
    // Blanks are trimmed only from the last caption, and a last caption that is empty after
    // trimming is dropped, while an empty first one stays.
    const struct {
        const char *piece;
        QStringList captions;
    } rows[] = {
        {"A{VM}B {VM}  C  ", {"A", "B ", "C"}},
        {"A{VM}B{VM}", {"A", "B"}},
        {"A{VM}B{VM}   ", {"A", "B"}},
        {"{VM}B", {"", "B"}},
        {" A {VM} B ", {" A ", "B"}},
        {"A\tB ", {"A\tB"}},
        {"", {}},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.piece);
        // The caption piece sits between a title and one item, because a caption piece that comes
        // last would itself be read as an item.
        const ParsedMenu m = ParseMenu(M("T{AM}") + M(r.piece) + M("{AM}x"), QString());
        EXPECT_EQ(m.captions, r.captions);
    }
}

TEST_F(MenuTextTest, IconByCodeFirstRuleWins)
{
    const struct {
        const char *code, *icon;
    } rows[] = {
        {"AP*R1", "Report"},   {"AP*MENU", "Report"}, {"AR.MENU", "Menu"}, {"AR.menu", "Menu"},
        {"xMeNu", "Menu"},     {"MENU", "Menu"},      {"MENUX", "Program"}, {"", "Program"},
        {"**", "Program"},     {"AB*", "Report"},     {"MEN", "Program"},  {"AR.M\xC9NU", "Program"},
        {"LIST CUSTOMERS", "Program"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(MenuIconKey(QString::fromLatin1(r.code)), QString::fromLatin1(r.icon)) << r.code;
}

TEST_F(MenuTextTest, MoreThanTheLimitsIsCutAndReported)
{
    QString text = M("T{AM}");
    QStringList captions;
    for (int i = 1; i <= 12; ++i)
        captions << QStringLiteral("G%1").arg(i);
    text += captions.join(gVM);
    QString codes = QStringLiteral("MENU");
    for (int i = 1; i <= 105; ++i) {
        // Twelve captions and 105 items; item i goes on tab G(i % 12 + 1), so item 12 is the first
        // on G1.
        text += gAM + QStringLiteral("item%1").arg(i) + gVM + QStringLiteral("G%1").arg(i % 12 + 1);
        codes += gAM + QStringLiteral("C%1").arg(i);
    }
    const ParsedMenu m = ParseMenu(text, codes);
    EXPECT_TRUE(m.overLimit);
    EXPECT_EQ(m.items.size(), kMenuLimit);
    EXPECT_EQ(m.codes.size(), kMenuLimit);
    // kMenuLimit items and codes are kept and the last is item100, so the first hundred are the
    // ones kept.
    EXPECT_EQ(m.items.last().text, "item100");
    bool tooMany = false;
    // MenuTabs cuts the tabs on its own and reports it through tooMany. The last kept caption G10
    // shows that tabs are kept in caption order.
    const QList<MenuTab> tabs = MenuTabs(m, &tooMany);
    EXPECT_TRUE(tooMany);
    ASSERT_EQ(tabs.size(), kMenuTabs);
    EXPECT_EQ(tabs.last().caption, "G10");
    // G1 gets items 12, 24, ... 96: item i sits on tab G(i % 12 + 1).
    EXPECT_EQ(tabs.first().rows.size(), 8);
    // Item 108 would also belong to G1 but lies past the hundred kept; item 12's code is code
    // piece 13, C12.
    EXPECT_EQ(tabs.first().codes.first(), "C12");

    const ParsedMenu within = ParseMenu(M("T{AM}A{AM}x{VM}A"), M("M{AM}C"));
    EXPECT_FALSE(within.overLimit);
    // tooMany is still true from the call above, so MenuTabs must clear it, not only set it.
    MenuTabs(within, &tooMany);
    EXPECT_FALSE(tooMany);
}

TEST_F(MenuTextTest, NamesFromTheScreenId)
{
    const struct {
        // The first two characters are the prefix and the third ('.' or X here) is dropped.
        // AR.CUST gives DICT BPAR, AR!CUST, AR*CUST and BPAR, and ids of two or fewer characters
        // leave the rest empty.
        const char *id, *dict, *list, *defs, *program;
    } rows[] = {
        {"AR.CUST", "DICT BPAR", "AR!CUST", "AR*CUST", "BPAR"},
        {"OEXORDER", "DICT BPOE", "OE!ORDER", "OE*ORDER", "BPOE"},
        {"AR.", "DICT BPAR", "AR!", "AR*", "BPAR"},
        {"AR", "DICT BPAR", "AR!", "AR*", "BPAR"},
        {"A", "DICT BPA", "A!", "A*", "BPA"},
        {"", "DICT BP", "!", "*", "BP"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.id);
        const ScreenNames n = ScreenNamesOf(QString::fromLatin1(r.id));
        EXPECT_EQ(n.dictionaryFile, r.dict);
        EXPECT_EQ(n.fileListKey, r.list);
        EXPECT_EQ(n.fieldDefKey, r.defs);
        EXPECT_EQ(n.programFile, r.program);
    }
}

} // namespace

// How a text becomes fax pages: form feeds, page length, and texts that must not reach the
// PostScript interpreter as code.
#include "PostScriptPages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int pageCount(const std::string &ps)
{
    int n = 0;
    for (size_t at = 0; (at = ps.find("%%Page: ", at)) != std::string::npos; ++at)
        ++n;
    return n;
}

} // namespace

TEST(PostScriptPages, FormFeedsEndPagesWithoutATrailingBlankOne)
{
    const std::string sixtyFiveLines = [] {
        std::string s;
        for (int i = 0; i < 65; ++i)
            s += "line\n";
        return s;
    }();
    const struct {
        const char *name;
        std::string text;
        int pages;
    } rows[] = {
        {"empty text", "", 1},
        {"one line", "A", 1},
        {"final form feed", "A\r\n\f", 1},
        {"form feed between pages", "A\fB", 2},
        {"two pages, each ended", "A\r\n\fB\r\n\f", 2},
        {"blank page between", "A\f\fB", 3},
        {"leading form feed", "\fA", 2},
        {"only a form feed", "\f", 1},
        {"page overflow", sixtyFiveLines, 2},
        {"full page then form feed", sixtyFiveLines.substr(0, 64 * 5) + "\f", 1},
    };
    for (const auto &row : rows) {
        const std::string ps = lfsclnt::renderTextPages(row.text);
        EXPECT_EQ(pageCount(ps), row.pages) << row.name;
        EXPECT_NE(ps.find("%%Pages: " + std::to_string(row.pages) + "\n"), std::string::npos) << row.name;
    }
}

TEST(PostScriptPages, TextCannotEscapeItsStringLiteral)
{
    const std::string ps = lfsclnt::renderTextPages("a) showpage (b\\c\x01\xe9");
    EXPECT_NE(ps.find("(a\\) showpage \\(b\\\\c?\\351)"), std::string::npos) << ps;
}

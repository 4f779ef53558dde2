// How a text becomes fax pages: form feeds, page length, and texts that must not reach the
// PostScript interpreter as code. The pages are also run through a real interpreter
// (Ghostscript), the way the fax server's converter takes them.
#include "PostScriptPages.h"

#include <QFileInfo>
#include <QProcess>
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

const QString kGhostscript = QStringLiteral("/usr/bin/gs");

struct Interpreted
{
    bool ok = false;
    int pages = 0;
    QString output; // what the interpreter said, for the failure message
};

// Runs the document through Ghostscript with the bounding-box device, which reports one box per
// page it prints; any PostScript error fails the run.
Interpreted interpret(const std::string &ps)
{
    QProcess gs;
    gs.setProcessChannelMode(QProcess::MergedChannels);
    gs.start(kGhostscript, {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dNOPROMPT", "-sDEVICE=bbox", "-"});
    if (!gs.waitForStarted(10000))
        return {false, 0, gs.errorString()};
    gs.write(ps.data(), qint64(ps.size()));
    gs.closeWriteChannel();
    if (!gs.waitForFinished(30000)) {
        gs.kill();
        gs.waitForFinished(2000);
        return {false, 0, QStringLiteral("Ghostscript did not finish")};
    }
    const QString out = QString::fromLocal8Bit(gs.readAll());
    const bool ok = gs.exitStatus() == QProcess::NormalExit && gs.exitCode() == 0 && !out.contains("Error");
    return {ok, int(out.count(QStringLiteral("%%BoundingBox:"))), out};
}

std::string lines(int count, const std::string &line = "line")
{
    std::string s;
    for (int i = 0; i < count; ++i)
        s += line + "\n";
    return s;
}

} // namespace

TEST(PostScriptPages, FormFeedsEndPagesWithoutATrailingBlankOne)
{
    const std::string sixtyFiveLines = lines(65);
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
        {"64 lines of exactly the width", lines(64, std::string(90, 'x')), 1},
    };
    for (const auto &row : rows) {
        const std::string ps = lfsclnt::renderTextPages(row.text);
        EXPECT_EQ(pageCount(ps), row.pages) << row.name;
        EXPECT_NE(ps.find("%%Pages: " + std::to_string(row.pages) + "\n"), std::string::npos) << row.name;
    }
}

TEST(PostScriptPages, ALineThatFillsTheWidthLeavesNoBlankLine)
{
    // Lines are 11 points apart from 750 down; a blank line would put the next line at 728.
    const std::string full(90, 'x');
    const std::string longer(95, 'y');
    const struct {
        const char *name;
        std::string text;
        std::string expected; // the line that must sit at 739, right below the first
    } rows[] = {
        {"LF after a full line", full + "\nNEXT", "(NEXT) 739 ln"},
        {"CR LF after a full line", full + "\r\nNEXT", "(NEXT) 739 ln"},
        {"CR after a full line", full + "\rNEXT", "(NEXT) 739 ln"},
        {"a longer line wraps its rest", longer + "\nNEXT", "(yyyyy) 739 ln"},
        {"a tab that fills the width", std::string(89, 'z') + "\t\nNEXT", "(NEXT) 739 ln"},
    };
    for (const auto &row : rows) {
        const std::string ps = lfsclnt::renderTextPages(row.text);
        EXPECT_NE(ps.find(row.expected), std::string::npos) << row.name << "\n" << ps;
    }
    // An empty line after the full one is still a blank line of its own.
    EXPECT_NE(lfsclnt::renderTextPages(full + "\n\nNEXT").find("(NEXT) 728 ln"), std::string::npos);
}

TEST(PostScriptPages, TextCannotEscapeItsStringLiteral)
{
    const std::string ps = lfsclnt::renderTextPages("a) showpage (b\\c\x01\xe9");
    EXPECT_NE(ps.find("(a\\) showpage \\(b\\\\c?\\351)"), std::string::npos) << ps;
}

TEST(PostScriptPages, AnInterpreterPrintsEveryPage)
{
    ASSERT_TRUE(QFileInfo(kGhostscript).isExecutable())
        << "Ghostscript is not installed (Debian package ghostscript; scripts/setup installs it)";
    lfsclnt::CoverPage cover;
    cover.sender = {"Al Alpha", "Alpha & Co (Ltd)", "555-0100", "555-0101", "al@example.com"};
    cover.recipient = {"Bo Beta \xe9", "", "", "555-0199", ""};
    cover.subject = "Your order) showpage (";
    cover.date = "16/12/2026";
    const struct {
        const char *name;
        std::string ps;
        int pages;
    } rows[] = {
        {"empty text", lfsclnt::renderTextPages(""), 1},
        {"report with form feeds", lfsclnt::renderTextPages("PAGE ONE\r\n\fPAGE TWO\tTAB\r\n\f"), 2},
        {"Latin-1 and parentheses", lfsclnt::renderTextPages("caf\xe9 (1) \\ \x01\x7f\xff"), 1},
        {"long page overflows", lfsclnt::renderTextPages(lines(130, std::string(100, 'w'))), 5},
        {"cover page", lfsclnt::renderCoverPage(cover, "Please call (today)"), 1},
        {"cover page with a long text", lfsclnt::renderCoverPage(cover, lines(80)), 2},
    };
    for (const auto &row : rows) {
        const Interpreted result = interpret(row.ps);
        EXPECT_TRUE(result.ok) << row.name << ": " << result.output.toStdString();
        EXPECT_EQ(result.pages, row.pages) << row.name << ": " << result.output.toStdString();
        EXPECT_EQ(pageCount(row.ps), row.pages) << row.name;
    }
}

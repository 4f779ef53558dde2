#include "PostScriptPages.h"

#include <vector>

namespace lfsclnt {

namespace {

constexpr int kColumns = 90;
constexpr int kLinesPerPage = 64;
constexpr int kTop = 750;
constexpr int kLeft = 36;
constexpr int kLineHeight = 11;

using Page = std::vector<std::string>;

// A PostScript string literal: parentheses and backslashes escaped, everything outside printable
// ASCII as an octal escape, so no byte of the text can end the literal or reach the interpreter.
std::string literal(std::string_view s)
{
    std::string out = "(";
    for (unsigned char c : s) {
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            char buf[5];
            buf[0] = '\\';
            buf[1] = static_cast<char>('0' + ((c >> 6) & 7));
            buf[2] = static_cast<char>('0' + ((c >> 3) & 7));
            buf[3] = static_cast<char>('0' + (c & 7));
            buf[4] = 0;
            out += buf;
        }
    }
    out += ')';
    return out;
}

// Splits text into pages of lines, applying the layout rules of renderTextPages.
std::vector<Page> layout(std::string_view text, int firstPageLines = kLinesPerPage)
{
    std::vector<Page> pages(1);
    std::string line;
    int capacity = firstPageLines;
    // A form feed ends its page; the next page opens only when a line follows, so a report that
    // ends with a form feed gets no blank page after its last one.
    bool pageEnded = false;
    // A line that filled the width has already ended; the line break that follows it ends
    // nothing more, so a line of exactly the width leaves no blank line behind.
    bool wrapped = false;
    auto newPage = [&] {
        pages.emplace_back();
        capacity = kLinesPerPage;
        pageEnded = false;
    };
    auto endLine = [&] {
        if (pageEnded || static_cast<int>(pages.back().size()) >= capacity)
            newPage();
        pages.back().push_back(line);
        line.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                continue;
            if (!wrapped)
                endLine();
            wrapped = false;
        } else if (c == '\f') {
            wrapped = false;
            if (!line.empty())
                endLine();
            if (pageEnded)
                newPage(); // a form feed after a form feed: a blank page
            pageEnded = true;
        } else {
            if (c == '\t') {
                do
                    line += ' ';
                while (line.size() % 8 != 0 && static_cast<int>(line.size()) < kColumns);
            } else if (c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0)) {
                line += '?';
            } else {
                line += static_cast<char>(c);
            }
            wrapped = false;
            if (static_cast<int>(line.size()) >= kColumns) {
                endLine();
                wrapped = true;
            }
        }
    }
    if (!line.empty())
        endLine();
    return pages;
}

std::string header(size_t pageCount)
{
    std::string out = "%!PS-Adobe-3.0\n%%Creator: lfsclnt\n%%Pages: " + std::to_string(pageCount) +
                      "\n%%DocumentNeededResources: font Courier\n%%EndComments\n%%BeginProlog\n"
                      "/latin1 { findfont dup length dict begin { 1 index /FID ne { def } { pop pop } "
                      "ifelse } forall /Encoding ISOLatin1Encoding def currentdict end definefont pop } bind def\n"
                      "/Courier-Latin1 /Courier latin1\n"
                      // (text) y ln: shows the text at the left margin, y points up the page.
                      "/ln { " + std::to_string(kLeft) + " exch moveto show } bind def\n"
                      "%%EndProlog\n";
    return out;
}

void appendLines(std::string &out, const Page &page, int top)
{
    out += "/Courier-Latin1 findfont 10 scalefont setfont\n";
    int y = top;
    for (const std::string &l : page) {
        if (!l.empty())
            out += literal(l) + ' ' + std::to_string(y) + " ln\n";
        y -= kLineHeight;
    }
}

std::string coverBlock(const CoverPage &c)
{
    std::string block;
    auto party = [&](const char *title, const CoverParty &p) {
        block += title;
        block += '\n';
        const std::pair<const char *, const std::string *> rows[] = {
            {"  Name:         ", &p.name},  {"  Organization: ", &p.organization},
            {"  Fax:          ", &p.fax},   {"  Voice:        ", &p.voice},
            {"  E-mail:       ", &p.email},
        };
        for (const auto &[label, value] : rows)
            if (!value->empty())
                block += label + *value + '\n';
        block += '\n';
    };
    party("To:", c.recipient);
    party("From:", c.sender);
    if (!c.date.empty())
        block += "Date:    " + c.date + '\n';
    if (!c.subject.empty())
        block += "Subject: " + c.subject + '\n';
    block += '\n';
    return block;
}

} // namespace

std::string renderTextPages(std::string_view text)
{
    const std::vector<Page> pages = layout(text);
    std::string out = header(pages.size());
    for (size_t i = 0; i < pages.size(); ++i) {
        out += "%%Page: " + std::to_string(i + 1) + ' ' + std::to_string(i + 1) + '\n';
        appendLines(out, pages[i], kTop);
        out += "showpage\n";
    }
    out += "%%EOF\n";
    return out;
}

std::string renderCoverPage(const CoverPage &cover, std::string_view coverText)
{
    // The title takes the room of four lines on the first page.
    const int titleLines = 4;
    const std::vector<Page> pages = layout(coverBlock(cover) + std::string(coverText), kLinesPerPage - titleLines);
    std::string out = header(pages.size());
    for (size_t i = 0; i < pages.size(); ++i) {
        out += "%%Page: " + std::to_string(i + 1) + ' ' + std::to_string(i + 1) + '\n';
        int top = kTop;
        if (i == 0) {
            out += "/Courier-Latin1 findfont 24 scalefont setfont\n(FAX) " + std::to_string(top - 14) + " ln\n";
            top -= titleLines * kLineHeight;
        }
        appendLines(out, pages[i], top);
        out += "showpage\n";
    }
    out += "%%EOF\n";
    return out;
}

} // namespace lfsclnt

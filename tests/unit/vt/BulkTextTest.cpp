// Text is drawn into the grid in bulk when a write holds a run of printable characters, and by
// libvterm one character at a time otherwise (a write of one byte never holds a run). Both must
// leave the same terminal behind: every cell (character, colours, attributes, protection), the
// cursor, the line sizes and the scroll-back. Each row is fed whole, cut in two at every byte,
// and byte by byte; the byte-by-byte screen is the reference.

#include "ModelHelpers.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

struct BulkCase {
    const char *name;
    QByteArray input;
    int termType = 5;
    int rows = 24;
    int bufferRows = 50;
};

void PrintTo(const BulkCase &c, std::ostream *os) { *os << c.name; }

// Everything the terminal shows or keeps, as text, so that a difference names its place.
std::string snapshot(const TerminalModel &m)
{
    const VtScreen &s = m.screen();
    std::ostringstream out;
    auto cells = [&out](const VtCell *c, int n) {
        for (int i = 0; i < n; ++i)
            out << ' ' << std::hex << uint32_t(c[i].ch) << '/' << c[i].fg << '/' << c[i].bg << '/'
                << int(c[i].attrs) << std::dec;
    };
    out << "cursor " << s.cursorRow() << ',' << s.cursorCol() << " cols " << s.cols() << '\n';
    std::vector<VtCell> row(size_t(s.cols()));
    for (int r = 0; r < s.rows(); ++r) {
        s.readRow(r, row.data());
        out << "row " << r << " size " << int(s.lineSize(r)) << ':';
        cells(row.data(), s.cols());
        out << '\n';
    }
    for (int i = 0; i < s.scrollback().size(); ++i) {
        const auto &line = s.scrollback().line(i);
        out << "back " << i << ':';
        cells(line.data(), int(line.size()));
        out << '\n';
    }
    return out.str();
}

std::string run(const BulkCase &c, const std::vector<QByteArray> &writes)
{
    TerminalModel m(c.rows, 80, c.bufferRows);
    m.setTermType(c.termType);
    for (const QByteArray &w : writes)
        m.feed(w);
    return snapshot(m);
}

QByteArray repeat(const QByteArray &s, int n)
{
    QByteArray out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

QByteArray upperHalf()
{
    QByteArray out;
    for (int b = 0xA0; b <= 0xFF; ++b)
        out += char(b);
    return out;
}

QByteArray numberedLines(int count, int width)
{
    QByteArray out;
    for (int l = 0; l < count; ++l) {
        QByteArray line = QByteArray::number(l) + " CUSTOMER \xc9TABLISSEMENTS M\xdcLLER \xfe" "A\xfd" "B ";
        while (line.size() < width)
            line += char('a' + line.size() % 26);
        out += line.left(width) + "\r\n";
    }
    return out;
}

const std::vector<BulkCase> &cases()
{
    const QByteArray row79 = repeat("0123456789", 8).left(79);
    static const std::vector<BulkCase> all = {
        {"short_runs_and_controls", "ab\tcdef\bXY\r\nghi\x07jkl\x1b[2Cmno"},
        {"wrap_at_last_column", row79 + "ABCDEF"},
        {"exact_row_then_more", row79 + "Z" + "next row"},
        {"exact_row_then_crlf", row79 + "Z\r\nnext"},
        {"pending_wrap_then_cursor_move", row79 + "Z\x1b[5;5Hafter the move"},
        {"pending_wrap_then_save_restore", "\x1b[3;3H\x1b" "7" + row79 + "Z\x1b" "8restored text"},
        {"run_from_last_column", "\x1b[1;80HABCDEFGH"},
        {"long_run_wraps_rows", repeat("The quick brown fox jumps over the lazy dog. ", 10)},
        {"autowrap_off", "\x1b[?7l" + repeat("abcdefghij", 10) + "\r\nnext\x1b[?7h" + repeat("ABCDEFGHIJ", 10)},
        {"insert_mode", "abcdefghijklmnop\r\x1b[4hINSERTED TEXT\x1b[4l over"},
        {"insert_mode_at_row_end", row79.left(75) + "\x1b[4hWXYZ12345\x1b[4l"},
        {"single_shift_then_run", "\x1b*0\x1bNqqqqq\x1b+0\x1bOxxxx"},
        {"locking_shift_graphics", "\x1b)0abc\x0eqqqqxxxx\x0f" "abcd"},
        {"national_set", "\x1b[?42h\x1b(Kabc[\\]{|}~def\x1b(Bghi[\\]"},
        {"latin1_upper_half", upperHalf() + "\r\n" + upperHalf() + upperHalf()},
        {"host_marks", "VALUE\xfe" "A\xfd" "B\xfc" "C\xfb" "D\xfa" "E and more text"},
        {"frame_character_in_run", "ABCDEFG\x7fHIJKLMN\x7f\x7fOPQ"},
        {"attributes_in_run", "plain \x1b[1mbold \x1b[7mreverse\x1b[0m plain \x1b[4;31;42mcolour text\x1b[m end"},
        {"protected_run", "\x1b[1\"qprotected text\x1b[0\"q open text\x1b[1;1H\x1b[?2K"},
        {"double_width_row", "\x1b#6" + repeat("wide", 15) + "\x1b#5more"},
        {"double_height_rows", "\x1b#3top half text\r\n\x1b#4bottom half text"},
        {"scroll_region_origin", "\x1b[5;10r\x1b[?6h" + repeat("region text ", 60) + "\x1b[?6l\x1b[r"},
        {"scrolling_report", numberedLines(12, 80), 5, 8, 50},
        {"scrolling_report_short_lines", numberedLines(20, 37), 5, 8, 50},
        {"columns_132", "\x1b[?3h" + repeat("0123456789", 14) + "\x1b[?3l"},
        {"vt100", "\x1b)0" + row79 + "Z\x0eqqqq\x0f" "abc\xe9\xe8"},
        {"vt52", "\x1b" "Y%%vt52 text\x1b" "Fabcq\x1b" "Gabc", 2},
        {"no_emulation", "no emulation\x01\x02 text \x1b[1m\x9b\xe9\xff", 1},
        {"erase_with_background", "\x1b[44mblue text\x1b[K\x1b[m"},
        {"small_screen_scroll", repeat("abcdefghijklmnopqrstuvwxyz", 20), 5, 3, 10},
    };
    return all;
}

class BulkText : public ::testing::TestWithParam<BulkCase>
{
};

TEST_P(BulkText, SameScreenWhicheverWayTheWritesAreCut)
{
    const BulkCase &c = GetParam();
    std::vector<QByteArray> bytes;
    for (qsizetype i = 0; i < c.input.size(); ++i)
        bytes.push_back(c.input.mid(i, 1));
    const std::string reference = run(c, bytes);
    ASSERT_EQ(run(c, {c.input}), reference) << "fed whole";
    for (qsizetype cut = 1; cut < c.input.size(); ++cut)
        ASSERT_EQ(run(c, {c.input.left(cut), c.input.mid(cut)}), reference) << "cut at " << cut;
}

INSTANTIATE_TEST_SUITE_P(Runs, BulkText, ::testing::ValuesIn(cases()),
                         [](const auto &info) { return std::string(info.param.name); });

// The upper half of a run is mapped from a table per character set; a single shift takes the
// same set one byte at a time without it. Every set in G2, invoked into GR, must show the same.
TEST(BulkTextShows, UpperHalfAsASingleShiftShowsIt)
{
    const std::vector<QByteArray> designations = {"\x1b*B", "\x1b.A", "\x1b*0", "\x1b*<", "\x1b*A", "\x1b*4",
                                                  "\x1b*C", "\x1b*R", "\x1b*Q", "\x1b*K", "\x1b*Y", "\x1b*E",
                                                  "\x1b*Z", "\x1b*H", "\x1b*="};
    for (const QByteArray &designate : designations) {
        SCOPED_TRACE(designate.mid(1).toStdString());
        const BulkCase base{"", "\x1b[?42h" + designate + "\x1b}"};
        BulkCase run1 = base, shifted = base;
        for (int b = 0xA0; b <= 0xFF; ++b) {
            run1.input += char(b);
            shifted.input += "\x1bN" + QByteArray(1, char(b));
        }
        EXPECT_EQ(run(run1, {run1.input}), run(shifted, {shifted.input}));
    }
}

// The run is really drawn: what a whole write shows is what the host sent.
TEST(BulkTextShows, Latin1AndMarksReadBack)
{
    // 255 is a letter of the host's upper half (y with diaeresis), not a blank, in each terminal type.
    for (const int type : {1, 3, 4, 5}) {
        TerminalModel t;
        t.setTermType(type);
        t.feed(QByteArray("A\xff"
                          "B\xe9"));
        EXPECT_EQ(row(t, 0), QString::fromLatin1("A\xff"
                                                 "B\xe9"))
            << type;
    }

    TerminalModel m;
    m.feed(QByteArray("Caf\xe9 M\xfcller \xfe" "A\xfd" "B\xfc" "C\xfb" "D\xfa"));
    EXPECT_EQ(row(m, 0), QString::fromLatin1("Caf\xe9 M\xfcller \xfe" "A\xfd" "B\xfc" "C\xfb" "D\xfa"));
    EXPECT_EQ(m.screen().cursorCol(), 21);
}

} // namespace

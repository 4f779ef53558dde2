// The terminal against what a VT220 shows: host bytes in; the characters of the cells as drawn
// (not as they read back as 8-bit text), cell attributes, line sizes, screen modes, the cursor,
// answers and printer data out. Each row is replayed whole, byte by byte and in three-byte
// pieces, so every sequence is also seen split across chunks.

#include "ModelHelpers.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using LineSize = VtScreen::LineSize;

struct FidelityCase {
    const char *name;
    int termType;
    QByteArray input;
    std::vector<std::pair<int, std::u32string>> rows; // drawn characters, trailing blanks cut
    std::optional<std::pair<int, int>> cursor = {};
    std::vector<std::tuple<int, int, uint8_t>> attrs = {}; // row, column, every attribute bit
    std::vector<std::pair<int, LineSize>> lineSizes = {};
    QByteArray answers = {};
    QByteArray printed = {};
    std::optional<bool> reverseScreen = {};
    std::optional<bool> localEcho = {};
};

QString drawnRow(const TerminalModel &m, int r)
{
    QString s;
    for (int c = 0; c < m.cols(); ++c) {
        const char32_t ch = m.screen().cell(r, c).ch;
        s += QString::fromUcs4(ch ? &ch : U" ", 1);
    }
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

QString str(const std::u32string &s) { return QString::fromUcs4(s.data(), qsizetype(s.size())); }

const QByteArray kNrc = "\x1b[?42h";

const std::vector<FidelityCase> &fidelityCases()
{
    static const std::vector<FidelityCase> cases = {
        // Single shifts take one character from the set in G2 or G3, whatever that set is.
        {"ss2_dec_graphics", 4, "\x1b*0\x1bNqq", {{0, U"─q"}}, {{0, 2}}},
        {"ss2_ascii", 4, "\x1b*B\x1bN" "A", {{0, U"A"}}},
        {"ss3_dec_graphics", 4, "\x1b+0\x1bOx", {{0, U"│"}}},
        {"ss2_gr_byte_8bit", 5, "\x1b*0\x1bN\xf1", {{0, U"─"}}},
        {"ss2_dec_supplemental", 4, "\x1b*<\x1bNW", {{0, U"Œ"}}},
        // Locking shifts into GL, and back with SI.
        {"ls2_dec_supplemental", 4, "\x1b*<\x1bn" "A!#", {{0, U"Á¡£"}}},
        {"ls3_dec_graphics_then_si", 4, "\x1b+0\x1boq\x0fq", {{0, U"─q"}}},
        {"so_si_g1", 3, "\x1b)0q\x0eq\x0fq", {{0, U"q─q"}}},
        {"ls1r_ascii_in_gr", 5, "\x1b)B\x1b~\xc1", {{0, U"A"}}},
        {"ls2r_dec_supplemental_in_gr", 5, "\x1b*<\xd7\x1b.A\xd7", {{0, U"Œ×"}}},
        // DECSC / DECRC keep the designations and the shift state with the cursor.
        {"decrc_restores_g0", 4, "\x1b(0\x1b" "7q\x1b(B" "A\x1b" "8\x1b[Cq", {{0, U"──"}}, {{0, 2}}},
        {"decrc_restores_locking_shift", 4, "\x1b)0\x0e\x1b" "7\x0f\x1b[1;5Hq\x1b" "8q", {{0, U"─   q"}}},
        {"decrc_restores_gr", 5, "\x1b*<\x1b+B\x1b" "7\x1b|\x1b" "8\xd7", {{0, U"Œ"}}},
        {"decrc_unsaved_is_power_on", 4, "\x1b(0\x1b" "8q", {{0, U"q"}}},
        {"ris_forgets_saved_sets", 4, "\x1b(0\x1b" "7\x1b" "c\x1b" "8q", {{0, U"q"}}},
        {"decstr_resets_sets", 4, "\x1b(0\x1b)0\x0e\x1b[!pq", {{0, U"q"}}},
        // Selective erase spares what DECSCA protects; ordinary erase does not.
        {"decsed_spares_protected", 4, "\x1b[1\"qPPP\x1b[0\"qUUU\x1b[?2J", {{0, U"PPP"}}, {},
         {{0, 0, VtCell::Protected}, {0, 2, VtCell::Protected}, {0, 3, 0}}},
        {"decsel_spares_protected", 4, "ab\x1b[1\"qPP\x1b[\"qcd\x1b[1;1H\x1b[?2K", {{0, U"  PP"}}},
        {"decsel_to_end", 4, "ab\x1b[1\"qP\x1b[2\"qcd\x1b[1;2H\x1b[?K", {{0, U"a P"}}},
        {"ed_erases_protected", 4, "\x1b[1\"qPPP\x1b[2J", {{0, U""}}},
        {"protected_keeps_look", 4, "\x1b[1;7m\x1b[1\"qP", {}, {}, {{0, 0, uint8_t(VtCell::Protected | int(VtCell::Bold) | VtCell::Reverse)}}},
        // National replacement sets, in G0 and through G2/G3, once the host turns them on.
        {"nrc_german_g0", 4, kNrc + "\x1b(K[\\]{|}~@", {{0, U"ÄÖÜäöüß§"}}},
        {"nrc_off_keeps_ascii", 4, "\x1b(K[\\]{|}~", {{0, U"[\\]{|}~"}}},
        {"nrc_french_via_ss2", 4, kNrc + "\x1b*R\x1bN{\x1bN@{", {{0, U"éà{"}}},
        {"nrc_swiss_all_positions", 4, kNrc + "\x1b(=#@[\\]^_`{|}~", {{0, U"ùàéçêîèôäöüû"}}},
        {"nrc_spanish_via_so", 4, kNrc + "\x1b)Z\x0e[\\]\x0f[", {{0, U"¡Ñ¿["}}},
        {"nrc_norwegian_alias", 4, kNrc + "\x1b(6[\x1b(E]\x1b(``", {{0, U"ÆÅä"}}},
        {"british_always", 4, "\x1b(A#\x1b(B#", {{0, U"£#"}}},
        {"unknown_designation_keeps_set", 4, "\x1b(0\x1b(Wq", {{0, U"─"}}},
        // Glyphs of DEC Special Graphics and DEC Supplemental.
        {"dec_graphics_upper", 4, "\x1b(0_`abfgyz{|}~", {{0, U" ◆▒␉°±≤≥π≠£·"}}, {{0, 12}}},
        {"dec_graphics_lines", 4, "\x1b(0jklmnopqrstuvwx", {{0, U"┘┐┌└┼⎺⎻─⎼⎽├┤┴┬│"}}},
        {"dec_graphics_below_5f_is_ascii", 4, "\x1b(0AZ^", {{0, U"AZ^"}}},
        {"dec_supplemental_reserved", 4, "\x1b*<\x1bN$\x1bN&\x1bN(", {{0, U"⸮⸮¤"}}},
        {"marks_stay_latin1_under_graphics_gr", 5, "\x1b*0\xfa\xfe\xf1", {{0, U"\u00fa\u00fe─"}}},
        // Reverse screen.
        {"decscnm_on", 4, "\x1b[?5h", {}, {}, {}, {}, {}, {}, true},
        {"decscnm_off", 4, "\x1b[?5h\x1b[?5l", {}, {}, {}, {}, {}, {}, false},
        {"ris_clears_reverse_screen", 4, "\x1b[?5h\x1b" "c", {}, {}, {}, {}, {}, {}, false},
        // Double-width and double-height lines: the text stays in the first columns.
        {"decdwl", 4, "\x1b#6AB", {{0, U"AB"}}, {{0, 2}}, {}, {{0, LineSize::DoubleWidth}, {1, LineSize::Single}}},
        {"decdhl_pair", 4, "\x1b#3Top\r\n\x1b#4Top", {{0, U"Top"}, {1, U"Top"}}, {}, {},
         {{0, LineSize::DoubleTop}, {1, LineSize::DoubleBottom}}},
        // Lines scrolled in, upwards or downwards, in a region or not, are new: single size.
        {"ri_in_region_brings_single_line", 4, "\x1b[3;1H\x1b#3Box\x1b[3;24r\x1b[3;1H\x1bM\x1bM",
         {{4, U"Box"}}, {{2, 0}}, {},
         {{2, LineSize::Single}, {3, LineSize::Single}, {4, LineSize::DoubleTop}}},
        {"ri_at_top_brings_single_line", 4, "\x1b#6Wide\x1bM", {{1, U"Wide"}}, {{0, 4}}, {},
         {{0, LineSize::Single}, {1, LineSize::DoubleWidth}}},
        {"il_brings_single_line", 4, "\x1b#6Wide\x1b[L", {{1, U"Wide"}}, {}, {},
         {{0, LineSize::Single}, {1, LineSize::DoubleWidth}}},
        {"decswl_back_to_single", 4, "\x1b#6\x1b#5", {}, {}, {}, {{0, LineSize::Single}}},
        {"double_width_wraps_at_half", 4, "\x1b#6" + QByteArray(50, 'x'), {{0, std::u32string(40, U'x')}, {1, std::u32string(10, U'x')}}, {{1, 10}}},
        // Send/receive mode: reset means the terminal echoes what it sends.
        {"srm_reset_echoes", 4, "\x1b[12l", {}, {}, {}, {}, {}, {}, {}, true},
        {"srm_set_is_quiet", 4, "\x1b[12l\x1b[12h", {}, {}, {}, {}, {}, {}, {}, false},
        // The device attributes name what the terminal does, no more.
        {"da_vt220", 4, "\x1b[c", {}, {}, {}, {}, "\x1b[?62;1;2;6;9c|"},
        {"da_vt220_8bit", 5, "\x1b[c", {}, {}, {}, {}, "\x9b?62;1;2;6;9c|"},
        // Print extent: the whole screen, or the scrolling region only.
        {"print_extent_region", 4, "1\r\n2\r\n3\r\n4\x1b[2;3r\x1b[?19l\x1b[i", {}, {}, {}, {}, {}, "2\r\n3\r\n"},
        {"print_extent_full", 4, "1\r\n2\x1b[2;3r\x1b[?19l\x1b[?19h\x1b[i", {}, {}, {}, {}, {},
         QByteArray("1\r\n2\r\n") + QByteArray("\r\n").repeated(22)},
        {"print_extent_region_unset_is_screen", 4, "1\x1b[?19l\x1b[r\x1b[i", {}, {}, {}, {}, {},
         QByteArray("1\r\n") + QByteArray("\r\n").repeated(23)},
    };
    return cases;
}

class Fidelity : public ::testing::TestWithParam<FidelityCase> {};

TEST_P(Fidelity, WholeSplitAndBytewiseAgree)
{
    const FidelityCase &c = GetParam();
    replaySplit(c.termType, c.input, true, [&](TerminalModel &m, RecordingPrinter &printer) {
        for (const auto &[r, text] : c.rows)
            EXPECT_EQ(drawnRow(m, r), str(text)) << "row " << r;
        if (c.cursor) {
            EXPECT_EQ(m.screen().cursorRow(), c.cursor->first);
            EXPECT_EQ(m.screen().cursorCol(), c.cursor->second);
        }
        for (const auto &[r, col, bits] : c.attrs)
            EXPECT_EQ(int(m.screen().cell(r, col).attrs), int(bits)) << "cell " << r << "," << col;
        for (const auto &[r, size] : c.lineSizes)
            EXPECT_EQ(int(m.screen().lineSize(r)), int(size)) << "row " << r;
        EXPECT_EQ(join(m.takeAnswers()), c.answers);
        EXPECT_EQ(printer.data, c.printed);
        if (c.reverseScreen) {
            EXPECT_EQ(m.screen().reverseScreen(), *c.reverseScreen);
        }
        if (c.localEcho) {
            EXPECT_EQ(m.modes().localEcho, *c.localEcho);
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Vt220, Fidelity, ::testing::ValuesIn(fidelityCases()),
                         [](const auto &info) { return std::string(info.param.name); });

// Line sizes belong to the rows' text: they scroll with it and go when it is erased by a scroll.
TEST(FidelityLines, LineSizeScrollsWithItsRow)
{
    TerminalModel m(4, 80);
    m.feed(QByteArray("\x1b#6wide\r\nnarrow\r\n\r\n\n"));
    EXPECT_EQ(drawnRow(m, 0), QStringLiteral("narrow"));
    EXPECT_EQ(m.screen().lineSize(0), LineSize::Single);
    m.feed(QByteArray("\x1b[H\x1b#6top\x1b[2;4r\x1b[4;1H\n"));
    EXPECT_EQ(m.screen().lineSize(0), LineSize::DoubleWidth); // above the region: stays
    m.feed(QByteArray("\x1b[r\x1b[4;1H\n\n\n\n"));
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(m.screen().lineSize(r), LineSize::Single) << r;
}

} // namespace

// Host bytes in, screen rows, answers and printer data out: one table, each row replayed whole,
// byte by byte and in three-byte pieces, so every sequence is also seen split across chunks.

#include "ModelHelpers.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <random>

namespace {

struct ScreenCase {
    const char *name;
    int termType;
    QByteArray input;
    std::vector<std::pair<int, QString>> rows; // row index, text without trailing blanks
    QByteArray answers = {};                   // every answer followed by '|'
    QByteArray printed = {};
    bool passthrough = true;
};

QString L(const char *s) { return QString::fromLatin1(s); }

const std::vector<ScreenCase> &screenCases()
{
    static const std::vector<ScreenCase> cases = {
        // 8-bit data: the host's marks 250..254 and other Latin-1 letters in every emulation.
        {"latin1_marks_vt220_8bit", 5, "A\xfa\xfb\xfc\xfd\xfe" "B\xe9", {{0, L("A\xfa\xfb\xfc\xfd\xfe" "B\xe9")}}},
        {"latin1_marks_vt220_7bit", 4, "\xfa\xfb\xfc\xfd\xfe", {{0, L("\xfa\xfb\xfc\xfd\xfe")}}},
        {"latin1_marks_vt100", 3, "\xfe\xfd", {{0, L("\xfe\xfd")}}},
        {"latin1_marks_vt52", 2, "\xfc\xfb", {{0, L("\xfc\xfb")}}},
        {"latin1_marks_no_emulation", 1, "\xfa\xfe", {{0, L("\xfa\xfe")}}},
        // 8-bit controls act in VT220 8-bit mode and are dropped elsewhere.
        {"c1_csi_cup_8bit", 5, "\x9b" "3;4HX\x9b" "1mY", {{2, L("   XY")}}},
        {"c1_dropped_7bit", 4, "\x9b" "3;4HX", {{0, L("3;4HX")}}},
        {"c1_ind_nel_8bit", 5, "a\x85" "b", {{0, L("a")}, {1, L("b")}}},
        // DEC Supplemental where the host designates it; Latin-1 again when it designates that.
        {"dec_supplemental_g2", 5, "\x1b*<\xd7\xe9\x1b.A\xd7", {{0, L("O\xe9\xd7")}}},
        {"single_shift_g2", 4, "\x1b*<\x1bN" "W" "x", {{0, L("Ox")}}},
        // The multivalue marks stay themselves under DEC Supplemental (which has ÿ and nothing there).
        {"marks_under_dec_supplemental", 5, "\x1b*<\xfa\xfb\xfc\xfd\xfe\x1bN}\x1bN~", {{0, L("\xfa\xfb\xfc\xfd\xfe\xfd\xfe")}}},
        {"line_drawing", 3, "\x1b(0lqk\x1b(Bok", {{0, L("+-+ok")}}},
        // VT52: the host's sequences, set as the type or by DECANM, and ESC < back to ANSI.
        {"vt52_cursor_address", 2, "\x1bH\x1bJ\x1bY%*X", {{5, L("          X")}}},
        {"vt52_moves_and_erase", 2, "abcd\x1b" "D\x1b" "D\x1bK\r\n\x1b" "AZ", {{0, L("Zb")}}},
        {"vt52_graphics", 2, "\x1b" "Fq\x1bGq", {{0, L("-q")}}},
        {"vt52_identify", 2, "\x1bZ", {}, "\x1b/Z|"},
        {"decanm_enters_vt52", 4, "\x1b[?2l\x1bY\"#Q\x1b<\x1b[1;1HR", {{0, L("R")}, {2, L("   Q")}}},
        {"vt52_ignores_csi", 2, "\x1b[2JA", {{0, L("2JA")}}},
        // No emulation: CR LF BS TAB BEL act, every other control shows as itself.
        {"no_emulation_literal", 1, "AB\x1b[2JC\r\nD\tE\bF\x07", {{0, L("AB\x1b[2JC")}, {1, L("D       F")}}},
        {"no_emulation_no_answers", 1, "\x1b[c\x1bZ\x05", {{0, L("\x1b[c\x1bZ\x05")}}},
        // Identification, status and cursor reports.
        {"da_vt220_8bit", 5, "\x1b[c", {}, "\x9b?62;1;2;6;9c|"},
        {"da_vt220_7bit", 4, "\x1b[0c\x1bZ", {}, "\x1b[?62;1;2;6;9c|\x1b[?62;1;2;6;9c|"},
        {"da_vt100", 3, "\x1b[c", {}, "\x1b[?1;2c|"},
        {"da2_vt220", 4, "\x1b[>c", {}, "\x1b[>1;10;0c|"},
        {"s7c1t_in_8bit_mode", 5, "\x1b G\x1b F\x1b[c", {}, "\x1b[?62;1;2;6;9c|"},
        {"dsr_and_cpr", 4, "\x1b[5n\x1b[12;34H\x1b[6n", {}, "\x1b[0n|\x1b[12;34R|"},
        {"cpr_in_origin_mode", 4, "\x1b[5;20r\x1b[?6h\x1b[3;7H\x1b[6n", {}, "\x1b[3;7R|"},
        {"printer_status", 4, "\x1b[?15n", {}, "\x1b[?10n|"},
        {"enq_has_no_answerback", 4, "\x05", {}},
        // 132 columns.
        {"deccolm_clears_and_homes", 4, "junk\x1b[?3hX", {{0, L("X")}}},
        // Printer controller mode: the text goes to the printer and is not shown.
        {"printer_controller", 4, "A\x1b[5iPRINT\x1b[2J\r\n\x1b[4iB", {{0, L("AB")}}, {}, "PRINT\x1b[2J\r\n"},
        {"printer_controller_8bit_end", 5, "A\x9b" "5ip\x1b[4ji\x9b" "4iB", {{0, L("AB")}}, {}, "p\x1b[4ji"},
        {"printer_controller_vt52", 2, "A\x1bWp\x1bX" "B", {{0, L("AB")}}, {}, "p"},
        {"printer_controller_off_shows_text", 4, "A\x1b[5iP\x1b[4iB", {{0, L("APB")}}, {}, {}, false},
        {"auto_print", 4, "\x1b[?5ione\r\ntwo\r\n\x1b[?4i", {{0, L("one")}, {1, L("two")}}, {}, "one\r\ntwo\r\n"},
        {"print_screen", 4, "top\x1b[3;1Hlow\x1b[i", {{0, L("top")}}, {}, QByteArray("top\r\n\r\nlow\r\n") + QByteArray("\r\n").repeated(21)},
        // Screen editing inside the grid: scroll regions, insert and delete, reverse index.
        {"scroll_region", 4, "1\r\n2\r\n3\r\n4\r\n5\x1b[2;4r\x1b[4;1H\n", {{0, L("1")}, {1, L("3")}, {2, L("4")}, {3, L("")}, {4, L("5")}}},
        {"delete_and_insert_chars", 4, "abcdef\x1b[1;3H\x1b[2P\x1b[1;2H\x1b[2@", {{0, L("a  bef")}}},
        {"insert_and_delete_lines", 4, "a\r\nb\r\nc\x1b[2;1H\x1b[L", {{0, L("a")}, {1, L("")}, {2, L("b")}, {3, L("c")}}},
        {"delete_line", 4, "a\r\nb\r\nc\x1b[2;1H\x1b[M", {{0, L("a")}, {1, L("c")}, {2, L("")}}},
        {"reverse_index_at_top", 4, "a\x1b[H\x1bM", {{0, L("")}, {1, L("a")}}},
        {"erase_in_line", 4, "abcdef\x1b[1;3H\x1b[K\r\nxyz\x1b[2;2H\x1b[1K", {{0, L("ab")}, {1, L("  z")}}},
        // Broken input is skipped, never shown half-interpreted.
        {"strings_skipped", 4, "a\x1b]0;title\x07" "b\x1bP$qm\x1b\\c\x1b_apc\x1b\\d", {{0, L("abcd")}}},
        {"can_aborts_sequence", 4, "a\x1b[12\x18" "b", {{0, L("ab")}}},
        {"huge_parameters", 4, "\x1b[99999999999;99999999999HZ", {{23, QString(79, QLatin1Char(' ')) + QLatin1Char('Z')}}},
        // What a VT220 does not perform is dropped whole, never half-parsed by the emulator.
        {"rep_before_any_character", 4, "\x1b[3bA\x1b[3bB", {{0, L("AB")}}},
        {"scroll_up_is_not_vt220", 4, "a\r\nb\x1b[1S", {{0, L("a")}, {1, L("b")}}},
        {"intermediate_then_dcs_final", 4, "A\x1b Ptext\x1b\\B", {{0, L("AtextB")}}},
        {"intermediate_then_csi_final", 4, "XYZ\x1b [2J", {{0, L("XYZ2J")}}},
        {"intermediate_then_osc_final", 5, "A\x1b!]0;T\x07" "B", {{0, L("A0;TB")}}},
        {"designation_then_csi_final", 3, "XYZ\x1b([2J", {{0, L("XYZ2J")}}},
        {"csi_parameter_after_intermediate", 4, "ab\x1b[!1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1mc", {{0, L("abc")}}},
        {"alignment_pattern_passes", 4, "\x1b#8", {{0, QString(80, QLatin1Char('E'))}, {23, QString(80, QLatin1Char('E'))}}},
        {"overlong_sequence_dropped", 4, QByteArray("\x1b[") + QByteArray(300, '1') + "mok", {{0, L("ok")}}},
    };
    return cases;
}

class ScreenTable : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenTable, WholeSplitAndBytewiseAgree)
{
    const ScreenCase &c = GetParam();
    replaySplit(c.termType, c.input, c.passthrough, [&](TerminalModel &m, RecordingPrinter &printer) {
        for (const auto &[r, text] : c.rows)
            EXPECT_EQ(row(m, r).toLatin1().toHex(' '), text.toLatin1().toHex(' ')) << "row " << r;
        EXPECT_EQ(join(m.takeAnswers()), c.answers);
        EXPECT_EQ(printer.data, c.printed);
    });
}

INSTANTIATE_TEST_SUITE_P(Host, ScreenTable, ::testing::ValuesIn(screenCases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(HostFilter, PrinterJobsEndWithTheirModes)
{
    TerminalModel m;
    RecordingPrinter printer;
    m.setPrinter(&printer);
    m.setTermType(4);
    m.feed(QByteArray("\x1b[5ione\x1b[4i\x1b[5itwo\x1b[4i"));
    EXPECT_EQ(printer.jobs, (QList<QByteArray>{"one", "two"}));
    // Switching pass-through off in the middle of a job ends it and shows what follows.
    m.feed(QByteArray("\x1b[5ithree"));
    m.setPrintPassthrough(false);
    m.feed(QByteArray("shown"));
    EXPECT_EQ(printer.jobs.last(), "three");
    EXPECT_EQ(row(m, 0), QStringLiteral("shown"));
}

TEST(HostFilter, CellAttributesAndCursorFromTheHost)
{
    TerminalModel m;
    m.setTermType(4);
    m.feed(QByteArray("\x1b[1mB\x1b[4mU\x1b[0;7mR\x1b[0;31mC\x1b[m\x1b[4 q\x1b[?25l"));
    const VtScreen &s = m.screen();
    EXPECT_EQ(s.cell(0, 0).attrs, VtCell::Bold);
    EXPECT_EQ(s.cell(0, 1).attrs, VtCell::Bold | VtCell::Underline);
    EXPECT_EQ(s.cell(0, 2).attrs, VtCell::Reverse);
    EXPECT_EQ(s.cell(0, 3).fg, VtCell::kIndexed | 1);
    EXPECT_EQ(s.cell(0, 3).attrs, 0);
    EXPECT_EQ(s.cursorShape(), VtScreen::CursorShape::Underline);
    EXPECT_FALSE(s.cursorVisible());
    m.feed(QByteArray("\x1b[?25h\x1b[2 q"));
    EXPECT_TRUE(s.cursorVisible());
    EXPECT_EQ(s.cursorShape(), VtScreen::CursorShape::Block);
}

TEST(HostFilter, HostSwitchesKeyModesAndWidth)
{
    TerminalModel m;
    m.setTermType(5);
    m.feed(QByteArray("\x1b[?1h\x1b="));
    EXPECT_TRUE(m.cursorKeysApp());
    EXPECT_TRUE(m.keypadApp());
    m.feed(QByteArray("\x1b[?1l\x1b>\x1b[?3h"));
    EXPECT_FALSE(m.cursorKeysApp());
    EXPECT_FALSE(m.keypadApp());
    EXPECT_EQ(m.cols(), 132);
    EXPECT_TRUE(m.takeWidthChanged());
    // RIS goes back to the user's width.
    m.feed(QByteArray("\x1b" "c"));
    EXPECT_EQ(m.cols(), 80);
}

TEST(HostFilter, ResetGoesBackToTheUsersKeyModes)
{
    TerminalModel m;
    m.setTermType(4);
    m.setKeypadApp(true);
    m.setCursorKeysApp(true);
    m.feed(QByteArray("\x1b>\x1b[?1l"));
    EXPECT_FALSE(m.keypadApp());
    EXPECT_FALSE(m.cursorKeysApp());
    // RIS and a change of type restore the set-up, not the power-on defaults of the modes.
    m.feed(QByteArray("\x1b" "c"));
    EXPECT_TRUE(m.keypadApp());
    EXPECT_TRUE(m.cursorKeysApp());
    m.feed(QByteArray("\x1b>"));
    m.setTermType(5);
    EXPECT_TRUE(m.keypadApp());
    m.setKeypadApp(false);
    m.feed(QByteArray("\x1b=\x1b" "c"));
    EXPECT_FALSE(m.keypadApp());
}

TEST(HostFilter, TypeChangeResetsCharacterSetsAndModes)
{
    TerminalModel m;
    m.setTermType(3);
    m.feed(QByteArray("\x1b(0\x1b[?1h"));
    m.setTermType(5);
    m.feed(QByteArray("q"));
    EXPECT_EQ(row(m, 0), QStringLiteral("q"));
    EXPECT_FALSE(m.cursorKeysApp());
    m.setTermType(9); // refused: stays 5
    EXPECT_EQ(m.termType(), 5);
}

TEST(HostFilter, OnlyWholeScreenScrollsFeedTheScrollBack)
{
    TerminalModel m(5, 80, 10);
    m.feed(QByteArray("top\x1b[2;5r\x1b[5;1Hr1\nr2\nr3\n"));
    EXPECT_EQ(m.screen().scrollback().size(), 0);
    EXPECT_EQ(row(m, 0), QStringLiteral("top"));
    m.feed(QByteArray("\x1b[r\x1b[5;1H\n\n"));
    ASSERT_EQ(m.screen().scrollback().size(), 2);
    EXPECT_EQ(m.screen().scrollback().line(0).front().ch, U't');
    EXPECT_EQ(m.screen().linesScrolled(), 2u);
}

TEST(HostFilter, ErasedCellsTakeTheBackgroundAndResizeKeepsTheCursorRow)
{
    TerminalModel m(24, 80, 10);
    m.feed(QByteArray("\x1b[44m\x1b[2J\x1b[m"));
    EXPECT_EQ(m.screen().cell(10, 10).bg, VtCell::kIndexed | 4);
    m.feed(QByteArray("\x1b[2J\x1b[20;1Hcursor line"));
    m.setRows(10);
    EXPECT_EQ(row(m, m.screen().cursorRow()), QStringLiteral("cursor line"));
    EXPECT_EQ(m.screen().cursorRow(), 9);
    m.feed(QByteArray("!"));
    EXPECT_EQ(row(m, 9), QStringLiteral("cursor line!"));
}

TEST(HostFilter, LargeSingleWriteDoesNotOverflow)
{
    // libvterm 0.1.4 crashes on one write of several MiB; the model feeds it in pieces.
    QByteArray big;
    big.reserve(6 << 20);
    while (big.size() < (6 << 20))
        big += "line of report text with \xe9 and \x1b[1mbold\x1b[m\r\n";
    TerminalModel m(24, 80, 100);
    m.feed(big);
    EXPECT_EQ(m.screen().scrollback().size(), 100);
    EXPECT_TRUE(row(m, 22).startsWith(QStringLiteral("line of report text with \u00e9")));
}

// What the filter hands the emulator, with the terminal's other ends inert.
struct EmulatorBytes : HostFilterSink {
    QByteArray bytes;
    void emulatorBytes(const char *data, size_t len) override { bytes.append(data, qsizetype(len)); }
    void hostAnswer(const QByteArray &) override {}
    void printBytes(const QByteArray &) override {}
    void printJobEnd() override {}
    void cursorPosition(int *row, int *col) override { *row = *col = 0; }
    int screenRows() override { return 24; }
    QByteArray screenRowText(int) override { return {}; }
    void columnModeRequested(bool) override {}
    void terminalReset() override {}
};

// Where the emulator's parser would go wrong on what it is handed: a string opened (it never
// should be), an intermediate before a final that opens something, a control sequence with more
// than 16 parameters or a parameter of more than four digits. Empty when all is well.
QString emulatorHazard(const QByteArray &out)
{
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (out[i] != '\x1b' || i + 1 >= out.size())
            continue;
        const char next = out[i + 1];
        if (next == 'P' || next == ']' || next == 'X' || next == '^' || next == '_')
            return QStringLiteral("string opened at %1").arg(i);
        if (next >= 0x20 && next < 0x30) {
            qsizetype j = i + 1;
            while (j < out.size() && out[j] >= 0x20 && out[j] < 0x30)
                ++j;
            if (j < out.size() && (out[j] == 'P' || out[j] == '[' || out[j] == ']'))
                return QStringLiteral("intermediate before an opener at %1").arg(i);
            continue;
        }
        if (next != '[')
            continue;
        int params = 1, digits = 0;
        for (qsizetype j = i + 2; j < out.size() && !(out[j] >= 0x40 && out[j] <= 0x7E); ++j) {
            if (out[j] == ';' || out[j] == ':') {
                ++params;
                digits = 0;
            } else if (out[j] >= '0' && out[j] <= '9' && ++digits > 4) {
                return QStringLiteral("parameter too long at %1").arg(i);
            }
        }
        if (params > 16)
            return QStringLiteral("%1 parameters at %2").arg(params).arg(i);
    }
    return {};
}

// However a sequence is opened, the emulator gets no string, no bypassed opener and no more
// parameters than it can hold; the text after the swallowed sequence still shows.
TEST(HostFilter, NoSequenceReachesTheEmulatorBeyondWhatItCanHold)
{
    QByteArray params;
    for (int i = 0; i < 40; ++i)
        params += "1;";
    const QByteArray pointerSized = QByteArray("4702111234474983745;").repeated(20); // 0x4141414141414141
    const QList<QByteArray> openers = {"\x1b [", "\x1b([", "\x1b)P", "\x1b!]", "\x1b#[", "\x1b[", "\x1b\x1b[",
                                       "\x1b[?", "\x1b[ ", "\x1b[!", "\x9b", "\x1b(\x1b["};
    for (int type = 3; type <= 5; ++type) {
        for (const QByteArray &opener : openers) {
            for (const QByteArray &body : {params + "m", pointerSized + "H", QByteArray("2J"), QByteArray("1;2;3\x1b\\")}) {
                const QByteArray in = "A" + opener + body + "Z";
                SCOPED_TRACE(in.toHex(' ').constData());
                EmulatorBytes sink;
                HostFilter filter(sink);
                filter.setTermType(type);
                for (int piece : {0, 1}) {
                    sink.bytes.clear();
                    if (piece == 0) {
                        filter.write(in.constData(), size_t(in.size()));
                    } else {
                        for (char c : in)
                            filter.write(&c, 1);
                    }
                    EXPECT_EQ(emulatorHazard(sink.bytes), QString()) << "type " << type;
                    EXPECT_TRUE(sink.bytes.startsWith('A'));
                    EXPECT_TRUE(sink.bytes.endsWith('Z')) << sink.bytes.toHex(' ').constData();
                }
            }
        }
    }

    // And through the whole terminal: nothing it runs afterwards is affected.
    for (int type = 3; type <= 5; ++type) {
        TerminalModel m;
        m.setTermType(type);
        m.feed("A\x1b [" + params + "m");
        m.feed(QByteArray("\x1b[H\x1b[1mB"));
        EXPECT_EQ(row(m, 0).left(3), QStringLiteral("B1;"));
        EXPECT_EQ(m.screen().cell(0, 0).attrs, VtCell::Bold);
    }
}

// The host can make the terminal send only identification, status and cursor reports, made of
// digits; nothing it sends is ever echoed back, whatever it sends.
TEST(HostFilter, HostileInputGetsOnlyDigitReports)
{
    const QList<QByteArray> probes = {
        "\x1b]0;SECRET\x07", "\x1b]2;SECRET\x1b\\", "\x1b[21t", "\x1b[20t", "\x1b[18t", "\x1b[14t",
        "\x1bP$qm\x1b\\", "\x1bP$q\"p\x1b\\", "\x1bP+q544e\x1b\\", "\x1b[?1$p", "\x1b[2$p",
        "\x1b]10;?\x07", "\x1b]4;1;?\x07", "\x1b[>0q", "\x1b[=c", "\x1b[>c", "\x1b[c", "\x1bZ",
        "\x1b[6n", "\x1b[?6n", "\x1b[5n", "\x1b[?15n", "\x1b[?25n", "\x1b[?26n", "\x1b[x", "\x05",
        "\x9b" "c", "\x90$qm\x9c", "\x9d" "0;SECRET\x9c", "\x1b[?1049h", "\x1b[>4;1m", "\x1b[?1000h",
        "\x1b P$qm\x1b\\", "\x1b!]0;SECRET\x07", "\x1b([?1$p", "\x1b [21t", "\x1b[3b\x1b[c",
    };
    const QRegularExpression allowed(QStringLiteral(
        "^((\\x1b\\[|\\x{9b})[?>]?[0-9;]*[cnRx]|\\x1b/Z)$"));
    std::mt19937 rng(20240611);
    for (int type = 1; type <= 5; ++type) {
        TerminalModel m;
        m.setTermType(type);
        for (int round = 0; round < 400; ++round) {
            QByteArray in = probes[int(rng() % probes.size())];
            // Random bytes around the probes, the letters of SECRET among them.
            for (int i = int(rng() % 8); i > 0; --i)
                in.insert(int(rng() % (in.size() + 1)), char(rng() % 4 == 0 ? "SECRET"[rng() % 6] : rng() % 256));
            m.feed(in);
            for (const QByteArray &a : m.takeAnswers())
                ASSERT_TRUE(allowed.match(QString::fromLatin1(a)).hasMatch())
                    << "type " << type << " answered " << a.toHex(' ').constData() << " to "
                    << in.toHex(' ').constData();
        }
    }
}

} // namespace

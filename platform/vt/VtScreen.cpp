/*
 * Implements the screen model. libvterm's state layer parses host bytes and reports glyphs, cursor
 * moves, scrolls, erases and pen changes through static callbacks, which write into the row grid,
 * mark damaged rows and push rows scrolled off the top into the scroll-back. write runs its own
 * small escape-sequence tracker, so that runs of at least three printable characters in the ground
 * state go to drawRun instead of libvterm's per-character path. Everything else reaches libvterm
 * through feedEmulator. drawRun depends on the probe fields that putGlyph, scrollRect and moveRect
 * set during each feed. resize publishes the rows it dropped in m_resizeDrop so the resize
 * callback can shift libvterm's cursor, and erases are collected as absolute line ranges for
 * takeErasedLines.
 */
#include "VtScreen.h"

#include "CharMaps.h"
#include "VtLog.h"

#include <vterm.h>

#include <algorithm>

namespace {

// Upper bound per vterm_input_write call: a 10000-byte write goes in as 4096, 4096 and 1808 bytes.
constexpr size_t kMaxWrite = 4096;

// Packs a libvterm colour into the VtCell encoding. A default colour stays kDefault, an indexed
// one keeps its index in the low bits, and anything else becomes 24-bit RGB: red 0x12, green 0x34,
// blue 0x56 gives kRgb | 0x123456. fg picks which default test applies, because the default
// foreground and the default background are marked separately.
uint32_t colour(const VTermColor &c, bool fg)
{
    if (fg ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c))
        return VtCell::kDefault;
    if (VTERM_COLOR_IS_INDEXED(&c))
        return VtCell::kIndexed | c.indexed.idx;
    return VtCell::kRgb | (uint32_t(c.rgb.red) << 16) | (uint32_t(c.rgb.green) << 8) | c.rgb.blue;
}

} // namespace

// libvterm's state-layer callbacks, with access to the grid.
struct VtScreenCallbacks {
    // Recovers the VtScreen passed as user data when the callbacks were registered.
    static VtScreen *self(void *user) { return static_cast<VtScreen *>(user); }

    // Writes one glyph at pos with the current pen and ignores positions outside the grid. Only
    // info->chars[0] is stored; any further code points of the glyph are not kept.
    static int putGlyph(VTermGlyphInfo *info, VTermPos pos, void *user)
    {
        VtScreen *s = self(user);
        if (pos.row < 0 || pos.row >= s->m_rows || pos.col < 0 || pos.col >= s->m_cols)
            return 1;
        auto &row = s->m_grid[size_t(pos.row)];
        VtCell &c = row[size_t(pos.col)];
        // Recorded for drawRun: a probe counts as plain only if exactly one glyph was drawn and
        // the cursor now stands just right of it.
        ++s->m_probeGlyphs;
        s->m_probeGlyphRow = pos.row;
        s->m_probeGlyphCol = info->width == 1 ? pos.col : -2; // a wide glyph never probes plain
        VtCell pen = s->m_pen;
        // Protection comes from libvterm's DECSCA state per glyph, not from the pen, so it is
        // added to a copy and m_pen stays unchanged.
        if (info->protected_cell)
            pen.attrs |= VtCell::Protected;
        c = pen;
        c.ch = info->chars[0];
        // A double-width character covers the next cell too; it reads as a blank there.
        for (int i = 1; i < info->width && pos.col + i < s->m_cols; ++i) {
            row[size_t(pos.col + i)] = pen;
            row[size_t(pos.col + i)].ch = U' ';
        }
        s->markRows(pos.row, pos.row + 1);
        return 1;
    }

    // Marks both the old and the new row, so the cursor is redrawn where it was as well as where
    // it is.
    static int moveCursor(VTermPos pos, VTermPos oldpos, int, void *user)
    {
        VtScreen *s = self(user);
        s->m_cursorRow = pos.row;
        s->m_cursorCol = pos.col;
        s->markRows(oldpos.row, oldpos.row + 1);
        s->markRows(pos.row, pos.row + 1);
        return 1;
    }

    // Handles full-width vertical scrolls by rotating row vectors, which moves whole rows instead
    // of copying cells; downward > 0 moves the content up. Example: 25 rows, downward 3: rows 0..2
    // go to the scroll-back, old row 3 becomes row 0, and rows 22..24 are blanked on the current
    // background.
    static int scrollRect(VTermRect rect, int downward, int rightward, void *user)
    {
        VtScreen *s = self(user);
        // Set before the early return, so a sideways scroll during a probe still stops drawRun's
        // bulk path.
        if (rightward != 0)
            s->m_probeShifted = true;
        // Only whole rows are rotated here; anything else goes back to libvterm, which moves and
        // erases cells through moveRect and erase.
        if (rightward != 0 || rect.start_col != 0 || rect.end_col != s->m_cols)
            return 0;
        const int height = rect.end_row - rect.start_row;
        // Returning 1 tells libvterm the scroll is done, even when nothing had to move.
        if (height <= 0 || downward == 0)
            return 1;
        // Capped at the region height: scrolling 30 lines in a 25-row region just blanks all of
        // it.
        const int n = std::min(std::abs(downward), height);
        auto first = s->m_grid.begin() + rect.start_row;
        auto last = s->m_grid.begin() + rect.end_row;
        if (downward > 0) {
            // Only a region that starts at the top row feeds the scroll-back; lines scrolled out
            // of a lower margin region are discarded.
            if (rect.start_row == 0) {
                for (int i = 0; i < n; ++i) {
                    ++s->m_linesScrolled;
                    s->m_scrollback.push(s->m_grid[size_t(i)].data(), s->m_cols);
                }
            }
            std::rotate(first, first + n, last);
            for (int r = rect.end_row - n; r < rect.end_row; ++r)
                s->blank(r, 0, s->m_cols);
        } else {
            // Scrolling down brings the bottom n rows to the top, where they are blanked as the
            // new lines.
            std::rotate(first, last - n, last);
            for (int r = rect.start_row; r < rect.start_row + n; ++r) {
                s->blank(r, 0, s->m_cols);
                // A line scrolled in from above is a new, single-size line. libvterm 0.1.4 has
                // moved the line sizes down before calling here but leaves the old size on the
                // new lines (it clears them only when scrolling up), so they are cleared here,
                // in libvterm's own table, which also limits the columns the cursor can reach.
                *const_cast<VTermLineInfo *>(vterm_state_get_lineinfo(s->m_state, r)) = VTermLineInfo{};
            }
        }
        s->markRows(rect.start_row, rect.end_row);
        return 1;
    }

    // Copies a rectangle of cells for libvterm's partial-width scrolls, inserts and deletes. Rows
    // are copied top-down when moving up and bottom-up when moving down, so an overlapping source
    // row is read before it is overwritten. Within a row the cells go through a temporary for the
    // same reason.
    static int moveRect(VTermRect dest, VTermRect src, void *user)
    {
        VtScreen *s = self(user);
        // A column change means cells moved sideways (inserted or deleted characters), which
        // drawRun treats as not plain.
        if (dest.start_col != src.start_col)
            s->m_probeShifted = true;
        const int width = src.end_col - src.start_col;
        const int height = src.end_row - src.start_row;
        auto copyRow = [&](int i) {
            const auto &from = s->m_grid[size_t(src.start_row + i)];
            auto &to = s->m_grid[size_t(dest.start_row + i)];
            std::vector<VtCell> tmp(from.begin() + src.start_col, from.begin() + src.start_col + width);
            std::copy(tmp.begin(), tmp.end(), to.begin() + dest.start_col);
        };
        if (dest.start_row <= src.start_row)
            for (int i = 0; i < height; ++i)
                copyRow(i);
        else
            for (int i = height - 1; i >= 0; --i)
                copyRow(i);
        s->markRows(dest.start_row, dest.end_row);
        return 1;
    }

    // Blanks a rectangle clipped to the grid rows; a selective erase keeps cells that carry
    // Protected. Every erase is recorded through noteErased, even one that changed no cell.
    static int erase(VTermRect rect, int selective, void *user)
    {
        VtScreen *s = self(user);
        // Rows are clipped here; columns are clipped by blank or by the selective loop below.
        for (int r = std::max(0, rect.start_row); r < std::min(rect.end_row, s->m_rows); ++r) {
            if (!selective) {
                s->blank(r, rect.start_col, rect.end_col);
                continue;
            }
            // DECSED / DECSEL erase only what DECSCA left unprotected.
            const int to = std::min(rect.end_col, s->m_cols);
            for (int c = std::max(0, rect.start_col); c < to; ++c)
                if (!(s->m_grid[size_t(r)][size_t(c)].attrs & VtCell::Protected))
                    s->blank(r, c, c + 1);
        }
        s->markRows(rect.start_row, rect.end_row);
        s->noteErased(rect.start_row, rect.end_row);
        return 1;
    }

    // Pen back to default colours with no attributes.
    static int initPen(void *user)
    {
        self(user)->m_pen = VtCell{};
        return 1;
    }

    // Maps libvterm pen attributes to VtCell bits. Underline arrives as a number (its style), so
    // any non-zero style sets the single Underline bit. Other attributes are ignored.
    static int setPenAttr(VTermAttr attr, VTermValue *val, void *user)
    {
        VtCell &pen = self(user)->m_pen;
        auto flag = [&](uint8_t bit, bool on) { pen.attrs = on ? (pen.attrs | bit) : (pen.attrs & ~bit); };
        switch (attr) {
        case VTERM_ATTR_BOLD: flag(VtCell::Bold, val->boolean); break;
        case VTERM_ATTR_UNDERLINE: flag(VtCell::Underline, val->number != 0); break;
        case VTERM_ATTR_ITALIC: flag(VtCell::Italic, val->boolean); break;
        case VTERM_ATTR_BLINK: flag(VtCell::Blink, val->boolean); break;
        case VTERM_ATTR_REVERSE: flag(VtCell::Reverse, val->boolean); break;
        case VTERM_ATTR_STRIKE: flag(VtCell::Strike, val->boolean); break;
        case VTERM_ATTR_FOREGROUND: pen.fg = colour(val->color, true); break;
        case VTERM_ATTR_BACKGROUND: pen.bg = colour(val->color, false); break;
        default: break;
        }
        return 1;
    }

    // Keeps cursor visibility, cursor shape and reverse-screen mode. A cursor change marks only
    // the cursor row; reverse screen marks every row, and only when the mode actually flips. Other
    // properties are accepted and dropped.
    static int setTermProp(VTermProp prop, VTermValue *val, void *user)
    {
        VtScreen *s = self(user);
        switch (prop) {
        case VTERM_PROP_CURSORVISIBLE:
            s->m_cursorVisible = val->boolean;
            break;
        case VTERM_PROP_REVERSE:
            if (s->m_reverseScreen != bool(val->boolean)) {
                s->m_reverseScreen = val->boolean;
                s->markRows(0, s->m_rows);
            }
            return 1;
        case VTERM_PROP_CURSORSHAPE:
            // Underline and the left bar map directly; any other value, block included, gives
            // Block.
            s->m_cursorShape = val->number == VTERM_PROP_CURSORSHAPE_UNDERLINE ? VtScreen::CursorShape::Underline
                             : val->number == VTERM_PROP_CURSORSHAPE_BAR_LEFT  ? VtScreen::CursorShape::Bar
                                                                               : VtScreen::CursorShape::Block;
            break;
        default:
            return 1;
        }
        s->markRows(s->m_cursorRow, s->m_cursorRow + 1);
        return 1;
    }

    // Only counted; bells() exposes the running total and nothing here resets it.
    static int bell(void *user)
    {
        ++self(user)->m_bells;
        return 1;
    }

    // VtScreen::resize sets m_resizeDrop just around vterm_set_size, so outside that call the
    // subtraction is zero.
    static int resize(int, int, VTermPos *delta, void *user)
    {
        // The grid has already been resized; tell libvterm how far the rows moved up.
        delta->row -= self(user)->m_resizeDrop;
        return 1;
    }
    // lineSize reads DECDWL/DECDHL back from libvterm's own table, so only a redraw of the row is
    // needed.
    static int setLineInfo(int row, const VTermLineInfo *, const VTermLineInfo *, void *user)
    {
        self(user)->markRows(row, row + 1);
        return 1;
    }

    static void output(const char *, size_t len, void *)
    {
        // Every answer the host may get is built by HostFilter; libvterm's own are dropped.
        qCDebug(lcVt) << "emulator answer dropped," << len << "bytes";
    }
};

// Both dimensions are clamped to 1..500, and every row starts damaged so the first takeDamage
// covers the whole screen.
VtScreen::VtScreen(int rows, int cols, int bufferRows) : m_scrollback(bufferRows)
{
    m_rows = std::clamp(rows, 1, 500);
    m_cols = std::clamp(cols, 1, 500);
    m_grid.assign(size_t(m_rows), std::vector<VtCell>(size_t(m_cols)));
    m_damage.assign(size_t(m_rows), true);
    m_damaged = true;

    m_vt = vterm_new(m_rows, m_cols);
    vterm_set_utf8(m_vt, 1);
    vterm_output_set_callback(m_vt, &VtScreenCallbacks::output, this);
    m_state = vterm_obtain_state(m_vt);
    // Positional initialisation: the order must follow the VTermStateCallbacks fields, and any
    // fields after the listed ones are null. Being static, the table outlives this call.
    static const VTermStateCallbacks callbacks = {
        &VtScreenCallbacks::putGlyph,   &VtScreenCallbacks::moveCursor, &VtScreenCallbacks::scrollRect,
        &VtScreenCallbacks::moveRect,   &VtScreenCallbacks::erase,      &VtScreenCallbacks::initPen,
        &VtScreenCallbacks::setPenAttr, &VtScreenCallbacks::setTermProp, &VtScreenCallbacks::bell,
        &VtScreenCallbacks::resize,     &VtScreenCallbacks::setLineInfo,
    };
    vterm_state_set_callbacks(m_state, &callbacks, this);
    // The hard reset runs with the callbacks in place, so the pen and the cursor start in step
    // with the grid.
    vterm_state_reset(m_state, 1);
}

VtScreen::~VtScreen() { vterm_free(m_vt); }

// Splits host bytes between libvterm and drawRun. m_scan persists across calls, so a sequence cut
// between two writes is still followed. Bytes passed over stay pending and go to libvterm in one
// feed, either just before a drawn run or at the end. Example: ESC [ 1 m hello: ESC enters Escape,
// '[' enters Csi, 'm' ends it, then "hello" is a five-character run, so the four pending bytes are
// fed first and drawRun draws the text.
void VtScreen::write(const char *data, size_t len)
{
    constexpr unsigned char ESC = 0x1B, CAN = 0x18, SUB = 0x1A, BEL = 0x07;
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    const auto *end = p + len;
    const auto *pending = p; // bytes not yet handed to libvterm
    while (p < end) {
        const unsigned char b = *p;
        if (m_scan == Scan::Ground) {
            // 0xC2 and 0xC3 are the UTF-8 lead bytes of U+0080..U+00FF. A C2 followed by 80..9F (a
            // C1 control) is not accepted below and ends the run.
            if ((b >= 0x20 && b < 0x7F) || b == 0xC2 || b == 0xC3) {
                const auto *start = p;
                m_run.clear();
                while (p < end) {
                    const unsigned char c = *p;
                    if (c >= 0x20 && c < 0x7F) {
                        m_run.push_back(c);
                        ++p;
                        continue;
                    }
                    // U+00A0..U+00FF, whole (a character cut by the end of the write is left
                    // to libvterm, which keeps it for the next one).
                    if ((c == 0xC2 && end - p >= 2 && p[1] >= 0xA0 && p[1] <= 0xBF) ||
                        (c == 0xC3 && end - p >= 2 && p[1] >= 0x80 && p[1] <= 0xBF)) {
                        // Decodes the two-byte form: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
                        m_run.push_back(char32_t(((c & 0x1F) << 6) | (p[1] & 0x3F)));
                        p += 2;
                        continue;
                    }
                    break;
                }
                // Nothing was collected, so the byte stays pending for libvterm. A run of one or
                // two characters also stays pending and reaches libvterm the ordinary way.
                if (p == start) {
                    ++p; // a lead byte of something else
                } else if (m_run.size() >= 3) {
                    // The bytes before the run go to libvterm first, so the pen and the cursor are
                    // current when drawRun probes.
                    feedEmulator(reinterpret_cast<const char *>(pending), size_t(start - pending));
                    drawRun(m_run.data(), m_run.size());
                    pending = p;
                }
                continue;
            }
            // Other controls and high bytes are only passed over (they stay pending); ESC is the
            // only one that changes the scan state.
            if (b == ESC)
                m_scan = Scan::Escape;
            ++p;
            continue;
        }
        ++p;
        // CAN and SUB cancel whatever sequence is open.
        if (b == CAN || b == SUB) {
            m_scan = Scan::Ground;
            continue;
        }
        switch (m_scan) {
        case Scan::Ground:
            break;
        case Scan::Escape:
            // ESC [ opens a CSI, and ESC P, ], X, ^ or _ opens a string (DCS, OSC, SOS, PM, APC)
            // that runs to BEL or ST. A final byte in 0x30..0x7E ends a plain escape.
            if (b == '[')
                m_scan = Scan::Csi;
            else if (b == 'P' || b == ']' || b == 'X' || b == '^' || b == '_')
                m_scan = Scan::String;
            else if (b >= 0x30 && b < 0x7F)
                m_scan = Scan::Ground;
            break; // intermediates, controls and ESC keep it an escape sequence
        case Scan::Csi:
            if (b == ESC)
                m_scan = Scan::Escape;
            else if (b >= 0x40 && b < 0x7F)
                m_scan = Scan::Ground;
            break;
        case Scan::String:
            if (b == ESC)
                m_scan = Scan::StringEscape;
            else if (b == BEL)
                m_scan = Scan::Ground;
            break;
        case Scan::StringEscape:
            m_scan = b == '\\' ? Scan::Ground : b == ESC ? Scan::StringEscape : Scan::String;
            break;
        }
    }
    // The trailing bytes go to libvterm, including an unfinished sequence whose scan state m_scan
    // keeps for the next call.
    feedEmulator(reinterpret_cast<const char *>(pending), size_t(end - pending));
}

// No single vterm_input_write gets more than kMaxWrite bytes; an empty input makes no call.
void VtScreen::feedEmulator(const char *data, size_t len)
{
    while (len > 0) {
        const size_t n = std::min(len, kMaxWrite);
        vterm_input_write(m_vt, data, n);
        data += n;
        len -= n;
    }
}

// Alternates probes and direct drawing, starting with the run's first character as the first
// probe. Example: 80 columns, a run of 51, the probe lands at column 10 and the cursor at 11. Then
// room = 80 - 1 - 11 = 68 and k = min(49, 68) = 49, so 49 characters are drawn here and the last
// one is fed after CSI 49 C.
void VtScreen::drawRun(const char32_t *chars, size_t n)
{
    size_t i = 0;
    m_probe.clear();
    vtchars::appendUtf8(m_probe, chars[i++]);
    for (;;) {
        // Reset before each feed, so the probe fields describe only this probe.
        m_probeGlyphs = 0;
        m_probeShifted = false;
        feedEmulator(m_probe.data(), m_probe.size());
        m_probe.clear();
        if (i >= n)
            return;
        if (m_probeShifted) {
            // Insert mode: every character shifts the row; libvterm draws the rest.
            for (; i < n; ++i)
                vtchars::appendUtf8(m_probe, chars[i]);
            feedEmulator(m_probe.data(), m_probe.size());
            return;
        }
        VTermPos pos;
        vterm_state_get_cursorpos(m_state, &pos);
        const VTermLineInfo *info = vterm_state_get_lineinfo(m_state, pos.row);
        // The check fails when the probe glyph was wide or none was drawn, when it wrapped, or
        // when it was left on the last column with a pending wrap (the cursor then stays on the
        // glyph's column). A double-width row doubles the drawn width. All these cases fall back
        // to probing one character at a time.
        const bool plain = m_probeGlyphs == 1 && pos.row == m_probeGlyphRow && pos.col == m_probeGlyphCol + 1 &&
                           pos.row >= 0 && pos.row < m_rows && !(info && info->doublewidth);
        if (plain) {
            // Up to the column before the last, and never the run's last character: libvterm
            // puts that one itself, so that the pending wrap and what follows the run (a
            // combining character) meet its own state.
            const size_t room = size_t(std::max(0, m_cols - 1 - pos.col));
            const size_t k = std::min(n - i - 1, room);
            if (k > 0) {
                VtCell *row = m_grid[size_t(pos.row)].data();
                // The probe glyph's cell carries the pen and protection libvterm applied, so the
                // copied characters look exactly like it.
                const VtCell look = row[m_probeGlyphCol];
                VtCell *out = row + pos.col;
                const char32_t *in = chars + i;
                for (size_t j = 0; j < k; ++j) {
                    out[j] = look;
                    out[j].ch = in[j];
                }
                markRows(pos.row, pos.row + 1);
                i += k;
                // CSI k C moves libvterm's cursor over the cells drawn here without drawing. It
                // travels in the same feed as the next character, which becomes the next probe.
                m_probe += "\x1b[";
                m_probe += std::to_string(k);
                m_probe += 'C';
            }
        }
        vtchars::appendUtf8(m_probe, chars[i++]);
    }
}

// Fills [from, to) of a row, clipped to the columns, so attributes including Protected are
// cleared. The row index is not checked and must be valid.
void VtScreen::blank(int row, int from, int to)
{
    VtCell b;
    b.bg = m_pen.bg; // erased cells take the current background, as on the VT220
    auto &cells = m_grid[size_t(row)];
    std::fill(cells.begin() + std::max(0, from), cells.begin() + std::min(to, m_cols), b);
}

// An unchanged size returns early without touching libvterm. The grid is reshaped first, and
// libvterm is then resized with m_resizeDrop set, so its resize callback moves the cursor up by
// the dropped rows. Afterwards the cursor is read back and clamped.
void VtScreen::resize(int rows, int cols)
{
    rows = std::clamp(rows, 1, 500);
    cols = std::clamp(cols, 1, 500);
    if (rows == m_rows && cols == m_cols)
        return;
    // Rows that no longer fit above the cursor go to the scroll-back, so the cursor row stays.
    const int drop = std::max(0, std::min(m_cursorRow + 1, m_rows) - rows);
    for (int i = 0; i < drop; ++i) {
        ++m_linesScrolled;
        m_scrollback.push(m_grid[size_t(i)].data(), m_cols);
    }
    m_grid.erase(m_grid.begin(), m_grid.begin() + drop);
    // New rows and columns start as never-written cells; narrowing cuts each row's right end.
    m_grid.resize(size_t(rows), std::vector<VtCell>(size_t(cols)));
    for (auto &r : m_grid)
        r.resize(size_t(cols));
    m_rows = rows;
    m_cols = cols;
    m_damage.assign(size_t(m_rows), true);
    m_damaged = true;
    // Valid only during vterm_set_size, whose resize callback reads it.
    m_resizeDrop = drop;
    vterm_set_size(m_vt, rows, cols);
    m_resizeDrop = 0;
    VTermPos p;
    vterm_state_get_cursorpos(m_state, &p);
    m_cursorRow = std::min(p.row, m_rows - 1);
    m_cursorCol = std::min(p.col, m_cols - 1);
}

// Besides libvterm's reset, the whole screen is marked damaged and reported as erased.
void VtScreen::reset()
{
    resetScreenMode();
    vterm_state_reset(m_state, 1);
    m_damage.assign(size_t(m_rows), true);
    m_damaged = true;
    noteErased(0, m_rows);
}

// Converts rows to absolute line numbers (m_linesScrolled + row) and widens one pending range
// until takeErasedLines clears it. Example: with 100 lines scrolled, erasing rows 3..5 and then
// row 10 gives 103..110, including the untouched lines between.
void VtScreen::noteErased(int fromRow, int toRow)
{
    fromRow = std::max(0, fromRow);
    toRow = std::min(toRow, m_rows);
    if (fromRow >= toRow)
        return;
    const int64_t first = int64_t(m_linesScrolled) + fromRow, last = int64_t(m_linesScrolled) + toRow - 1;
    m_erasedFirst = m_erased ? std::min(m_erasedFirst, first) : first;
    m_erasedLast = m_erased ? std::max(m_erasedLast, last) : last;
    m_erased = true;
}

// Hands out the pending range and clears it, so each erase is reported once.
bool VtScreen::takeErasedLines(int64_t *first, int64_t *last)
{
    if (!m_erased)
        return false;
    *first = m_erasedFirst;
    *last = m_erasedLast;
    m_erased = false;
    return true;
}

// Out-of-range positions read as a default cell instead of failing.
VtCell VtScreen::cell(int row, int col) const
{
    if (row < 0 || row >= m_rows || col < 0 || col >= m_cols)
        return VtCell{};
    return m_grid[size_t(row)][size_t(col)];
}

// There is no bounds check: row must lie in 0..rows()-1, and out must hold cols() cells.
void VtScreen::readRow(int row, VtCell *out) const
{
    std::copy(m_grid[size_t(row)].begin(), m_grid[size_t(row)].end(), out);
}

// Out-of-range rows give cols() spaces; otherwise each cell maps to one QChar through
// vtchars::toLatin1.
QString VtScreen::rowText(int row) const
{
    QString s(m_cols, QLatin1Char(' '));
    if (row < 0 || row >= m_rows)
        return s;
    const auto &cells = m_grid[size_t(row)];
    QChar *out = s.data();
    for (int col = 0; col < m_cols; ++col)
        out[col] = QChar(vtchars::toLatin1(cells[size_t(col)].ch));
    return s;
}

// Every row is marked, because the mode changes how each cell is drawn; nothing is marked if the
// mode was already off.
void VtScreen::resetScreenMode()
{
    if (m_reverseScreen) {
        m_reverseScreen = false;
        markRows(0, m_rows);
    }
}

// libvterm's line info decides the size: doublewidth unset means Single, doubleheight 1 is the top
// half, 2 the bottom half, and anything else plain double width. Rows outside the screen are
// Single.
VtScreen::LineSize VtScreen::lineSize(int row) const
{
    if (row < 0 || row >= m_rows)
        return LineSize::Single;
    const VTermLineInfo *info = vterm_state_get_lineinfo(m_state, row);
    if (!info || !info->doublewidth)
        return LineSize::Single;
    switch (info->doubleheight) {
    case 1: return LineSize::DoubleTop;
    case 2: return LineSize::DoubleBottom;
    default: return LineSize::DoubleWidth;
    }
}

// Clamped into the grid, so callers can index with the value directly.
int VtScreen::cursorRow() const { return std::clamp(m_cursorRow, 0, m_rows - 1); }

int VtScreen::cursorCol() const { return std::clamp(m_cursorCol, 0, m_cols - 1); }

// Swaps in an all-false vector and returns the old flags, one per current row.
std::vector<bool> VtScreen::takeDamage()
{
    std::vector<bool> d(size_t(m_rows), false);
    d.swap(m_damage);
    m_damaged = false;
    return d;
}

// Marks rows [from, to) clipped to the screen; an empty or off-screen range leaves m_damaged as it
// was.
void VtScreen::markRows(int from, int to)
{
    if (to == from + 1 && from >= 0 && from < m_rows) { // one row: a glyph or a cursor move
        m_damage[size_t(from)] = true;
        m_damaged = true;
        return;
    }
    from = std::max(0, from);
    to = std::min(to, m_rows);
    for (int r = from; r < to; ++r)
        m_damage[size_t(r)] = true;
    if (from < to)
        m_damaged = true;
}

#pragma once
// The screen model: libvterm's parser and state layer (cursor, modes, margins, character sets,
// pen), fed only what HostFilter lets through, drawing into a grid of cells kept here.
//
// libvterm's own screen layer moves the whole screen buffer for every scrolled line and converts
// every cell of a line it hands to the scroll-back; here a scroll rotates row buffers and the
// scroll-back copies the row as it is. Damage is kept as a set of changed rows. libvterm is not
// re-entrant and 0.1.4 puts a buffer the size of the whole input on the stack, so input is
// written in pieces of at most 4 KiB and nothing is called back into from its callbacks.
//
// Text goes to the grid in bulk: libvterm's per-character path costs more than everything else
// together. A run of printable characters in the parser's ground state is drawn here, while
// libvterm keeps the cursor, the modes and the pending wrap: the run's first character goes
// through libvterm as a probe (its glyph brings the pen, the protection and whether insert mode
// shifts the row), the characters up to the one before the row's last column are drawn directly,
// and libvterm's cursor is moved past them together with the next character, which probes again.
// Whatever the probe shows that is not plain text (insert mode, a double-width row, a wrap)
// leaves the rest of the run to libvterm. What libvterm draws the same bytes as is what the grid
// holds, whichever way they are cut into writes.

#include "ScrollbackRing.h"
#include "VtCell.h"

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

struct VTerm;
struct VTermState;

class VtScreen
{
public:
    enum class CursorShape { Block, Underline, Bar };
    // DECDWL / DECDHL: a row drawn at double width, or as the top or bottom half of double height.
    enum class LineSize { Single, DoubleWidth, DoubleTop, DoubleBottom };

    VtScreen(int rows, int cols, int bufferRows);
    ~VtScreen();
    VtScreen(const VtScreen &) = delete;
    VtScreen &operator=(const VtScreen &) = delete;

    void write(const char *data, size_t len);

    // Rows 1..500, columns 1..500; the screen keeps its top-left contents.
    void resize(int rows, int cols);
    int rows() const { return m_rows; }
    int cols() const { return m_cols; }

    // Clears the screen and the host-set attributes, cursor home.
    void reset();

    VtCell cell(int row, int col) const;
    void readRow(int row, VtCell *out) const; // cols() cells

    // The row as 8-bit text, every column (trailing blanks as the screen has them).
    QString rowText(int row) const;

    int cursorRow() const;
    int cursorCol() const;
    bool cursorVisible() const { return m_cursorVisible; }
    CursorShape cursorShape() const { return m_cursorShape; }

    // Rows changed since the last takeDamage (indexes into a vector of rows() flags).
    bool hasDamage() const { return m_damaged; }
    std::vector<bool> takeDamage();

    ScrollbackRing &scrollback() { return m_scrollback; }
    const ScrollbackRing &scrollback() const { return m_scrollback; }
    // Lines pushed into the scroll-back since creation (also counts lines the ring dropped).
    uint64_t linesScrolled() const { return m_linesScrolled; }

    // The absolute lines (linesScrolled() + row) that an erase reached since the last call (a
    // clear of the screen, a line erased, the reset): false when none did. Scrolling is no erase.
    bool takeErasedLines(int64_t *first, int64_t *last);

    int bells() const { return m_bells; }

    // DECSCNM: the whole screen drawn dark on light.
    bool reverseScreen() const { return m_reverseScreen; }
    // RIS: libvterm's reset leaves the reverse screen as it was.
    void resetScreenMode();
    LineSize lineSize(int row) const;

private:
    friend struct VtScreenCallbacks; // libvterm's callbacks, in VtScreen.cpp

    void markRows(int from, int to);

    void blank(int row, int from, int to);
    // Hands bytes to libvterm in pieces it can take.
    void feedEmulator(const char *data, size_t len);
    // A run of width-1 printable characters (ASCII and U+00A0..U+00FF) in the ground state.
    void drawRun(const char32_t *chars, size_t n);

    // Where the bytes handed to libvterm stand: bulk text is looked for only in the ground state.
    enum class Scan : uint8_t { Ground, Escape, Csi, String, StringEscape };
    Scan m_scan = Scan::Ground;
    std::vector<char32_t> m_run;
    std::string m_probe;
    // What libvterm did during the last probe.
    int m_probeGlyphs = 0;
    int m_probeGlyphRow = 0;
    int m_probeGlyphCol = 0;
    bool m_probeShifted = false; // cells moved sideways (insert mode)

    VTerm *m_vt = nullptr;
    VTermState *m_state = nullptr;
    int m_rows = 0;
    int m_cols = 0;
    std::vector<std::vector<VtCell>> m_grid; // rows of m_cols cells
    VtCell m_pen;                            // attributes and colours of new characters
    int m_cursorRow = 0;
    int m_cursorCol = 0;
    int m_resizeDrop = 0; // rows moved to the scroll-back by the resize in progress
    std::vector<bool> m_damage;
    bool m_damaged = false;
    bool m_cursorVisible = true;
    CursorShape m_cursorShape = CursorShape::Block;
    ScrollbackRing m_scrollback;
    uint64_t m_linesScrolled = 0;
    bool m_erased = false;
    int64_t m_erasedFirst = 0, m_erasedLast = 0;
    void noteErased(int fromRow, int toRow); // rows [fromRow, toRow)
    int m_bells = 0;
    bool m_reverseScreen = false;
};

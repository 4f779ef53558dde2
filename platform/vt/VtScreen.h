#pragma once
// The screen model: libvterm's state and screen layers, fed only what HostFilter lets through.
//
// It keeps the damage as a set of changed rows, pushes lines that scroll off the top into the
// scroll-back ring, and remembers the cursor shape and visibility the host asks for. libvterm is
// not re-entrant and 0.1.4 puts a buffer the size of the whole input on the stack, so input is
// written in pieces of at most 4 KiB and nothing is called back into from its callbacks.

#include "ScrollbackRing.h"
#include "VtCell.h"

#include <QString>
#include <cstdint>
#include <vector>

struct VTerm;
struct VTermScreen;
struct VTermState;

class VtScreen
{
public:
    enum class CursorShape { Block, Underline, Bar };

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

    int bells() const { return m_bells; }

private:
    friend struct VtScreenCallbacks; // libvterm's callbacks, in VtScreen.cpp

    void markRows(int from, int to);

    VTerm *m_vt = nullptr;
    VTermScreen *m_screen = nullptr;
    VTermState *m_state = nullptr;
    int m_rows = 0;
    int m_cols = 0;
    std::vector<bool> m_damage;
    bool m_damaged = false;
    bool m_cursorVisible = true;
    CursorShape m_cursorShape = CursorShape::Block;
    ScrollbackRing m_scrollback;
    uint64_t m_linesScrolled = 0;
    std::vector<VtCell> m_lineBuf;
    int m_bells = 0;
};

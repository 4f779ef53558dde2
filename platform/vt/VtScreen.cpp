#include "VtScreen.h"

#include "CharMaps.h"
#include "VtLog.h"

#include <vterm.h>

#include <algorithm>

namespace {

constexpr size_t kMaxWrite = 4096;

uint32_t colour(const VTermColor &c, bool fg)
{
    if (fg ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c))
        return VtCell::kDefault;
    if (VTERM_COLOR_IS_INDEXED(&c))
        return VtCell::kIndexed | c.indexed.idx;
    return VtCell::kRgb | (uint32_t(c.rgb.red) << 16) | (uint32_t(c.rgb.green) << 8) | c.rgb.blue;
}

} // namespace

static VtCell convertCell(const VTermScreenCell &c);

struct VtScreenCallbacks {
    static int onDamage(VTermRect rect, void *user);
    static int onMoveRect(VTermRect dest, VTermRect src, void *user);
    static int onMoveCursor(VTermPos pos, VTermPos oldpos, int visible, void *user);
    static int onSetTermProp(VTermProp prop, VTermValue *val, void *user);
    static int onBell(void *user);
    static int onPushLine(int cols, const VTermScreenCell *cells, void *user);
    static void onOutput(const char *s, size_t len, void *user);
};

VtScreen::VtScreen(int rows, int cols, int bufferRows) : m_scrollback(bufferRows)
{
    m_rows = std::clamp(rows, 1, 500);
    m_cols = std::clamp(cols, 1, 500);
    m_vt = vterm_new(m_rows, m_cols);
    vterm_set_utf8(m_vt, 1);
    vterm_output_set_callback(m_vt, &VtScreenCallbacks::onOutput, this);
    m_screen = vterm_obtain_screen(m_vt);
    m_state = vterm_obtain_state(m_vt);

    static const VTermScreenCallbacks callbacks = {
        &VtScreenCallbacks::onDamage,
        &VtScreenCallbacks::onMoveRect,
        &VtScreenCallbacks::onMoveCursor,
        &VtScreenCallbacks::onSetTermProp,
        &VtScreenCallbacks::onBell,
        nullptr,
        &VtScreenCallbacks::onPushLine,
        nullptr,
    };
    vterm_screen_set_callbacks(m_screen, &callbacks, this);
    vterm_screen_set_damage_merge(m_screen, VTERM_DAMAGE_SCROLL);
    m_damage.assign(size_t(m_rows), true);
    m_damaged = true;
    vterm_screen_reset(m_screen, 1);
}

VtScreen::~VtScreen() { vterm_free(m_vt); }

void VtScreen::write(const char *data, size_t len)
{
    while (len > 0) {
        const size_t n = std::min(len, kMaxWrite);
        vterm_input_write(m_vt, data, n);
        data += n;
        len -= n;
    }
    vterm_screen_flush_damage(m_screen);
}

void VtScreen::resize(int rows, int cols)
{
    rows = std::clamp(rows, 1, 500);
    cols = std::clamp(cols, 1, 500);
    if (rows == m_rows && cols == m_cols)
        return;
    m_rows = rows;
    m_cols = cols;
    m_damage.assign(size_t(m_rows), true);
    m_damaged = true;
    vterm_set_size(m_vt, rows, cols);
    vterm_screen_flush_damage(m_screen);
}

void VtScreen::reset()
{
    vterm_screen_reset(m_screen, 1);
    m_damage.assign(size_t(m_rows), true);
    m_damaged = true;
}

static VtCell convertCell(const VTermScreenCell &c)
{
    VtCell out;
    out.ch = c.chars[0];
    out.fg = colour(c.fg, true);
    out.bg = colour(c.bg, false);
    uint8_t a = 0;
    if (c.attrs.bold)
        a |= VtCell::Bold;
    if (c.attrs.underline)
        a |= VtCell::Underline;
    if (c.attrs.blink)
        a |= VtCell::Blink;
    if (c.attrs.reverse)
        a |= VtCell::Reverse;
    if (c.attrs.italic)
        a |= VtCell::Italic;
    if (c.attrs.strike)
        a |= VtCell::Strike;
    out.attrs = a;
    return out;
}

VtCell VtScreen::cell(int row, int col) const
{
    VTermScreenCell c;
    if (row < 0 || row >= m_rows || col < 0 || col >= m_cols || !vterm_screen_get_cell(m_screen, VTermPos{row, col}, &c))
        return VtCell{};
    return convertCell(c);
}

void VtScreen::readRow(int row, VtCell *out) const
{
    VTermScreenCell c;
    for (int col = 0; col < m_cols; ++col) {
        if (vterm_screen_get_cell(m_screen, VTermPos{row, col}, &c))
            out[col] = convertCell(c);
        else
            out[col] = VtCell{};
    }
}

QString VtScreen::rowText(int row) const
{
    QString s(m_cols, QLatin1Char(' '));
    if (row < 0 || row >= m_rows)
        return s;
    VTermScreenCell c;
    for (int col = 0; col < m_cols; ++col)
        if (vterm_screen_get_cell(m_screen, VTermPos{row, col}, &c))
            s[col] = QChar(vtchars::toLatin1(c.chars[0]));
    return s;
}

int VtScreen::cursorRow() const
{
    VTermPos p;
    vterm_state_get_cursorpos(m_state, &p);
    return p.row;
}

int VtScreen::cursorCol() const
{
    VTermPos p;
    vterm_state_get_cursorpos(m_state, &p);
    return std::min(p.col, m_cols - 1);
}

std::vector<bool> VtScreen::takeDamage()
{
    std::vector<bool> d(size_t(m_rows), false);
    d.swap(m_damage);
    m_damaged = false;
    return d;
}

void VtScreen::markRows(int from, int to)
{
    from = std::max(0, from);
    to = std::min(to, m_rows);
    for (int r = from; r < to; ++r)
        m_damage[size_t(r)] = true;
    if (from < to)
        m_damaged = true;
}

int VtScreenCallbacks::onDamage(VTermRect rect, void *user)
{
    static_cast<VtScreen *>(user)->markRows(rect.start_row, rect.end_row);
    return 1;
}

int VtScreenCallbacks::onMoveRect(VTermRect dest, VTermRect, void *user)
{
    static_cast<VtScreen *>(user)->markRows(dest.start_row, dest.end_row);
    return 1;
}

int VtScreenCallbacks::onMoveCursor(VTermPos pos, VTermPos oldpos, int, void *user)
{
    auto *self = static_cast<VtScreen *>(user);
    self->markRows(oldpos.row, oldpos.row + 1);
    self->markRows(pos.row, pos.row + 1);
    return 1;
}

int VtScreenCallbacks::onSetTermProp(VTermProp prop, VTermValue *val, void *user)
{
    auto *self = static_cast<VtScreen *>(user);
    switch (prop) {
    case VTERM_PROP_CURSORVISIBLE:
        self->m_cursorVisible = val->boolean;
        break;
    case VTERM_PROP_CURSORSHAPE:
        self->m_cursorShape = val->number == VTERM_PROP_CURSORSHAPE_UNDERLINE ? VtScreen::CursorShape::Underline
                            : val->number == VTERM_PROP_CURSORSHAPE_BAR_LEFT  ? VtScreen::CursorShape::Bar
                                                                              : VtScreen::CursorShape::Block;
        break;
    default:
        return 1;
    }
    VTermPos p;
    vterm_state_get_cursorpos(self->m_state, &p);
    self->markRows(p.row, p.row + 1);
    return 1;
}

int VtScreenCallbacks::onBell(void *user)
{
    ++static_cast<VtScreen *>(user)->m_bells;
    return 1;
}

int VtScreenCallbacks::onPushLine(int cols, const VTermScreenCell *cells, void *user)
{
    auto *self = static_cast<VtScreen *>(user);
    ++self->m_linesScrolled;
    if (self->m_scrollback.capacity() == 0)
        return 1;
    self->m_lineBuf.resize(size_t(cols));
    for (int i = 0; i < cols; ++i)
        self->m_lineBuf[size_t(i)] = convertCell(cells[i]);
    self->m_scrollback.push(self->m_lineBuf.data(), cols);
    return 1;
}

void VtScreenCallbacks::onOutput(const char *, size_t len, void *)
{
    // Every answer the host may get is built by HostFilter; libvterm's own are dropped.
    qCDebug(lcVt) << "emulator answer dropped," << len << "bytes";
}

/*
 * The terminal widget around TerminalModel. Display queues host text; processInput feeds it in
 * pieces of up to 16384 characters within a time budget per event-loop turn; afterFeed turns each
 * piece's effects into width changes, scroll-back offset, dropped selections, repaint regions and
 * OnKeyPress answers. Repaints are gathered in m_pendingUpdate and released by a single-shot timer
 * at most once per interval. Keys go through virtualKey to Windows key codes; the OnKeyDown
 * handler may change them, and keytable builds the bytes sent through OnKeyPress. Lines are
 * addressed by absolute number (linesScrolled plus the screen row), which selection and painting
 * share through viewTopLine and readViewRow.
 */
#include "VT.h"

#include "CharMaps.h"
#include "TextPrinting.h"
#include "UiServices.h"
#include "VtLog.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QtMath>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr qint64 kSliceBudgetMs = 8;     // longest piece of work per event-loop turn
constexpr qsizetype kFeedPiece = 16384;  // bytes fed between two looks at the clock
constexpr int kPaintIntervalMs = 15;     // repaints are paced to at most one per interval
constexpr int kMaxRows = 100;
constexpr int kMaxBufferRows = 32767;
// A pass-through job growing past this size is printed in parts.
constexpr qsizetype kMaxPrintJob = 16 * 1024 * 1024;

// A family name without the foundry that the font database puts after it in brackets when the
// system has the family from more than one foundry ("Nimbus Mono PS [urw]"): a session file and
// the font dialog may name the family either way.
QString familyWithoutFoundry(const QString &family)
{
    // Cuts at the last " [" only when it is not at the start and the name ends in ']': "Nimbus
    // Mono PS [urw]" gives "Nimbus Mono PS".
    const qsizetype bracket = family.lastIndexOf(QLatin1String(" ["));
    return bracket > 0 && family.endsWith(QLatin1Char(']')) ? family.left(bracket) : family;
}

// Colour numbers hold red in the low byte, then green, then blue, so 0x0000FF is red.
QColor fromColourNumber(int c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Index 0..15 is the base table, 16..231 a 6x6x6 cube with levels 0, 95, 135, 175, 215, 255, and
// 232 up a grey ramp of 8 + 10n. Index 196 gives i 180, red level 180/36 = 5 (255), green
// (180/6)%6 = 0 and blue 180%6 = 0, which is pure red.
QColor paletteColour(int idx)
{
    static const QRgb base[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                  0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                  0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    if (idx < 16)
        return QColor(base[idx]);
    if (idx < 232) {
        const int i = idx - 16;
        auto level = [](int v) { return v ? 55 + v * 40 : 0; };
        return QColor(level(i / 36), level((i / 6) % 6), level(i % 6));
    }
    const int g = 8 + (idx - 232) * 10;
    return QColor(g, g, g);
}

// The Windows virtual-key code of a Qt key event (0 when it has none) and the extended flag.
int virtualKey(const QKeyEvent *e, bool *extended)
{
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    *extended = false;
    const int k = e->key();
    // Qt's letter and main-row digit codes equal the Windows virtual keys (Qt::Key_A is 65), so
    // they pass straight through. Digits carrying the keypad modifier become Numpad0..9.
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return k;
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return keypad ? vk::Numpad0 + (k - Qt::Key_0) : k;
    if (k >= Qt::Key_F1 && k <= Qt::Key_F20)
        return vk::F1 + (k - Qt::Key_F1);
    // Editing and cursor keys are marked extended unless the keypad modifier is set.
    auto editing = [&](int code) {
        *extended = !keypad;
        return code;
    };
    switch (k) {
    case Qt::Key_Backspace: return vk::Back;
    case Qt::Key_Tab: case Qt::Key_Backtab: return vk::Tab;
    case Qt::Key_Return: return vk::Return;
    // Key_Enter is the keypad Enter; the extended flag lets keyBytes send SS3 M for it in
    // application keypad mode.
    case Qt::Key_Enter: *extended = true; return vk::Return;
    case Qt::Key_Escape: return vk::Escape;
    case Qt::Key_Space: return vk::Space;
    case Qt::Key_PageUp: return editing(vk::Prior);
    case Qt::Key_PageDown: return editing(vk::Next);
    case Qt::Key_End: return editing(vk::End);
    case Qt::Key_Home: return editing(vk::Home);
    case Qt::Key_Left: return editing(vk::Left);
    case Qt::Key_Up: return editing(vk::Up);
    case Qt::Key_Right: return editing(vk::Right);
    case Qt::Key_Down: return editing(vk::Down);
    case Qt::Key_Insert: return editing(vk::Insert);
    case Qt::Key_Delete: return editing(vk::Delete);
    case Qt::Key_Clear: return vk::Clear;
    case Qt::Key_NumLock: return vk::NumLock;
    // Modifier keys get non-zero codes, so the event is accepted and OnKeyDown sees them. keyBytes
    // has no entry for them, and without text they send nothing.
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    // Keys Qt names by their shifted character map to the key that types it on a US layout ('*' to
    // '8', '!' to '1'), so the Ctrl table and the US fall-back see the digit key.
    case Qt::Key_Asterisk: return keypad ? int(vk::Multiply) : '8';
    case Qt::Key_Plus: return keypad ? int(vk::Add) : int(vk::OemPlus);
    case Qt::Key_Minus: return keypad ? int(vk::Subtract) : int(vk::OemMinus);
    case Qt::Key_Period: return keypad ? int(vk::Decimal) : int(vk::OemPeriod);
    // The PC keypad has no comma key: a keypad comma is its decimal key on a layout with a
    // decimal comma (KP_Separator).
    case Qt::Key_Comma: return keypad ? int(vk::Decimal) : int(vk::OemComma);
    case Qt::Key_Slash:
        if (keypad) {
            *extended = true;
            return vk::Divide;
        }
        return vk::Oem2;
    case Qt::Key_Semicolon: case Qt::Key_Colon: return vk::Oem1;
    case Qt::Key_Equal: return vk::OemPlus;
    case Qt::Key_Less: return vk::OemComma;
    case Qt::Key_Underscore: return vk::OemMinus;
    case Qt::Key_Greater: return vk::OemPeriod;
    case Qt::Key_Question: return vk::Oem2;
    case Qt::Key_QuoteLeft: case Qt::Key_AsciiTilde: return vk::Oem3;
    case Qt::Key_BracketLeft: case Qt::Key_BraceLeft: return vk::Oem4;
    case Qt::Key_Backslash: case Qt::Key_Bar: return vk::Oem5;
    case Qt::Key_BracketRight: case Qt::Key_BraceRight: return vk::Oem6;
    case Qt::Key_Apostrophe: case Qt::Key_QuoteDbl: return vk::Oem7;
    case Qt::Key_Exclam: return '1';
    case Qt::Key_At: return '2';
    case Qt::Key_NumberSign: return '3';
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_AsciiCircum: return '6';
    case Qt::Key_Ampersand: return '7';
    case Qt::Key_ParenLeft: return '9';
    case Qt::Key_ParenRight: return '0';
    default:
        // Any other key with text becomes Packet, which keyBytes sends only through its text. A
        // key without text gets 0, and keyPressEvent ignores it.
        return e->text().isEmpty() ? 0 : int(vk::Packet);
    }
}

// The default pass-through printer: each job is printed from the event loop once it ends, never
// from inside the host data path.
class DefaultPassThroughPrinter : public PassThroughPrinter
{
public:
    explicit DefaultPassThroughPrinter(VT *owner) : m_owner(owner) {}
    void printData(const QByteArray &bytes) override
    {
        // The current job is ended before the new bytes are appended, so they start the next part.
        if (m_job.size() + bytes.size() > kMaxPrintJob) {
            endJob(); // an endless job is printed in parts rather than held without bound
        }
        m_job += bytes;
    }
    // The job's bytes are taken and cleared at once, and printing runs later from a zero-delay
    // timer tied to the widget. The font is read now, so the job prints in the font the widget had
    // when the job ended.
    void endJob() override
    {
        if (m_job.isEmpty())
            return;
        // Each byte becomes one character of the same code.
        const QString text = QString::fromLatin1(m_job);
        m_job.clear();
        const QFont font = m_owner->font();
        QPointer<VT> owner(m_owner);
        QTimer::singleShot(0, m_owner, [text, font, owner] {
            QString error;
            if (!vtprint::printText(text, font, QStringLiteral("Terminal print"), &error)) {
                qCWarning(lcVt) << "pass-through print failed:" << error;
                services::MsgBox(QStringLiteral("Printing the host's output failed: ") + error);
            }
        });
    }

private:
    VT *m_owner;
    QByteArray m_job;
};

} // namespace

// The default printer is created before the model is given it. Type 5 is VT220 8-bit in the
// filter's numbering.
VT::VT(QWidget *parent) : QWidget(parent), m_model(std::make_unique<TerminalModel>(24, 80, 500))
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setMouseTracking(false);
    m_defaultPrinter = std::make_unique<DefaultPassThroughPrinter>(this);
    m_model->setPrinter(m_defaultPrinter.get());
    m_model->setTermType(5);

    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_scrollBar->setFocusPolicy(Qt::NoFocus);
    // The scroll bar value counts down from the top of the scroll-back, so the offset is size
    // minus value: with 500 stored lines, value 500 is offset 0, the live screen.
    connect(m_scrollBar, &QScrollBar::valueChanged, this,
            [this](int v) { setScrollOffset(m_model->screen().scrollback().size() - v); });

    m_paintTimer.setSingleShot(true);
    m_paintTimer.setInterval(kPaintIntervalMs);
    connect(&m_paintTimer, &QTimer::timeout, this, &VT::flushPaint);

    // The system fixed font sets the starting font; a size of 0 or less from it becomes 10 points.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_fontInfo.Name = fixed.family();
    m_fontInfo.Size = fixed.pointSizeF() > 0 ? fixed.pointSizeF() : 10;
    applyFont();
    updateScrollBar();
}

// The model drops its printer pointer before the widget's members are destroyed.
VT::~VT()
{
    m_model->setPrinter(nullptr);
}

// ---- properties -----------------------------------------------------------------------------

int VT::TermType() const { return m_model->termType(); }

void VT::setTermType(int type)
{
    m_model->setTermType(type);
    m_pendingUpdate += rect();
    schedulePaint();
}

// Only a string that parses as an integer after trimming is passed on; anything else is logged and
// leaves the type as it was.
void VT::setTermType(const QString &type)
{
    bool ok = false;
    const int t = type.trimmed().toInt(&ok);
    if (!ok) {
        qCWarning(lcVt) << "terminal type is not a number:" << type;
        return;
    }
    setTermType(t);
}

// Cols is 1 for 132 columns and 0 for 80, and setCols treats only 1 as wide. Calling afterFeed
// collects the width change at once, refits the font and repaints.
int VT::Cols() const { return m_model->wide() ? 1 : 0; }

void VT::setCols(int cols)
{
    m_model->setWide(cols == 1);
    afterFeed();
}

int VT::Rows() const { return m_model->rows(); }

// Rows are kept to 1..100. The selection is dropped because its lines may move or leave the view.
void VT::setRows(int rows)
{
    m_model->setRows(std::clamp(rows, 1, kMaxRows));
    m_hasSelection = false;
    updateGeometry();
    updateScrollBar();
    m_pendingUpdate += rect();
    schedulePaint();
}

int VT::BufferRows() const { return m_model->bufferRows(); }

// The capacity is kept to 0..32767. After a shrink, a scroll offset deeper than the lines kept is
// pulled back to the oldest line.
void VT::setBufferRows(int rows)
{
    m_model->setBufferRows(std::clamp(rows, 0, kMaxBufferRows));
    m_scrollOffset = std::min(m_scrollOffset, m_model->screen().scrollback().size());
    updateScrollBar();
    m_pendingUpdate += rect();
    schedulePaint();
}

int VT::Keypad() const { return m_model->keypadApp() ? 1 : 0; }
void VT::setKeypad(int mode) { m_model->setKeypadApp(mode != 0); }
int VT::CursorKeys() const { return m_model->cursorKeysApp() ? 1 : 0; }
void VT::setCursorKeys(int mode) { m_model->setCursorKeysApp(mode != 0); }

VTFont VT::Font() const { return m_fontInfo; }

void VT::setFont(const VTFont &font)
{
    m_fontInfo = font;
    applyFont();
}

void VT::setFontName(const QString &name)
{
    m_fontInfo.Name = name;
    applyFont();
}

void VT::setFontSize(double size)
{
    if (size > 0)
        m_fontInfo.Size = size;
    applyFont();
}

void VT::setFontBold(bool bold)
{
    m_fontInfo.Bold = bold;
    applyFont();
}

void VT::setFontItalic(bool italic)
{
    m_fontInfo.Italic = italic;
    applyFont();
}

// found means Qt resolved the family that was asked for, compared case-insensitively and without a
// foundry suffix on either side. Asking for "Nimbus Mono PS" and getting "Nimbus Mono PS [urw]"
// counts as found. Otherwise the system fixed font at the chosen size is used.
void VT::applyFont()
{
    QFont f(m_fontInfo.Name);
    f.setStyleHint(QFont::TypeWriter);
    f.setPointSizeF(m_fontInfo.Size > 0 ? m_fontInfo.Size : 10);
    const bool found = !m_fontInfo.Name.isEmpty() &&
                       familyWithoutFoundry(QFontInfo(f).family())
                               .compare(familyWithoutFoundry(m_fontInfo.Name), Qt::CaseInsensitive) == 0;
    if (!found) {
        if (!m_fontInfo.Name.isEmpty())
            qCInfo(lcVt) << "font not found, using the fixed font instead:" << m_fontInfo.Name;
        f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        f.setPointSizeF(m_fontInfo.Size > 0 ? m_fontInfo.Size : 10);
    }
    f.setBold(m_fontInfo.Bold);
    f.setItalic(m_fontInfo.Italic);
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferFullHinting);
    // A font that was found keeps the name it was asked for, so that it is written back as read.
    if (!found)
        m_fontInfo.Name = QFontInfo(f).family();

    m_baseFont = f;
    fitFont();
}

// The grid fills the width it is given: when the columns at the chosen size are wider than the
// widget (132 columns, a small window) the font is scaled down until they fit, the way a VT220
// shows 132 columns on the same glass; the rows keep the chosen font's height. With room enough
// the chosen size is used again.
void VT::fitFont()
{
    QFont f = m_baseFont;
    const qreal chosen = f.pointSizeF() > 0 ? f.pointSizeF() : 10;
    const QFontMetricsF chosenMetrics(f);
    // The row height comes from the chosen size and does not shrink with the fitted font.
    const int rowHeight = std::max(1, qCeil(chosenMetrics.height()));
    const int cols = m_model->cols();
    // The room for the grid leaves out the scroll bar's width.
    const int room = width() - m_scrollBar->sizeHint().width();
    constexpr qreal kSmallest = 4;
    qreal size = chosen;
    qreal advance = chosenMetrics.horizontalAdvance(QLatin1Char('W'));
    // Only a widget that has been given its size is fitted (a new one is sized from sizeHint).
    if (room > 0 && testAttribute(Qt::WA_Resized)) {
        // Each pass shrinks the size by the ratio of room to needed width, but by at least a
        // quarter point and never below 4, then measures again, since rounded advances do not
        // scale exactly. 132 columns at a 9-pixel advance need 1188 pixels; with 1000 pixels of
        // room at 10 points, the next try is 10*1000/1188, about 8.42 points.
        while (cols * std::max(1, qRound(advance)) > room && size > kSmallest) {
            const qreal scaled = size * room / (cols * std::max<qreal>(1, qRound(advance)));
            size = std::max(kSmallest, std::min(scaled, size - 0.25));
            f.setPointSizeF(size);
            advance = QFontMetricsF(f).horizontalAdvance(QLatin1Char('W'));
        }
    }

    // Cells are whole pixels; a fractional glyph advance is evened out with letter spacing so a
    // run drawn in one call puts every glyph on its own cell.
    const int cellW = std::max(1, qRound(advance));
    // An advance of 7.8 rounds to an 8-pixel cell and gets 0.2 pixels of letter spacing.
    f.setLetterSpacing(QFont::AbsoluteSpacing, cellW - advance);
    const QFontMetricsF fm(f);
    // changed is computed before the new values are stored; only a change in cell size or font
    // updates the geometry and repaints from here.
    const bool changed = cellW != m_cellW || rowHeight != m_cellH || f != m_font[0];
    m_cellW = cellW;
    // m_font[1] has the opposite slant of the chosen font and is used for cells with the Italic
    // attribute, so with an italic font those cells show upright.
    m_font[0] = f;
    m_font[1] = f;
    m_font[1].setItalic(!f.italic());
    QWidget::setFont(f);

    m_cellH = rowHeight;
    // A scaled-down font sits in the middle of its row.
    m_ascent = qRound(fm.ascent() + (rowHeight - fm.height()) / 2);
    // Runs are drawn in one call only when every glyph we show has the cell's width (a glyph from
    // a fall-back font may not); otherwise each character is placed on its cell.
    m_monospace = true;
    // Sample glyphs, including Latin-1 letters: any one more than 0.02 pixels off the cell width
    // turns off drawing runs in one call.
    for (const char16_t c : {u'i', u'.', u'm', u'\u00e9', u'\u00fe', u'\u00df'})
        if (std::abs(fm.horizontalAdvance(QChar(c)) - m_cellW) > 0.02)
            m_monospace = false;
    if (!changed)
        return;
    updateGeometry();
    m_pendingUpdate += rect();
    schedulePaint();
}

// Only the low 24 bits are kept, in the layout fromColourNumber reads.
void VT::setColour(int &field, int colour)
{
    field = colour & 0xFFFFFF;
    m_pendingUpdate += rect();
    schedulePaint();
}

void VT::setBackColor(int colour) { setColour(m_backColor, colour); }
void VT::setForeColor(int colour) { setColour(m_foreColor, colour); }
void VT::setBoldColor(int colour) { setColour(m_boldColor, colour); }

bool VT::PrintPassthrough() const { return m_model->printPassthrough(); }
void VT::setPrintPassthrough(bool on) { m_model->setPrintPassthrough(on); }

void VT::setCursor(bool on)
{
    m_cursorOn = on;
    m_pendingUpdate += rect();
    schedulePaint();
}

void VT::setPassThroughPrinter(PassThroughPrinter *printer)
{
    // A null printer puts the default back rather than leaving the model without one.
    m_model->setPrinter(printer ? printer : m_defaultPrinter.get());
}

QSize VT::sizeHint() const
{
    return QSize(m_model->cols() * m_cellW + m_scrollBar->sizeHint().width(), m_model->rows() * m_cellH);
}

// ---- text and selection ---------------------------------------------------------------------

int64_t VT::viewTopLine() const
{
    return int64_t(m_model->screen().linesScrolled()) - m_scrollOffset;
}

// Lines at or after linesScrolled are screen rows. Earlier ones index the ring, whose oldest line
// is number scrolled minus ring size. A line older than the ring, or a screen row past the last,
// stays as blank cells. Stored lines, shortened by their trimmed blanks, are padded, and lines
// wider than the current columns are cut.
void VT::readViewRow(int viewRow, std::vector<VtCell> &out) const
{
    const VtScreen &screen = m_model->screen();
    const int cols = screen.cols();
    out.assign(size_t(cols), VtCell{});
    const int64_t line = viewTopLine() + viewRow;
    const int64_t scrolled = int64_t(screen.linesScrolled());
    if (line >= scrolled) {
        if (line - scrolled < screen.rows())
            screen.readRow(int(line - scrolled), out.data());
        return;
    }
    const ScrollbackRing &ring = screen.scrollback();
    const int64_t index = line - (scrolled - ring.size());
    if (index < 0)
        return;
    const auto &stored = ring.line(int(index));
    std::copy_n(stored.begin(), std::min<size_t>(stored.size(), out.size()), out.begin());
}

// At offset 0 the model's screen text is used. When scrolled back, the same CR LF layout is built
// from the view, each cell as its Latin-1 form.
QString VT::GetText() const
{
    const int rows = m_model->rows();
    const int cols = m_model->cols();
    if (m_scrollOffset == 0)
        return m_model->screenText();
    QString s;
    s.reserve(rows * (cols + 2));
    std::vector<VtCell> cells;
    for (int r = 0; r < rows; ++r) {
        if (r)
            s += QLatin1String("\r\n");
        readViewRow(r, cells);
        for (const VtCell &c : cells)
            s += QChar(vtchars::toLatin1(c.ch));
    }
    return s;
}

// Maps a position to an offset in GetText's string, where each row takes cols + 2 characters with
// its CR LF. A line above the view gives 0 and one below gives the end of the text. With 80
// columns, view row 2 column 5 is 2*82+5 = 169.
int VT::textPosition(const Pos &p) const
{
    const int rows = m_model->rows();
    const int cols = m_model->cols();
    const int64_t v = p.line - viewTopLine();
    if (v < 0)
        return 0;
    if (v >= rows)
        return rows * (cols + 2) - 2;
    return int(v) * (cols + 2) + std::clamp(p.col, 0, cols);
}

// The result is one-based. With no selection it is the last clicked cell, or 1 before any click.
int VT::SelStart() const
{
    if (m_hasSelection)
        return textPosition(m_selFrom) + 1;
    return m_clicked ? textPosition(m_lastClick) + 1 : 1;
}

int VT::SelLength() const
{
    if (!m_hasSelection)
        return 0;
    return std::max(0, textPosition(m_selTo) - textPosition(m_selFrom));
}

// Points outside the grid are clamped to its edge cells.
VT::Pos VT::cellAt(const QPoint &pt) const
{
    const int row = std::clamp(pt.y() / m_cellH, 0, m_model->rows() - 1);
    const int col = std::clamp(pt.x() / m_cellW, 0, m_model->cols() - 1);
    return Pos{viewTopLine() + row, col};
}

// ---- input ----------------------------------------------------------------------------------

void VT::Display(const QString &latin1Text)
{
    if (latin1Text.isEmpty())
        return;
    // Shared, not copied: each piece is converted to bytes as it is fed, so a large input costs
    // the event loop nothing up front.
    m_input.push_back(latin1Text);
    // A Display made while processing runs (from an answer or echo handler) only queues; the
    // running loop picks it up.
    if (!m_processing)
        processInput(kSliceBudgetMs);
}

// A budget of -1 means no time limit, so everything queued is fed before returning.
void VT::flushInput()
{
    if (!m_processing)
        processInput(-1);
}

// Each pass converts up to kFeedPiece characters of the front string from m_inputOffset, feeds
// them and runs afterFeed. With a budget, the loop stops once the clock reaches it and leaves the
// rest for a zero-delay turn of the event loop. toLatin1 gives one byte per character, so n bytes
// are fed.
void VT::processInput(qint64 budgetMs)
{
    m_processing = true;
    QElapsedTimer clock;
    clock.start();
    while (!m_input.empty()) {
        const QString &front = m_input.front();
        const qsizetype n = std::min(kFeedPiece, front.size() - m_inputOffset);
        const QStringView from = QStringView(front).mid(m_inputOffset, n);
        // Qt's own conversion (vectorised) makes a character above U+00FF a '?'.
        if (!QtPrivate::isLatin1(from))
            qCWarning(lcVt) << "Display text holds characters above U+00FF; shown as '?'";
        m_piece = from.toLatin1();
        m_inputOffset += n;
        // The queue is advanced before feeding, so a Display made during afterFeed appends behind
        // a consistent queue.
        if (m_inputOffset >= front.size()) {
            m_input.pop_front();
            m_inputOffset = 0;
        }
        m_model->feed(m_piece.constData(), size_t(n));
        // Answers go out between pieces, outside the filter and libvterm; a handler may Display
        // (local echo), which queues behind what is pending here.
        QPointer<VT> alive(this);
        afterFeed();
        // A handler may have destroyed the widget, and then none of its members, m_processing
        // included, may be touched.
        if (!alive)
            return;
        if (budgetMs >= 0 && clock.elapsed() >= budgetMs)
            break;
    }
    m_processing = false;
    if (!m_input.empty())
        scheduleInput();
}

// At most one zero-delay call is pending at a time.
void VT::scheduleInput()
{
    if (m_inputScheduled)
        return;
    m_inputScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_inputScheduled = false;
        if (!m_processing)
            processInput(kSliceBudgetMs);
    });
}

void VT::afterFeed()
{
    VtScreen &screen = m_model->screen();
    if (m_model->takeWidthChanged()) {
        m_hasSelection = false;
        fitFont();
        updateGeometry();
        m_pendingUpdate += rect();
    }
    const uint64_t scrolled = screen.linesScrolled();
    if (scrolled != m_lastScrolled) {
        const uint64_t delta = scrolled - m_lastScrolled;
        m_lastScrolled = scrolled;
        if (m_scrollOffset > 0) {
            // Scrolled back: keep showing the same lines while the host scrolls below them.
            m_scrollOffset = int(std::min<uint64_t>(m_scrollOffset + delta, uint64_t(screen.scrollback().size())));
            m_pendingUpdate += rect();
        }
        updateScrollBar();
    }
    // A selection over text that the host erased (the screen cleared, the line erased) would
    // highlight whatever comes there next; it goes with the text.
    if (int64_t first = 0, last = 0; screen.takeErasedLines(&first, &last) && m_hasSelection &&
                                     first <= m_selTo.line && last >= m_selFrom.line) {
        // The selection is dropped only when the erased lines first..last overlap the selected
        // lines.
        m_hasSelection = false;
        m_pendingUpdate += rect();
    }
    // Each run of damaged screen rows becomes one rectangle, moved down by the scroll offset; a
    // run starting below the view is skipped. Rows 2..4 damaged with offset 1 repaint view rows
    // 3..5.
    if (screen.hasDamage()) {
        const std::vector<bool> rows = screen.takeDamage();
        for (int r = 0; r < int(rows.size()); ++r) {
            if (!rows[size_t(r)])
                continue;
            int end = r;
            while (end + 1 < int(rows.size()) && rows[size_t(end + 1)])
                ++end;
            const int top = r + m_scrollOffset;
            if (top < m_model->rows())
                m_pendingUpdate += QRect(0, top * m_cellH, width(), (end - r + 1) * m_cellH);
            r = end;
        }
    }
    if (!m_pendingUpdate.isEmpty())
        schedulePaint();
    // Answers go out last, after the widget's state is up to date, since a handler may call back
    // into it.
    raiseAnswers();
}

void VT::raiseAnswers()
{
    // The list is taken first, so answers queued while a handler runs wait for the next afterFeed.
    const QList<QByteArray> answers = m_model->takeAnswers();
    QPointer<VT> alive(this);
    for (const QByteArray &a : answers) {
        emit OnKeyPress(QString::fromLatin1(a));
        if (!alive)
            return;
    }
}

// The first request starts the timer; later ones within the interval only add to the region, so a
// burst of output paints at most once per interval.
void VT::schedulePaint()
{
    if (!m_paintTimer.isActive())
        m_paintTimer.start();
}

void VT::flushPaint()
{
    if (!m_pendingUpdate.isEmpty()) {
        update(m_pendingUpdate);
        m_pendingUpdate = QRegion();
    }
}

void VT::updateScrollBar()
{
    const int lines = m_model->screen().scrollback().size();
    // Signals are blocked so that setting the value does not call back into setScrollOffset.
    const QSignalBlocker block(m_scrollBar);
    m_scrollBar->setRange(0, lines);
    m_scrollBar->setPageStep(m_model->rows());
    m_scrollBar->setValue(lines - m_scrollOffset);
}

void VT::setScrollOffset(int lines)
{
    lines = std::clamp(lines, 0, m_model->screen().scrollback().size());
    if (lines == m_scrollOffset)
        return;
    m_scrollOffset = lines;
    updateScrollBar();
    m_pendingUpdate += rect();
    schedulePaint();
}

// Tab is taken here because QWidget::event would otherwise use it for focus moves before
// keyPressEvent.
bool VT::event(QEvent *e)
{
    // Tab and Shift+Tab belong to the host, not to the focus chain.
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            keyPressEvent(k);
            return true;
        }
    }
    return QWidget::event(e);
}

bool VT::focusNextPrevChild(bool) { return false; }

// The OnKeyDown handler may rewrite the code and modifiers, or set the code to 0 to swallow the
// key. If it changed either, the layout text no longer belongs to the key and is not passed on, so
// keyBytes falls back to the US layout.
void VT::keyPressEvent(QKeyEvent *e)
{
    bool extended = false;
    const int code = virtualKey(e, &extended);
    if (code == 0) {
        e->ignore();
        return;
    }
    e->accept();
    int shift = 0;
    if (e->modifiers() & Qt::ShiftModifier)
        shift |= vk::ShiftBit;
    if (e->modifiers() & Qt::ControlModifier)
        shift |= vk::CtrlBit;
    if (e->modifiers() & Qt::AltModifier)
        shift |= vk::AltBit;
    int keyCode = code;
    int keyShift = shift;
    QPointer<VT> alive(this);
    emit OnKeyDown(keyCode, keyShift, extended);
    if (!alive || keyCode == 0)
        return;
    const bool unchanged = keyCode == code && keyShift == shift;
    const QByteArray bytes = m_model->keyBytes(keyCode, keyShift, extended, unchanged ? e->text() : QString());
    sendKeyBytes(bytes);
}

void VT::sendKeyBytes(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    // Any key that sends bytes returns the view to the live screen.
    setScrollOffset(0);
    // The echo mode is read before the emit, so the mode at the time of the key decides even if a
    // handler changes it.
    const bool echo = m_model->modes().localEcho;
    QPointer<VT> alive(this);
    emit OnKeyPress(QString::fromLatin1(bytes));
    // With send/receive mode reset the terminal shows what it sends, as if the host echoed it.
    if (alive && echo)
        Display(QString::fromLatin1(bytes));
}

void VT::mousePressEvent(QMouseEvent *e)
{
    // Clicks at or right of the scroll bar's x are left to the scroll bar.
    if (e->button() != Qt::LeftButton || e->position().x() >= m_scrollBar->x())
        return;
    setFocus(Qt::MouseFocusReason);
    if (m_hasSelection)
        m_pendingUpdate += rect();
    m_anchor = cellAt(e->position().toPoint());
    m_lastClick = m_anchor;
    m_clicked = true;
    m_hasSelection = false;
    m_selecting = true;
    schedulePaint();
}

void VT::mouseMoveEvent(QMouseEvent *e)
{
    if (!m_selecting)
        return;
    const Pos p = cellAt(e->position().toPoint());
    const bool had = m_hasSelection;
    // A selection exists only once the mouse leaves the anchor cell; the two ends are ordered, and
    // the end column is raised by one to make the range half-open.
    m_hasSelection = !(p == m_anchor);
    if (m_hasSelection) {
        m_selFrom = std::min(m_anchor, p);
        m_selTo = std::max(m_anchor, p);
        m_selTo.col += 1; // the cell under the mouse is included
    }
    if (had || m_hasSelection) {
        m_pendingUpdate += rect();
        schedulePaint();
    }
}

void VT::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || !m_selecting)
        return;
    // The release position is applied as a last move before the selection ends and OnClick fires.
    mouseMoveEvent(e);
    m_selecting = false;
    emit OnClick();
}

void VT::wheelEvent(QWheelEvent *e)
{
    // angleDelta counts eighths of a degree, 120 per usual notch, so one notch is 120/40 = 3
    // lines. A positive delta scrolls back.
    const int steps = e->angleDelta().y() / 40; // three lines per notch
    if (steps)
        setScrollOffset(m_scrollOffset + steps);
    e->accept();
}

void VT::resizeEvent(QResizeEvent *)
{
    const int w = m_scrollBar->sizeHint().width();
    m_scrollBar->setGeometry(width() - w, 0, w, height());
    fitFont();
    m_pendingUpdate += rect();
    schedulePaint();
}

// ---- drawing --------------------------------------------------------------------------------

// Line-drawing characters as lines through the cell, so that they join with their neighbours
// whatever font is in use; false for other characters.
bool VT::drawLineChar(QPainter &p, const QRect &cell, char32_t c, const QColor &colour) const
{
    enum { Left = 1, Right = 2, Up = 4, Down = 8 };
    int arms = 0;
    int scanLine = -1; // horizontal scan lines 1, 3, 7, 9 of the VT100 set, in ninths of the cell
    switch (c) {
    case 0x2500: arms = Left | Right; break;
    case 0x2502: arms = Up | Down; break;
    case 0x250C: arms = Right | Down; break;
    case 0x2510: arms = Left | Down; break;
    case 0x2514: arms = Up | Right; break;
    case 0x2518: arms = Up | Left; break;
    case 0x251C: arms = Up | Down | Right; break;
    case 0x2524: arms = Up | Down | Left; break;
    case 0x252C: arms = Left | Right | Down; break;
    case 0x2534: arms = Left | Right | Up; break;
    case 0x253C: arms = Left | Right | Up | Down; break;
    case 0x23BA: scanLine = 0; break;
    case 0x23BB: scanLine = 2; break;
    case 0x23BC: scanLine = 6; break;
    case 0x23BD: scanLine = 8; break;
    default: return false;
    }
    // Lines are a sixteenth of the row height thick, and at least one pixel.
    const int t = std::max(1, m_cellH / 16);
    if (scanLine >= 0) {
        // Scan lines sit at 0, 2, 6 or 8 eighths of the height less the thickness, so the last
        // ends on the cell's bottom pixel. With height 16 and thickness 1, the 6/8 line lies at y
        // + 6*15/8 = y + 11.
        p.fillRect(cell.x(), cell.y() + scanLine * (m_cellH - t) / 8, cell.width(), t, colour);
        return true;
    }
    // cx and cy centre the stroke. Each arm runs from a cell edge across the centre stroke, so
    // arms overlap in the middle and meet neighbouring cells at the edges.
    const int cx = cell.x() + (cell.width() - t) / 2;
    const int cy = cell.y() + (cell.height() - t) / 2;
    if (arms & Left)
        p.fillRect(cell.x(), cy, cx - cell.x() + t, t, colour);
    if (arms & Right)
        p.fillRect(cx, cy, cell.right() - cx + 1, t, colour);
    if (arms & Up)
        p.fillRect(cx, cell.y(), t, cy - cell.y() + t, colour);
    if (arms & Down)
        p.fillRect(cx, cy, t, cell.bottom() - cy + 1, colour);
    return true;
}

// Default colours come from the widget's settings, with the bold colour for a bold default
// foreground. Indexed colours 0..7 become 8..15 for a bold foreground. Anything else is a direct
// RGB value.
QColor VT::colourOf(uint32_t c, bool fg, bool bold) const
{
    if (c == VtCell::kDefault) {
        if (!fg)
            return fromColourNumber(m_backColor);
        return fromColourNumber(bold ? m_boldColor : m_foreColor);
    }
    if (c & VtCell::kIndexed) {
        int idx = int(c & 0xFF);
        if (fg && bold && idx < 8)
            idx += 8;
        return paletteColour(idx);
    }
    return QColor(QRgb(c & 0xFFFFFF));
}

// The colours swap when an odd number of reverse cell, selection and reverse screen hold; a
// selected reverse cell on a normal screen shows in normal colours.
void VT::cellColours(const VtCell &cell, bool selected, QColor *fg, QColor *bg) const
{
    const bool bold = cell.attrs & VtCell::Bold;
    *fg = colourOf(cell.fg, true, bold);
    *bg = colourOf(cell.bg, false, false);
    // Reverse screen inverts every cell; a reverse cell on it shows in normal colours.
    if ((bool(cell.attrs & VtCell::Reverse) != selected) != m_model->screen().reverseScreen())
        std::swap(*fg, *bg);
}

// The range is half-open: m_selTo itself is not selected.
bool VT::isSelected(int64_t line, int col) const
{
    if (!m_hasSelection)
        return false;
    const Pos pos{line, col};
    return !(pos < m_selFrom) && pos < m_selTo;
}

// Cells are grouped into runs of the same look and selection. Each run gets one background fill,
// then its text in one call (or one call per cell without monospace), then its cells above U+00FF
// one at a time, then underline and strike.
void VT::paintRow(QPainter &p, int viewRow, const std::vector<VtCell> &cells)
{
    const int y = viewRow * m_cellH;
    const int cols = int(cells.size());
    const int64_t line = viewTopLine() + viewRow;
    auto selected = [&](int col) { return isSelected(line, col); };
    QString run;
    run.reserve(cols);
    int start = 0;
    while (start < cols) {
        const VtCell &first = cells[size_t(start)];
        const bool sel = selected(start);
        int end = start + 1;
        while (end < cols && cells[size_t(end)].sameLook(first) && selected(end) == sel)
            ++end;
        QColor fg, bg;
        cellColours(first, sel, &fg, &bg);
        const QRect box(start * m_cellW, y, (end - start) * m_cellW, m_cellH);
        p.fillRect(box, bg);
        // Latin-1 text goes out as one run; line-drawing characters are drawn as lines on the
        // cell grid, and other glyphs (from fall-back fonts, other widths) each on its own cell.
        run.resize(end - start);
        bool blank = true;
        bool special = false;
        for (int i = start; i < end; ++i) {
            const char32_t c = vtchars::displayChar(cells[size_t(i)].ch);
            if (c > 0xFF) {
                special = true;
                // A cell above U+00FF keeps a space in the run and is drawn on its own cell
                // further down.
                run[i - start] = QLatin1Char(' ');
                continue;
            }
            // A null cell shows as a space.
            run[i - start] = c ? QChar(char16_t(c)) : QLatin1Char(' ');
            blank = blank && (c == 0 || c == U' ');
        }
        p.setPen(fg);
        const QFont &font = m_font[(first.attrs & VtCell::Italic) ? 1 : 0];
        if (p.font() != font)
            p.setFont(font);
        if (!blank) {
            if (m_monospace) {
                p.drawText(QPoint(box.x(), y + m_ascent), run);
            } else {
                for (int i = 0; i < run.size(); ++i)
                    if (run.at(i) != QLatin1Char(' '))
                        p.drawText(QPoint(box.x() + i * m_cellW, y + m_ascent), QString(run.at(i)));
            }
        }
        if (special) {
            for (int i = start; i < end; ++i) {
                const char32_t c = vtchars::displayChar(cells[size_t(i)].ch);
                if (c <= 0xFF)
                    continue;
                const QRect cellBox(i * m_cellW, y, m_cellW, m_cellH);
                if (!drawLineChar(p, cellBox, c, fg))
                    p.drawText(cellBox, Qt::AlignCenter, QString(QChar(char16_t(c))));
            }
        }
        // The underline is one pixel high, just below the baseline.
        if (first.attrs & VtCell::Underline)
            p.fillRect(box.x(), y + m_ascent + 1, box.width(), 1, fg);
        if (first.attrs & VtCell::Strike)
            p.fillRect(box.x(), y + m_cellH / 2, box.width(), 1, fg);
        start = end;
    }
}

void VT::paintEvent(QPaintEvent *e)
{
    ++m_paintCount;
    QPainter p(this);
    const int rows = m_model->rows();
    const int cols = m_model->cols();
    const QRect area = e->rect();
    // The margin outside the grid follows reverse screen, as the cells do.
    const QColor back = fromColourNumber(m_model->screen().reverseScreen() ? m_foreColor : m_backColor);
    const int gridW = cols * m_cellW;
    const int gridH = rows * m_cellH;
    if (area.right() >= gridW)
        p.fillRect(QRect(gridW, area.top(), area.right() - gridW + 1, area.height()), back);
    if (area.bottom() >= gridH)
        p.fillRect(QRect(area.left(), gridH, area.width(), area.bottom() - gridH + 1), back);

    // Only rows touching the dirty rectangle are read and drawn.
    const int first = std::max(0, area.top() / m_cellH);
    const int last = std::min(rows - 1, area.bottom() / m_cellH);
    std::vector<VtCell> cells;
    const VtScreen &screen = m_model->screen();
    for (int r = first; r <= last; ++r) {
        readViewRow(r, cells);
        // Line sizes apply only to screen rows; scroll-back rows on view are drawn single size.
        const int screenRow = r - m_scrollOffset;
        const VtScreen::LineSize size = screenRow >= 0 && screenRow < rows ? screen.lineSize(screenRow)
                                                                             : VtScreen::LineSize::Single;
        if (size == VtScreen::LineSize::Single) {
            paintRow(p, r, cells);
            continue;
        }
        // A double-width row is the row drawn twice as wide (its right half falls off the
        // screen); a double-height row is one half of it drawn twice as wide and twice as high.
        const int y = r * m_cellH;
        const bool tall = size != VtScreen::LineSize::Single && size != VtScreen::LineSize::DoubleWidth;
        p.save();
        p.setClipRect(QRect(0, y, gridW, m_cellH));
        // For the bottom half the row is moved up one cell before doubling, so its lower half
        // lands in the clipped row. Row 5 with cell height 20: content at y 100..120 maps to
        // 80..120, and the clip 100..120 shows the lower half; the top half maps to 100..140 and
        // shows its upper half.
        p.translate(0, size == VtScreen::LineSize::DoubleBottom ? y - m_cellH : y);
        p.scale(2, tall ? 2 : 1);
        p.translate(0, -y);
        paintRow(p, r, cells);
        p.restore();
    }

    // The cursor, where the terminal screen shows.
    const int cursorView = screen.cursorRow() + m_scrollOffset;
    // The cursor is drawn only when its screen row, moved by the scroll offset, is on view and
    // within the dirty rows.
    if (m_cursorOn && screen.cursorVisible() && cursorView >= first && cursorView <= last) {
        // On a double-size row the cursor spans two cells, and its column is doubled to match.
        const int span = screen.lineSize(screen.cursorRow()) == VtScreen::LineSize::Single ? 1 : 2;
        const QRect cell(screen.cursorCol() * span * m_cellW, cursorView * m_cellH, span * m_cellW, m_cellH);
        // The cursor takes the colours of the cell under it, inverted for a block, so that it
        // shows on reverse-video fields too.
        const VtCell c = screen.cell(screen.cursorRow(), screen.cursorCol());
        QColor colour, cellBack;
        cellColours(c, isSelected(viewTopLine() + cursorView, screen.cursorCol()), &colour, &cellBack);
        switch (screen.cursorShape()) {
        case VtScreen::CursorShape::Underline:
            p.fillRect(cell.x(), cell.bottom() - 1, m_cellW, 2, colour);
            break;
        case VtScreen::CursorShape::Bar:
            p.fillRect(cell.x(), cell.y(), 2, m_cellH, colour);
            break;
        case VtScreen::CursorShape::Block:
            // Without focus, a block cursor is drawn as an outline.
            if (hasFocus()) {
                p.fillRect(cell, colour);
                const char32_t ch = vtchars::displayChar(c.ch);
                // The glyph under a filled block is drawn again in the cell's background colour so
                // it shows on the block.
                if (ch && ch != U' ' && !drawLineChar(p, cell, ch, cellBack)) {
                    p.setPen(cellBack);
                    p.setFont(m_font[(c.attrs & VtCell::Italic) ? 1 : 0]);
                    p.drawText(QPoint(cell.x(), cell.y() + m_ascent), QString(QChar(char16_t(ch))));
                }
            } else {
                p.setPen(colour);
                p.drawRect(cell.adjusted(0, 0, -1, -1));
            }
            break;
        }
    }
}

// ---- printing -------------------------------------------------------------------------------

bool VT::PrintScreen(QString *error)
{
    // Prints the rows on view, scrolled back or not, with trailing blanks cut and one LF per row,
    // in the user's font before any fitting.
    QString text;
    const QString screen = GetText();
    for (const QString &row : screen.split(QStringLiteral("\r\n"))) {
        int n = int(row.size());
        while (n > 0 && row.at(n - 1) == QLatin1Char(' '))
            --n;
        text += row.left(n);
        text += QLatin1Char('\n');
    }
    QString why;
    if (!vtprint::printText(text, m_baseFont, QStringLiteral("Terminal screen"), &why)) {
        qCWarning(lcVt) << "print screen failed:" << why;
        if (error)
            *error = why;
        return false;
    }
    return true;
}

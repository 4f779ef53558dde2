#pragma once
// VT: the VT220 terminal control the client embeds as VT2201.
//
// It shows what Display() is given as if the host had sent it, and turns keys into the bytes a
// VT220 sends. It never writes to a connection: every string it would send (typed keys and
// answers to host queries) is raised as OnKeyPress, and the client relays it.
//
// Text positions (GetText, SelStart, SelLength):
// - GetText() returns the rows the control shows (the terminal screen, or the scrolled-back view
//   while the user has scrolled back), top to bottom, each row exactly as wide as the screen
//   (80 or 132 characters, trailing blanks as the screen has them), joined by CR LF, with no CR LF
//   after the last row. Every character is 8-bit (U+0000..U+00FF): line-drawing characters read
//   as '+', '-' or '|', other characters without an 8-bit form as '?'.
// - SelStart is the 1-based position in that text of the first selected character; SelLength
//   counts the selected characters in that text, the CR LF pairs between rows included (two
//   each). Without a selection SelLength is 0 and SelStart is the position of the last click
//   (1 before any), so SelStart is always a valid start for the client's copy rule.
//
// Events are raised on the GUI thread with direct connections: OnKeyDown's KeyCode and Shift may
// be changed by a handler (0 = ignore the key; another code is handled as that key).

#include "TerminalModel.h"

#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <memory>

class QScrollBar;

// The terminal font as the client sets and reads it.
struct VTFont {
    QString Name;
    double Size = 10;
    bool Bold = false;
    bool Italic = false;
};

class VT : public QWidget
{
    Q_OBJECT
public:
    explicit VT(QWidget *parent = nullptr);
    ~VT() override;

    // 1 no emulation, 2 VT52, 3 VT100, 4 VT220 7-bit, 5 VT220 8-bit. The text form takes "1".."5";
    // anything else is refused (logged) and the type stays.
    int TermType() const;
    void setTermType(int type);
    void setTermType(const QString &type);
    // 0 = 80 columns, 1 = 132. Reads the current width (the host may have switched it).
    int Cols() const;
    void setCols(int cols);
    // Screen rows, 1..100 (values outside are clamped).
    int Rows() const;
    void setRows(int rows);
    // Scroll-back lines kept, 0..32767 (negative counts as 0).
    int BufferRows() const;
    void setBufferRows(int rows);
    // 0 numeric / normal, 1 application; the host may switch them, and the getters read the
    // current mode.
    int Keypad() const;
    void setKeypad(int mode);
    int CursorKeys() const;
    void setCursorKeys(int mode);

    // Font: a name the system does not have falls back to the system's fixed font, and Font()
    // then reports the family in use.
    VTFont Font() const;
    void setFont(const VTFont &font);
    void setFontName(const QString &name);
    void setFontSize(double size);
    void setFontBold(bool bold);
    void setFontItalic(bool italic);

    // Colours as decimal numbers red + 256 * green + 65536 * blue.
    int BackColor() const { return m_backColor; }
    void setBackColor(int colour);
    int ForeColor() const { return m_foreColor; }
    void setForeColor(int colour);
    int BoldColor() const { return m_boldColor; }
    void setBoldColor(int colour);

    bool PrintPassthrough() const;
    void setPrintPassthrough(bool on);
    bool Cursor() const { return m_cursorOn; }
    void setCursor(bool on);

    int SelStart() const;
    int SelLength() const;

    QString GetText() const;
    // Processes the text as host data (one character per byte; a character above U+00FF is shown
    // as '?', logged). Large input is taken in slices from the event loop; input given while
    // earlier input is still pending is queued behind it.
    void Display(const QString &latin1Text);
    // Prints the visible screen on the default printer; false (and *error) when it cannot.
    bool PrintScreen(QString *error = nullptr);

    // For callers that need the screen up to date at once (and tests): processes all pending
    // Display input now.
    void flushInput();
    bool hasPendingInput() const { return !m_input.empty(); }

    // Replaces the printer that receives pass-through print data (not owned; nullptr puts the
    // default one back, which prints each job on the default printer).
    void setPassThroughPrinter(PassThroughPrinter *printer);

    // The model, for tests and tools that read cells.
    const TerminalModel &model() const { return *m_model; }
    // Lines scrolled back from the bottom (0 = the terminal screen is shown).
    int scrollOffset() const { return m_scrollOffset; }
    void setScrollOffset(int lines);
    // Paint events so far (flood pacing is measured with it).
    int paintCount() const { return m_paintCount; }
    QSize cellSize() const { return QSize(m_cellW, m_cellH); }

    QSize sizeHint() const override;

signals:
    void OnKeyDown(int &KeyCode, int &Shift, bool extended);
    void OnKeyPress(const QString &Data);
    void OnClick();

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct Pos {
        int64_t line = 0; // absolute line: scroll-back lines count up from the first ever scrolled
        int col = 0;
        bool operator<(const Pos &o) const { return line < o.line || (line == o.line && col < o.col); }
        bool operator==(const Pos &o) const { return line == o.line && col == o.col; }
    };

    void processInput(qint64 budgetMs);
    void scheduleInput();
    void raiseAnswers();
    void afterFeed();
    void schedulePaint();
    void flushPaint();
    void applyFont();
    void fitFont();
    void setColour(int &field, int colour);
    void updateScrollBar();
    void sendKeyBytes(const QByteArray &bytes);

    int64_t viewTopLine() const;
    Pos cellAt(const QPoint &p) const;
    int textPosition(const Pos &p) const; // 0-based index into GetText, clipped to the view
    void readViewRow(int viewRow, std::vector<VtCell> &out) const;
    QColor colourOf(uint32_t c, bool fg, bool bold) const;
    // The text and background colours a cell is drawn in (reverse and selection applied).
    void cellColours(const VtCell &cell, bool selected, QColor *fg, QColor *bg) const;
    bool isSelected(int64_t line, int col) const;
    void paintRow(QPainter &p, int viewRow, const std::vector<VtCell> &cells);
    bool drawLineChar(QPainter &p, const QRect &cell, char32_t c, const QColor &colour) const;

    std::unique_ptr<TerminalModel> m_model;
    std::unique_ptr<PassThroughPrinter> m_defaultPrinter;
    QScrollBar *m_scrollBar = nullptr;

    // Display input not yet processed: chunks, and the offset into the first.
    std::deque<QString> m_input;
    qsizetype m_inputOffset = 0;
    QByteArray m_piece; // the piece being fed, as bytes
    bool m_processing = false;
    bool m_inputScheduled = false;

    // Paint pacing: damage is collected and repainted at most once per interval.
    QTimer m_paintTimer;
    QRegion m_pendingUpdate;
    int m_paintCount = 0;
    uint64_t m_lastScrolled = 0;

    VTFont m_fontInfo;
    QFont m_baseFont; // the chosen font at its chosen size
    QFont m_font[4];  // plain, bold, italic, bold italic: as drawn (fitted to the width)
    bool m_monospace = true;
    int m_cellW = 8;
    int m_cellH = 16;
    int m_ascent = 12;

    int m_backColor = 0;
    int m_foreColor = 0xC0C0C0;
    int m_boldColor = 0xFFFFFF;
    bool m_cursorOn = true;

    int m_scrollOffset = 0;
    bool m_selecting = false;
    bool m_hasSelection = false;
    Pos m_anchor, m_selFrom, m_selTo; // m_selTo exclusive
    Pos m_lastClick;
    bool m_clicked = false;
};

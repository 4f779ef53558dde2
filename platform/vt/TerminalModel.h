#pragma once
// The terminal without its window: host bytes in (through HostFilter into the libvterm screen),
// screen contents, damage, answers to host queries and printer data out, keys to bytes.
//
// Answers produced while host bytes are being processed are queued; the caller takes them with
// takeAnswers() once feed() has returned, so nothing runs inside libvterm or the filter when a
// handler of the answer sends, displays or changes settings.

#include "HostFilter.h"
#include "KeyTable.h"
#include "VtScreen.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Receives pass-through print data (printer controller mode, auto print, host print screen).
class PassThroughPrinter
{
public:
    virtual ~PassThroughPrinter() = default;
    virtual void printData(const QByteArray &bytes) = 0;
    virtual void endJob() = 0;
};

class TerminalModel : private HostFilterSink
{
public:
    explicit TerminalModel(int rows = 24, int cols = 80, int bufferRows = 500);

    // Host bytes, any size, split anywhere.
    void feed(const char *data, size_t len);
    void feed(const QByteArray &bytes) { feed(bytes.constData(), size_t(bytes.size())); }
    // Answers queued since the last call, in order.
    QList<QByteArray> takeAnswers();

    void setTermType(int type) { m_filter.setTermType(type); }
    int termType() const { return m_filter.termType(); }
    void setPrintPassthrough(bool on) { m_filter.setPrintPassthrough(on); }
    bool printPassthrough() const { return m_filter.printPassthrough(); }
    void setPrinter(PassThroughPrinter *printer) { m_printer = printer; } // not owned

    // The user's column setting (132 when wide); the host's DECCOLM changes the current width
    // until a reset, and wide() reports the current one.
    void setWide(bool wide);
    bool wide() const { return m_wide; }
    bool takeWidthChanged();
    void setRows(int rows);
    int rows() const { return m_screen.rows(); }
    int cols() const { return m_screen.cols(); }
    void setBufferRows(int rows) { m_screen.scrollback().setCapacity(rows); }
    int bufferRows() const { return m_screen.scrollback().capacity(); }

    void setKeypadApp(bool on) { m_filter.setKeypadApp(on); }
    bool keypadApp() const { return m_filter.modes().keypadApp; }
    void setCursorKeysApp(bool on) { m_filter.setCursorKeysApp(on); }
    bool cursorKeysApp() const { return m_filter.modes().cursorKeysApp; }
    const HostModes &modes() const { return m_filter.modes(); }
    KeyModes keyModes() const;
    QByteArray keyBytes(int keyCode, int shift, bool extended, const QString &text) const;

    VtScreen &screen() { return m_screen; }
    const VtScreen &screen() const { return m_screen; }
    // Every screen row, each its full width, joined by CR LF (no CR LF after the last).
    QString screenText() const;

private:
    void emulatorBytes(const char *data, size_t len) override;
    void hostAnswer(const QByteArray &bytes) override;
    void printBytes(const QByteArray &bytes) override;
    void printJobEnd() override;
    void cursorPosition(int *row, int *col) override;
    int screenRows() override { return m_screen.rows(); }
    QByteArray screenRowText(int row) override;
    void columnModeRequested(bool wide) override;
    void terminalReset() override;

    void applyWidth(bool wide);

    VtScreen m_screen;
    HostFilter m_filter;
    QList<QByteArray> m_answers;
    PassThroughPrinter *m_printer = nullptr;
    bool m_wide = false;     // current width
    bool m_userWide = false; // the width the user set; RIS goes back to it
    bool m_widthChanged = false;
};

/*
 * Joins HostFilter to VtScreen. feed() hands host bytes to the filter, which calls back into the
 * private HostFilterSink overrides here to write the screen, queue answers, pass print data on and
 * change the width. The width has two values, the user's and the current one. applyWidth keeps the
 * screen at 80 or 132 columns and raises a flag that the caller collects with takeWidthChanged.
 */
#include "TerminalModel.h"

#include "VtLog.h"

// m_screen is declared before m_filter, so the screen exists when the filter is built on *this.
// Any starting width above 80 counts as wide, for both the user's setting and the current one.
TerminalModel::TerminalModel(int rows, int cols, int bufferRows)
    : m_screen(rows, cols, bufferRows), m_filter(*this)
{
    m_wide = m_userWide = cols > 80;
}

void TerminalModel::feed(const char *data, size_t len) { m_filter.write(data, len); }

// The swap leaves the queue empty, so each answer is handed out once.
QList<QByteArray> TerminalModel::takeAnswers()
{
    QList<QByteArray> a;
    a.swap(m_answers);
    return a;
}

void TerminalModel::setWide(bool wide)
{
    m_userWide = wide;
    applyWidth(wide);
}

// The screen is also resized when the flag already matches but the column count differs. A model
// built with 100 columns has m_wide true and 100 columns, so the first call still sets 132. Rows
// are kept.
void TerminalModel::applyWidth(bool wide)
{
    if (wide != m_wide || m_screen.cols() != (wide ? 132 : 80)) {
        m_wide = wide;
        m_screen.resize(m_screen.rows(), wide ? 132 : 80);
        m_widthChanged = true;
    }
}

bool TerminalModel::takeWidthChanged()
{
    const bool c = m_widthChanged;
    m_widthChanged = false;
    return c;
}

void TerminalModel::setRows(int rows) { m_screen.resize(rows, m_screen.cols()); }

KeyModes TerminalModel::keyModes() const
{
    const HostModes &h = m_filter.modes();
    KeyModes k;
    k.cursorKeysApp = h.cursorKeysApp;
    k.keypadApp = h.keypadApp;
    k.vt52 = h.vt52;
    k.eightBit = h.eightBitOut;
    k.newline = h.newline;
    return k;
}

// Modes are read for each key, so a host mode switch affects the very next key.
QByteArray TerminalModel::keyBytes(int keyCode, int shift, bool extended, const QString &text) const
{
    return keytable::keyBytes(keyCode, shift, extended, text, keyModes());
}

QString TerminalModel::screenText() const
{
    QString s;
    const int rows = m_screen.rows();
    s.reserve(rows * (m_screen.cols() + 2));
    for (int r = 0; r < rows; ++r) {
        if (r)
            s += QLatin1String("\r\n");
        s += m_screen.rowText(r);
    }
    return s;
}

void TerminalModel::emulatorBytes(const char *data, size_t len) { m_screen.write(data, len); }

void TerminalModel::hostAnswer(const QByteArray &bytes) { m_answers.append(bytes); }

// Without a printer the data is logged and dropped; nothing is kept for a printer set later.
void TerminalModel::printBytes(const QByteArray &bytes)
{
    if (m_printer)
        m_printer->printData(bytes);
    else
        qCInfo(lcVt) << "pass-through print data without a printer dropped," << bytes.size() << "bytes";
}

void TerminalModel::printJobEnd()
{
    if (m_printer)
        m_printer->endJob();
}

void TerminalModel::cursorPosition(int *row, int *col)
{
    *row = m_screen.cursorRow();
    *col = m_screen.cursorCol();
}

// Trailing spaces are cut. toLatin1 turns any character outside Latin-1 into '?', as Qt's
// conversion does.
QByteArray TerminalModel::screenRowText(int row)
{
    QString s = m_screen.rowText(row);
    int n = int(s.size());
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    s.truncate(n);
    return s.toLatin1();
}

void TerminalModel::columnModeRequested(bool wide) { applyWidth(wide); }

// RIS resets the screen modes and returns the width to the user's setting, which is not always 80.
void TerminalModel::terminalReset()
{
    m_screen.resetScreenMode();
    applyWidth(m_userWide);
}

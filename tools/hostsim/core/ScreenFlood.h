#pragma once
// Typical full-screen host output for throughput runs: rows placed with cursor positioning,
// bold and reverse attributes, plain text. Printable ASCII and ESC sequences only, so it never
// holds the frame character, a mark or an IAC.

#include <QByteArray>

namespace hostsim {

class ScreenFlood
{
public:
    explicit ScreenFlood(qint64 total) : m_left(total) {}
    // The next piece of at most max bytes. Rows may run across pieces; the total ends with blanks
    // rather than with a cut escape sequence.
    QByteArray next(qint64 max);
    bool done() const { return m_left == 0; }

private:
    QByteArray row();
    qint64 m_left;
    qint64 m_row = 0;
    QByteArray m_pending;
};

} // namespace hostsim

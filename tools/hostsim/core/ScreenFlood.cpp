/*
 * Produces flood output in pieces: row builds one positioned terminal row at a time and next hands
 * those bytes out up to a size limit, with m_pending keeping the unsent tail of a row so that a
 * row can span pieces, and m_left counting down the bytes still owed until done.
 */
#include "ScreenFlood.h"

namespace hostsim {

QByteArray ScreenFlood::row()
{
    const int screenRow = int(m_row % 24) + 1;
    QByteArray r = "\x1b[" + QByteArray::number(screenRow) + ";1H";
    if (screenRow == 1)
        r += "\x1b[2J\x1b[1;1H\x1b[1mCUSTOMER LISTING\x1b[0m                    PAGE "
             + QByteArray::number(m_row / 24 + 1) + "\r\n";
    else
        r += QByteArray::number(10000 + m_row).rightJustified(6, '0') + "  "
             + "ACME TRADING COMPANY " + QByteArray::number(m_row % 97).rightJustified(3, ' ')
             + "  \x1b[7m" + QByteArray::number(m_row * 37 % 100000).rightJustified(8, ' ')
             + ".00\x1b[0m  OPEN  NET30\x1b[K\r\n";
    ++m_row;
    return r;
}

QByteArray ScreenFlood::next(qint64 max)
{
    QByteArray out;
    // A piece never goes past the bytes still owed, so m_left reaches exactly zero at the end and
    // done() turns true.
    const qint64 want = qMin(max, m_left);
    while (out.size() < want) {
        if (m_pending.isEmpty()) {
            m_pending = row();
            const qint64 rest = m_left - out.size();
            if (m_pending.size() > rest) // the very end: blanks rather than a cut sequence
                m_pending = QByteArray(rest, ' ');
        }
        const qint64 take = qMin<qint64>(want - out.size(), m_pending.size());
        out += m_pending.left(take);
        m_pending.remove(0, take);
    }
    m_left -= out.size();
    return out;
}

} // namespace hostsim

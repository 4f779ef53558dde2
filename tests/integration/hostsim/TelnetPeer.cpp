/*
 * Plays the client side of a Telnet session for the tests. Each read runs through a five-state
 * parser that separates data from Telnet commands, logs every command as text and, while
 * answerOptions is set, answers negotiation from a fixed table. Data is appended both to the chunk
 * list and to one running text. waitFor and nextMessage search that text from a read mark and move
 * the mark past what they match, so each match is taken once and waits must follow the host's
 * order.
 */
#include "TelnetPeer.h"

#include "TestSupport.h"

using testsupport::waitUntil;

TelnetPeer::TelnetPeer()
{
    QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] { onReadyRead(); });
    // Only disconnected sets m_closed and nothing clears it, so waitClosed stays true after the
    // first close.
    QObject::connect(&m_socket, &QTcpSocket::disconnected, [this] { m_closed = true; });
}

bool TelnetPeer::connectTo(quint16 port)
{
    m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    // Blocks for up to 5 s and returns false if the connection is not up by then.
    return m_socket.waitForConnected(5000);
}

void TelnetPeer::onReadyRead()
{
    const QByteArray bytes = m_socket.readAll();
    QString chunk;
    // m_in, m_cmd and m_sb persist between reads, so a command split across reads is still parsed;
    // e.g. 255 ending one read and 253 24 starting the next logs "DO 24".
    for (const char b : bytes) {
        const uchar c = uchar(b);
        switch (m_in) {
        case In::Data:
            if (c == 255)
                m_in = In::Iac;
            else
                chunk += QChar(c);
            break;
        case In::Iac:
            if (c == 255) {
                // IAC IAC stands for one data byte 255.
                chunk += QChar(255);
                m_in = In::Data;
            } else if (c >= 251 && c <= 254) {
                m_cmd = c;
                m_in = In::Cmd;
            } else if (c == 250) {
                m_sb.clear();
                m_in = In::Sb;
            } else {
                // Any other byte after IAC is only logged, e.g. "IAC 241", and parsing returns to
                // data.
                m_commands << QStringLiteral("IAC %1").arg(c);
                m_in = In::Data;
            }
            break;
        case In::Cmd:
            command(m_cmd, c);
            m_in = In::Data;
            break;
        case In::Sb:
            if (c == 255)
                m_in = In::SbIac;
            else
                m_sb += char(c);
            break;
        case In::SbIac:
            // Only IAC 240 ends a subnegotiation; IAC followed by any other byte, a second 255
            // included, keeps that byte as data. The first collected byte is the option, or 0 when
            // nothing was collected.
            if (c == 240) {
                subnegotiation(uchar(m_sb.isEmpty() ? 0 : m_sb[0]), m_sb.mid(1));
                m_in = In::Data;
            } else {
                m_sb += char(c);
                m_in = In::Sb;
            }
            break;
        }
    }
    // The data bytes of one read form one chunk, so chunks() follows how the reads arrived.
    if (!chunk.isEmpty()) {
        m_chunks << chunk;
        m_text += chunk;
    }
}

void TelnetPeer::command(uchar cmd, uchar opt)
{
    static const char *names[] = {"WILL", "WONT", "DO", "DONT"};
    // cmd is always 251..254 here, because Iac enters Cmd only for those, so names[cmd - 251]
    // stays in range.
    m_commands << QStringLiteral("%1 %2").arg(QLatin1String(names[cmd - 251])).arg(opt);
    if (!answerOptions)
        return;
    QByteArray answer("\xff");
    // DO 24 or DO 31 gets WILL, and any other DO gets WONT; WILL 0 or WILL 1 gets DO, and any
    // other WILL gets DONT; DONT gets WONT and WONT gets DONT.
    if (cmd == 253) // DO
        answer += char(opt == 24 || opt == 31 ? 251 : 252);
    else if (cmd == 254) // DONT
        answer += char(252);
    else if (cmd == 251) // WILL
        answer += char(opt == 1 || opt == 0 ? 253 : 254);
    else // WONT
        answer += char(254);
    answer += char(opt);
    m_socket.write(answer);
}

void TelnetPeer::subnegotiation(uchar opt, const QByteArray &data)
{
    QString shown;
    for (const char c : data)
        shown += QStringLiteral("<%1>").arg(uchar(c));
    m_commands << QStringLiteral("SB %1 %2").arg(opt).arg(shown);
    if (!answerOptions)
        return;
    // Only options 24 and 31 get a fixed reply, the terminal type and window size named in the
    // header; any other subnegotiation is only logged.
    if (opt == 24)
        m_socket.write(QByteArray("\xff\xfa\x18\x00vt220\xff\xf0", 11));
    else if (opt == 31)
        m_socket.write(QByteArray("\xff\xfa\x1f\x00\x50\x00\x20\xff\xf0", 9));
}

bool TelnetPeer::waitFor(const QString &needle, int timeoutMs)
{
    qsizetype at = -1;
    const bool ok = waitUntil([&] {
        // Searching from m_mark skips text already consumed; e.g. with the mark at 0 and "login: "
        // found at 0, the mark moves to 7. On a timeout the mark stays put.
        at = m_text.indexOf(needle, m_mark);
        return at >= 0;
    }, timeoutMs);
    if (ok)
        m_mark = at + needle.size();
    return ok;
}

bool TelnetPeer::nextMessage(QStringList *fields, int timeoutMs)
{
    qsizetype open = -1, close = -1;
    const bool ok = waitUntil([&] {
        open = m_text.indexOf(frame, m_mark);
        // close > open holds only when two frames lie after the mark; a lone opening frame keeps
        // the wait going until the rest arrives.
        close = open < 0 ? -1 : m_text.indexOf(frame, open + 1);
        return close > open;
    }, timeoutMs);
    if (!ok)
        return false;
    *fields = m_text.mid(open + 1, close - open - 1).split(QChar(250));
    m_mark = close + 1;
    return true;
}

bool TelnetPeer::waitClosed(int timeoutMs)
{
    return waitUntil([&] { return m_closed; }, timeoutMs);
}

void TelnetPeer::send(const QString &text)
{
    QByteArray bytes = text.toLatin1();
    // The host would otherwise read a data byte 255 as IAC.
    bytes.replace("\xff", QByteArray("\xff\xff", 2));
    m_socket.write(bytes);
    m_socket.flush();
}

void TelnetPeer::sendRaw(const QByteArray &bytes)
{
    m_socket.write(bytes);
    m_socket.flush();
}

void TelnetPeer::request(const QStringList &fields)
{
    // The request goes through send, so any 255 inside the fields is doubled too.
    send(frame + fields.join(QChar(250)) + frame + QChar(13));
}

bool TelnetPeer::logOn(const QString &user, const QString &password)
{
    // Each waitFor moves the mark, so "Password: " must arrive after "login: " and "Welcome" after
    // that.
    if (!waitFor(QStringLiteral("login: ")))
        return false;
    sendLine(user);
    if (!waitFor(QStringLiteral("Password: ")))
        return false;
    sendLine(password);
    return waitFor(QStringLiteral("Welcome"));
}

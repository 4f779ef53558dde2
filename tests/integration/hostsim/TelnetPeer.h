#pragma once
// A small scripted Telnet client of the tests' own: it answers option negotiation from the
// client's fixed table (terminal type "vt220", window 80 x 32), keeps every received chunk,
// and frames requests the way the client does. Shares no code with the program.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTcpSocket>

class TelnetPeer
{
public:
    TelnetPeer();
    bool connectTo(quint16 port);

    // Every data chunk so far with the Telnet commands taken out (IAC IAC as one 255).
    QString text() const { return m_text; }
    const QStringList &chunks() const { return m_chunks; }
    // Option commands received, e.g. "DO 24", "SB 24 <1>".
    const QStringList &commands() const { return m_commands; }
    bool closed() const { return m_closed; }

    // Waits until text after the read mark holds needle; moves the mark behind it.
    bool waitFor(const QString &needle, int timeoutMs = 5000);
    // Waits for the next complete framed message after the read mark and returns its fields.
    bool nextMessage(QStringList *fields, int timeoutMs = 5000);
    bool waitClosed(int timeoutMs = 5000);

    // Writes host text: 255 doubled as the client's Telnet control does.
    void send(const QString &text);
    void sendLine(const QString &line) { send(line + QChar(13)); }
    void sendRaw(const QByteArray &bytes);
    // A framed request: frame, word, separator and field for each field, frame, CR.
    void request(const QStringList &fields);

    bool logOn(const QString &user, const QString &password);

    // Whether negotiation answers are sent (off: a client that never answers).
    bool answerOptions = true;
    // The frame character of requests and host messages.
    QChar frame = QChar(127);

private:
    void onReadyRead();
    void command(uchar cmd, uchar opt);
    void subnegotiation(uchar opt, const QByteArray &data);

    QTcpSocket m_socket;
    QString m_text;
    QStringList m_chunks;
    QStringList m_commands;
    qsizetype m_mark = 0;
    bool m_closed = false;

    enum class In { Data, Iac, Cmd, Sb, SbIac } m_in = In::Data;
    uchar m_cmd = 0;
    QByteArray m_sb;
};

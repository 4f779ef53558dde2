#pragma once
// Answers the host's Telnet option negotiation on a TelnetControl the way the client does: one
// answer per command, no memory of earlier ones. Accepted: terminal type and window size when
// asked (DO), echo and suppress go-ahead when offered (WILL); everything else is refused. The
// terminal is always "vt220", 80 columns by 32 rows; the size goes out right after WILL 31 as
// well as whenever the host asks for it with SB 31.
//
// Stands in for the client's own command handler until the terminal window exists; the real-peer
// test then drives that instead and this file goes.

#include <QObject>
#include <QString>

class TelnetControl;

class OptionAnswerer : public QObject
{
    Q_OBJECT
public:
    explicit OptionAnswerer(TelnetControl *telnet);

    // "DO 24", "SB 31", ... in arrival order: what the host asked, for failure messages.
    QStringList received() const { return m_received; }

private:
    void onCmd(int command, int option, const QString &subOption);
    void sendWindowSize();

    TelnetControl *m_telnet;
    QStringList m_received;
};

#pragma once
// What the benchmarks that talk to the host simulator share: the simulator as a child process,
// and one logged-on session wired the way a terminal window wires it (Telnet control into the
// host channel), without the window.

#include "HostChannel.h"
#include "HostTerminal.h"
#include "TelnetControl.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace bench {

// Runs the event loop until pred() holds or timeoutMs passes; returns pred().
bool waitUntil(const std::function<bool()> &pred, int timeoutMs);

// tools/hostsim from this program's directory on a free loopback port; killed on destruction.
class HostSimProcess
{
public:
    ~HostSimProcess();
    // Starts it with args after "--port 0" and waits until it listens; false with a reason.
    bool start(const QStringList &args, QString *error);
    quint16 port() const { return m_port; }

private:
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
};

// One terminal session to the host: every Telnet option refused (the simulator then starts its
// log-on by itself), terminal text kept as a short tail only, so that a long flood costs no memory.
class HostSession : public HostTerminal
{
public:
    HostSession();

    // Connects and logs on through the channel's log-on automation; true once the host's TCL
    // prompt (or menu) follows the log-on. sendKeys is typed after it, as a session file's.
    bool logOn(quint16 port, const QString &user, const QString &password, const QString &sendKeys = QString());

    void Display(const QString &text) override;
    void Send(const QString &text) override { telnet.Send(text, false, 0); }

    // While set, received data goes here and not to the channel (a baseline that bypasses the
    // client's request path on the same connection).
    std::function<void(const QString &)> rawReceiver;

    TelnetControl telnet;
    HostChannel channel;
    QString screenTail;
    qint64 displayed = 0;
};

// The resident set and its peak (kB) of this process, from /proc/self/status; -1 when unknown.
long residentKb();
long peakResidentKb();

} // namespace bench

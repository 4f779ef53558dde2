#pragma once
// A real Unix Telnet server for tests that must meet a peer we did not write: the Debian
// telnetd run by inetutils-inetd from a private configuration on a free 127.0.0.1 port, and a
// throwaway local account to log on with.
//
// Needs root (to add the account and to let telnetd run login). Every step is bounded and
// nothing reads the terminal, so it neither prompts nor hangs under CI with no standard input.
// The password is random and is never written to any output; callers must keep it that way.
//
// Cleanup is by process id only: the destructor (or stop()) ends the sessions the daemon spawned,
// the daemon itself, any process left running as the throwaway user, then removes the user and
// its home. Should the test program die first, the daemon is ended by the kernel (parent-death
// signal) and the next start() removes accounts whose creating process is gone.

#include "PeerProcesses.h"

#include <QString>
#include <QtGlobal>

#include <memory>

namespace testsupport {

class RealTelnetd
{
public:
    using Status = peer::PeerStatus;

    RealTelnetd();
    ~RealTelnetd();
    RealTelnetd(const RealTelnetd &) = delete;
    RealTelnetd &operator=(const RealTelnetd &) = delete;

    // Creates the account and starts the daemon; false with status() and reason() when it cannot.
    // Whatever was set up before a failure is undone before it returns.
    bool start(int timeoutMs = 20000);

    // Ends the daemon and its sessions and removes the account. Safe to call twice.
    void stop();

    Status status() const;
    // Why the peer is not running, in words fit for a skip or failure message.
    QString reason() const;

    QString host() const; // always "127.0.0.1"
    quint16 port() const;
    QString user() const;
    QString password() const;
    qint64 daemonPid() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace testsupport

#pragma once
// What the real-peer starters (RealTelnetd, RealHylafax) share: running a system tool with a
// bound wait, finding and ending processes by id only, and telling when a daemon listens.

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>
#include <sys/types.h>

class QProcess;

namespace testsupport::peer {

// Where a real peer stands.
enum class PeerStatus {
    NotStarted,
    Running,
    NotRoot, // the test should skip
    Missing, // a package or tool is not installed (scripts/setup installs them)
    Failed,  // installed but would not run
};

// Random text from the alphabet (system random source), for names and throwaway passwords.
QString randomText(int length, const char *alphabet);

// The C locale and a plain PATH: tools run with it have nothing to ask a terminal.
QProcessEnvironment plainEnvironment();

struct ToolResult
{
    bool ok = false;
    QString output; // stdout and stderr together, for the failure message
};

inline constexpr int kToolTimeoutMs = 15000;

// Runs a tool to its end (at most kToolTimeoutMs) with the input on its standard input; ok when
// it exits with 0.
ToolResult runTool(const QString &program, const QStringList &args, const QByteArray &input = {});

// Parent id and state letter of a process.
struct ProcStat
{
    qint64 ppid = 0;
    char state = 0;
};
std::optional<ProcStat> procStat(qint64 pid);

// False for a process that has ended, a zombie included.
bool isAlive(qint64 pid);
QList<qint64> descendantsOf(qint64 root);
QList<qint64> pidsOfUid(uid_t uid);

// SIGTERM, a bounded wait, then SIGKILL for whatever is left.
void endProcesses(const QList<qint64> &pids, int graceMs = 2000);

// True once the process itself holds a socket listening on the port: a listener of someone
// else's on the same port does not count.
bool listensOn(qint64 pid, quint16 port);

// A port on 127.0.0.1 that was free a moment ago; 0 when none could be found.
quint16 freeLoopbackPort();

// Ends a daemon we started and whatever it started (its sessions, its helpers): those are found
// before the daemon goes, since once it has they are no longer its children.
void endDaemon(QProcess &daemon);

// A program a peer needs, as its Debian package installs it.
struct Requirement
{
    const char *path;
    const char *package;
};

// Why the peer cannot run here: not root (the test should skip), or a program that is not
// installed. Nothing when it can.
enum class Lack { None, NotRoot, Missing };
struct LackReason
{
    Lack lack = Lack::None;
    QString reason;
};
LackReason checkRunnable(const QString &peerNeedsRootFor, std::span<const Requirement> requirements);

// A start that failed half-way: stops what did start, keeps the status and the reason of the
// failure (which stop() resets) and answers false. Peer has stop(); State has status and reason.
template <class Peer, class State>
bool stopAfterFailedStart(Peer &peer, State &d)
{
    const auto why = d.reason;
    const auto status = d.status;
    peer.stop();
    d.status = status;
    d.reason = why;
    return false;
}

} // namespace testsupport::peer

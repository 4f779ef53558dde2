#include "PeerProcesses.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QThread>

#include <csignal>
#include <map>
#include <set>
#include <unistd.h>

namespace testsupport::peer {

namespace {

QList<qint64> allPids()
{
    QList<qint64> pids;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &e : entries) {
        bool ok = false;
        const qint64 pid = e.toLongLong(&ok);
        if (ok && pid > 0)
            pids.append(pid);
    }
    return pids;
}

// Inodes of the TCP sockets listening on the port (any address).
std::set<QByteArray> listeningInodes(quint16 port)
{
    std::set<QByteArray> inodes;
    const QByteArray portHex = QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const char *table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile f(QString::fromLatin1(table));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        f.readLine(); // header
        while (!f.atEnd()) {
            const QList<QByteArray> cols = f.readLine().simplified().split(' ');
            if (cols.size() < 10)
                continue;
            const QByteArray &local = cols[1];
            if (local.endsWith(":" + portHex) && cols[3] == "0A")
                inodes.insert(cols[9]);
        }
    }
    return inodes;
}

} // namespace

QString randomText(int length, const char *alphabet)
{
    const int n = int(qstrlen(alphabet));
    QString out;
    for (int i = 0; i < length; ++i)
        out.append(QLatin1Char(alphabet[QRandomGenerator::system()->bounded(n)]));
    return out;
}

// Tools run in the C locale with a plain PATH and no terminal: anything that would ask reads
// end-of-file instead.
QProcessEnvironment plainEnvironment()
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/sbin:/usr/bin:/sbin:/bin"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    return env;
}

ToolResult runTool(const QString &program, const QStringList &args, const QByteArray &input)
{
    QProcess p;
    p.setProcessEnvironment(plainEnvironment());
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(kToolTimeoutMs))
        return {false, program + QStringLiteral(": ") + p.errorString()};
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(kToolTimeoutMs)) {
        p.kill();
        p.waitForFinished(2000);
        return {false, program + QStringLiteral(" did not finish within %1 s").arg(kToolTimeoutMs / 1000)};
    }
    const QString out = QString::fromLocal8Bit(p.readAll()).trimmed();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {false, QStringLiteral("%1 failed (exit %2): %3").arg(program).arg(p.exitCode()).arg(out)};
    return {true, out};
}

std::optional<ProcStat> procStat(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = f.readAll();
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (fields.size() < 2 || fields[0].isEmpty())
        return std::nullopt;
    return ProcStat{fields[1].toLongLong(), fields[0].at(0)};
}

// A zombie has ended; only its parent can clear it.
bool isAlive(qint64 pid)
{
    const auto st = procStat(pid);
    return st && st->state != 'Z' && st->state != 'X';
}

QList<qint64> descendantsOf(qint64 root)
{
    std::multimap<qint64, qint64> children;
    for (qint64 pid : allPids()) {
        if (const auto st = procStat(pid))
            children.emplace(st->ppid, pid);
    }
    QList<qint64> out;
    QList<qint64> todo{root};
    while (!todo.isEmpty()) {
        const qint64 parent = todo.takeFirst();
        const auto [from, to] = children.equal_range(parent);
        for (auto it = from; it != to; ++it) {
            out.append(it->second);
            todo.append(it->second);
        }
    }
    return out;
}

QList<qint64> pidsOfUid(uid_t uid)
{
    QList<qint64> out;
    for (qint64 pid : allPids()) {
        QFile f(QStringLiteral("/proc/%1/status").arg(pid));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        while (!f.atEnd()) {
            const QByteArray line = f.readLine();
            if (!line.startsWith("Uid:"))
                continue;
            const QList<QByteArray> ids = line.mid(4).simplified().split(' ');
            for (const QByteArray &id : ids) {
                if (id.toLongLong() == qint64(uid)) {
                    out.append(pid);
                    break;
                }
            }
            break;
        }
    }
    return out;
}

// SIGTERM, a bounded wait, then SIGKILL for whatever is left.
void endProcesses(const QList<qint64> &pids, int graceMs)
{
    for (qint64 pid : pids)
        ::kill(pid_t(pid), SIGTERM);
    QDeadlineTimer deadline(graceMs);
    auto anyAlive = [&] {
        for (qint64 pid : pids)
            if (isAlive(pid))
                return true;
        return false;
    };
    while (anyAlive() && !deadline.hasExpired())
        QThread::msleep(20);
    for (qint64 pid : pids)
        if (isAlive(pid))
            ::kill(pid_t(pid), SIGKILL);
}

// True once the process itself holds a socket listening on the port: a listener of someone
// else's on the same port does not count.
bool listensOn(qint64 pid, quint16 port)
{
    const std::set<QByteArray> inodes = listeningInodes(port);
    if (inodes.empty())
        return false;
    const QDir fdDir(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString &fd : fdDir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        // The link reads "socket:[inode]"; QFile::symLinkTarget would make it a path.
        char buf[64];
        const ssize_t n = ::readlink(QFile::encodeName(fdDir.filePath(fd)).constData(), buf, sizeof buf);
        const QByteArray target = n > 0 ? QByteArray(buf, n) : QByteArray();
        if (target.startsWith("socket:[") && target.endsWith(']')) {
            const QByteArray inode = target.mid(8, target.size() - 9);
            if (inodes.count(inode))
                return true;
        }
    }
    return false;
}

quint16 freeLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void endDaemon(QProcess &daemon)
{
    const QList<qint64> started =
        daemon.state() == QProcess::NotRunning ? QList<qint64>() : descendantsOf(daemon.processId());
    daemon.terminate();
    if (!daemon.waitForFinished(3000)) {
        daemon.kill();
        daemon.waitForFinished(3000);
    }
    endProcesses(started);
}

LackReason checkRunnable(const QString &peerNeedsRootFor, std::span<const Requirement> requirements)
{
    if (::geteuid() != 0)
        return {Lack::NotRoot, QStringLiteral("%1 (running as uid %2)").arg(peerNeedsRootFor).arg(::geteuid())};
    for (const Requirement &r : requirements) {
        if (!QFileInfo(QString::fromLatin1(r.path)).isExecutable())
            return {Lack::Missing, QStringLiteral("%1 is not installed (Debian package %2; scripts/setup installs it)")
                                       .arg(QString::fromLatin1(r.path), QString::fromLatin1(r.package))};
    }
    return {};
}

} // namespace testsupport::peer

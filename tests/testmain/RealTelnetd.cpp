#include "RealTelnetd.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <set>

namespace testsupport {

namespace {

// Paths as the Debian packages install them.
struct Requirement
{
    const char *path;
    const char *package;
};
constexpr Requirement kInetd{"/usr/sbin/inetutils-inetd", "inetutils-inetd"};
constexpr Requirement kTelnetd{"/usr/sbin/telnetd", "inetutils-telnetd"};
constexpr Requirement kRequirements[] = {
    kInetd,
    kTelnetd,
    {"/bin/login", "login"},
    {"/usr/sbin/useradd", "passwd"},
    {"/usr/sbin/userdel", "passwd"},
    {"/usr/sbin/chpasswd", "passwd"},
};

// Accounts made here carry this comment and the creating process id, so that a later run can
// tell a leftover of a dead test program from the account of one still running.
const QString kAccountMark = QStringLiteral("veltrane test peer ");
const QString kNamePrefix = QStringLiteral("vtpeer");

constexpr int kToolTimeoutMs = 15000;
constexpr int kPortTries = 5;
constexpr int kAccountTries = 5;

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

struct ToolResult
{
    bool ok = false;
    QString output; // stdout and stderr together, for the failure message
};

ToolResult runTool(const QString &program, const QStringList &args, const QByteArray &input = {})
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

// ---- processes, by id only ----------------------------------------------------------------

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

// Parent id and state letter from /proc/<pid>/stat; the command name may hold blanks and
// parentheses, so the fields are read after the last ')'.
struct ProcStat
{
    qint64 ppid = 0;
    char state = 0;
};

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
void endProcesses(const QList<qint64> &pids, int graceMs = 2000)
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

// ---- the listening socket -----------------------------------------------------------------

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

// ---- accounts -----------------------------------------------------------------------------

std::optional<uid_t> uidOf(const QString &user)
{
    const QByteArray name = user.toLocal8Bit();
    if (const passwd *pw = ::getpwnam(name.constData()))
        return pw->pw_uid;
    return std::nullopt;
}

// Ends what still runs as the account, then removes it with its home directory.
QString removeAccount(const QString &user)
{
    if (const auto uid = uidOf(user)) {
        for (int round = 0; round < 3; ++round) {
            const QList<qint64> left = pidsOfUid(*uid);
            if (left.isEmpty())
                break;
            endProcesses(left, 1000);
        }
    }
    ToolResult r = runTool(QString::fromLatin1("/usr/sbin/userdel"), {QStringLiteral("-r"), user});
    if (!r.ok && uidOf(user))
        r = runTool(QString::fromLatin1("/usr/sbin/userdel"), {QStringLiteral("-r"), QStringLiteral("-f"), user});
    return uidOf(user) ? r.output : QString();
}

// Accounts that an earlier test program made and could not remove because it died.
void removeStaleAccounts()
{
    QStringList stale;
    ::setpwent();
    while (const passwd *pw = ::getpwent()) {
        const QString name = QString::fromLocal8Bit(pw->pw_name);
        const QString gecos = QString::fromLocal8Bit(pw->pw_gecos);
        if (!name.startsWith(kNamePrefix) || !gecos.startsWith(kAccountMark))
            continue;
        bool ok = false;
        const qint64 owner = gecos.mid(kAccountMark.size()).toLongLong(&ok);
        if (ok && !isAlive(owner))
            stale.append(name);
    }
    ::endpwent();
    for (const QString &name : stale) {
        const QString failure = removeAccount(name);
        if (!failure.isEmpty())
            qWarning("RealTelnetd: leftover test account %s not removed: %s", qPrintable(name),
                     qPrintable(failure));
    }
}

} // namespace

struct RealTelnetd::Impl
{
    Status status = Status::NotStarted;
    QString reason = QStringLiteral("the Telnet peer has not been started");
    QString user;
    QString password;
    quint16 port = 0;
    qint64 pid = 0;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<QProcess> daemon;

    bool fail(Status s, const QString &why)
    {
        status = s;
        reason = why;
        return false;
    }

    bool createAccount();
    bool startDaemon(int timeoutMs);
    void stopDaemon();
};

bool RealTelnetd::Impl::createAccount()
{
    QString lastError;
    for (int attempt = 0; attempt < kAccountTries; ++attempt) {
        // Another test program may hold the password file's lock or have taken the name.
        const QString name = kNamePrefix + randomText(8, "abcdefghijklmnopqrstuvwxyz0123456789");
        const ToolResult added = runTool(QString::fromLatin1("/usr/sbin/useradd"),
                                         {QStringLiteral("-m"), QStringLiteral("-s"), QStringLiteral("/bin/sh"),
                                          QStringLiteral("-c"), kAccountMark + QString::number(::getpid()),
                                          name});
        if (!added.ok) {
            lastError = added.output;
            QThread::msleep(200);
            continue;
        }
        user = name;
        password = randomText(24, "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789");
        // The password goes to chpasswd on its standard input only; never into any message.
        const ToolResult set = runTool(QString::fromLatin1("/usr/sbin/chpasswd"), {},
                                       (user + QLatin1Char(':') + password + QLatin1Char('\n')).toLocal8Bit());
        if (!set.ok) {
            const QString why = QStringLiteral("setting the test account's password failed: ") + set.output;
            removeAccount(user);
            user.clear();
            password.clear();
            return fail(Status::Failed, why);
        }
        return true;
    }
    return fail(Status::Failed, QStringLiteral("could not add a test account: ") + lastError);
}

bool RealTelnetd::Impl::startDaemon(int timeoutMs)
{
    dir = std::make_unique<QTemporaryDir>();
    if (!dir->isValid())
        return fail(Status::Failed, QStringLiteral("no temporary directory: ") + dir->errorString());
    const QString conf = dir->filePath(QStringLiteral("inetd.conf"));
    const QString pidFile = dir->filePath(QStringLiteral("inetd.pid"));

    QDeadlineTimer deadline(timeoutMs);
    QString lastError;
    for (int attempt = 0; attempt < kPortTries && !deadline.hasExpired(); ++attempt) {
        port = freeLoopbackPort();
        if (port == 0)
            return fail(Status::Failed, QStringLiteral("no free port on 127.0.0.1"));
        QFile f(conf);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return fail(Status::Failed, QStringLiteral("cannot write %1: %2").arg(conf, f.errorString()));
        f.write(QStringLiteral("127.0.0.1:%1 stream tcp nowait root %2 telnetd\n")
                    .arg(port)
                    .arg(QString::fromLatin1(kTelnetd.path))
                    .toLocal8Bit());
        f.close();

        // Foreground (-d) so that the process we start is the daemon and its id is ours to stop.
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(plainEnvironment());
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->setStandardInputFile(QProcess::nullDevice());
        p->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        p->start(QString::fromLatin1(kInetd.path),
                 {QStringLiteral("-d"), QStringLiteral("--pidfile=") + pidFile, conf});
        if (!p->waitForStarted(qMax<qint64>(1000, deadline.remainingTime())))
            return fail(Status::Failed, QStringLiteral("%1 did not start: %2")
                                            .arg(QString::fromLatin1(kInetd.path), p->errorString()));
        const qint64 started = p->processId();

        QByteArray output;
        bool bound = false;
        bool refused = false;
        while (!deadline.hasExpired()) {
            p->waitForReadyRead(50);
            output += p->readAll();
            if (listensOn(started, port)) {
                bound = true;
                break;
            }
            if (p->state() == QProcess::NotRunning || output.contains("bind failed")) {
                refused = true;
                break;
            }
        }
        if (bound) {
            daemon = std::move(p);
            pid = started;
            return true;
        }
        lastError = QString::fromLocal8Bit(output).trimmed();
        p->terminate();
        if (!p->waitForFinished(2000)) {
            p->kill();
            p->waitForFinished(2000);
        }
        if (!refused)
            break; // no answer at all: another port will not help
    }
    return fail(Status::Failed, QStringLiteral("%1 did not listen on 127.0.0.1:%2: %3")
                                    .arg(QString::fromLatin1(kInetd.path))
                                    .arg(port)
                                    .arg(lastError.isEmpty() ? QStringLiteral("timed out") : lastError));
}

// The sessions are found before the daemon goes: once it has, they are no longer its children.
void RealTelnetd::Impl::stopDaemon()
{
    if (!daemon)
        return;
    const QList<qint64> sessions = descendantsOf(pid);
    daemon->terminate();
    if (!daemon->waitForFinished(3000)) {
        daemon->kill();
        daemon->waitForFinished(3000);
    }
    endProcesses(sessions);
    daemon.reset();
    pid = 0;
}

RealTelnetd::RealTelnetd() : d(std::make_unique<Impl>()) {}

RealTelnetd::~RealTelnetd()
{
    stop();
}

bool RealTelnetd::start(int timeoutMs)
{
    if (d->status == Status::Running)
        return true;
    if (::geteuid() != 0)
        return d->fail(Status::NotRoot,
                       QStringLiteral("the real Telnet peer needs root to add a local user and run telnetd "
                                      "(running as uid %1)")
                           .arg(::geteuid()));
    for (const Requirement &r : kRequirements) {
        if (!QFileInfo(QString::fromLatin1(r.path)).isExecutable())
            return d->fail(Status::Missing, QStringLiteral("%1 is not installed (Debian package %2; "
                                                           "scripts/setup installs it)")
                                                .arg(QString::fromLatin1(r.path), QString::fromLatin1(r.package)));
    }
    removeStaleAccounts();
    if (!d->createAccount())
        return false;
    if (!d->startDaemon(timeoutMs)) {
        const QString why = d->reason;
        const Status s = d->status;
        stop();
        d->status = s;
        d->reason = why;
        return false;
    }
    d->status = Status::Running;
    d->reason.clear();
    return true;
}

void RealTelnetd::stop()
{
    d->stopDaemon();
    if (!d->user.isEmpty()) {
        const QString failure = removeAccount(d->user);
        if (!failure.isEmpty())
            qWarning("RealTelnetd: test account %s not removed: %s", qPrintable(d->user), qPrintable(failure));
        d->user.clear();
        d->password.clear();
    }
    d->dir.reset();
    d->port = 0;
    d->status = Status::NotStarted;
    d->reason = QStringLiteral("the Telnet peer has been stopped");
}

RealTelnetd::Status RealTelnetd::status() const { return d->status; }
QString RealTelnetd::reason() const { return d->reason; }
QString RealTelnetd::host() const { return QStringLiteral("127.0.0.1"); }
quint16 RealTelnetd::port() const { return d->port; }
QString RealTelnetd::user() const { return d->user; }
QString RealTelnetd::password() const { return d->password; }
qint64 RealTelnetd::daemonPid() const { return d->pid; }

} // namespace testsupport

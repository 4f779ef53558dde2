/*
 * Brings up a real telnetd behind inetutils-inetd for tests and takes it down again. start()
 * checks for root and the installed tools, removes accounts left by dead test programs, creates an
 * account with a random name and password through useradd and chpasswd, then writes a one-line
 * inetd configuration for a free loopback port and runs inetd in the foreground until it is seen
 * listening. stop() undoes this in reverse: it ends the daemon, ends what still runs as the
 * account and deletes it with its home, then drops the temporary directory. Impl holds all state;
 * status and reason record why the peer is not running.
 */
#include "RealTelnetd.h"

#include "PeerProcesses.h"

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

using namespace peer;

namespace {

// Paths as the Debian packages install them.
constexpr Requirement kInetd{"/usr/sbin/inetutils-inetd", "inetutils-inetd"};
// This path is also written into inetd.conf as the program inetd runs for each connection.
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

// Bounds the fresh ports tried after inetd reports that it could not bind.
constexpr int kPortTries = 5;
// Bounds the useradd attempts, each with a new random name.
constexpr int kAccountTries = 5;

// ---- accounts -----------------------------------------------------------------------------

std::optional<uid_t> uidOf(const QString &user)
{
    // getpwnam takes the name in local 8-bit form; an unknown account yields nullopt.
    const QByteArray name = user.toLocal8Bit();
    if (const passwd *pw = ::getpwnam(name.constData()))
        return pw->pw_uid;
    return std::nullopt;
}

// Ends what still runs as the account, then removes it with its home directory.
QString removeAccount(const QString &user)
{
    if (const auto uid = uidOf(user)) {
        // A session may start new processes while others end, so the list of the uid's processes
        // is taken again each round, at most three times.
        for (int round = 0; round < 3; ++round) {
            const QList<qint64> left = pidsOfUid(*uid);
            if (left.isEmpty())
                break;
            endProcesses(left, 1000);
        }
    }
    // userdel -r also removes the home directory; only when it fails and the account still exists
    // is it run again with -f.
    ToolResult r = runTool(QString::fromLatin1("/usr/sbin/userdel"), {QStringLiteral("-r"), user});
    if (!r.ok && uidOf(user))
        r = runTool(QString::fromLatin1("/usr/sbin/userdel"), {QStringLiteral("-r"), QStringLiteral("-f"), user});
    // Empty means the account is gone, even when userdel reported an error; otherwise the last
    // tool output explains the failure.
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
        // The text after the mark is the creating process id, e.g. a comment "veltrane test peer
        // 4242" gives 4242; only a parsed id whose process is gone marks the account stale.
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

    // Records the state and returns false, so callers can end with a single return fail(...).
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
            // A short pause before the next name gives a competing program time to release the
            // password file.
            QThread::msleep(200);
            continue;
        }
        user = name;
        // 24 characters drawn from letters and digits without I, O, l, 0 and 1.
        password = randomText(24, "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789");
        // The password goes to chpasswd on its standard input only; never into any message.
        const ToolResult set = runTool(QString::fromLatin1("/usr/sbin/chpasswd"), {},
                                       (user + QLatin1Char(':') + password + QLatin1Char('\n')).toLocal8Bit());
        if (!set.ok) {
            const QString why = QStringLiteral("setting the test account's password failed: ") + set.output;
            // The half-made account is removed and no further attempt is made, since the failure
            // is not a name clash.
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
    // A fresh directory for each start; it holds the configuration and pid file and is deleted
    // when stop() resets it.
    dir = std::make_unique<QTemporaryDir>();
    if (!dir->isValid())
        return fail(Status::Failed, QStringLiteral("no temporary directory: ") + dir->errorString());
    const QString conf = dir->filePath(QStringLiteral("inetd.conf"));
    const QString pidFile = dir->filePath(QStringLiteral("inetd.pid"));

    QDeadlineTimer deadline(timeoutMs);
    QString lastError;
    for (int attempt = 0; attempt < kPortTries && !deadline.hasExpired(); ++attempt) {
        // Each attempt takes a new port and, through Truncate, replaces the previous configuration
        // line.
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
        // The kernel sends inetd SIGTERM when the test program dies, so no daemon outlives it.
        p->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        p->start(QString::fromLatin1(kInetd.path),
                 {QStringLiteral("-d"), QStringLiteral("--pidfile=") + pidFile, conf});
        // At least one second is granted even when the deadline is nearly spent.
        if (!p->waitForStarted(qMax<qint64>(1000, deadline.remainingTime())))
            return fail(Status::Failed, QStringLiteral("%1 did not start: %2")
                                            .arg(QString::fromLatin1(kInetd.path), p->errorString()));
        const qint64 started = p->processId();

        QByteArray output;
        bool bound = false;
        bool refused = false;
        // Polls every 50 ms: success once this very process listens on the port; refusal when it
        // exits or prints "bind failed", e.g. when the port was taken after freeLoopbackPort
        // picked it.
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
        // terminate first, kill only if it has not ended within two seconds.
        if (!p->waitForFinished(2000)) {
            p->kill();
            p->waitForFinished(2000);
        }
        // Only a refused bind leads to another port; a deadline that expired without either
        // outcome ends the loop.
        if (!refused)
            break; // no answer at all: another port will not help
    }
    // The port named is the last one tried; with no output the reason is "timed out".
    return fail(Status::Failed, QStringLiteral("%1 did not listen on 127.0.0.1:%2: %3")
                                    .arg(QString::fromLatin1(kInetd.path))
                                    .arg(port)
                                    .arg(lastError.isEmpty() ? QStringLiteral("timed out") : lastError));
}

void RealTelnetd::Impl::stopDaemon()
{
    if (!daemon)
        return;
    // Only the daemon started here is ended, found by its process id.
    endDaemon(*daemon);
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
    // Starting again while running changes nothing.
    if (d->status == Status::Running)
        return true;
    const LackReason lack =
        checkRunnable(QStringLiteral("the real Telnet peer needs root to add a local user and run telnetd"),
                      kRequirements);
    // Missing root and missing tools are told apart so a test can report which to fix.
    if (lack.lack != Lack::None)
        return d->fail(lack.lack == Lack::NotRoot ? Status::NotRoot : Status::Missing, lack.reason);
    // Runs before the new account is made, so leftovers of dead runs never pile up.
    removeStaleAccounts();
    if (!d->createAccount())
        return false;
    // The account is already made at this point; stopAfterFailedStart receives both the object and
    // its state.
    if (!d->startDaemon(timeoutMs))
        return stopAfterFailedStart(*this, *d);
    d->status = Status::Running;
    d->reason.clear();
    return true;
}

void RealTelnetd::stop()
{
    d->stopDaemon();
    // An empty user means no account exists or it was already removed, so a second stop() does
    // nothing here.
    if (!d->user.isEmpty()) {
        const QString failure = removeAccount(d->user);
        if (!failure.isEmpty())
            qWarning("RealTelnetd: test account %s not removed: %s", qPrintable(d->user), qPrintable(failure));
        d->user.clear();
        d->password.clear();
    }
    // Deletes the temporary directory with the configuration and pid file.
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

#include "RealHylafax.h"

#include "PeerProcesses.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <crypt.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <optional>

namespace testsupport {

using namespace peer;

namespace {

// Paths as the Debian packages install them.
constexpr Requirement kFaxq{"/usr/sbin/faxq", "hylafax-server"};
constexpr Requirement kHfaxd{"/usr/sbin/hfaxd", "hylafax-server"};
constexpr Requirement kFaxmodem{"/usr/sbin/faxmodem", "hylafax-server"};
constexpr Requirement kRequirements[] = {
    kFaxq,
    kHfaxd,
    kFaxmodem,
    {"/var/spool/hylafax/bin/ps2fax", "hylafax-server"},
    {"/usr/bin/gs", "ghostscript"},
};
// The installed server's own files: its converter scripts and what they read.
const QString kInstalledSpool = QStringLiteral("/var/spool/hylafax");
const QString kInstalledConfig = QStringLiteral("/etc/hylafax");
const char *const kCopiedConfig[] = {"setup.cache", "pagesizes", "dialrules"};

// Spool folders the daemons expect.
const char *const kSpoolDirs[] = {"archive", "client", "config", "dev",   "docq",   "doneq", "etc",
                                  "info",    "lock",   "log",    "pollq", "recvq",  "sendq", "status",
                                  "tmp"};

// Spools made here are named with this prefix and the creating process id, so that a later run
// can tell a leftover of a dead test program from the spool of one still running.
const QString kDirPrefix = QStringLiteral("vtfax-");
const QString kModem = QStringLiteral("ttyVT0");
constexpr int kPortTries = 5;

struct FaxUser
{
    uid_t uid = 0;
    gid_t gid = 0;
};

// The spool belongs to the user the installed spool belongs to (uucp on Debian).
std::optional<FaxUser> faxUser()
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(kInstalledSpool + QStringLiteral("/sendq")).constData(), &st) != 0)
        return std::nullopt;
    return FaxUser{st.st_uid, st.st_gid};
}

bool chownTree(const QString &path, const FaxUser &owner)
{
    if (::lchown(QFile::encodeName(path).constData(), owner.uid, owner.gid) != 0)
        return false;
    const QFileInfo info(path);
    if (!info.isDir() || info.isSymLink())
        return true;
    for (const QString &entry :
         QDir(path).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (!chownTree(QDir(path).filePath(entry), owner))
            return false;
    }
    return true;
}

// The access-list form of a password (SHA-512 crypt with a random salt).
QByteArray cryptPassword(const QString &password)
{
    char salt[CRYPT_GENSALT_OUTPUT_SIZE];
    if (!crypt_gensalt_rn("$6$", 0, nullptr, 0, salt, sizeof salt))
        return {};
    crypt_data data;
    std::memset(&data, 0, sizeof data);
    const char *hash = crypt_r(password.toLatin1().constData(), salt, &data);
    if (!hash || hash[0] == '*')
        return {};
    return QByteArray(hash);
}

QStringList commandLine(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList args;
    for (const QByteArray &a : f.readAll().split('\0'))
        if (!a.isEmpty())
            args << QString::fromLocal8Bit(a);
    return args;
}

// Every process whose command line names the spool (daemons, the stand-in modem's helpers),
// with what it started.
void endProcessesOfSpool(const QString &spool)
{
    QList<qint64> left;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &p : pids) {
        bool isPid = false;
        const qint64 pid = p.toLongLong(&isPid);
        if (isPid && commandLine(pid).contains(spool))
            left << descendantsOf(pid) << pid;
    }
    endProcesses(left, 1000);
}

// Daemons and spools that an earlier test program left when it died: the spool named after a
// process that is gone.
void removeStaleSpools()
{
    const QDir tmp = QDir::temp();
    for (const QString &name : tmp.entryList({kDirPrefix + QStringLiteral("*")}, QDir::Dirs)) {
        bool ok = false;
        const qint64 owner = name.mid(kDirPrefix.size()).section(QLatin1Char('-'), 0, 0).toLongLong(&ok);
        if (!ok || isAlive(owner))
            continue;
        endProcessesOfSpool(tmp.filePath(name) + QStringLiteral("/spool"));
        QDir(tmp.filePath(name)).removeRecursively();
    }
}

// Job file lines are "name:value"; documents repeat their kind ("postscript", "fax", ...) and
// carry "kind:directory:flags:file".
RealHylafax::Job parseJob(const QString &spool, const QByteArray &content)
{
    RealHylafax::Job job;
    job.found = true;
    for (const QByteArray &raw : content.split('\n')) {
        const QString line = QString::fromLatin1(raw);
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon <= 0)
            continue;
        QString key = line.left(colon);
        const QString value = line.mid(colon + 1);
        const bool done = key.startsWith(QLatin1Char('!')); // a document the queuer has converted
        if (done)
            key.remove(0, 1);
        if (key == QLatin1String("postscript") || key == QLatin1String("pdf") ||
            key == QLatin1String("tiff") || key == QLatin1String("pcl")) {
            job.documents << value.section(QLatin1Char(':'), 2);
        } else if (key == QLatin1String("fax")) {
            const QString file = QDir(spool).filePath(value.section(QLatin1Char(':'), 2));
            job.faxFiles << file;
            job.faxPages << RealHylafax::tiffPages(file);
        } else {
            job.fields.insert(key, value);
        }
    }
    job.state = job.fields.value(QStringLiteral("state")).toInt();
    job.status = job.fields.value(QStringLiteral("status"));
    job.totalPages = job.fields.value(QStringLiteral("totpages")).toInt();
    return job;
}

quint32 readNumber(const QByteArray &b, qint64 at, int size, bool little)
{
    if (at < 0 || at + size > b.size())
        return 0;
    quint32 v = 0;
    for (int i = 0; i < size; ++i) {
        const quint32 byte = quint8(b[at + (little ? size - 1 - i : i)]);
        v = (v << 8) | byte;
    }
    return v;
}

} // namespace

struct RealHylafax::Impl
{
    Status status = Status::NotStarted;
    QString reason = QStringLiteral("the fax server has not been started");
    QString user;
    QString password;
    quint16 port = 0;
    std::unique_ptr<QTemporaryDir> dir;
    QString spool;
    std::unique_ptr<QProcess> queuer;
    std::unique_ptr<QProcess> server;

    bool fail(Status s, const QString &why)
    {
        status = s;
        reason = why;
        return false;
    }

    bool buildSpool(const FaxUser &owner);
    bool startQueuer(int timeoutMs);
    bool startServer(int timeoutMs);
    static void end(std::unique_ptr<QProcess> &p);
};

bool RealHylafax::Impl::buildSpool(const FaxUser &owner)
{
    dir = std::make_unique<QTemporaryDir>(
        QDir::temp().filePath(kDirPrefix + QString::number(::getpid()) + QStringLiteral("-XXXXXX")));
    if (!dir->isValid())
        return fail(Status::Failed, QStringLiteral("no temporary directory: ") + dir->errorString());
    // The daemons run as the fax user: they may pass through the directory, not list it.
    ::chmod(QFile::encodeName(dir->path()).constData(), 0711);
    spool = dir->filePath(QStringLiteral("spool"));
    QDir root(dir->path());
    if (!root.mkdir(QStringLiteral("spool")))
        return fail(Status::Failed, QStringLiteral("cannot create ") + spool);
    for (const char *sub : kSpoolDirs)
        QDir(spool).mkdir(QString::fromLatin1(sub));
    ::chmod(QFile::encodeName(spool + QStringLiteral("/tmp")).constData(), 01777);
    // The converter scripts are the installed server's own.
    if (!QFile::link(kInstalledSpool + QStringLiteral("/bin"), spool + QStringLiteral("/bin")))
        return fail(Status::Failed, QStringLiteral("cannot link the server's scripts into ") + spool);
    for (const char *name : kCopiedConfig) {
        const QString from = kInstalledConfig + QLatin1Char('/') + QString::fromLatin1(name);
        if (!QFile::copy(from, spool + QStringLiteral("/etc/") + QString::fromLatin1(name)))
            return fail(Status::Missing,
                        QStringLiteral("%1 is missing (Debian package hylafax-server sets it up; "
                                       "scripts/setup installs it)")
                            .arg(from));
    }

    // The stand-in modem's send command: nothing is dialled; the queuer is asked to retry later,
    // so the job it has just prepared stays queued. With no faxgetty nothing tells the queuer
    // that the modem is free again, and a job that came in while it was busy would wait for the
    // next event on the queue; so, as a faxgetty does, the command reports the modem ready once
    // the queuer has let go of it (bounded: it never waits on a queuer that is gone).
    const QString noSend = dir->filePath(QStringLiteral("nosend"));
    {
        QFile f(noSend);
        if (!f.open(QIODevice::WriteOnly))
            return fail(Status::Failed, QStringLiteral("cannot write %1: %2").arg(noSend, f.errorString()));
        const QByteArray fifo = QFile::encodeName(spool + QStringLiteral("/FIFO"));
        f.write("#!/bin/sh\n"
                "timeout 10 sh -c 'for i in 1 2 3; do sleep 1; printf \"+" +
                kModem.toLatin1() + ":R\\0\" > \"$1\"; done' ready \"" + fifo +
                "\" </dev/null >/dev/null 2>&1 &\n"
                "exit 0\n");
    }
    ::chmod(QFile::encodeName(noSend).constData(), 0755);
    {
        QFile f(spool + QStringLiteral("/etc/config"));
        if (!f.open(QIODevice::WriteOnly))
            return fail(Status::Failed, QStringLiteral("cannot write the queuer's configuration"));
        f.write("LogFacility: daemon\n");
        f.write("SendFaxCmd: " + QFile::encodeName(noSend) + "\n");
        // Every test job is prepared at once, even when several go to one number.
        f.write("MaxConcurrentCalls: 100\n");
        // The modem's lock file lives in the spool, not in the machine's lock directory: runs
        // side by side (or a dead run's lock) never hold one another's stand-in modem. Without
        // a faxgetty the queuer learns that the modem is free again only by polling its lock
        // (every 30 s by default), so it polls every second.
        f.write("UUCPLockDir: " + QFile::encodeName(spool + QStringLiteral("/lock")) + "\n");
        f.write("PollLockWait: 1\n");
    }

    // The throwaway user, from this machine only, with a password.
    user = QStringLiteral("vtfax") + randomText(8, "abcdefghijklmnopqrstuvwxyz0123456789");
    password = randomText(24, "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789");
    const QByteArray hash = cryptPassword(password);
    if (hash.isEmpty())
        return fail(Status::Failed, QStringLiteral("cannot encrypt the fax user's password"));
    {
        const QString acl = spool + QStringLiteral("/etc/hosts.hfaxd");
        QFile f(acl);
        if (!f.open(QIODevice::WriteOnly))
            return fail(Status::Failed, QStringLiteral("cannot write ") + acl);
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        f.write("^" + user.toLatin1() + "@127\\.0\\.0\\.1$::" + hash + ":\n");
    }
    if (!chownTree(spool, owner))
        return fail(Status::Failed, QStringLiteral("cannot give the spool to the fax user"));
    return true;
}

bool RealHylafax::Impl::startQueuer(int timeoutMs)
{
    // Foreground (-D) so that the process we start is the daemon and its id is ours to stop.
    queuer = std::make_unique<QProcess>();
    queuer->setProcessEnvironment(plainEnvironment());
    queuer->setProcessChannelMode(QProcess::MergedChannels);
    queuer->setStandardInputFile(QProcess::nullDevice());
    queuer->start(QString::fromLatin1(kFaxq.path), {QStringLiteral("-D"), QStringLiteral("-q"), spool});
    if (!queuer->waitForStarted(timeoutMs))
        return fail(Status::Failed, QStringLiteral("faxq did not start: ") + queuer->errorString());
    // The queuer listens on its FIFO once it has made it.
    QDeadlineTimer deadline(timeoutMs);
    const QString fifo = spool + QStringLiteral("/FIFO");
    while (!QFileInfo::exists(fifo)) {
        if (queuer->state() == QProcess::NotRunning || deadline.hasExpired())
            return fail(Status::Failed, QStringLiteral("faxq did not make its FIFO: ") +
                                            QString::fromLocal8Bit(queuer->readAll()).trimmed());
        QThread::msleep(20);
    }
    const ToolResult modem =
        runTool(QString::fromLatin1(kFaxmodem.path), {QStringLiteral("-q"), spool, kModem});
    if (!modem.ok)
        return fail(Status::Failed, QStringLiteral("the stand-in modem was not taken: ") + modem.output);
    return true;
}

bool RealHylafax::Impl::startServer(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QString lastError;
    for (int attempt = 0; attempt < kPortTries && !deadline.hasExpired(); ++attempt) {
        port = freeLoopbackPort();
        if (port == 0)
            return fail(Status::Failed, QStringLiteral("no free port on 127.0.0.1"));
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(plainEnvironment());
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->setStandardInputFile(QProcess::nullDevice());
        p->start(QString::fromLatin1(kHfaxd.path),
                 {QStringLiteral("-d"), QStringLiteral("-q"), spool, QStringLiteral("-l"),
                  QStringLiteral("127.0.0.1"), QStringLiteral("-i"), QString::number(port)});
        if (!p->waitForStarted(qMax<qint64>(1000, deadline.remainingTime())))
            return fail(Status::Failed, QStringLiteral("hfaxd did not start: ") + p->errorString());
        QByteArray output;
        while (!deadline.hasExpired()) {
            p->waitForReadyRead(50);
            output += p->readAll();
            if (listensOn(p->processId(), port)) {
                server = std::move(p);
                return true;
            }
            if (p->state() == QProcess::NotRunning)
                break;
        }
        lastError = QString::fromLocal8Bit(output).trimmed();
        const bool exited = p->state() == QProcess::NotRunning;
        end(p);
        if (!exited)
            break; // no answer at all: another port will not help
    }
    return fail(Status::Failed, QStringLiteral("hfaxd did not listen on 127.0.0.1:%1: %2")
                                    .arg(port)
                                    .arg(lastError.isEmpty() ? QStringLiteral("timed out") : lastError));
}

void RealHylafax::Impl::end(std::unique_ptr<QProcess> &p)
{
    if (!p)
        return;
    endDaemon(*p);
    p.reset();
}

RealHylafax::RealHylafax() : d(std::make_unique<Impl>()) {}

RealHylafax::~RealHylafax()
{
    stop();
}

bool RealHylafax::start(int timeoutMs)
{
    if (d->status == Status::Running)
        return true;
    const LackReason lack = checkRunnable(
        QStringLiteral("the real fax server needs root to run its daemons as the fax user"), kRequirements);
    if (lack.lack != Lack::None)
        return d->fail(lack.lack == Lack::NotRoot ? Status::NotRoot : Status::Missing, lack.reason);
    const auto owner = faxUser();
    if (!owner)
        return d->fail(Status::Missing,
                       QStringLiteral("%1 is missing (Debian package hylafax-server)").arg(kInstalledSpool));
    removeStaleSpools();
    QDeadlineTimer deadline(timeoutMs);
    if (!d->buildSpool(*owner) || !d->startQueuer(int(qMax<qint64>(1000, deadline.remainingTime()))) ||
        !d->startServer(int(qMax<qint64>(1000, deadline.remainingTime())))) {
        return stopAfterFailedStart(*this, *d);
    }
    d->status = Status::Running;
    d->reason.clear();
    return true;
}

void RealHylafax::stop()
{
    Impl::end(d->server);
    Impl::end(d->queuer);
    if (!d->spool.isEmpty())
        endProcessesOfSpool(d->spool + QStringLiteral("/FIFO"));
    d->dir.reset();
    d->spool.clear();
    d->user.clear();
    d->password.clear();
    d->port = 0;
    d->status = Status::NotStarted;
    d->reason = QStringLiteral("the fax server has been stopped");
}

RealHylafax::Status RealHylafax::status() const
{
    return d->status;
}
QString RealHylafax::reason() const
{
    return d->reason;
}
quint16 RealHylafax::port() const
{
    return d->port;
}
QString RealHylafax::serverName() const
{
    return QStringLiteral("127.0.0.1:%1").arg(d->port);
}
QString RealHylafax::user() const
{
    return d->user;
}
QString RealHylafax::password() const
{
    return d->password;
}
QString RealHylafax::spoolDir() const
{
    return d->spool;
}
qint64 RealHylafax::queuerPid() const
{
    return d->queuer ? d->queuer->processId() : 0;
}
qint64 RealHylafax::serverPid() const
{
    return d->server ? d->server->processId() : 0;
}

RealHylafax::Job RealHylafax::job(qint32 id) const
{
    for (const char *queue : {"sendq", "doneq"}) {
        QFile f(QStringLiteral("%1/%2/q%3").arg(d->spool, QString::fromLatin1(queue)).arg(id));
        if (f.open(QIODevice::ReadOnly))
            return parseJob(d->spool, f.readAll());
    }
    return {};
}

RealHylafax::Job RealHylafax::waitForPrepared(qint32 id, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const Job j = job(id);
        const bool through = j.state == kStateSleeping || j.state == kStateDone || j.state == kStateFailed;
        if ((j.found && through) || deadline.hasExpired())
            return j;
        QThread::msleep(50);
    }
}

int RealHylafax::tiffPages(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray b = f.readAll();
    if (b.size() < 8 || !(b.startsWith("II*\0") || b.startsWith(QByteArray("MM\0*", 4))))
        return -1;
    const bool little = b[0] == 'I';
    qint64 ifd = readNumber(b, 4, 4, little);
    int pages = 0;
    // Each image directory: a count of 12-byte entries, then the offset of the next directory.
    while (ifd != 0 && pages < 10000) {
        const quint32 entries = readNumber(b, ifd, 2, little);
        if (ifd + 2 + qint64(entries) * 12 + 4 > b.size())
            return -1;
        ++pages;
        ifd = readNumber(b, ifd + 2 + qint64(entries) * 12, 4, little);
    }
    return pages;
}

} // namespace testsupport

#include "RealCups.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

namespace {

struct Requirement
{
    const char *path;
    const char *package;
};
constexpr Requirement kCupsd{"/usr/sbin/cupsd", "cups-daemon"};
constexpr Requirement kRequirements[] = {
    kCupsd,
    {"/usr/lib/cups/backend/cups-pdf", "printer-driver-cups-pdf"},
    {"/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd", "printer-driver-cups-pdf"},
    {"/usr/lib/cups/filter/pdftops", "cups-filters"},
    {"/usr/bin/gs", "ghostscript"},
    {"/usr/bin/pdftotext", "poppler-utils"},
};
constexpr const char *kConfigDir = "/etc/cups";

bool writeText(const QString &path, const QByteArray &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

quint16 freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

QString runTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(program, args);
    if (!p.waitForFinished(15000)) {
        p.kill();
        p.waitForFinished(2000);
        return QString();
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// The cups-pdf driver as Debian ships it.
QByteArray queuePpd()
{
    QFile f(QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"));
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray ppd = f.readAll();
    return ppd;
}

} // namespace

struct RealCups::Impl
{
    Status status = Status::NotStarted;
    QString reason;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<QProcess> daemon;
    quint16 port = 0;
    QString queue;
    QString backendConfig; // /etc/cups/cups-pdf-<queue>.conf

    bool fail(Status s, const QString &why)
    {
        status = s;
        reason = why;
        return false;
    }
    QString path(const QString &name) const { return dir->filePath(name); }
};

RealCups::RealCups() : d(std::make_unique<Impl>()) {}

RealCups::~RealCups() { stop(); }

RealCups::Status RealCups::status() const { return d->status; }
QString RealCups::reason() const { return d->reason; }
QString RealCups::server() const { return QStringLiteral("127.0.0.1:%1").arg(d->port); }
QString RealCups::queue() const { return d->queue; }
QString RealCups::outputDir() const { return d->dir ? d->path(QStringLiteral("out")) : QString(); }
qint64 RealCups::daemonPid() const { return d->daemon ? d->daemon->processId() : 0; }

QString RealCups::errorLog() const
{
    if (!d->dir)
        return QString();
    QFile f(d->path(QStringLiteral("log/error_log")));
    QString text = f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
    for (const QFileInfo &log : QDir(d->path(QStringLiteral("log"))).entryInfoList({QStringLiteral("cups-pdf*")}, QDir::Files)) {
        QFile b(log.absoluteFilePath());
        if (b.open(QIODevice::ReadOnly))
            text += QStringLiteral("\n--- %1 ---\n").arg(log.fileName()) + QString::fromLocal8Bit(b.readAll());
    }
    return text;
}

bool RealCups::start(int timeoutMs)
{
    if (d->status == Status::Running)
        return true;
    if (::geteuid() != 0)
        return d->fail(Status::NotRoot, QStringLiteral("the print service needs root (cupsd, cups-pdf)"));
    for (const Requirement &r : kRequirements)
        if (!QFileInfo::exists(QString::fromLatin1(r.path)))
            return d->fail(Status::Missing, QStringLiteral("%1 is missing (Debian package %2; scripts/setup installs it)")
                                                .arg(QString::fromLatin1(r.path), QString::fromLatin1(r.package)));

    d->dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/veltrane-cups-XXXXXX"));
    if (!d->dir->isValid())
        return d->fail(Status::Failed, QStringLiteral("no temporary folder"));
    // cupsd's filters run as lp and must reach the spool files below this folder.
    QFile::setPermissions(d->dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                              QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                              QFileDevice::ReadOther | QFileDevice::ExeOther);
    for (const char *sub : {"root", "root/ppd", "spool", "state", "cache", "tmp", "log", "out", "pdfspool"})
        QDir().mkpath(d->path(QLatin1String(sub)));
    QFile::setPermissions(d->path(QStringLiteral("out")), QFileDevice::Permissions(0x7777));
    QFile::setPermissions(d->path(QStringLiteral("pdfspool")), QFileDevice::Permissions(0x7777));
    // The filters, running as lp, keep their temporary files here.
    ::chmod(d->path(QStringLiteral("tmp")).toLocal8Bit().constData(), 01777);

    d->queue = QStringLiteral("vtpdf%1").arg(QCoreApplication::applicationPid());
    d->port = freePort();
    if (d->port == 0)
        return d->fail(Status::Failed, QStringLiteral("no free loopback port"));

    const QByteArray dir = d->dir->path().toLocal8Bit();
    const QByteArray files = "ServerRoot " + dir + "/root\nRequestRoot " + dir + "/spool\nStateDir " + dir +
                             "/state\nCacheDir " + dir + "/cache\nTempDir " + dir + "/tmp\nAccessLog " + dir +
                             "/log/access_log\nErrorLog " + dir + "/log/error_log\nPageLog " + dir +
                             "/log/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
                             "FileDevice No\nSandboxing Relaxed\n";
    const QByteArray conf = "Listen 127.0.0.1:" + QByteArray::number(d->port) +
                            "\nBrowsing No\nWebInterface No\nLogLevel info\nDefaultAuthType None\nPreserveJobFiles Yes\n"
                            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                            "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
    const QByteArray printers = "<DefaultPrinter " + d->queue.toLatin1() +
                                ">\nInfo Veltrane test PDF queue\nDeviceURI cups-pdf:/" + d->queue.toLatin1() +
                                "\nState Idle\nStateTime 0\nType 4\nAccepting Yes\nShared No\n"
                                "JobSheets none none\nQuotaPeriod 0\nPageLimit 0\nKLimit 0\nOpPolicy default\n"
                                "ErrorPolicy abort-job\n</DefaultPrinter>\n";
    // The backend's own settings for this queue: where the PDF files go.
    const QByteArray backend = "Out " + dir + "/out\nAnonDirName " + dir + "/out\nSpool " + dir +
                               "/pdfspool\nLog " + dir + "/log\nLogType 7\nGrp root\nUserUMask 0000\n"
                               "AnonUMask 0000\nLabel 1\nTitlePref 0\n";
    d->backendConfig = QStringLiteral("%1/cups-pdf-%2.conf").arg(QLatin1String(kConfigDir), d->queue);
    if (!writeText(d->path(QStringLiteral("cups-files.conf")), files) ||
        !writeText(d->path(QStringLiteral("root/cupsd.conf")), conf) ||
        !writeText(d->path(QStringLiteral("root/printers.conf")), printers) ||
        !writeText(d->path(QStringLiteral("root/ppd/%1.ppd").arg(d->queue)), queuePpd()) ||
        !writeText(d->backendConfig, backend))
        return d->fail(Status::Failed, QStringLiteral("cannot write the private configuration"));

    d->daemon = std::make_unique<QProcess>();
    d->daemon->setProcessChannelMode(QProcess::MergedChannels);
    d->daemon->setStandardInputFile(QProcess::nullDevice());
    d->daemon->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    d->daemon->start(QString::fromLatin1(kCupsd.path),
                     {QStringLiteral("-f"), QStringLiteral("-c"), d->path(QStringLiteral("root/cupsd.conf")),
                      QStringLiteral("-s"), d->path(QStringLiteral("cups-files.conf"))});
    if (!d->daemon->waitForStarted(5000)) {
        const QString why = d->daemon->errorString();
        stop();
        return d->fail(Status::Failed, QStringLiteral("cupsd did not start: %1").arg(why));
    }
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, d->port);
        if (probe.waitForConnected(200))
            break;
        if (d->daemon->state() != QProcess::Running || deadline.hasExpired()) {
            const QString why = QString::fromLocal8Bit(d->daemon->readAll()) + errorLog();
            stop();
            return d->fail(Status::Failed, QStringLiteral("cupsd did not listen: %1").arg(why));
        }
        QThread::msleep(100);
    }
    qputenv("CUPS_SERVER", server().toLatin1());
    qputenv("PRINTER", d->queue.toLatin1());
    d->status = Status::Running;
    d->reason.clear();
    return true;
}

void RealCups::stop()
{
    if (d->daemon) {
        const qint64 pid = d->daemon->processId();
        if (pid > 0 && d->daemon->state() == QProcess::Running) {
            ::kill(pid_t(pid), SIGTERM);
            if (!d->daemon->waitForFinished(5000)) {
                ::kill(pid_t(pid), SIGKILL);
                d->daemon->waitForFinished(2000);
            }
        }
        d->daemon.reset();
    }
    if (!d->backendConfig.isEmpty()) {
        QFile::remove(d->backendConfig);
        d->backendConfig.clear();
    }
    if (d->status == Status::Running) {
        qunsetenv("CUPS_SERVER");
        qunsetenv("PRINTER");
        d->status = Status::NotStarted;
    }
}

QStringList RealCups::waitForPdfs(int count, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QStringList done;
    for (;;) {
        QDir out(outputDir());
        done.clear();
        const QFileInfoList found = out.entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time | QDir::Reversed);
        for (const QFileInfo &f : found) {
            // cups-pdf writes through ghostscript: a file is whole once it ends with %%EOF.
            QFile file(f.absoluteFilePath());
            if (file.open(QIODevice::ReadOnly) && file.size() > 5) {
                file.seek(qMax<qint64>(0, file.size() - 64));
                if (file.read(64).contains("%%EOF"))
                    done << f.absoluteFilePath();
            }
        }
        if (done.size() >= count || deadline.hasExpired())
            return done;
        QTest::qWait(200); // the client goes on receiving and printing meanwhile
    }
}

QStringList RealCups::jobDocuments() const
{
    QStringList out;
    if (!d->dir)
        return out;
    // Spool files are named d<job>-<document>; the job numbers have a fixed width.
    for (const QFileInfo &f : QDir(d->path(QStringLiteral("spool"))).entryInfoList({QStringLiteral("d*")}, QDir::Files, QDir::Name))
        out << f.absoluteFilePath();
    return out;
}

QString PdfText(const QString &pdf)
{
    return runTool(QStringLiteral("/usr/bin/pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

QStringList PdfFonts(const QString &pdf)
{
    QStringList names;
    const QStringList lines = runTool(QStringLiteral("/usr/bin/pdffonts"), {pdf}).split(QLatin1Char('\n'));
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QString name = lines.at(i).section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

} // namespace testsupport

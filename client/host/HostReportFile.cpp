// The report file TEMPRPT.TXT: captured host output exactly as received.
#include "HostReportFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>

#include <map>
#include <memory>
#include <optional>

namespace {

// Enough for any number of sessions one user runs at once; beyond it the process id names one.
constexpr int kNumberedReports = 99;

QString ReportName(int n)
{
    return n == 1 ? QStringLiteral("TEMPRPT.TXT") : QStringLiteral("TEMPRPT%1.TXT").arg(n);
}

struct Claim
{
    QString path;
    std::unique_ptr<QLockFile> lock;
};

} // namespace

QString HostReportFile::ClaimForThisInstance(const QString &dir)
{
    // Held for the whole run; the locks go (and their files are removed) when the process ends.
    static std::map<QString, Claim> claims;
    const QString key = QDir(dir).absolutePath();
    if (const auto found = claims.find(key); found != claims.end())
        return found->second.path;

    auto tryName = [&](const QString &name) -> std::optional<QString> {
        const QString path = QDir(dir).filePath(name);
        auto lock = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
        lock->setStaleLockTime(0); // only a dead owner makes a lock stale, never its age
        if (!lock->tryLock(0))
            return lock->error() == QLockFile::LockFailedError ? std::nullopt
                                                               : std::optional<QString>(QString());
        claims[key] = Claim{path, std::move(lock)};
        return path;
    };
    for (int n = 1; n <= kNumberedReports + 1; ++n) {
        const QString name = n <= kNumberedReports
                                 ? ReportName(n)
                                 : QStringLiteral("TEMPRPT-%1.TXT").arg(QCoreApplication::applicationPid());
        const std::optional<QString> claimed = tryName(name);
        if (!claimed)
            continue; // held by a running instance
        if (!claimed->isEmpty())
            return *claimed;
        break; // no lock can be made here
    }
    return QDir(dir).filePath(ReportName(1));
}

bool HostReportFile::Append(const QString &path, const QString &text, QString *error)
{
    QFile file(path);
    // Captured reports are business data: a new report file is its owner's only.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append, QFile::ReadOwner | QFile::WriteOwner)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray bytes = text.toLatin1();
    const bool written = file.write(bytes) == bytes.size();
    // close() flushes; a failure there (a full disk) is a failed write too.
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

void HostReportFile::Remove(const QString &path) { QFile::remove(path); }

bool HostReportFile::ReadLines(const QString &path, const std::function<bool(const QString &)> &line)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray current;
    bool afterCr = false; // an LF right after a CR belongs to that line end
    char block[64 * 1024];
    for (;;) {
        const qint64 n = file.read(block, sizeof block);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        for (qint64 i = 0; i < n; ++i) {
            const char c = block[i];
            if (afterCr) {
                afterCr = false;
                if (c == '\n')
                    continue;
            }
            if (c == '\r') {
                afterCr = true;
                if (!line(QString::fromLatin1(current)))
                    return true;
                current.clear();
            } else {
                current.append(c);
            }
        }
    }
    if (!current.isEmpty())
        line(QString::fromLatin1(current));
    return true;
}

// The report file TEMPRPT.TXT: captured host output exactly as received.
#include "HostReportFile.h"

#include <QFile>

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

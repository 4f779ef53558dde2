/*
 * Event-loop waits and whole-file helpers for the test programs. waitUntil and spin handle queued
 * events in slices of up to 20 ms, with a 1 ms sleep between them. writePrivateFile creates the
 * file empty, narrows its permissions to the owner, and only then writes the real bytes.
 */
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

namespace testsupport {

bool waitUntil(const std::function<bool()> &pred, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!pred()) {
        if (deadline.hasExpired())
            return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

void spin(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
}

QString sourceDir() { return qEnvironmentVariable("VELTRANE_TEST_SOURCE"); }
QString binDir() { return qEnvironmentVariable("VELTRANE_BIN"); }

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

bool writePrivateFile(const QString &path, const QByteArray &bytes)
{
    // Any step that fails stops the chain, so the bytes are never written into a file whose
    // permissions could not be narrowed.
    return writeFile(path, QByteArray()) && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner) &&
           writeFile(path, bytes);
}

} // namespace testsupport

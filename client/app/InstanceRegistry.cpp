// Whether another instance of the client runs beside this one (the single-session rule).
#include "InstanceRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

// The path is kept as given; the directory is made only on the first question, not here.
InstanceRegistry::InstanceRegistry(const QString &dir) : m_dir(dir) {}

InstanceRegistry::~InstanceRegistry() = default;

QString InstanceRegistry::defaultDirectory()
{
    // When the platform gives no runtime directory, the temp directory is used instead, so every
    // instance still looks in one shared place.
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    return base + QStringLiteral("/Dravick-instances");
}

bool InstanceRegistry::otherInstanceRunning()
{
    // Only the first call scans and registers; later calls return the stored answer.
    if (m_answer)
        return *m_answer;
    QDir().mkpath(m_dir);
    const QDir dir(m_dir);
    bool other = false;
    // The scan runs before this process's own lock exists, so it never counts itself.
    for (const QString &name : dir.entryList({QStringLiteral("*.lock")}, QDir::Files)) {
        QLockFile probe(dir.filePath(name));
        probe.setStaleLockTime(0); // only a dead owner makes a lock stale, never its age
        // The lock is taken only from a dead owner; unlocking then deletes the file. Any failure
        // other than a live holder is ignored.
        if (probe.tryLock(0))
            probe.unlock(); // stale: removed
        else if (probe.error() == QLockFile::LockFailedError)
            other = true;
    }
    // The lock file is named by this process id and held until the registry is destroyed.
    m_own = std::make_unique<QLockFile>(dir.filePath(QStringLiteral("%1.lock").arg(QCoreApplication::applicationPid())));
    m_own->setStaleLockTime(0);
    m_own->tryLock(0);
    m_answer = other;
    return other;
}

namespace {
InstanceCheck *g_check = nullptr;
}

InstanceCheck &instanceCheck()
{
    if (g_check)
        return *g_check;
    // Built on the first call only, and only when no check is installed.
    static InstanceRegistry registry(InstanceRegistry::defaultDirectory());
    return registry;
}

void setInstanceCheck(InstanceCheck *check) { g_check = check; }

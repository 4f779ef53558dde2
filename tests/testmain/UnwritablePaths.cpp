// Files and folders a user may not change, for the tests of writing in place.
#include "UnwritablePaths.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

bool SetImmutable(const QString &path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    int flags = 0;
    // The flags are read first and only the immutable bit is changed, so the file's other inode
    // flags survive the set.
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

ImmutableFile::ImmutableFile(const QString &path) : m_path(path)
{
    QFile::setPermissions(m_path, QFile::ReadOwner);
    // Only root sets the immutable flag here, because the read-only permission above does not stop
    // root from writing.
    if (geteuid() == 0)
        m_immutable = SetImmutable(m_path, true);
}

ImmutableFile::~ImmutableFile()
{
    if (m_immutable)
        SetImmutable(m_path, false);
    // Owner write permission is restored whether or not the flag was set, since the constructor
    // narrowed permissions in both cases.
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
}

FolderWithoutNewFiles::FolderWithoutNewFiles(const QString &path) : m_path(path)
{
    if (geteuid() == 0)
        m_immutable = SetImmutable(m_path, true);
    else
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ExeOwner);
}

FolderWithoutNewFiles::~FolderWithoutNewFiles()
{
    if (m_immutable)
        SetImmutable(m_path, false);
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool FolderWithoutNewFiles::takesNoNewFile() const
{
    // The probe really creates a file, because for root neither path shows from permissions alone
    // whether creation is blocked; a probe that was created is removed again.
    QFile probe(QDir(m_path).filePath(QStringLiteral("probe")));
    if (!probe.open(QIODevice::WriteOnly))
        return true;
    probe.remove();
    return false;
}

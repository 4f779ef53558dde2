/*
 * Keeps every multivalue file as a hash of sorted key-to-record maps, plus a lock table keyed by
 * file and key together. load fills the maps once from disk; the read, write and remove calls then
 * work only in memory. Locks are tracked apart from the records, so a lock can exist for a key
 * that has no record, and releaseAll lets a session drop every lock it holds in one call.
 */
#include "Store.h"

#include "MultiValue.h"

#include <QDir>
#include <QFile>

namespace hostsim {

bool Store::load(const QString &dir, QString *error)
{
    QDir root(dir);
    if (!root.exists()) {
        *error = QStringLiteral("data directory %1 does not exist").arg(dir);
        return false;
    }
    // Each folder becomes a file even when it holds no items, because m_files[folder] creates the
    // entry. If a later read fails, the folders already read stay loaded.
    const QStringList folders = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &folder : folders) {
        QMap<QString, QString> &items = m_files[folder];
        QDir fileDir(root.filePath(folder));
        const QStringList names = fileDir.entryList(QDir::Files, QDir::Name);
        for (const QString &name : names) {
            if (name.startsWith(QLatin1Char('.')))
                continue;
            QFile f(fileDir.filePath(name));
            if (!f.open(QIODevice::ReadOnly)) {
                *error = QStringLiteral("cannot read %1: %2").arg(f.fileName(), f.errorString());
                return false;
            }
            items.insert(mv::fileNameToKey(name), mv::decodeItem(f.readAll()));
        }
    }
    return true;
}

bool Store::hasFile(const QString &file) const { return m_files.contains(file); }

// operator[] adds an empty file, and leaves an existing file and its records untouched.
void Store::createFile(const QString &file) { m_files[file]; }

QStringList Store::fileNames() const
{
    // QHash order is unspecified, so the names are sorted here; keys() needs no sort because QMap
    // keeps its keys ordered.
    QStringList names = m_files.keys();
    names.sort();
    return names;
}

QStringList Store::keys(const QString &file) const
{
    const auto it = m_files.constFind(file);
    return it == m_files.cend() ? QStringList() : it->keys();
}

std::optional<QString> Store::read(const QString &file, const QString &key) const
{
    const auto it = m_files.constFind(file);
    if (it == m_files.cend())
        return std::nullopt;
    const auto item = it->constFind(key);
    if (item == it->cend())
        return std::nullopt;
    return *item;
}

bool Store::write(const QString &file, const QString &key, const QString &record)
{
    const auto it = m_files.find(file);
    if (it == m_files.end())
        return false;
    // Replaces any record already under this key; write never creates the file itself.
    it->insert(key, record);
    return true;
}

bool Store::remove(const QString &file, const QString &key)
{
    const auto it = m_files.find(file);
    return it != m_files.end() && it->remove(key) > 0;
}

QString Store::lockKey(const QString &file, const QString &key)
{
    // The FS mark separates the two names, so file "AB" with key "C" and file "A" with key "BC"
    // get different lock keys, as long as neither name contains FS.
    return file + mv::FS + key;
}

bool Store::lock(const QString &file, const QString &key, int session, const QString &user,
                 QString *heldBy)
{
    const QString k = lockKey(file, key);
    const auto it = m_locks.constFind(k);
    if (it != m_locks.cend() && it->session != session) {
        *heldBy = it->user;
        return false;
    }
    // A second lock by the same session overwrites the holder, so the user name recorded becomes
    // the latest one passed.
    m_locks.insert(k, Holder{session, user});
    return true;
}

bool Store::unlock(const QString &file, const QString &key, int session, QString *heldBy)
{
    const QString k = lockKey(file, key);
    const auto it = m_locks.constFind(k);
    // A record nobody holds counts as unlocked and returns true.
    if (it == m_locks.cend())
        return true;
    if (it->session != session) {
        *heldBy = it->user;
        return false;
    }
    m_locks.remove(k);
    return true;
}

std::optional<QString> Store::lockedByOther(const QString &file, const QString &key,
                                            int session) const
{
    const auto it = m_locks.constFind(lockKey(file, key));
    if (it == m_locks.cend() || it->session == session)
        return std::nullopt;
    return it->user;
}

void Store::releaseAll(int session)
{
    for (auto it = m_locks.begin(); it != m_locks.end();) {
        if (it->session == session)
            it = m_locks.erase(it);
        else
            ++it;
    }
}

} // namespace hostsim

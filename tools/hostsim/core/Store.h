#pragma once
// The host's multivalue files in memory, shared by every session of one simulator, with the
// record lock table. Loaded once from a data directory (one folder per file, one item file per
// record); changes stay in memory, so a run never alters the data directory.

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace hostsim {

class Store
{
public:
    // Every folder of dir is a file; every regular file in it whose name does not begin with
    // '.' is an item. Returns false with an error when dir cannot be read.
    bool load(const QString &dir, QString *error);

    bool hasFile(const QString &file) const;
    void createFile(const QString &file);
    QStringList fileNames() const;
    // Keys in sorted order; empty for a missing file.
    QStringList keys(const QString &file) const;

    std::optional<QString> read(const QString &file, const QString &key) const;
    // False when the file does not exist.
    bool write(const QString &file, const QString &key, const QString &record);
    // False when the file or the item does not exist.
    bool remove(const QString &file, const QString &key);

    // Record locks, owned by a session id. lock() succeeds when the record is free or already
    // held by the same session; otherwise it returns false and names the holder.
    bool lock(const QString &file, const QString &key, int session, const QString &user,
              QString *heldBy);
    // Releases a lock held by this session; a lock held by another session stays (false).
    bool unlock(const QString &file, const QString &key, int session, QString *heldBy);
    // The holder's user name when another session than this one holds the record.
    std::optional<QString> lockedByOther(const QString &file, const QString &key, int session) const;
    void releaseAll(int session);

private:
    struct Holder {
        int session = 0;
        QString user;
    };
    static QString lockKey(const QString &file, const QString &key);

    QHash<QString, QMap<QString, QString>> m_files;
    QHash<QString, Holder> m_locks;
};

} // namespace hostsim

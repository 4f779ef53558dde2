#pragma once
// Files and folders a user may not change, as a program folder or a shared file is. Permissions
// do not hold back root, so for root the file or folder is made immutable, which holds for
// everyone. Each is undone when it goes out of scope.

#include <QString>

// Sets or clears the immutable flag of a file or folder; false when the file system refused.
bool SetImmutable(const QString &path, bool on);

// A file nobody may write.
class ImmutableFile
{
public:
    explicit ImmutableFile(const QString &path);
    ~ImmutableFile();
    ImmutableFile(const ImmutableFile &) = delete;
    ImmutableFile &operator=(const ImmutableFile &) = delete;

private:
    QString m_path;
    bool m_immutable = false;
};

// A folder in which no new file can be made while the files in it stay writable.
class FolderWithoutNewFiles
{
public:
    explicit FolderWithoutNewFiles(const QString &path);
    ~FolderWithoutNewFiles();
    FolderWithoutNewFiles(const FolderWithoutNewFiles &) = delete;
    FolderWithoutNewFiles &operator=(const FolderWithoutNewFiles &) = delete;

    // True when a new file really cannot be made in the folder.
    bool takesNoNewFile() const;

private:
    QString m_path;
    bool m_immutable = false;
};

#pragma once
// A file written as a whole: the new contents go into a new file that replaces the old one on
// commit, so a failed write keeps the old contents. Where no new file can be made beside it (a
// program folder the user may not write to, or one that takes no new file at all), an existing,
// writable file is rewritten in place instead; a failure then may leave it cut short.

#include <QFile>
#include <QSaveFile>

class ReplacedFile
{
public:
    explicit ReplacedFile(const QString &path);
    ReplacedFile(const ReplacedFile &) = delete;
    ReplacedFile &operator=(const ReplacedFile &) = delete;

    // False when the file can be written neither way; device() then tells why.
    bool open();
    // What is written to, and whose error tells what failed.
    QFileDevice &device() { return *m_out; }
    bool commit();
    // Gives up a write that has not been committed (a file rewritten in place stays as it is now).
    void cancel();

private:
    QSaveFile m_whole;
    QFile m_inPlace;
    QFileDevice *m_out = &m_whole;
};

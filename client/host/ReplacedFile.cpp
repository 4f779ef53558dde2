// A file written as a whole, or in place where no new file can be made beside it.
#include "ReplacedFile.h"

#include <QFileInfo>

ReplacedFile::ReplacedFile(const QString &path) : m_whole(path), m_inPlace(path) {}

bool ReplacedFile::open()
{
    m_out = &m_whole;
    if (m_whole.open(QIODevice::WriteOnly))
        return true;
    if (!QFileInfo(m_inPlace.fileName()).isFile() || !m_inPlace.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    m_out = &m_inPlace;
    return true;
}

bool ReplacedFile::commit() { return m_out == &m_whole ? m_whole.commit() : m_inPlace.flush(); }

void ReplacedFile::cancel()
{
    if (m_out == &m_whole)
        m_whole.cancelWriting();
}

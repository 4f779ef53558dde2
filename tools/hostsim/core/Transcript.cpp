/*
 * Keeps the transcript file: open creates or empties it, line writes one Latin-1 line, and data
 * prefixes host bytes with the session number and direction. Until a successful open, nothing is
 * written.
 */
#include "Transcript.h"

#include "Tokens.h"

namespace hostsim {

bool Transcript::open(const QString &path, QString *error)
{
    if (path.isEmpty())
        return true;
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = QStringLiteral("cannot write transcript %1: %2").arg(path, m_file.errorString());
        return false;
    }
    return true;
}

void Transcript::line(const QString &text)
{
    if (!m_file.isOpen())
        return;
    m_file.write(text.toLatin1());
    m_file.write("\n");
    m_file.flush();
}

void Transcript::data(int session, bool sent, const QString &bytes)
{
    // For example, session 2 sending "OK\r" is written as "S2 > data OK<13>".
    if (m_file.isOpen())
        line(QStringLiteral("S%1 %2 data %3").arg(session).arg(sent ? '>' : '<').arg(printable(bytes)));
}

} // namespace hostsim

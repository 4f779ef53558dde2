/*
 * Keeps one INI file in memory as a list of lines and reads and writes the keys of one section,
 * leaving the lines of other sections as read. The constructor loads the file as Latin-1, drops
 * the CR of CRLF endings and removes a trailing empty line. ReadProperty and WriteProperty search
 * and edit that list. Nothing reaches disk until save rewrites the whole file. Values are escaped
 * so that a backslash, CR or LF stays on one line.
 */
#include "IniPropertyBag.h"

#include "FaxText.h"

#include <QFile>
#include <QSaveFile>

namespace {

QString escaped(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else
            out += c;
    }
    return out;
}

QString unescaped(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash followed by r or n becomes CR or LF. Followed by any other character, it
        // yields that character, so a doubled backslash reads as one. A backslash at the very end
        // is kept.
        if (value[i] == u'\\' && i + 1 < value.size()) {
            const QChar next = value[++i];
            out += next == u'r' ? QChar(u'\r') : next == u'n' ? QChar(u'\n') : next;
        } else {
            out += value[i];
        }
    }
    return out;
}

bool isSectionLine(const QString &line)
{
    const QString t = line.trimmed();
    return t.startsWith(u'[') && t.endsWith(u']');
}

} // namespace

IniPropertyBag::IniPropertyBag(const QString &fileName, const QString &section)
    : m_fileName(fileName), m_section(section)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        // A file that is there but cannot be read is not an empty one: saving over it would lose
        // every other section it holds.
        if (file.exists())
            m_readError = file.errorString();
    } else {
        const QString content = QString::fromLatin1(file.readAll());
        m_lines = content.split(u'\n');
        for (QString &line : m_lines)
            if (line.endsWith(u'\r'))
                line.chop(1);
        if (!m_lines.isEmpty() && m_lines.last().isEmpty())
            m_lines.removeLast();
    }
}

// The index of the key's line inside the section, or -1.
qsizetype IniPropertyBag::findKey(const QString &name) const
{
    bool inSection = false;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const QString &line = m_lines[i];
        if (isSectionLine(line)) {
            // Section names match case-insensitively, while key names match exactly and need at
            // least one character before the equals sign.
            inSection = line.trimmed().mid(1, line.trimmed().size() - 2).compare(m_section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0 && line.left(eq).trimmed() == name)
            return i;
    }
    return -1;
}

QVariant IniPropertyBag::ReadProperty(const QString &name, const QVariant &defaultValue)
{
    const qsizetype i = findKey(name);
    if (i < 0)
        return defaultValue;
    const QString &line = m_lines[i];
    // Returns everything after the first equals sign, so the value may itself contain one. The
    // result is always a QString, whatever type the default has.
    return unescaped(line.mid(line.indexOf(u'=') + 1));
}

void IniPropertyBag::WriteProperty(const QString &name, const QVariant &value, const QVariant &)
{
    // Goes through FaxTextOrEmpty, so a null or non-text value is stored as an empty string. The
    // default is ignored, so every value is written.
    const QString line = name + u'=' + escaped(FaxTextOrEmpty(value));
    if (const qsizetype i = findKey(name); i >= 0) {
        m_lines[i] = line;
        return;
    }
    // Append at the end of the section, creating it when missing.
    qsizetype sectionEnd = -1;
    bool inSection = false;
    // sectionEnd points just past the section's last non-blank line, so a new key goes before any
    // blank lines that separate it from the next section. The scan stops at the next section
    // header.
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (isSectionLine(m_lines[i])) {
            if (inSection)
                break;
            const QString t = m_lines[i].trimmed();
            inSection = t.mid(1, t.size() - 2).compare(m_section, Qt::CaseInsensitive) == 0;
            if (inSection)
                sectionEnd = i + 1;
        } else if (inSection && !m_lines[i].trimmed().isEmpty()) {
            sectionEnd = i + 1;
        }
    }
    if (sectionEnd < 0) {
        // A missing section is appended at the end of the file, and the key becomes its first
        // line.
        m_lines << QStringLiteral("[%1]").arg(m_section);
        sectionEnd = m_lines.size();
    }
    m_lines.insert(sectionEnd, line);
}

bool IniPropertyBag::save(QString *error)
{
    // Refuses to save when the constructor found the file present but unreadable.
    if (!m_readError.isEmpty()) {
        if (error)
            *error = m_readError;
        return false;
    }
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    file.write((m_lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    // QSaveFile replaces the target only when commit succeeds, so a failed write leaves the old
    // file in place.
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

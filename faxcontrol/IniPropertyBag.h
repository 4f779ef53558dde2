#pragma once
// A property bag kept in one section of an INI file, for containers that save forms as files.
// Values are stored as text (8-bit, one byte per character); CR, LF and backslash are written as
// \r, \n and \\ so that a multi-line text stays on its line. Other sections and keys of the file
// are kept as they were. Values read back as strings.

#include "FaxPropertyBag.h"

#include <QStringList>

class IniPropertyBag : public FaxPropertyBag
{
public:
    // Reads the file now; a missing file reads as empty. A file that exists but cannot be read
    // reads as empty too, and is then never saved over.
    IniPropertyBag(const QString &fileName, const QString &section);

    QVariant ReadProperty(const QString &name, const QVariant &defaultValue) override;
    void WriteProperty(const QString &name, const QVariant &value, const QVariant &defaultValue) override;

    // Writes the file; false with error filled when it cannot be written.
    bool save(QString *error = nullptr);

private:
    qsizetype findKey(const QString &name) const;

    QString m_fileName;
    QString m_section;
    QStringList m_lines;
    QString m_readError;
};

#pragma once
// An INI file held as its original lines, so that a write changes only the line it must change
// and every other byte (comments, odd spacing, blank lines, LF or CRLF endings) stays as it was.
//
// Rules of reading:
//  - a section opens with a line "[name]"; section and key names match without regard to ASCII
//    case (never Unicode case mapping: names and values are 8-bit text, one character per byte);
//  - a key line is "key=value"; blanks (space, tab) around the key and the value are removed, and
//    a value enclosed in a pair of double or of single quotation marks loses them;
//  - lines end with LF or CRLF; a CR alone ends only the file's last line;
//  - lines starting with ';' are comments; lines before the first section belong to none;
//  - an absent key differs from a key with an empty value; the first matching key wins;
//  - a file that holds characters above ASCII and is valid UTF-8 throughout (what a Linux editor
//    writes) is UTF-8; any other file is 8-bit text, one character per byte (Latin-1).
// Rules of writing:
//  - an existing key is rewritten in place ("key=value", the key spelled as in the file); a line
//    whose value already reads as the new one is left untouched;
//  - a value with blanks at either end, or enclosed in a pair of quotation marks, is written in
//    double quotation marks, so that it reads back unchanged;
//  - a missing key goes after the last key of its section; a missing section goes at the end;
//  - new lines end like the file's first line (CRLF for a new file);
//  - values are written in the file's own form: UTF-8 in a UTF-8 file, else one byte per
//    character. Should an 8-bit file's only non-UTF-8 bytes be overwritten by a value whose bytes
//    happen to read as UTF-8, the whole file is rewritten as UTF-8, so that every value still
//    reads back as it was.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace profile {

class ProfileDocument
{
public:
    ProfileDocument() = default;
    explicit ProfileDocument(const QByteArray &bytes);

    // Reads the file. A missing file is an empty document and no error; a file that exists but
    // cannot be read returns false with the reason in *error.
    bool load(const QString &path, QString *error = nullptr);

    // Writes the whole document (atomically where the directory allows). False with the reason
    // in *error when the file cannot be written.
    bool save(const QString &path, QString *error = nullptr) const;

    // The value as read by the rules above, whole (no length limit); nullopt when the section or
    // the key is absent.
    std::optional<QString> value(const QString &section, const QString &key) const;

    // Sets the value. Refused (false, reason in *error) when a name is empty or malformed, or the
    // value holds a line break (it would add keys) or, in an 8-bit file, a character above
    // U+00FF (not storable there).
    bool setValue(const QString &section, const QString &key, const QString &value,
                  QString *error = nullptr);

    QByteArray toBytes() const;

private:
    struct Line {
        QByteArray text; // without its line ending
        QByteArray eol;  // "\r\n", "\n", "\r" (last line only) or empty (last line without ending)
    };
    enum class Kind { Other, Section, Key };
    struct Parsed {
        Kind kind = Kind::Other;
        QByteArray name;  // section or key name, trimmed
        QByteArray value; // key value, trimmed and unquoted
    };

    static Parsed parse(const QByteArray &text);
    static QByteArray readsAs(const QByteArray &stored);
    QByteArray newLineEnding() const;
    QByteArray encode(const QString &text) const;
    QString decode(const QByteArray &bytes) const;
    void becomeUtf8IfItReadsAsUtf8();
    void insertLine(qsizetype at, const QByteArray &text);

    QList<Line> m_lines;
    // A UTF-8 byte-order mark in front of the first line (editors add one): not part of the
    // first section's name, written back as it was.
    QByteArray m_bom;
    bool m_utf8 = false; // the file's text is UTF-8 (see the rules above), not one byte per character
};

// One value read from a file: the value, or def when the file, section or key is absent; at
// most maxChars characters are returned (the longer rest is cut).
QString readString(const QString &path, const QString &section, const QString &key, const QString &def,
                   int maxChars = 254);

// One value written to a file (created when missing). False with the reason in *error.
bool writeString(const QString &path, const QString &section, const QString &key, const QString &value,
                 QString *error = nullptr);

} // namespace profile

#include "ProfileDocument.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace profile {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

QByteArray trimBlanks(const QByteArray &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Names are compared on their bytes with ASCII case folding only: Latin-1 letters must not fold
// (a folded capital can become a mark character of the host).
bool sameName(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    return true;
}

bool hasLineBreak(const QString &s) { return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n')); }

bool isLatin1(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

QString fromUtf8(const QByteArray &bytes, bool *valid = nullptr)
{
    // A U+FEFF inside a value is a character of that value, not a mark to drop.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder(bytes);
    if (valid)
        *valid = !decoder.hasError();
    return text;
}

bool isAscii(const QByteArray &bytes)
{
    for (const char c : bytes)
        if (uchar(c) > 0x7F)
            return false;
    return true;
}

// Text that only UTF-8 explains: characters above ASCII, and every one of them valid UTF-8.
bool readsAsUtf8(const QByteArray &bytes)
{
    if (isAscii(bytes))
        return false;
    bool valid = false;
    fromUtf8(bytes, &valid);
    return valid;
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

ProfileDocument::ProfileDocument(const QByteArray &bytes)
{
    static const QByteArray kBom("\xEF\xBB\xBF");
    if (bytes.startsWith(kBom))
        m_bom = kBom;
    qsizetype start = m_bom.size();
    while (start < bytes.size()) {
        qsizetype nl = bytes.indexOf('\n', start);
        if (nl < 0) {
            // A lone CR at the very end ends the last line; it is no part of its value.
            const bool crEnds = bytes.endsWith('\r');
            m_lines.append({bytes.mid(start, bytes.size() - start - (crEnds ? 1 : 0)),
                            crEnds ? QByteArrayLiteral("\r") : QByteArray()});
            break;
        }
        qsizetype end = nl;
        if (end > start && bytes[end - 1] == '\r')
            --end;
        m_lines.append({bytes.mid(start, end - start), bytes.mid(end, nl + 1 - end)});
        start = nl + 1;
    }
    m_utf8 = readsAsUtf8(bytes.mid(m_bom.size()));
}

QByteArray ProfileDocument::encode(const QString &text) const
{
    return m_utf8 ? text.toUtf8() : text.toLatin1();
}

QString ProfileDocument::decode(const QByteArray &bytes) const
{
    return m_utf8 ? fromUtf8(bytes) : QString::fromLatin1(bytes);
}

void ProfileDocument::becomeUtf8IfItReadsAsUtf8()
{
    if (m_utf8)
        return;
    QByteArray text;
    for (const Line &l : m_lines)
        text += l.text + l.eol;
    if (!readsAsUtf8(text))
        return;
    for (Line &l : m_lines)
        l.text = QString::fromLatin1(l.text).toUtf8();
    m_utf8 = true;
}

bool ProfileDocument::load(const QString &path, QString *error)
{
    *this = ProfileDocument();
    QFile f(path);
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly)) {
        setError(error, f.errorString());
        return false;
    }
    *this = ProfileDocument(f.readAll());
    return true;
}

bool ProfileDocument::save(const QString &path, QString *error) const
{
    QSaveFile f(path);
    // A file in a directory that we may not create files in is still written, in place.
    f.setDirectWriteFallback(true);
    if (!f.open(QIODevice::WriteOnly)) {
        setError(error, f.errorString());
        return false;
    }
    const QByteArray bytes = toBytes();
    if (f.write(bytes) != bytes.size() || !f.commit()) {
        setError(error, f.errorString());
        return false;
    }
    return true;
}

QByteArray ProfileDocument::toBytes() const
{
    QByteArray out = m_bom;
    for (const Line &l : m_lines)
        out += l.text + l.eol;
    return out;
}

// A value as the reading rules give it back from "key=<stored>".
QByteArray ProfileDocument::readsAs(const QByteArray &stored)
{
    QByteArray v = trimBlanks(stored);
    if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0])
        v = v.mid(1, v.size() - 2);
    return v;
}

ProfileDocument::Parsed ProfileDocument::parse(const QByteArray &text)
{
    Parsed p;
    const QByteArray t = trimBlanks(text);
    if (t.isEmpty() || t[0] == ';')
        return p;
    if (t[0] == '[') {
        qsizetype close = t.indexOf(']');
        p.kind = Kind::Section;
        p.name = trimBlanks(close < 0 ? t.mid(1) : t.mid(1, close - 1));
        return p;
    }
    qsizetype eq = t.indexOf('=');
    if (eq <= 0)
        return p;
    p.name = trimBlanks(t.left(eq));
    if (p.name.isEmpty())
        return p;
    p.kind = Kind::Key;
    p.value = readsAs(t.mid(eq + 1));
    return p;
}

std::optional<QString> ProfileDocument::value(const QString &section, const QString &key) const
{
    const QByteArray s = encode(section), k = encode(key);
    bool inSection = false;
    for (const Line &l : m_lines) {
        const Parsed p = parse(l.text);
        if (p.kind == Kind::Section)
            inSection = sameName(p.name, s);
        else if (inSection && p.kind == Kind::Key && sameName(p.name, k))
            return decode(p.value);
    }
    return std::nullopt;
}

QByteArray ProfileDocument::newLineEnding() const
{
    // A bare CR ends a line only at the end of the file, so new lines never end with one.
    for (const Line &l : m_lines)
        if (!l.eol.isEmpty() && l.eol != "\r")
            return l.eol;
    return QByteArrayLiteral("\r\n");
}

void ProfileDocument::insertLine(qsizetype at, const QByteArray &text)
{
    const QByteArray eol = newLineEnding();
    // The line before a new one must end; a file's unterminated last line, or one ended by a
    // bare CR (which ends only the last line), gets a full ending.
    // A CR that ends its text stays part of the value only if a full CR LF follows it.
    if (at > 0 && (m_lines[at - 1].eol.isEmpty() || m_lines[at - 1].eol == "\r"))
        m_lines[at - 1].eol = m_lines[at - 1].text.endsWith('\r') ? QByteArrayLiteral("\r\n") : eol;
    m_lines.insert(at, {text, eol});
}

bool ProfileDocument::setValue(const QString &section, const QString &key, const QString &value, QString *error)
{
    const QString trimmedSection = section.trimmed(), trimmedKey = key.trimmed();
    if (trimmedSection.isEmpty() || trimmedSection != section || section.contains(QLatin1Char(']')) ||
        hasLineBreak(section) || !isLatin1(section)) {
        setError(error, QStringLiteral("invalid section name \"%1\"").arg(section));
        return false;
    }
    if (trimmedKey.isEmpty() || trimmedKey != key || key.contains(QLatin1Char('=')) ||
        key.startsWith(QLatin1Char('[')) || key.startsWith(QLatin1Char(';')) || hasLineBreak(key) ||
        !isLatin1(key)) {
        setError(error, QStringLiteral("invalid key name \"%1\"").arg(key));
        return false;
    }
    if (hasLineBreak(value)) {
        setError(error, QStringLiteral("the value of %1 holds a line break").arg(key));
        return false;
    }
    if (!m_utf8 && !isLatin1(value)) {
        setError(error, QStringLiteral("the value of %1 holds a character that cannot be stored").arg(key));
        return false;
    }

    const QByteArray s = encode(section), k = encode(key), v = encode(value);
    // A value that the reading rules would change (blanks at either end, a pair of enclosing
    // quotation marks) is stored in double quotation marks, so that it reads back as written.
    const QByteArray stored = readsAs(v) == v ? v : '"' + v + '"';
    bool inSection = false;
    int sectionsSeen = 0;    // matching section headers so far; reads search them all
    qsizetype insertAt = -1; // after the last key (or the header) of the first matching section
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const Parsed p = parse(m_lines[i].text);
        if (p.kind == Kind::Section) {
            inSection = sameName(p.name, s);
            if (inSection && ++sectionsSeen == 1)
                insertAt = i + 1;
        } else if (inSection && p.kind == Kind::Key) {
            if (sameName(p.name, k)) {
                if (p.value != v) {
                    m_lines[i].text = p.name + '=' + stored;
                    becomeUtf8IfItReadsAsUtf8();
                }
                return true;
            }
            if (sectionsSeen == 1)
                insertAt = i + 1;
        }
    }
    if (insertAt < 0) {
        insertLine(m_lines.size(), '[' + s + ']');
        insertAt = m_lines.size();
    }
    insertLine(insertAt, k + '=' + stored);
    becomeUtf8IfItReadsAsUtf8();
    return true;
}

QString readString(const QString &path, const QString &section, const QString &key, const QString &def,
                   int maxChars)
{
    ProfileDocument doc;
    doc.load(path); // an unreadable file reads like a missing one: every key takes its default
    return doc.value(section, key).value_or(def).left(qMax(0, maxChars));
}

bool writeString(const QString &path, const QString &section, const QString &key, const QString &value,
                 QString *error)
{
    ProfileDocument doc;
    return doc.load(path, error) && doc.setValue(section, key, value, error) && doc.save(path, error);
}

} // namespace profile

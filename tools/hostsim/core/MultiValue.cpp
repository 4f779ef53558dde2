/*
 * Implements the multivalue helpers: piece extraction, the item file notation in both directions,
 * key and file-name escaping, and frame masking. decodeItem and encodeItem mirror each other:
 * attribute marks become line ends, value and sub-value marks become ']' and '\', and data
 * characters that would collide with that notation are written as {code}. keyToFileName and
 * fileNameToKey pair the same way through %XX escapes.
 */
#include "MultiValue.h"

namespace hostsim::mv {

QString field(const QString &text, QChar delim, int n)
{
    // Pieces count from 1. Example: field("a|b|c", '|', 2) starts after the first '|' and stops at
    // the second, giving "b"; n 4 runs out of delimiters and gives "".
    if (n < 1)
        return QString();
    qsizetype start = 0;
    for (int i = 1; i < n; ++i) {
        const qsizetype next = text.indexOf(delim, start);
        if (next < 0)
            return QString();
        start = next + 1;
    }
    const qsizetype end = text.indexOf(delim, start);
    return text.mid(start, end < 0 ? -1 : end - start);
}

QString decodeItem(const QByteArray &fileBytes)
{
    // Latin-1 turns each byte into one character U+0000..U+00FF, so no byte is lost.
    const QString text = QString::fromLatin1(fileBytes);
    QStringList lines = text.split(QLatin1Char('\n'));
    // A file ends with a line end after its last attribute.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QString out;
    for (qsizetype li = 0; li < lines.size(); ++li) {
        QString line = lines[li];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (li > 0)
            out += AM;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line[i];
            if (c == QLatin1Char(']')) {
                out += VM;
            } else if (c == QLatin1Char('\\')) {
                out += SVM;
            } else if (c == QLatin1Char('{')) {
                // A code is one to three characters between braces with a value 0..255: "{93}"
                // gives ']'; "{}", "{1234}" or "{x}" keep the '{' and the scan goes on with the
                // next character.
                const qsizetype close = line.indexOf(QLatin1Char('}'), i + 1);
                bool ok = false;
                const int code = close > i + 1 && close - i <= 4
                                     ? line.mid(i + 1, close - i - 1).toInt(&ok)
                                     : -1;
                if (ok && code >= 0 && code <= 255) {
                    out += QChar(code);
                    i = close;
                } else {
                    out += c; // a brace that is no code stays as typed
                }
            } else {
                out += c;
            }
        }
    }
    return out;
}

QByteArray encodeItem(const QString &record)
{
    QString out;
    out.reserve(record.size() + 16);
    for (const QChar c : record) {
        const ushort u = c.unicode();
        // Marks are tested before the literal characters; example: "x]" AM "y" is written
        // "x{93}\ny\n".
        if (c == AM)
            out += QLatin1Char('\n');
        else if (c == VM)
            out += QLatin1Char(']');
        else if (c == SVM)
            out += QLatin1Char('\\');
        else if (u == '{' || u == ']' || u == '\\' || u == '\r' || u == '\n')
            out += QStringLiteral("{%1}").arg(u);
        else
            out += c;
    }
    // Without a final line end an empty record and a record of one empty attribute would both
    // be an empty file; the record "" is written as an empty file.
    if (!record.isEmpty())
        out += QLatin1Char('\n');
    return out.toLatin1();
}

QString keyToFileName(const QString &key)
{
    QString out;
    for (qsizetype i = 0; i < key.size(); ++i) {
        const ushort u = key[i].unicode();
        // Example: ".keep" becomes "%2Ekeep" and "a/b" becomes "a%2Fb"; toUpper makes the hex
        // digits uppercase.
        if (u < 32 || u == '/' || u == '%' || u == 127 || (i == 0 && u == '.'))
            out += QStringLiteral("%%1").arg(u, 2, 16, QLatin1Char('0')).toUpper();
        else
            out += key[i];
    }
    return out;
}

QString fileNameToKey(const QString &fileName)
{
    QString out;
    for (qsizetype i = 0; i < fileName.size(); ++i) {
        // Only "%" followed by two hex digits is decoded; any other '%' is kept as it stands.
        if (fileName[i] == QLatin1Char('%') && i + 2 < fileName.size()) {
            bool ok = false;
            const int code = fileName.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 2;
                continue;
            }
        }
        out += fileName[i];
    }
    return out;
}

QString terminalSafe(const QString &text, QChar frame)
{
    QString out = text;
    // Every frame character becomes '.', whatever its place in the text.
    out.replace(frame, QLatin1Char('.'));
    return out;
}

} // namespace hostsim::mv

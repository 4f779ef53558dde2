#include "Tokens.h"

#include "MultiValue.h"

#include <QFile>

namespace hostsim {

namespace {

bool unescapeInto(const QString &line, qsizetype &i, QString &out, QString *error)
{
    // line[i] is the backslash.
    if (i + 1 >= line.size()) {
        *error = QStringLiteral("backslash at the end of a string");
        return false;
    }
    // On return, i sits on the last character consumed, so the caller's ++i moves past the escape.
    const QChar c = line[++i];
    switch (c.unicode()) {
    case 'r': out += QChar(13); return true;
    case 'n': out += QChar(10); return true;
    case 't': out += QChar(9); return true;
    case 'e': out += QChar(27); return true;
    case '\\': out += QLatin1Char('\\'); return true;
    case '"': out += QLatin1Char('"'); return true;
    case '{': out += QLatin1Char('{'); return true;
    case 'x': {
        bool ok = false;
        // The check needs two characters after the 'x'. For "\x41" with the backslash at 0, i
        // becomes 1, mid(2,2) is "41", which gives 65, and i ends on 3.
        const int code = i + 2 < line.size() ? line.mid(i + 1, 2).toInt(&ok, 16) : -1;
        // The code < 0 test rejects a signed text such as "-1", which toInt accepts.
        if (!ok || code < 0) {
            *error = QStringLiteral("\\x needs two hex digits");
            return false;
        }
        out += QChar(code);
        i += 2;
        return true;
    }
    default:
        *error = QStringLiteral("unknown escape \\%1").arg(c);
        return false;
    }
}

bool namedMark(const QString &line, qsizetype &i, QString &out)
{
    static const struct { const char *name; QChar ch; } names[] = {
        {"{AM}", mv::AM}, {"{VM}", mv::VM}, {"{SVM}", mv::SVM}, {"{FS}", mv::FS}};
    for (const auto &n : names) {
        const QLatin1String name(n.name);
        if (QStringView(line).mid(i).startsWith(name)) {
            out += n.ch;
            // This leaves i on the closing brace: for "{SVM}" i moves on by 4. A '{' that starts
            // no known name is kept as a literal character.
            i += name.size() - 1;
            return true;
        }
    }
    return false;
}

} // namespace

bool tokenize(const QString &line, QList<Token> *tokens, QString *error)
{
    tokens->clear();
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        const QChar c = line[i];
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r')) {
            ++i;
            continue;
        }
        // '#' starts a comment only at the start of a token; a bare word such as a#b keeps it.
        if (c == QLatin1Char('#'))
            break;
        Token t;
        if (c == QLatin1Char('"')) {
            // The quoted flag lets callers tell "" (an empty token) from no token at all.
            t.quoted = true;
            ++i;
            bool closed = false;
            for (; i < n; ++i) {
                const QChar d = line[i];
                if (d == QLatin1Char('"')) {
                    closed = true;
                    ++i;
                    break;
                }
                if (d == QLatin1Char('\\')) {
                    if (!unescapeInto(line, i, t.text, error))
                        return false;
                } else if (d == QLatin1Char('{') && namedMark(line, i, t.text)) {
                    // consumed
                } else {
                    t.text += d;
                }
            }
            if (!closed) {
                *error = QStringLiteral("string without its closing quote");
                return false;
            }
        } else {
            // Bare words take no escapes or marks. After a closing quote, "a"b gives two tokens, a
            // and b.
            while (i < n && line[i] != QLatin1Char(' ') && line[i] != QLatin1Char('\t')
                   && line[i] != QLatin1Char('\r'))
                t.text += line[i++];
        }
        tokens->append(t);
    }
    return true;
}

bool readLines(const QString &path, QStringList *lines, QString *error)
{
    lines->clear();
    QFile f(path);
    // A missing file is not an error: the result is an empty list.
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, f.errorString());
        return false;
    }
    *lines = QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'));
    return true;
}

int parseDuration(const QString &text)
{
    bool ok = false;
    // "ms" has to be tested first because it also ends in 's'. For example, "250ms" gives 250,
    // "1.5s" gives 1500, a bare "40" gives 40, and anything invalid or negative gives -1.
    if (text.endsWith(QLatin1String("ms"))) {
        const int v = text.chopped(2).toInt(&ok);
        return ok && v >= 0 ? v : -1;
    }
    if (text.endsWith(QLatin1Char('s'))) {
        const double v = text.chopped(1).toDouble(&ok);
        // The limit of 1e6 seconds keeps v * 1000 within int. The cast truncates, so "0.0005s"
        // gives 0.
        return ok && v >= 0 && v < 1e6 ? int(v * 1000) : -1;
    }
    const int v = text.toInt(&ok);
    return ok && v >= 0 ? v : -1;
}

QString printable(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // '<' is encoded along with the control and non-ASCII characters, so the output reads one
        // way only: ESC gives "<27>" and '<' itself gives "<60>".
        if (u >= 32 && u < 127 && u != '<')
            out += c;
        else
            out += QStringLiteral("<%1>").arg(u);
    }
    return out;
}

} // namespace hostsim

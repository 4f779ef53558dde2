// The bookmark file BOOKMARK.TXT, shared by every session.
#include "BookmarkFile.h"

#include "MenuGlobals.h"
#include "ProgramDirectory.h"
#include "ReplacedFile.h"

#include <QFile>

namespace {

constexpr char16_t kComma = 253;
constexpr char16_t kQuote = 254;

QString ErrorText(const QFileDevice &file)
{
    // Gives the QFileDevice error as a number, then its text, e.g. "Error: 1 <text>".
    return QStringLiteral("Error: %1 %2").arg(int(file.error())).arg(file.errorString());
}

QString Decode(QString field)
{
    field.replace(QChar(kComma), QLatin1Char(','));
    field.replace(QChar(kQuote), QLatin1Char('"'));
    return field;
}

} // namespace

QString BookmarkFilePath() { return ProgramDirectory() + QStringLiteral("/BOOKMARK.TXT"); }

bool IsBookmarkHeader(const QString &entry) { return !gHeaderMark.isEmpty() && entry.startsWith(gHeaderMark); }

// Each loop pass takes one field. Trace of `a, "b,c"x ,d` followed by CR LF: "a" ends at the
// comma; the blank is skipped; the quoted field gives "b,c" and "x " up to the comma is dropped;
// "d" ends at the line end, and the CR LF is consumed. The result is a, b,c, d. An empty line
// gives one empty entry.
QStringList ParseBookmarks(const QByteArray &bytes)
{
    const QString text = QString::fromLatin1(bytes);
    QStringList out;
    const qsizetype n = text.size();
    qsizetype i = 0;
    // The end of the text counts as a line end, so the last line needs no line break.
    auto lineEnd = [&](qsizetype k) { return k >= n || text[k] == QLatin1Char('\r') || text[k] == QLatin1Char('\n'); };
    auto skipLineEnd = [&] {
        if (i < n && text[i] == QLatin1Char('\r'))
            ++i;
        if (i < n && text[i] == QLatin1Char('\n'))
            ++i;
    };
    while (i < n) {
        while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
            ++i;
        QString field;
        if (i < n && text[i] == QLatin1Char('"')) {
            ++i;
            while (!lineEnd(i) && text[i] != QLatin1Char('"'))
                field += text[i++];
            if (i < n && text[i] == QLatin1Char('"'))
                ++i;
            while (!lineEnd(i) && text[i] != QLatin1Char(','))
                ++i;
        } else {
            while (!lineEnd(i) && text[i] != QLatin1Char(','))
                field += text[i++];
        }
        out << Decode(field);
        // For "a," followed by CR LF the result is "a" and then "".
        if (i < n && text[i] == QLatin1Char(',')) {
            ++i;
            // A comma at the line's end leaves one more, empty field.
            if (lineEnd(i)) {
                out << QString();
                skipLineEnd();
            }
        } else {
            // Consumes CR LF, a lone CR or a lone LF as one line end.
            skipLineEnd();
        }
    }
    return out;
}

QByteArray FormatBookmarks(const QStringList &entries)
{
    QByteArray out;
    // e is a copy, so the replacements never touch the caller's list.
    for (QString e : entries) {
        e.replace(QLatin1Char(','), QChar(kComma));
        e.replace(QLatin1Char('"'), QChar(kQuote));
        out += e.toLatin1();
        out += "\r\n";
    }
    return out;
}

bool ReadBookmarkFile(const QString &path, QStringList *entries, QString *error)
{
    entries->clear();
    QFile file(path);
    // entries was already cleared, so a missing file reads as an empty list and counts as success.
    if (!file.open(QIODevice::ReadOnly))
        return true;
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const qint64 got = file.read(buffer, sizeof buffer);
        if (got < 0) {
            // Only whole lines count as read.
            const qsizetype lastLine = bytes.lastIndexOf('\n');
            *entries = ParseBookmarks(bytes.left(lastLine + 1));
            if (error)
                *error = ErrorText(file);
            return false;
        }
        if (got == 0)
            break;
        bytes.append(buffer, got);
    }
    *entries = ParseBookmarks(bytes);
    return true;
}

bool WriteBookmarkFile(const QString &path, const QStringList &entries, QString *error)
{
    const QByteArray bytes = FormatBookmarks(entries);
    ReplacedFile file(path);
    // Short-circuit order: a failed open skips the write, and a short write skips commit.
    if (file.open() && file.device().write(bytes) == bytes.size() && file.commit())
        return true;
    if (error)
        *error = ErrorText(file.device());
    return false;
}

QString BookmarkTextProblem(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Checked in this order, so a character above U+00FF gets the host message even when a
        // line break follows it.
        if (u > 0xFF)
            return QStringLiteral("A bookmark can only hold characters that the host can take.");
        if (u == kComma || u == kQuote)
            return QStringLiteral("A bookmark cannot hold the characters %1 and %2.").arg(QChar(kComma), QChar(kQuote));
        if (u == '\r' || u == '\n')
            return QStringLiteral("A bookmark cannot hold a line break.");
    }
    return QString();
}

void AddBookmarkEntry(QStringList &list, QString &entry, int changeIndex)
{
    if (entry.isEmpty())
        return;
    // An index out of range removes nothing, but the entry is still added.
    if (changeIndex != -1 && changeIndex >= 0 && changeIndex < list.size())
        list.removeAt(changeIndex);
    // Example: "AB" becomes "AB.MENU".
    if (entry.size() == 2)
        entry += QStringLiteral(".MENU");
    // The search stops at the first empty entry and handles only the first match. An equal header
    // stays, so the header then appears twice.
    for (qsizetype i = 0; i < list.size() && !list[i].isEmpty(); ++i) {
        if (list[i] == entry) {
            if (!IsBookmarkHeader(entry))
                list.removeAt(i);
            break;
        }
    }
    list.insert(0, entry);
}

void MoveBookmarkEntry(QStringList &list, int from, int to)
{
    if (from == to || from < 0 || to < 0 || from >= list.size() || to >= list.size())
        return;
    // to is an index in the list after the removal: moving from 0 to 2 in A B C D gives B C A D.
    const QString moved = list.takeAt(from);
    list.insert(to, moved);
}

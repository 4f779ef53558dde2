#pragma once
// The bookmark file BOOKMARK.TXT in the program directory, shared by every session: one entry per
// line, CR LF line ends, Latin-1, in list order from the top. A stored line never holds a comma or
// a double quote: on writing "," becomes character 253 and the double quote character 254, and
// reading turns them back. Reading takes the file as free-format fields: a field ends at a comma
// or at the line's end, a field that begins with a double quote runs to the closing quote (or to
// the line's end when there is none; what follows the closing quote up to the next comma is
// dropped), and blanks in front of an unquoted field are skipped. Blanks at the end stay.
//
// Entries that begin with gHeaderMark are headers: captions that group the list and cannot be
// chosen.

#include <QByteArray>
#include <QString>
#include <QStringList>

// Program directory + "/BOOKMARK.TXT".
QString BookmarkFilePath();

// The entries stored in the file's bytes.
QStringList ParseBookmarks(const QByteArray &bytes);
// The file's bytes for the entries.
QByteArray FormatBookmarks(const QStringList &entries);

// Reads the file. A file that cannot be opened (missing) gives an empty list and no error; a read
// error after opening keeps the entries read so far and returns false with the message to show
// ("Error: " number, blank, text).
bool ReadBookmarkFile(const QString &path, QStringList *entries, QString *error);
// Replaces the file as a whole: a failed write leaves the old file as it was and returns false
// with the message to show. Where no new file can be made beside it (a read-only program folder)
// an existing, writable file is rewritten in place; a failure then may leave it cut short.
bool WriteBookmarkFile(const QString &path, const QStringList &entries, QString *error);

bool IsBookmarkHeader(const QString &entry);

// Why a text the user typed cannot be a bookmark (characters the file or the host cannot carry),
// or empty when it can.
QString BookmarkTextProblem(const QString &text);

// The list rules of adding or changing an entry. entry is the edited text ("" = cancelled: nothing
// changes); changeIndex the index of the entry being changed, or -1 for a new one. A text of
// exactly two characters gets ".MENU" appended; the first equal entry before the first empty one
// is removed unless it is a header; the entry goes to the top. entry keeps the text put there.
void AddBookmarkEntry(QStringList &list, QString &entry, int changeIndex);

// Moves the entry at from to index to (dropping an entry pressed at from where the pointer was
// released); indexes out of range leave the list as it is.
void MoveBookmarkEntry(QStringList &list, int from, int to);

// The bookmark file reader (BOOKMARK.TXT) and writer: any file bytes are read, the entries written
// back and read again; the list rules run on what was read. The sanitizers judge.
#include "BookmarkFile.h"

#include <QByteArray>
#include <QStringList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char *>(data), qsizetype(size));
    QStringList entries = ParseBookmarks(file);
    const QStringList again = ParseBookmarks(FormatBookmarks(entries));
    for (const QString &entry : again) {
        (void)IsBookmarkHeader(entry);
        (void)BookmarkTextProblem(entry);
    }
    if (!entries.isEmpty()) {
        QString entry = entries.constLast();
        AddBookmarkEntry(entries, entry, int(size % 3) - 1);
        MoveBookmarkEntry(entries, int(size % 5), 0);
    }
    return 0;
}

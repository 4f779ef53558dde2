#pragma once
// The report file TEMPRPT.TXT (path in gReportFile): captured host output exactly as received,
// chunk after chunk, nothing added. Bytes are host bytes: one character per byte (Latin-1).

#include <QString>
#include <functional>

class HostReportFile
{
public:
    // Opens path for appending (creating it), writes text and closes it again: nothing stays open
    // between chunks, so readers always see every chunk written so far.
    // false with *error set when the file cannot be opened or fully written.
    static bool Append(const QString &path, const QString &text, QString *error);

    // Empties the report for a new capture. A file that cannot be removed (in use, absent) is
    // left as it is: the capture then appends to what it holds.
    static void Remove(const QString &path);

    // Reads path line by line, as the viewer lists it: a line ends at CR LF or at a lone CR (a
    // lone LF stays in its line); a final line without its end still counts. line() returns false
    // to stop. Returns false when the file cannot be opened or read.
    static bool ReadLines(const QString &path, const std::function<bool(const QString &line)> &line);
};

#pragma once
// The report file TEMPRPT.TXT (path in gReportFile): captured host output exactly as received,
// chunk after chunk, nothing added. Bytes are host bytes: one character per byte (Latin-1).

#include <QString>
#include <functional>

class HostReportFile
{
public:
    // The report file of this running instance in the program directory dir. Instances that run
    // at the same time from one directory must not share one: a capture starts by removing the
    // file, so one session would delete another's report in progress and mix its own lines in.
    // The first instance keeps TEMPRPT.TXT; one that starts while it is held takes TEMPRPT2.TXT,
    // TEMPRPT3.TXT, ..., the first that no running instance holds. A file is held by a lock file
    // beside it ("<name>.lock") until this process ends; a lock left by a process that died is
    // taken over. Asking again for the same directory gives the same file. Where no lock file
    // can be made (a directory that takes no new file) the answer is TEMPRPT.TXT.
    static QString ClaimForThisInstance(const QString &dir);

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

// Export command lines: their layout, the editor's list, and the command each one runs.
#include "ExportLines.h"

#include "ProgramStart.h"

namespace {

const QLatin1Char kDefaultMark('*');

} // namespace

QString MakeExportLine(const QString &description, const QString &command, bool isDefault)
{
    // For example, ("Excel", "xl @", true) gives "* Excel", then 25 blanks, one blank and "xl @".
    // The command starts at column 34. A description longer than 30 characters is not cut, so it
    // pushes the command to the right.
    QString line = isDefault ? QStringLiteral("* ") : QStringLiteral("  ");
    line += description;
    if (description.size() < kExportDescWidth)
        line += QString(kExportDescWidth - description.size(), QLatin1Char(' '));
    line += QLatin1Char(' ');
    line += command;
    return line;
}

QString ExportCommandOf(const QString &line)
{
    // Column 33 is the separating blank after a full-width description. Leading blanks are
    // skipped, so a padded line and ExportReport's 32 blanks plus a command both give the bare
    // command.
    QString command = line.mid(kExportCommandColumn - 1);
    qsizetype i = 0;
    while (i < command.size() && command.at(i) == QLatin1Char(' '))
        ++i;
    return command.mid(i);
}

ExportLineFields SplitExportLine(const QString &line)
{
    ExportLineFields f;
    // The description is taken from the 30 characters after the mark and its blank; the command
    // from index 33 on.
    f.description = line.mid(2, kExportDescWidth).trimmed();
    f.command = line.mid(kExportDescWidth + 3).trimmed();
    f.isDefault = line.startsWith(kDefaultMark);
    return f;
}

void AddExportLine(QStringList &list, const QString &description, const QString &command, bool setDefault)
{
    // The first line put into an empty list becomes the default even when not asked.
    const QString added = MakeExportLine(description, command, setDefault || list.isEmpty());
    // The comparison skips the first character, so the marked and unmarked forms of the same line
    // match each other.
    const QString entry = added.mid(1); // the same entry whatever its mark
    bool replaced = false;
    const qsizetype count = list.size();
    for (qsizetype i = 0; i < count; ++i) {
        if (list.at(i).mid(1) == entry) {
            replaced = true;
            if (setDefault) {
                // Removing a line and prepending it keeps the list's size. The lines after i keep
                // their positions, so the walk goes on correctly.
                list.removeAt(i);
                list.prepend(added);
            } else {
                list[i] = added;
            }
        } else if (setDefault && list.at(i).startsWith(kDefaultMark)) {
            // Setting a default takes the mark from every other line in the same pass.
            list[i][0] = QLatin1Char(' ');
        }
    }
    if (replaced)
        return;
    if (setDefault)
        list.prepend(added);
    else
        list.append(added);
}

QString DefaultExportLine(const std::array<QString, kExportLineCount> &lines)
{
    for (const QString &line : lines)
        if (line.startsWith(kDefaultMark))
            return line;
    return lines[0];
}

// The Types are: 0 uses the default line and no viewer; 1 the default line and the viewer; 2 the
// user's choice and no viewer; 3 the user's choice and the viewer.
bool ExportTypeLetsUserChoose(int type) { return type != 0 && type != 1; }

bool ExportTypeUsesViewer(int type) { return type != 0 && type != 2; }

int ExportTypeOf(int autoIndex, int exportIndex)
{
    if (autoIndex < 0 || autoIndex > 1 || exportIndex < 0 || exportIndex > 1)
        return -1;
    // For example, autoIndex 1 and exportIndex 1 give Type 3; either index out of 0..1 gives -1.
    return autoIndex + 2 * exportIndex;
}

QStringList ExportArguments(const QString &command, const QString &path)
{
    QStringList words = services::SplitCommandLine(command);
    for (QString &word : words) {
        // Only the first "@", in the first word that holds one, is replaced, inside that word. For
        // example, "prog --out=@.csv" becomes the two arguments prog and --out= followed by the
        // path and ".csv".
        const qsizetype at = word.indexOf(QLatin1Char('@'));
        if (at >= 0) {
            word.replace(at, 1, path);
            return words;
        }
    }
    words << path;
    return words;
}

bool IsReservedReportName(const QString &path)
{
    // ASCII letters only: a path is compared as the user typed it, never through other scripts'
    // case rules.
    QString upper = path;
    // For example, "c:\rpt\tempRpt1.txt" matches TEMPRPT.
    for (QChar &c : upper)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return upper.contains(QLatin1String("TEMPRPT")) || upper.contains(QLatin1String("BOOKMARK"));
}

#pragma once
// Export command lines: how one line is laid out, how the editor's list changes, which line an
// export uses, and how its command becomes the program and arguments that are started.
//
// A line is "* " (the default command) or two blanks, the description padded with blanks to
// kExportDescWidth characters, one blank, then the command: a program and its arguments, in which
// the first "@" stands for the saved report's full path.

#include <QString>
#include <QStringList>
#include <array>

constexpr int kExportDescWidth = 30;   // the description box's maximum length
constexpr int kExportLineCount = 10;   // ExpList0 .. ExpList9
constexpr int kExportCommandColumn = 33; // where an export takes the command from (1-based)
// What one [EXPORT] value can hold: the configuration reader cuts longer values.
constexpr int kExportLineMaxLength = 254;

// The whole line for a description and a command.
QString MakeExportLine(const QString &description, const QString &command, bool isDefault);

// The command of a line as an export runs it: from column 33 on, without leading blanks.
QString ExportCommandOf(const QString &line);

// What the editor's Change puts back into its boxes.
struct ExportLineFields
{
    QString description; // columns 3 to 32, trimmed
    QString command;     // from column 34 on, trimmed
    bool isDefault = false;
};
ExportLineFields SplitExportLine(const QString &line);

// Add of the editor on list. Adds description and command as a new line, or replaces the line with
// the same description and command; setDefault (or an empty list) marks it "*" and puts it at the
// top, and takes the mark from every other line. The caller checks that neither is empty.
void AddExportLine(QStringList &list, const QString &description, const QString &command, bool setDefault);

// The line an export without a command of its own uses, by the export Type: 0 and 1 take the
// first line marked "*" (else line 0); any other Type lets the user choose (needsChoice).
QString DefaultExportLine(const std::array<QString, kExportLineCount> &lines);
bool ExportTypeLetsUserChoose(int type);
// The capture-off without an export command of its own goes to the viewer for these Types.
bool ExportTypeUsesViewer(int type);

// The Type shown by the editor's two option groups (index 0 or 1 each; -1 = none chosen), or -1.
int ExportTypeOf(int autoIndex, int exportIndex);

// The program and arguments to start for command on the saved report path: the command is split
// into words as a command line is read, then the first "@" inside a word is replaced by path, so
// that the path stays one argument whatever it holds; without "@" the path is one more argument.
QStringList ExportArguments(const QString &command, const QString &path);

// A name that would overwrite the client's own files (TEMPRPT, BOOKMARK, any letter case, anywhere
// in the path) may not be the export's target.
bool IsReservedReportName(const QString &path);

#pragma once
// Exporting a captured report: the user saves a copy of the report file under a name of their
// choice, then an export command starts a local program on that copy.
//
// command: an export command of its own (the capture's), or empty for the configured lines: the
// default line for Type 0 and 1, the user's choice otherwise. The program is started directly
// with its arguments (never through a shell); the saved path replaces the first "@" of the
// command as one argument, or follows the command as one more argument.
//
// Nothing runs unless the copy was saved: a refused name asks again, a cancelled dialog or a
// copy that fails ends the export (the latter with a message).

#include <QString>

void ExportReport(const QString &command);

// Copies the report file to path, replacing a file of that name only once the copy is whole (in a
// folder that takes no new file, an existing writable file is rewritten in place).
// false with the reason in *error.
bool CopyReportFile(const QString &from, const QString &path, QString *error);

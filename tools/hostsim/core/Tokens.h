#pragma once
// Lines of the simulator's own text files (scenarios, programs, case-logic rules, users):
// words separated by blanks, double-quoted strings with escapes, '#' comments.

#include <QString>
#include <QStringList>

namespace hostsim {

struct Token {
    QString text;
    bool quoted = false;
};

// Splits one line. Inside quotes: \r \n \t \e \\ \" \xNN, and {AM} {VM} {SVM} {FS} for the
// marks and the field separator (\{ is a literal brace). Outside quotes a word ends at a
// blank; '#' outside quotes starts a comment. Returns false with an error for an unterminated
// string or a bad escape.
bool tokenize(const QString &line, QList<Token> *tokens, QString *error);

// The lines of one of the simulator's own text files (Latin-1). A missing file is no error: it
// has no lines. False with an error when the file exists but cannot be read.
bool readLines(const QString &path, QStringList *lines, QString *error);

// Parses "500ms", "2s", "1.5s" or a bare number of milliseconds; -1 when it is none of these.
int parseDuration(const QString &text);

// Shows a host string in one printable line: printable ASCII as is, every other character and
// '<' as <nnn> (decimal). Used by the transcript and error messages.
QString printable(const QString &text);

} // namespace hostsim

#pragma once
// Starting a local program from a command line: the host's local-program command and the
// "^[DOS]" command strings use it. The line is split into the program and its arguments and the
// program is started directly, never through a shell, so no character of the line can run
// another command. Tests install a RecordingPrograms with setPrograms().

#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

namespace services {

enum class StartResult { Started, NotFound, Failed };

struct StartOutcome
{
    StartResult result = StartResult::Started;
    QString error; // empty when started
};

// Window styles of the started program's window.
enum WindowStyle {
    StyleHidden = 0,
    StyleNormal = 1,
    StyleMinimized = 2,
    StyleMaximized = 3,
    StyleNormalNoFocus = 4,
    StyleMinimizedNoFocus = 6,
};

class ProgramStarter
{
public:
    virtual ~ProgramStarter() = default;
    // Starts the program that commandLine names, detached from the client. NotFound: no such
    // program at the path it names or, for a bare name, on PATH. windowStyle is honoured as far as
    // the desktop lets one program set another's window state; otherwise the program just starts.
    virtual StartOutcome start(const QString &commandLine, int windowStyle) = 0;
};

// The current implementation; the system one unless a test installed another.
ProgramStarter &programs();
// Installs impl (not owned); nullptr puts the system implementation back.
void setPrograms(ProgramStarter *impl);

// Splits a command line as a Windows command line is read: blanks (space, tab) outside double
// quotes separate words; a double quote opens or closes a quoted part and is removed, so quoted
// and unquoted parts of one word join; inside a quoted part two double quotes stand for one; a
// word written as "" is an empty word; an unclosed quote runs to the end. A backslash is an
// ordinary character (Windows paths keep theirs).
QStringList SplitCommandLine(const QString &commandLine);

// The command line that SplitCommandLine reads back as exactly these words: a word that is empty
// or holds a blank or a double quote is quoted, with its double quotes doubled.
QString JoinCommandLine(const QStringList &words);

// A stand-in for tests: records every request and answers from a queue (empty: Started).
class RecordingPrograms : public ProgramStarter
{
public:
    struct Call
    {
        QString commandLine;
        int windowStyle;
    };
    std::vector<Call> calls;
    std::deque<StartOutcome> answers;

    StartOutcome start(const QString &commandLine, int windowStyle) override;
};

// Installs a starter for the lifetime of the guard.
class ScopedPrograms
{
public:
    explicit ScopedPrograms(ProgramStarter *impl) { setPrograms(impl); }
    ~ScopedPrograms() { setPrograms(nullptr); }
    ScopedPrograms(const ScopedPrograms &) = delete;
    ScopedPrograms &operator=(const ScopedPrograms &) = delete;
};

} // namespace services

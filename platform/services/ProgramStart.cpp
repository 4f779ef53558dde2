#include "ProgramStart.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcPrograms, "veltrane.programs")

namespace services {

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Where the program named by the first word lives: a name with a slash is a path (relative to
// the current directory), a bare name is looked up on PATH.
StartOutcome locate(const QString &program, QString *path)
{
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo info(program);
        if (!info.exists())
            return {StartResult::NotFound, QObject::tr("%1 does not exist").arg(program)};
        if (info.isDir() || !info.isExecutable())
            return {StartResult::Failed, QObject::tr("%1 is not a program").arg(program)};
        *path = info.absoluteFilePath();
        return {};
    }
    *path = QStandardPaths::findExecutable(program);
    if (path->isEmpty())
        return {StartResult::NotFound, QObject::tr("%1 was not found on the search path").arg(program)};
    return {};
}

// A desktop on this platform gives one program no say over the first window of another, so the
// window style cannot be passed on; the program starts in its own default state. Every style
// runs it detached with no console: input and output go to the null device, as a hidden or
// windowed program has none either.
class SystemPrograms : public ProgramStarter
{
public:
    StartOutcome start(const QString &commandLine, int windowStyle) override
    {
        const QStringList words = SplitCommandLine(commandLine);
        if (words.isEmpty() || words.front().isEmpty())
            return {StartResult::Failed, QObject::tr("No program named")};
        QString path;
        StartOutcome found = locate(words.front(), &path);
        if (found.result != StartResult::Started)
            return found;

        QProcess process;
        process.setProgram(path);
        process.setArguments(words.mid(1));
        process.setStandardInputFile(QProcess::nullDevice());
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        qint64 pid = 0;
        if (!process.startDetached(&pid)) {
            // The file may have gone between the look-up and the start.
            if (!QFileInfo::exists(path))
                return {StartResult::NotFound, process.errorString()};
            return {StartResult::Failed, process.errorString()};
        }
        qCDebug(lcPrograms) << "started" << path << "pid" << pid << "window style" << windowStyle;
        return {};
    }
};

SystemPrograms systemPrograms;
ProgramStarter *current = &systemPrograms;

} // namespace

ProgramStarter &programs()
{
    return *current;
}

void setPrograms(ProgramStarter *impl)
{
    current = impl ? impl : &systemPrograms;
}

QStringList SplitCommandLine(const QString &commandLine)
{
    QStringList words;
    QString word;
    bool inWord = false;   // a word has begun (possibly as an empty quoted part)
    bool quoted = false;
    const qsizetype n = commandLine.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = commandLine.at(i);
        if (c == QLatin1Char('"')) {
            inWord = true;
            if (quoted && i + 1 < n && commandLine.at(i + 1) == QLatin1Char('"')) {
                word += c;
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (isBlank(c) && !quoted) {
            if (inWord) {
                words << word;
                word.clear();
                inWord = false;
            }
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words << word;
    return words;
}

QString JoinCommandLine(const QStringList &words)
{
    QStringList parts;
    for (const QString &word : words) {
        const bool plain = !word.isEmpty() && !word.contains(QLatin1Char('"')) && !word.contains(QLatin1Char(' ')) &&
                           !word.contains(QLatin1Char('\t'));
        if (plain) {
            parts << word;
            continue;
        }
        QString quoted = word;
        quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
        parts << QLatin1Char('"') + quoted + QLatin1Char('"');
    }
    return parts.join(QLatin1Char(' '));
}

StartOutcome RecordingPrograms::start(const QString &commandLine, int windowStyle)
{
    calls.push_back({commandLine, windowStyle});
    if (answers.empty())
        return {};
    StartOutcome answer = answers.front();
    answers.pop_front();
    return answer;
}

} // namespace services

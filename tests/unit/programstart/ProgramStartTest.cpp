// The program-start service: how a command line is split, and real starts of small programs.
#include "ProgramStart.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace services;
using testsupport::waitUntil;

namespace {

// Each row gives a line and the words expected from it. Blanks and tabs separate words. A quoted
// stretch joins whatever touches it, so "a b"c gives "a bc". A doubled quote inside quotes gives
// one quote, and an unclosed quote runs to the end. Backslashes not followed by a quote stay as
// written. ; | $( ) and backquotes are ordinary text.
TEST(SplitCommandLine, ReadsWordsAsAWindowsCommandLine)
{
    struct Row
    {
        const char *line;
        QStringList words;
    };
    // An empty or blank-only line gives no words, while "" gives one empty word.
    const Row rows[] = {
        {"", {}},
        {"   \t ", {}},
        {"notepad", {"notepad"}},
        {"  prog  a\tb  ", {"prog", "a", "b"}},
        {R"("C:\Program Files\App\app.exe" /x)", {R"(C:\Program Files\App\app.exe)", "/x"}},
        {R"(prog C:\dir\ \\server\share\)", {"prog", R"(C:\dir\)", R"(\\server\share\)"}},
        {R"(prog "a b"c d"e f")", {"prog", "a bc", "de f"}},
        {R"(prog "" x)", {"prog", "", "x"}},
        {R"(prog "say ""hi""")", {"prog", R"(say "hi")"}},
        {R"(prog "unclosed  rest)", {"prog", "unclosed  rest"}},
        {R"(prog a;b | c $(d) `e` > f)", {"prog", "a;b", "|", "c", "$(d)", "`e`", ">", "f"}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(SplitCommandLine(QString::fromLatin1(row.line)), row.words) << row.line;
}

// Each test gets a fresh temporary directory. SetUp stops the test if that directory could not be
// made, so file() always names a path inside it.
class ProgramStartTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString file(const QString &name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(ProgramStartTest, StartsAProgramFromThePathAndByFullPath)
{
    // "by name" holds a blank and is quoted, while "by-path" needs no quotes. The files appear
    // only after the started program has run, so the check polls with waitUntil.
    const StartOutcome byName = programs().start(QStringLiteral("touch \"%1\"").arg(file("by name")), 1);
    EXPECT_EQ(byName.result, StartResult::Started) << byName.error.toStdString();
    const StartOutcome byPath = programs().start(QStringLiteral("/usr/bin/touch %1").arg(file("by-path")), 0);
    EXPECT_EQ(byPath.result, StartResult::Started) << byPath.error.toStdString();
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(file("by name")) && QFile::exists(file("by-path")); }));
}

// Every argument reaches the program as written: nothing of it is run by a shell.
TEST_F(ProgramStartTest, ShellCharactersAreArgumentsNotCommands)
{
    // Through a shell, each of these names would run a second command or be expanded. Quoted here,
    // each is one argument that touch makes into a file.
    const QStringList names = {"a;touch pwned", "b|c", "$(touch pwned)", "`touch pwned`", "d&&e", "*", "f>g"};
    QString line = QStringLiteral("/usr/bin/touch");
    for (const QString &n : names)
        line += QStringLiteral(" \"%1\"").arg(file(n));
    ASSERT_EQ(programs().start(line, 1).result, StartResult::Started);
    EXPECT_TRUE(waitUntil([&] {
        return std::all_of(names.begin(), names.end(), [&](const QString &n) { return QFile::exists(file(n)); });
    }));
    // The pause gives any extra command time to create files. The count must then equal the number
    // of names exactly, which shows "*" was not expanded. No "pwned" file may appear in the
    // working directory.
    testsupport::spin(100);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), names.size());
    EXPECT_FALSE(QFile::exists(QDir::current().filePath("pwned")));
}

// A program missing by name, or a path into a directory that does not exist, must give NotFound. A
// directory, a file that is no program, or an empty program name must give Failed. Every outcome
// must carry error text.
TEST_F(ProgramStartTest, TellsNotFoundApartFromOtherFailures)
{
    QFile text(file("notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.close();
    struct Row
    {
        QString line;
        StartResult result;
    };
    const Row rows[] = {
        {"no-such-program-vxq arg", StartResult::NotFound},
        {file("missing/prog") + " arg", StartResult::NotFound},
        {"\"" + file("missing dir") + "/prog\"", StartResult::NotFound},
        {dir.path(), StartResult::Failed},                   // a directory
        {file("notes.txt"), StartResult::Failed},            // a file that is no program
        {"\"\" x", StartResult::Failed},                     // no program named
    };
    for (const Row &row : rows) {
        const StartOutcome out = programs().start(row.line, 1);
        EXPECT_EQ(out.result, row.result) << row.line.toStdString();
        EXPECT_FALSE(out.error.isEmpty()) << row.line.toStdString();
    }
}

} // namespace

// The bookmark file and the list rules.
#include "BookmarkFile.h"
#include "MenuGlobals.h"
#include "UnwritablePaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>


namespace {

// Each test gets a fresh temporary folder, and path names BOOKMARK.TXT inside it, which may or may
// not exist.
class BookmarkFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Globals are reset before the delimiters are set up, and again in TearDown, so no test
        // sees state left by another.
        ResetGlobals();
        InitDelimiters();
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("BOOKMARK.TXT"));
    }
    void TearDown() override { ResetGlobals(); }

    // A file that cannot be opened gives "<missing>" rather than an empty array, so it never
    // passes for an empty file.
    QByteArray fileBytes() const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    void writeBytes(const QByteArray &bytes) const
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir dir;
    QString path;
};

TEST_F(BookmarkFile, ReadsFreeFormatFields)
{
    const QString header = gHeaderMark;
    // The cases trace the free format: 0xFD reads back as a comma and 0xFE as a double quote, an
    // unquoted comma splits a line into fields, leading blanks are dropped and trailing ones kept,
    // and a quote keeps commas and blanks up to its close or the line end.
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QStringList entries;
    } cases[] = {
        {"lines in order", "A\r\nB\r\nC\r\n", {"A", "B", "C"}},
        {"no line end at the end", "A\r\nB", {"A", "B"}},
        {"bare line feeds", "A\nB\n", {"A", "B"}},
        {"marks turn back", "AR\xfd" "CUST \xfeX\xfe\r\n", {"AR,CUST \"X\""}},
        {"leading blanks dropped", "   AR.MENU\r\n\tX\r\n", {"AR.MENU", "X"}},
        {"trailing blanks kept", "AR.MENU  \r\n", {"AR.MENU  "}},
        {"comma splits a line", "A,B\r\n", {"A", "B"}},
        {"comma at the line end leaves an empty field", "A,\r\nB\r\n", {"A", "", "B"}},
        {"empty line is an empty entry", "A\r\n\r\nB\r\n", {"A", "", "B"}},
        {"quoted field keeps commas and blanks", "\"  x, y\"\r\n", {"  x, y"}},
        {"text after the closing quote is dropped", "\"ab\"cd,ef\r\n", {"ab", "ef"}},
        {"unclosed quote ends at the line", "\"ab\r\nC\r\n", {"ab", "C"}},
        {"header line", (gHeaderMark + QStringLiteral("Sales\r\n")).toLatin1(), {header + "Sales"}},
        {"Latin-1 kept", "Caf\xe9\r\n", {QString::fromLatin1("Caf\xe9")}},
        {"empty file", "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // ParseBookmarks takes raw bytes, and each byte maps to one Latin-1 character, so 0xE9
        // comes back as é.
        EXPECT_EQ(ParseBookmarks(c.bytes), c.entries);
    }
}

TEST_F(BookmarkFile, RoundTrip)
{
    // The entries cover a comma, double quotes, a header, an empty entry, Latin-1 text and
    // trailing blanks, each of which the file must carry unchanged.
    const QStringList entries{QStringLiteral("AR.MENU"), QStringLiteral("LIST CUSTOMERS \"A\",\"B\""),
                              gHeaderMark + QStringLiteral("Sales, North"), QStringLiteral(""),
                              QString::fromLatin1("Caf\xe9 \xb6"), QStringLiteral("end  ")};
    QString error;
    ASSERT_TRUE(WriteBookmarkFile(path, entries, &error)) << error.toStdString();
    const QByteArray bytes = fileBytes();
    EXPECT_EQ(bytes, QByteArray("AR.MENU\r\nLIST CUSTOMERS \xfe" "A\xfe\xfd\xfe" "B\xfe\r\n\xb6  Sales\xfd North\r\n"
                                "\r\nCaf\xe9 \xb6\r\nend  \r\n"));
    // A literal comma or quote would split or quote the field when read back, so the writer must
    // store them only as 0xFD and 0xFE.
    EXPECT_FALSE(bytes.contains(',') || bytes.contains('"'));
    QStringList back;
    ASSERT_TRUE(ReadBookmarkFile(path, &back, &error));
    EXPECT_EQ(back, entries);

    // Leading blanks do not survive (the reader skips them).
    ASSERT_TRUE(WriteBookmarkFile(path, {QStringLiteral("  X")}, &error));
    // The written line is "  X", but the reader drops leading blanks, so only "X" returns.
    ASSERT_TRUE(ReadBookmarkFile(path, &back, &error));
    EXPECT_EQ(back, QStringList{QStringLiteral("X")});
}

TEST_F(BookmarkFile, AMissingFileIsAnEmptyListWithoutError)
{
    QStringList entries{QStringLiteral("stale")};
    QString error;
    // A missing file counts as success: the stale entry is cleared rather than kept, and no error
    // text is set.
    EXPECT_TRUE(ReadBookmarkFile(dir.filePath(QStringLiteral("none.txt")), &entries, &error));
    EXPECT_TRUE(entries.isEmpty());
    EXPECT_TRUE(error.isEmpty());
}

TEST_F(BookmarkFile, AFailedWriteLeavesWhatWasThere)
{
    // The list goes to a new file that then replaces the old one: the old one is never emptied
    // first. Here the replacing fails because the name is taken by a folder.
    ASSERT_TRUE(QDir().mkpath(path));
    {
        QFile inside(path + QStringLiteral("/keep"));
        ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
        inside.write("kept");
    }
    QString error;
    // The replacement fails because a folder holds the name; the error text begins with "Error: ".
    EXPECT_FALSE(WriteBookmarkFile(path, {QStringLiteral("A"), QStringLiteral("B")}, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Error: "))) << error.toStdString();
    QFile inside(path + QStringLiteral("/keep"));
    ASSERT_TRUE(inside.open(QIODevice::ReadOnly));
    EXPECT_EQ(inside.readAll(), "kept");
    // The folder is the only entry left, so the file written first and then meant to replace it
    // has been removed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"BOOKMARK.TXT"})
        << "no half-written file is left behind";

    // A folder that does not exist.
    error.clear();
    EXPECT_FALSE(WriteBookmarkFile(dir.filePath(QStringLiteral("none/BOOKMARK.TXT")), {QStringLiteral("A")}, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Error: ")));
}

TEST_F(BookmarkFile, AFolderThatTakesNoNewFileHasTheFileRewrittenInPlace)
{
    writeBytes("OLD-1\r\nOLD-2\r\nOLD-3\r\n");
    // While it lives, FolderWithoutNewFiles stops the process making files in the folder, so the
    // writer cannot create a new file and must rewrite the existing one.
    FolderWithoutNewFiles folder(dir.path());
    if (!folder.takesNoNewFile())
        GTEST_SKIP() << "this file system lets the process make files in any folder";
    QString error;
    ASSERT_TRUE(WriteBookmarkFile(path, {QStringLiteral("N"), QStringLiteral("A,B")}, &error))
        << error.toStdString();
    // The three old lines are gone, so the rewrite also shortens the file to the new content, not
    // only overwrites its start.
    EXPECT_EQ(fileBytes(), "N\r\nA\xfd"
                           "B\r\n");

    // Without a file to rewrite, nothing can be stored there: the error says so.
    error.clear();
    EXPECT_FALSE(WriteBookmarkFile(dir.filePath(QStringLiteral("OTHER.TXT")), {QStringLiteral("N")}, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Error: "))) << error.toStdString();
}

TEST_F(BookmarkFile, AWriteReplacesTheOldFileWhole)
{
    writeBytes("OLD-1\r\nOLD-2\r\nOLD-3\r\n");
    QString error;
    ASSERT_TRUE(WriteBookmarkFile(path, {QStringLiteral("N")}, &error)) << error.toStdString();
    EXPECT_EQ(fileBytes(), "N\r\n");
    // Only BOOKMARK.TXT remains, so no temporary file is left after a successful replace.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"BOOKMARK.TXT"});
}

TEST_F(BookmarkFile, ListRules)
{
    const QString h = gHeaderMark;
    struct Case
    {
        const char *name;
        QStringList before;
        QString entry;
        int changeIndex;
        QStringList after;
        QString entryAfter;
    } cases[] = {
        {"new entry goes to the top", {"A", "B"}, "C", -1, {"C", "A", "B"}, "C"},
        {"two characters get .MENU", {"A"}, "AR", -1, {"AR.MENU", "A"}, "AR.MENU"},
        {"one character unchanged", {}, "A", -1, {"A"}, "A"},
        {"three characters unchanged", {}, "ABC", -1, {"ABC"}, "ABC"},
        {"empty adds nothing", {"A"}, "", -1, {"A"}, ""},
        {"empty change keeps the entry", {"A", "B"}, "", 1, {"A", "B"}, ""},
        {"duplicate moves to the top", {"A", "B", "C"}, "C", -1, {"C", "A", "B"}, "C"},
        {"two-character duplicate of a .MENU entry", {"X", "AR.MENU"}, "AR", -1, {"AR.MENU", "X"}, "AR.MENU"},
        {"duplicate header is kept twice", {h + "Sales", "A"}, h + "Sales", -1, {h + "Sales", h + "Sales", "A"},
         h + "Sales"},
        {"header of the prefix alone", {"A"}, h, -1, {h, "A"}, h},
        {"change replaces and moves to the top", {"A", "B", "C"}, "X", 2, {"X", "A", "B"}, "X"},
        {"unchanged change still moves to the top", {"A", "B", "C"}, "B", 1, {"B", "A", "C"}, "B"},
        {"change onto another entry's text", {"A", "B", "C"}, "A", 2, {"A", "B"}, "A"},
        {"scan stops at an empty entry", {"A", "", "C"}, "C", -1, {"C", "A", "", "C"}, "C"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList list = c.before;
        QString entry = c.entry;
        AddBookmarkEntry(list, entry, c.changeIndex);
        EXPECT_EQ(list, c.after);
        EXPECT_EQ(entry, c.entryAfter);
    }
}

TEST_F(BookmarkFile, MovingAnEntry)
{
    const QStringList five{"1", "2", "3", "4", "5"};
    struct Case
    {
        int from, to;
        QStringList after;
    } cases[] = {
        {0, 3, {"2", "3", "4", "1", "5"}},
        {4, 0, {"5", "1", "2", "3", "4"}},
        {2, 2, five},
        {-1, 2, five},
        {1, 5, five},
    };
    for (const Case &c : cases) {
        QStringList list = five;
        MoveBookmarkEntry(list, c.from, c.to);
        EXPECT_EQ(list, c.after) << c.from << " -> " << c.to;
    }
}

TEST_F(BookmarkFile, TextsTheFileOrTheHostCannotCarryAreRefused)
{
    // An empty result means the text is accepted; commas, quotes and Latin-1 pass because the file
    // can carry them.
    EXPECT_TRUE(BookmarkTextProblem(QStringLiteral("AR.MENU, \"quoted\"")).isEmpty());
    EXPECT_TRUE(BookmarkTextProblem(QString::fromLatin1("Caf\xe9")).isEmpty());
    // Refused are 0xFD and 0xFE, which stand for comma and quote in the file, characters outside
    // Latin-1 such as the euro sign, and CR or LF, which would split a line.
    for (const QString &bad : {QString::fromLatin1("a\xfd"), QString::fromLatin1("a\xfe"), QStringLiteral("a\u20acb"),
                               QStringLiteral("a\rb"), QStringLiteral("a\nb")})
        EXPECT_FALSE(BookmarkTextProblem(bad).isEmpty()) << bad.toStdString();
}

} // namespace

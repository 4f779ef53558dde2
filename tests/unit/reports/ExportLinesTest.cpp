// Export command lines: their columns, the editor's list rules, the line an export uses and the
// program and arguments that it starts.
#include "ExportLines.h"
#include "ProgramStart.h"

#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Pads a description with blanks to kExportDescWidth and never cuts it, giving the expected
// description column.
QString pad(const QString &description) { return description.leftJustified(kExportDescWidth, QLatin1Char(' ')); }

} // namespace

// A line is a two-character mark ("* " for the default, two blanks otherwise), the padded
// description, one blank, then the command. The check at index 33 holds only if kExportDescWidth
// is 30: 2 + 30 + 1 = 33.
TEST(ExportLine, ColumnsOfMarkDescriptionAndCommand)
{
    const QString line = MakeExportLine(QStringLiteral("Sheet"), QStringLiteral("sheet /r @"), true);
    EXPECT_EQ(line, QStringLiteral("* ") + pad(QStringLiteral("Sheet")) + QStringLiteral(" sheet /r @"));
    EXPECT_EQ(line.indexOf(QStringLiteral("sheet /r")), 33); // column 34
    EXPECT_EQ(ExportCommandOf(line), "sheet /r @");
    EXPECT_TRUE(MakeExportLine(QStringLiteral("x"), QStringLiteral("y"), false).startsWith(QStringLiteral("  x ")));

    // A full-width description still leaves the blank before the command.
    const QString full(kExportDescWidth, QLatin1Char('D'));
    // A description of exactly full width is kept whole and still followed by the blank, so the
    // command still starts at index 33.
    const QString wide = MakeExportLine(full, QStringLiteral("cmd"), false);
    EXPECT_EQ(wide, QStringLiteral("  ") + full + QStringLiteral(" cmd"));
    EXPECT_EQ(ExportCommandOf(wide), "cmd");

    // SplitExportLine trims both fields: "prog  a  " loses its trailing blanks but keeps its inner
    // double blank. A line too short to reach the command column gives an empty command. A "*" in
    // the first column sets isDefault.
    struct Row {
        const char *line;
        const char *description, *command;
        bool isDefault;
    } rows[] = {
        {"* Sheet                          sheet /r @", "Sheet", "sheet /r @", true},
        {"  Two words here                 prog  a  ", "Two words here", "prog  a", false},
        {"  short", "short", "", false},
        {"", "", "", false},
    };
    for (const Row &r : rows) {
        const ExportLineFields f = SplitExportLine(QString::fromLatin1(r.line));
        EXPECT_EQ(f.description, QLatin1String(r.description)) << r.line;
        EXPECT_EQ(f.command, QLatin1String(r.command)) << r.line;
        EXPECT_EQ(f.isDefault, r.isDefault) << r.line;
    }
    // An export takes the command from column 33 on, whatever the description holds there.
    EXPECT_EQ(ExportCommandOf(QStringLiteral("  ") + pad(QStringLiteral("d")) + QStringLiteral("Xcmd")), "Xcmd");
    // "  short" ends long before the command column, so there is no command to read.
    EXPECT_EQ(ExportCommandOf(QStringLiteral("  short")), "");
}

// Each add returns one expected list. The first line added is always the default. A ticked line
// goes to the top with the mark, and the mark leaves the old default. An unticked line goes to the
// end, or replaces its match in place without a mark.
TEST(ExportLine, EditorAddRules)
{
    const QString a = MakeExportLine(QStringLiteral("A"), QStringLiteral("a @"), false);
    const QString aDef = MakeExportLine(QStringLiteral("A"), QStringLiteral("a @"), true);
    const QString b = MakeExportLine(QStringLiteral("B"), QStringLiteral("b"), false);
    const QString bDef = MakeExportLine(QStringLiteral("B"), QStringLiteral("b"), true);
    const QString c = MakeExportLine(QStringLiteral("C"), QStringLiteral("c"), false);
    const QString cDef = MakeExportLine(QStringLiteral("C"), QStringLiteral("c"), true);

    // "A2" with the same command as "A" is added as a new line, so the description takes part in
    // finding a match.
    struct Row {
        const char *name;
        QStringList before;
        const char *description, *command;
        bool setDefault;
        QStringList after;
    } rows[] = {
        {"first line is the default even unticked", {}, "A", "a @", false, {aDef}},
        {"first line ticked", {}, "A", "a @", true, {aDef}},
        {"unticked line goes to the end", {aDef}, "B", "b", false, {aDef, b}},
        {"ticked line goes to the top and takes the mark", {aDef, b}, "C", "c", true, {cDef, a, b}},
        {"same entry unticked is replaced in place, losing its mark", {aDef, b}, "A", "a @", false, {a, b}},
        {"same entry ticked moves to the top", {aDef, b, c}, "C", "c", true, {cDef, a, b}},
        {"same entry ticked when already default", {bDef, a}, "B", "b", true, {bDef, a}},
        {"other description is a new line", {aDef}, "A2", "a @", false,
         {aDef, MakeExportLine(QStringLiteral("A2"), QStringLiteral("a @"), false)}},
        {"unticked add keeps the old default", {a, bDef}, "C", "c", false, {a, bDef, c}},
    };
    // Every row starts from its own copy of before, so the rows do not affect each other.
    for (const Row &r : rows) {
        QStringList list = r.before;
        AddExportLine(list, QLatin1String(r.description), QLatin1String(r.command), r.setDefault);
        EXPECT_EQ(list, r.after) << r.name;
        // After any add, at most one line may begin with the default mark.
        EXPECT_LE(list.filter(QRegularExpression(QStringLiteral("^\\*"))).size(), 1) << r.name;
    }
}

// The marked line is chosen. Clearing the mark by overwriting its first character shows the
// fallback: the first line.
TEST(ExportLine, LineChosenByTypeAndMark)
{
    std::array<QString, kExportLineCount> lines{};
    lines[0] = QStringLiteral("  ") + pad(QStringLiteral("one")) + QStringLiteral(" one");
    lines[1] = QStringLiteral("* ") + pad(QStringLiteral("two")) + QStringLiteral(" two");
    lines[2] = QStringLiteral("  ") + pad(QStringLiteral("three")) + QStringLiteral(" three");
    EXPECT_EQ(DefaultExportLine(lines), lines[1]);
    lines[1][0] = QLatin1Char(' ');
    EXPECT_EQ(DefaultExportLine(lines), lines[0]);

    // Only types 0 to 2 leave a feature off: 1 uses the viewer only and 2 lets the user choose
    // only. Every other type, 4, -1 and 255 included, turns both on.
    struct Row {
        int type;
        bool viewer, choose;
    } rows[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true},
                {4, true, true},   {-1, true, true}, {255, true, true}};
    for (const Row &r : rows) {
        EXPECT_EQ(ExportTypeUsesViewer(r.type), r.viewer) << r.type;
        EXPECT_EQ(ExportTypeLetsUserChoose(r.type), r.choose) << r.type;
    }
    // The two flags combine as first + 2 × second, so (0,1) gives 2 and (1,1) gives 3. A -1 in
    // either place gives -1.
    EXPECT_EQ(ExportTypeOf(0, 0), 0);
    EXPECT_EQ(ExportTypeOf(1, 0), 1);
    EXPECT_EQ(ExportTypeOf(0, 1), 2);
    EXPECT_EQ(ExportTypeOf(1, 1), 3);
    EXPECT_EQ(ExportTypeOf(-1, 1), -1);
    EXPECT_EQ(ExportTypeOf(1, -1), -1);
}

// The command is split into words and the first word holding "@" has it replaced by the path. The
// second "@" in "sheet @ @" stays as written. Without "@", the path is appended, and an empty
// command gives the path alone. The path, blanks and quotes included, is always exactly one
// argument.
TEST(ExportLine, SavedPathBecomesOneArgument)
{
    const QString path = QStringLiteral("/home/ann/My Reports/jan \"final\".txt");
    struct Row {
        const char *command;
        QStringList args;
    } rows[] = {
        {"sheet /r @", {"sheet", "/r", path}},
        {"sheet /r", {"sheet", "/r", path}},
        {"sheet @ @", {"sheet", path, "@"}},
        {"sheet /out=@.csv", {"sheet", QStringLiteral("/out=") + path + QStringLiteral(".csv")}},
        {"\"/opt/my tools/sheet\" @", {"/opt/my tools/sheet", path}},
        {"sheet a;rm -rf x|y @", {"sheet", "a;rm", "-rf", "x|y", path}},
        {"", {path}},
    };
    for (const Row &r : rows) {
        const QStringList args = ExportArguments(QString::fromLatin1(r.command), path);
        EXPECT_EQ(args, r.args) << r.command;
        // What the program starter reads back from the line it is given.
        EXPECT_EQ(services::SplitCommandLine(services::JoinCommandLine(args)), r.args) << r.command;
    }
}

// Names match anywhere in the path in any case: "BookMarks" as a directory counts. "tempreport"
// and "book mark" differ from TEMPRPT and BOOKMARK and are allowed.
TEST(ExportLine, ReservedNamesAreRefusedInAnyCase)
{
    struct Row {
        const char *path;
        bool reserved;
    } rows[] = {
        {"/tmp/TEMPRPT.TXT", true},     {"/tmp/temprpt.txt", true},        {"/tmp/my-TempRpt-copy.txt", true},
        {"/tmp/bookmark.txt", true},    {"/home/BookMarks/jan.txt", true}, {"/tmp/report.txt", false},
        {"/tmp/tempreport.txt", false}, {"/tmp/book mark.txt", false},
    };
    for (const Row &r : rows)
        EXPECT_EQ(IsReservedReportName(QString::fromLatin1(r.path)), r.reserved) << r.path;
}

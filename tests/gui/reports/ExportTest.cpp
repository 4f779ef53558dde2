// Exporting a captured report: the saved copy, the line used per Type, the program started with
// the copy as one argument, and the editor of the export lines with what it writes.
#include "ExportReport.h"
#include "ReportFixture.h"
#include "SessionSettings.h"
#include "UnwritablePaths.h"
#include "frmExpParm.h"
#include "frmExpSel.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>


namespace {

// Answers the next modal window of type T with answer once it is up.
template <typename T>
void whenModal(std::function<void(T *)> answer)
{
    // The check polls every 20 ms instead of answering at once, so the call that opens the modal
    // window can start its blocking loop first. The lambda then runs inside that window's event
    // loop.
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        // activeModalWidget is null, or is a window of another type, until the awaited window
        // opens. qobject_cast then yields null and that tick does nothing.
        if (auto *w = qobject_cast<T *>(QApplication::activeModalWidget())) {
            // The timer stops before answer runs, so a later tick cannot answer this window again
            // or reach the next modal window of the same type.
            timer->stop();
            timer->deleteLater();
            answer(w);
        }
    });
    timer->start();
}

} // namespace

class ExportFixture : public ReportFixture
{
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        // Each test starts from these exact report bytes, CRLF endings included. The export checks
        // expect the copy to match them byte for byte.
        ASSERT_TRUE(testsupport::writeFile(gReportFile, "REPORT\r\n\xe9t\xe9 1\r\n"));
        // Both the folder and the file name of the target contain a blank. An argument list that
        // keeps the whole path in one element shows that the copy was passed as one argument.
        target = work.filePath(QStringLiteral("My Reports/jan report.txt"));
        // The target's folder is made here so that save answers pointing at it can succeed. Only
        // the missing-folder case uses a folder that is never made.
        QDir().mkpath(QFileInfo(target).absolutePath());
    }
    // The argument lists of the programs started, as the starter reads them.
    QList<QStringList> started() const
    {
        QList<QStringList> out;
        // Each recorded command line is split the way the starter reads it, so the checks compare
        // arguments rather than quoting.
        for (const auto &c : programs.calls)
            out << services::SplitCommandLine(c.commandLine);
        return out;
    }
    // The absolute path the save dialog answers with in most cases; it is set in SetUp.
    QString target;
};

TEST_F(ExportFixture, LineUsedPerTypeAndTheCopyAsOneArgument)
{
    // One export case: the Type value, the export lines, the command passed to ExportReport and
    // the arguments expected of the single started program.
    struct Row {
        const char *name;
        int type;
        std::array<QString, kExportLineCount> lines;
        QString command;
        QStringList args; // empty: nothing started
    };
    // In marked, the second line carries the default mark and a third unmarked line follows. The
    // rows expect Types 0 and 1 to run the marked line, not the first or the last one.
    const std::array<QString, kExportLineCount> marked{line("one", "one -x"), line("two", "two @ --", true),
                                                         line("three", "three")};
    // No line carries a mark. Its first line "one -x" has no '@', and the row below expects the
    // copy's path appended as a last argument: {"one", "-x", target}.
    const std::array<QString, kExportLineCount> unmarked{line("one", "one -x"), line("two", "two @")};
    // As the rows read, '@' at the end of "/in:@" becomes the copy's path, while "x@y" passes
    // through unchanged. A line without '@' gets the path appended, and a command of its own
    // ("own") is used even when marked lines exist.
    const Row rows[] = {
        {"Type 0 runs the marked line", 0, marked, {}, {"two", target, "--"}},
        {"Type 1 runs the marked line", 1, marked, {}, {"two", target, "--"}},
        {"without a mark the first line runs", 0, unmarked, {}, {"one", "-x", target}},
        {"a command of its own runs without lines", 3, {}, QStringLiteral("  cap /in:@ x@y"),
         {"cap", QStringLiteral("/in:") + target, "x@y"}},
        {"a command of its own wins over the lines", 0, marked, QStringLiteral("own"), {"own", target}},
    };
    // The recorded calls, file requests and the copy are reset for each row, so every check sees
    // only that row's export.
    for (const Row &r : rows) {
        programs.calls.clear();
        ui.fileRequests.clear();
        // The copy is removed first, so an equal readFile afterwards proves that this row wrote
        // it.
        QFile::remove(target);
        gExportType = r.type;
        gExpList = r.lines;
        gExportPath = work.path();
        // The active window name is set before each run; the check further down expects
        // ExportReport to leave it empty.
        gActiveWindow = QStringLiteral("TELNET");
        ui.fileAnswers = {target};
        ExportReport(r.command);
        // Wrapping r.args in a one-element list demands exactly one started program with exactly
        // those arguments.
        EXPECT_EQ(started(), QList<QStringList>{r.args}) << r.name;
        EXPECT_EQ(testsupport::readFile(target), testsupport::readFile(gReportFile)) << r.name;
        ASSERT_EQ(ui.fileRequests.size(), 1u) << r.name;
        EXPECT_EQ(ui.fileRequests[0].title, "Save Report As...");
        EXPECT_EQ(ui.fileRequests[0].defaultExt, "txt");
        EXPECT_EQ(ui.fileRequests[0].initialDir, work.path());
        EXPECT_TRUE(ui.fileRequests[0].confirmOverwrite);
        EXPECT_TRUE(gActiveWindow.isEmpty()) << r.name;
        EXPECT_EQ(programs.calls[0].windowStyle, services::StyleNormal);
    }
    // Over all five rows no message box may appear; on failure the texts are joined with '|' into
    // the message.
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join(QLatin1Char('|')).toStdString();
}

TEST_F(ExportFixture, NothingRunsWithoutACopy)
{
    // This gExpList is replaced at once below; only gExportType = 0 carries into the cases.
    gExportType = 0;
    gExpList = {line("one", "one @", true)};

    // No lines and no command of its own.
    gExpList = {};
    // With an empty gExpList and an empty command, the export stops with a message before any save
    // dialog is requested.
    ExportReport(QString());
    EXPECT_EQ(ui.boxTexts(), QStringList{QStringLiteral("No export commands have been defined!\n"
                                                        "Use Options - Export Parameters to define.")});
    EXPECT_TRUE(ui.fileRequests.empty());

    // Cancelled save dialog.
    gExpList = {line("one", "one @", true)};
    ui.boxes.clear();
    // No answer is queued, so the save dialog comes back cancelled. The tests expect nothing
    // started and no message shown.
    ExportReport(QString());
    EXPECT_TRUE(programs.calls.empty());
    EXPECT_TRUE(ui.boxes.empty());

    // The client's own files are refused in any case and the dialog asks again.
    const QString reserved = work.filePath(QStringLiteral("BookMark/x.txt"));
    const QString temprpt = work.filePath(QStringLiteral("temprpt.txt"));
    // The answers are used in order: two reserved names are refused with a message each, and the
    // third answer is accepted.
    ui.fileAnswers = {reserved, temprpt, target};
    ExportReport(QString());
    EXPECT_EQ(ui.boxTexts(), (QStringList{QStringLiteral("Illegal file name: ") + reserved,
                                          QStringLiteral("Illegal file name: ") + temprpt}));
    // Four requests: one from the cancelled run above, whose requests were never cleared, plus
    // three from this run.
    EXPECT_EQ(ui.fileRequests.size(), 4u);
    // A refused name must not be written to, not even partly, before it is refused.
    EXPECT_FALSE(QFile::exists(temprpt));
    // The calls were not cleared, but the cancelled run started nothing, so only this run's one
    // program is recorded.
    EXPECT_EQ(started(), (QList<QStringList>{{"one", target}}));

    // A copy that fails stops the export with a message; no program runs on a missing file.
    programs.calls.clear();
    ui.boxes.clear();
    // The "missing" folder is never created under work, so the copy cannot be written there.
    const QString noFolder = work.filePath(QStringLiteral("missing/out.txt"));
    ui.fileAnswers = {noFolder};
    ExportReport(QString());
    EXPECT_TRUE(programs.calls.empty());
    ASSERT_EQ(ui.boxes.size(), 1u);
    // Only the start of the text is checked, because the message goes on after the file name.
    EXPECT_TRUE(ui.boxes[0].text.startsWith(QStringLiteral("The report could not be saved as ") + noFolder));

    // A program that cannot be started is named with the line as it was started.
    ui.boxes.clear();
    ui.fileAnswers = {target};
    // The fake starter answers the next start with NotFound and this text instead of recording a
    // success.
    programs.answers = {{services::StartResult::NotFound, QStringLiteral("one was not found on the search path")}};
    ExportReport(QString());
    // The message joins the starter's text with the started line. The copy's path appears in
    // quotes after the program name.
    EXPECT_EQ(ui.boxTexts(), QStringList{QStringLiteral("Error 53 one was not found on the search path\n"
                                                        "Error running export command: \none \"") +
                                         target + QStringLiteral("\"")});
    EXPECT_TRUE(QFile::exists(target)) << "the saved copy stays";
}

TEST_F(ExportFixture, AnExistingFileInAFolderThatTakesNoNewFileIsRewrittenInPlace)
{
    gExportType = 0;
    gExpList = {line("one", "one @", true)};
    // The older content is longer than the new report, so any bytes left past the new end would
    // make the exact comparison below fail.
    ASSERT_TRUE(testsupport::writeFile(target, "an older report that was longer than this one\r\n"));
    // From here on the folder is meant to refuse new files while the existing target can still be
    // written.
    FolderWithoutNewFiles folder(QFileInfo(target).absolutePath());
    // Where the file system still lets the process create files in that folder, the case cannot be
    // set up and the test is skipped.
    if (!folder.takesNoNewFile())
        GTEST_SKIP() << "this file system lets the process make files in any folder";

    ui.fileAnswers = {target};
    ExportReport(QString());
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join(QLatin1Char('|')).toStdString();
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The content must equal the new report exactly, with no tail of the longer older file.
    EXPECT_EQ(saved.readAll(), QByteArray("REPORT\r\n\xe9t\xe9 1\r\n"));
    EXPECT_EQ(started(), (QList<QStringList>{{"one", target}}));

    // A new name there cannot be saved: the export says so and runs nothing.
    programs.calls.clear();
    // feb.txt does not exist in the folder that takes no new file, so saving under it must fail.
    const QString fresh = QFileInfo(target).absolutePath() + QStringLiteral("/feb.txt");
    ui.fileAnswers = {fresh};
    ExportReport(QString());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(ui.boxes[0].text.startsWith(QStringLiteral("The report could not be saved as ") + fresh));
    EXPECT_TRUE(programs.calls.empty());
}

TEST_F(ExportFixture, TheUserChoosesTheLineForTypesTwoAndThree)
{
    gExportType = 3;
    // The middle element is empty, which gives three rows in the chooser with an empty row 1.
    gExpList = {line("one", "one @", true), QString(), line("three", "three @")};

    // Row 2 chosen with a double-click on it.
    whenModal<frmExpSel>([](frmExpSel *w) {
        EXPECT_EQ(w->windowTitle(), "Export Options");
        // The chooser lists all kExportLineCount elements, empty ones included, so row numbers
        // match gExpList indexes.
        EXPECT_EQ(w->lstOptions->count(), kExportLineCount) << "empty lines are listed too";
        EXPECT_EQ(w->lstOptions->currentRow(), 0);
        w->lstOptions->setCurrentRow(2);
        // The double-click signal is emitted directly; the test expects it to act as OK on the
        // current row 2.
        emit w->lstOptions->itemDoubleClicked(w->lstOptions->item(2));
    });
    ui.fileAnswers = {target};
    ExportReport(QString());
    EXPECT_EQ(started(), (QList<QStringList>{{"three", target}}));

    // An empty line and Cancel both stop the export; the copy stays.
    for (int row : {1, -1}) {
        programs.calls.clear();
        QFile::remove(target);
        whenModal<frmExpSel>([row](frmExpSel *w) {
            if (row < 0) {
                w->cmdCancel->click();
                return;
            }
            w->lstOptions->setCurrentRow(row);
            w->cmdOK->click();
        });
        ui.fileAnswers = {target};
        ExportReport(QString());
        EXPECT_TRUE(programs.calls.empty()) << row;
        EXPECT_TRUE(QFile::exists(target)) << row;
        // After either stop, the chosen line left in gExportChoice must be empty.
        EXPECT_TRUE(gExportChoice.isEmpty()) << row;
    }
}

// ---- the editor ----------------------------------------------------------------------------

class EditorFixture : public ReportFixture
{
protected:
    // The texts of the editor's list rows, top to bottom.
    QStringList listed(const frmExpParm &w) const
    {
        QStringList out;
        for (int i = 0; i < w.lstCommands->count(); ++i)
            out << w.lstCommands->item(i)->text();
        return out;
    }
    // Fills the three boxes and clicks Add, as a user would.
    void add(frmExpParm &w, const QString &description, const QString &command, bool setDefault = false)
    {
        w.txtDesc->setText(description);
        w.txtCmd->setText(command);
        w.chkDefault->setChecked(setDefault);
        w.cmdAdd->click();
    }
    // The [EXPORT] keys as the file holds them, in file order.
    QStringList exportSection() const
    {
        // A line-based read of the settings file. A line starting with '[' switches the section,
        // and only the non-blank lines inside [EXPORT] are kept, trimmed.
        QStringList out;
        bool in = false;
        for (const QByteArray &l : testsupport::readFile(gSettingsFile).split('\n')) {
            const QString t = QString::fromLatin1(l).trimmed();
            if (t.startsWith(QLatin1Char('[')))
                in = t == QLatin1String("[EXPORT]");
            else if (in && !t.isEmpty())
                out << t;
        }
        return out;
    }
};

TEST_F(EditorFixture, AddChangeDeleteAndTheTenLineLimit)
{
    frmExpParm w;
    EXPECT_EQ(w.windowTitle(), "Report Export Parameters");
    // SetUp sets gExportType to 3, which the editor shows as the second option of both groups.
    EXPECT_TRUE(w.optAuto[1]->isChecked() && w.optExport[1]->isChecked()) << "Type 3";
    EXPECT_EQ(w.lblExportDir->text(), ProgramDirectory()) << "no export path shows the program directory";

    // An empty description and an empty command are each refused, one message per attempt, and
    // nothing is listed.
    add(w, QString(), QStringLiteral("x"));
    add(w, QStringLiteral("x"), QString());
    EXPECT_EQ(ui.boxTexts(), (QStringList(2, QStringLiteral("A description and command line must be entered"))));
    // The refused adds must not count as a change.
    EXPECT_FALSE(w.Changed());

    add(w, QStringLiteral("Sheet"), QStringLiteral("sheet @"));
    // A first line is marked as the default even though its box was left unticked.
    EXPECT_EQ(listed(w), QStringList{line("Sheet", "sheet @", true)}) << "the first line is the default";
    EXPECT_TRUE(w.txtDesc->text().isEmpty() && w.txtCmd->text().isEmpty() && !w.chkDefault->isChecked());
    // Adding with the box ticked moves the mark to the new line. The list expects it first, with
    // Sheet now unmarked.
    add(w, QStringLiteral("Mail"), QStringLiteral("mail -a @"), true);
    EXPECT_EQ(listed(w), (QStringList{line("Mail", "mail -a @", true), line("Sheet", "sheet @")}));

    // Change puts a line back into the boxes; Add unchanged replaces it, unticked without its mark.
    w.lstCommands->setCurrentRow(0);
    w.cmdChange->click();
    EXPECT_EQ(w.txtDesc->text(), "Mail");
    EXPECT_EQ(w.txtCmd->text(), "mail -a @");
    EXPECT_TRUE(w.chkDefault->isChecked());
    w.chkDefault->setChecked(false);
    w.cmdAdd->click();
    EXPECT_EQ(listed(w), (QStringList{line("Mail", "mail -a @"), line("Sheet", "sheet @")}));

    // A line longer than the session file holds is refused with a message.
    ui.boxes.clear();
    // 250 characters are more than the session file holds for a line: one message and still two
    // rows.
    add(w, QStringLiteral("Long"), QString(250, QLatin1Char('x')));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(ui.boxes[0].text.startsWith(QStringLiteral("The command line is too long"))) << ui.boxes[0].text.toStdString();
    EXPECT_EQ(w.lstCommands->count(), 2);
    // The command length is derived from kExportLineMaxLength, so this boundary case follows the
    // constant.
    add(w, QStringLiteral("Max"), QString(kExportLineMaxLength - 33, QLatin1Char('y')));
    EXPECT_EQ(w.lstCommands->count(), 3) << "a line of exactly 254 characters fits";

    ui.boxes.clear();
    // i runs from 3 to 9, adding seven lines to the three already there; reaching 10 shows the
    // limit message once and disables Add.
    for (int i = 3; i < kExportLineCount; ++i)
        add(w, QStringLiteral("L%1").arg(i), QStringLiteral("l%1").arg(i));
    EXPECT_EQ(w.lstCommands->count(), kExportLineCount);
    EXPECT_FALSE(w.cmdAdd->isEnabled());
    EXPECT_EQ(ui.boxTexts(), QStringList{QStringLiteral("Maximum export commands (10) has been reached!\n"
                                                        "A command must be deleted in order to add another")});

    w.lstCommands->setCurrentRow(0);
    // Deleting row 0, the only marked line, re-enables Add and leaves no line marked.
    w.cmdDelete->click();
    EXPECT_TRUE(w.cmdAdd->isEnabled());
    EXPECT_EQ(w.lstCommands->count(), kExportLineCount - 1);
    EXPECT_FALSE(listed(w).join(QString()).contains(QLatin1Char('*'))) << "deleting the default marks no other line";
}

TEST_F(EditorFixture, SaveWritesTheExportSectionInOrder)
{
    ASSERT_TRUE(testsupport::writeFile(gSettingsFile, "[TELNET]\r\nHostName=pick1\r\n"));
    // 7 matches none of the four options, so no option is checked and Save writes the Type back
    // unchanged.
    gExportType = 7; // none of the four: no option chosen, the Type stays
    // The empty elements at 0 and 2 are dropped when the editor lists the lines.
    gExpList = {QString(), line("B", "b @", true), QString(), line("D", "d")};
    gExportPath = ProgramDirectory();
    {
        frmExpParm w;
        EXPECT_FALSE(w.optAuto[0]->isChecked() || w.optAuto[1]->isChecked());
        EXPECT_EQ(listed(w), (QStringList{line("B", "b @", true), line("D", "d")})) << "empty elements dropped";
        // OK saves without asking anything.
        w.cmdOK->click();
        EXPECT_TRUE(ui.boxes.empty()) << "Save asks nothing";
    }
    QStringList expected{QStringLiteral("Type=7"), QStringLiteral("ExpList0=") + line("B", "b @", true),
                         // A line that starts with blanks is stored in quotes, so that it reads back
                         // with them.
                         QStringLiteral("ExpList1=\"") + line("D", "d") + QStringLiteral("\"")};
    // The keys after the two lines are written empty, so each of the kExportLineCount keys is
    // present.
    for (int i = 2; i < kExportLineCount; ++i)
        expected << QStringLiteral("ExpList%1=").arg(i);
    expected << QStringLiteral("ExportPath=");
    EXPECT_EQ(exportSection(), expected) << "the program directory is stored as an empty path";
    // The globals are compacted as well: D moves from index 3 to 1 and index 2 becomes empty.
    EXPECT_EQ(gExpList[1], line("D", "d"));
    EXPECT_TRUE(gExpList[2].isEmpty());
    EXPECT_TRUE(gExportPath.isEmpty());

    // The file reads back as it was saved.
    gExpList = {};
    // Reading the file back must restore the lines exactly, including the quoted one's leading
    // blanks.
    ReadSettings();
    EXPECT_EQ(gExpList[0], line("B", "b @", true));
    EXPECT_EQ(gExpList[1], line("D", "d"));

    // Deleting every line and choosing Auto Export / Allow Selection.
    {
        frmExpParm w;
        // Row 0 is deleted until the list is empty.
        while (w.lstCommands->count() > 0) {
            w.lstCommands->setCurrentRow(0);
            w.cmdDelete->click();
        }
        // Auto Export with Allow Selection is stored as Type 2.
        w.optAuto[0]->click();
        w.optExport[1]->click();
        w.mnuFileSave->trigger();
    }
    expected = QStringList{QStringLiteral("Type=2")};
    for (int i = 0; i < kExportLineCount; ++i)
        expected << QStringLiteral("ExpList%1=").arg(i);
    expected << QStringLiteral("ExportPath=");
    EXPECT_EQ(exportSection(), expected);
    EXPECT_EQ(gExportType, 2);
}

TEST_F(EditorFixture, ClosingWithChangesAsks)
{
    ASSERT_TRUE(testsupport::writeFile(gSettingsFile, "[TELNET]\r\nHostName=pick1\r\n"));
    const QByteArray before = testsupport::readFile(gSettingsFile);
    const QString question = QStringLiteral("Changes have been made!\nSave Changes?");
    {
        // Only the Type changed: the check on closing finds it. Cancel keeps the window; No drops it.
        frmExpParm w;
        w.show();
        // Only the Type option changes, with no line edited.
        w.optAuto[0]->click();
        // The answers are used in order: Cancel for the first close box, No for the second.
        ui.boxAnswers = {services::MsgResult::Cancel, services::MsgResult::No};
        w.cmdExit->click();
        EXPECT_TRUE(w.isVisible());
        w.mnuFileExit->trigger();
        EXPECT_FALSE(w.isVisible());
        ASSERT_EQ(ui.boxes.size(), 2u);
        EXPECT_EQ(ui.boxes[0].text, question);
        EXPECT_EQ(ui.boxes[0].title, "Save Changes");
        EXPECT_EQ(ui.boxes[0].buttons, services::MsgButtons::YesNoCancel);
    }
    // No dropped the change: the Type stays 3 and the file keeps its bytes.
    EXPECT_EQ(gExportType, 3);
    EXPECT_EQ(testsupport::readFile(gSettingsFile), before);
    {
        // A new folder, then Yes from the close box.
        ui.boxes.clear();
        const QString folder = work.filePath(QStringLiteral("exports"));
        QDir().mkpath(folder);
        // The folder dialog answers with the new folder.
        ui.fileAnswers = {folder};
        frmExpParm w;
        w.show();
        w.cmdBrowseExp->click();
        EXPECT_EQ(w.lblExportDir->text(), folder);
        ASSERT_EQ(ui.fileRequests.size(), 1u);
        EXPECT_EQ(ui.fileRequests[0].title, "Select \"Export To\" Directory");
        EXPECT_EQ(ui.fileRequests[0].initialDir, ProgramDirectory());
        ui.boxAnswers = {services::MsgResult::Yes};
        // The close box is answered Yes, so the new path is saved into the globals and the file.
        w.close();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(ui.boxTexts(), QStringList{question});
        EXPECT_EQ(gExportPath, folder);
        EXPECT_TRUE(exportSection().contains(QStringLiteral("ExportPath=") + folder));
    }
    {
        // Nothing changed: closes without a question. A folder that has gone is said so.
        ui.boxes.clear();
        ui.fileRequests.clear();
        // The folder saved just before is removed.
        QDir(work.filePath(QStringLiteral("exports"))).removeRecursively();
        frmExpParm w;
        w.show();
        // No answer is queued, so the folder dialog is cancelled. The saved path no longer exists,
        // and the tests expect a message naming it and the dialog starting in ProgramDirectory.
        w.cmdBrowseExp->click(); // cancelled
        EXPECT_EQ(ui.boxTexts(), QStringList{QStringLiteral("Directory ") + work.filePath(QStringLiteral("exports")) +
                                             QStringLiteral(" is invalid!")});
        ASSERT_EQ(ui.fileRequests.size(), 1u);
        EXPECT_EQ(ui.fileRequests[0].initialDir, ProgramDirectory());
        ui.boxes.clear();
        // The cancelled browse changed nothing, so Exit closes without the save question.
        w.cmdExit->click();
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(ui.boxes.empty());
    }
}

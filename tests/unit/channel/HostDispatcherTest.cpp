// The dispatcher alone: one message in, the journal of windows, boxes and answers out.

#include "ChannelFakes.h"
#include "HostDispatcher.h"
#include "HostPrintJob.h"

#include <QFile>
#include <QFileInfo>

using namespace channeltest;

namespace {

// Drives HostDispatcher directly, with no channel or event loop between them. Every effect lands
// in the shared journal, and each yield the dispatcher asks for is counted and may run a scripted
// user action.
class HostDispatcherTest : public ChannelTest
{
protected:
    // Messages are written in H notation, so {FS}, {AM} and {VM} become the host's separator
    // characters before dispatch.
    void dispatch(const char *message) { dispatcher.DispatchHostMessage(H(message)); }
    // Expected journals use the same notation as the messages, so a line such as
    // list:~LISTBOXF~{FS}a compares equal to what the recording window logged.
    Journal journalOf(std::initializer_list<const char *> lines)
    {
        Journal j;
        for (const char *l : lines)
            j << H(l);
        return j;
    }
    // Puts a report file in place before a capture-off test. A failed open ends only this helper,
    // not the calling test.
    void writeReport(const QByteArray &bytes)
    {
        QFile f(gReportFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Counted by the yield callback below. EveryDispatchYieldsAtEntry expects one yield for a
    // plain word, and OptionChosenDuringTheRunOptionYieldKeepsItsState acts on the second.
    int yields = 0;
    std::function<void()> onYield; // what the user does while the dispatcher yields
    // printJob is declared before the dispatcher, so it exists when the dispatcher is constructed
    // with it. It prints through the fixture's PdfPrinters, whose files the print tests count.
    HostPrintJob printJob;
    // The lambda captures this, so the counter and hook it reaches live exactly as long as the
    // dispatcher that calls it.
    HostDispatcher dispatcher{terminal, windows, printJob, [this] {
                                  ++yields;
                                  if (onYield)
                                      onYield();
                              }};
};

// ---- command words with their answers, from an idle state --------------------------------------

struct WordRow {
    // Used as the test name suffix by INSTANTIATE_TEST_SUITE_P, so each name must be unique and
    // made only of letters and digits.
    const char *name;
    // Runs before the dispatch to set shared state. An empty function means the row starts from
    // the fixture's idle state.
    std::function<void()> setup;
    const char *message;
    // Expected journal lines in H notation, in order. An empty list means the word must have no
    // visible effect.
    std::vector<const char *> journal;
    // gRequestState expected after the dispatch. An empty string means no wait is left pending.
    const char *stateAfter;
};

class CommandWords : public HostDispatcherTest, public ::testing::WithParamInterface<WordRow>
{
};

TEST_P(CommandWords, ActAndAnswerAsTheTableSays)
{
    const WordRow &row = GetParam();
    if (row.setup)
        row.setup();
    dispatch(row.message);
    Journal expected;
    for (const char *l : row.journal)
        expected << H(l);
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(gRequestState, QString::fromLatin1(row.stateAfter));
    // Every dispatch is expected to leave the whole message it handled in gHostReply, whatever the
    // word.
    EXPECT_EQ(gHostReply, H(row.message));
}

// Builds a setup that leaves one request state pending, so a row can check whether the word keeps
// it, clears it or replaces it.
const auto state = [](const char *s) { return [s] { gRequestState = QString::fromLatin1(s); }; };
// Fields 1, 4 and 12 pair with kinds T, C and T by position. So GENOUT to field 12 is expected to
// set text, field 4 a combo, and field 5 nothing.
const auto entryScreen = [] {
    gEntryScreenOpen = true;
    gFieldNumbers = H("1{VM}4{VM}12");
    gFieldKinds = H("T{VM}C{VM}T");
};

// A field number that is not a number, not whole (1.5) or out of range (70001) is expected to
// leave the journal empty, just as field 5 does.
INSTANTIATE_TEST_SUITE_P(
    Rows, CommandWords,
    ::testing::Values(
        WordRow{"MsgBoxAnswersAfterTheBoxCloses", {}, "~MSGBOX~{FS}Orders{FS}Posted <b>3</b>",
                {"box:Orders|Posted <b>3</b>", "boxClosed", "send:{CR}"}, ""},
        WordRow{"MsgBoxWithoutTitleUsesProgramTitle", {}, "~MSGBOX~{FS}{FS}Done", {"box:|Done", "boxClosed", "send:{CR}"},
                ""},
        WordRow{"MaintMode", {}, "~MAINT.MODE~", {"access:MAINT", "send:{CR}"}, ""},
        WordRow{"EntryMode", state("ReadRecord"), "~ENTRY.MODE~", {"access:ENTRY", "send:{CR}"}, "ReadRecord"},
        WordRow{"EntryScreenChangesNothing", state("WriteRecord"), "~ENTRYSCREEN~{FS}x", {}, "WriteRecord"},
        WordRow{"CaseLogicEndsTheCaseWait", {}, "~CASELOGIC~{FS}RETURN{FS}S{AM}1{FS}O{FS}V", {}, "ReturnCase"},
        WordRow{"ShowImageGetsItsMessage", {}, "~SHOWIMAGE~{FS}c:\\a.bmp{FS}1{FS}2{FS}3{FS}4",
                {"image:~SHOWIMAGE~{FS}c:\\a.bmp{FS}1{FS}2{FS}3{FS}4"}, ""},
        WordRow{"StartPrintAndStopPrintAnswerNothing", {}, "~STARTPRINT~", {}, ""},
        WordRow{"PasswordWithoutEntryScreenFocusesEmulator", {}, "~GETPASSWORD~{FS}Pwd",
                {"password:~GETPASSWORD~{FS}Pwd", "focusEmulator"}, ""},
        WordRow{"PasswordWithEntryScreenLeavesFocus", entryScreen, "~GETPASSWORD~",
                {"password:~GETPASSWORD~"}, ""},
        WordRow{"ListWithoutEntryScreenFocusesEmulator", {}, "~LISTBOX~{FS}a", {"list:~LISTBOX~{FS}a", "focusEmulator"},
                ""},
        WordRow{"ListWithoutAnswerDuringEntryScreen", entryScreen, "~LISTBOXF~{FS}a", {"list:~LISTBOXF~{FS}a"}, ""},
        WordRow{"FieldHelpShowsHelpWhateverWasPending", state("WriteRecord"), "~FIELDHELP~{FS}K{FS}P{FS}T",
                {"help:~FIELDHELP~{FS}K{FS}P{FS}T"}, ""},
        WordRow{"GenOutWithoutEntryScreen", {}, "~GENOUT~{FS}1{FS}x", {}, ""},
        WordRow{"GenOutTextFieldTrimmed", entryScreen, "~GENOUT~{FS}12{FS}  ACME  ", {"text:12:ACME"}, ""},
        WordRow{"GenOutComboField", entryScreen, "~GENOUT~{FS}4{FS} NY", {"combo:4:NY"}, ""},
        WordRow{"GenOutUnknownField", entryScreen, "~GENOUT~{FS}5{FS}x", {}, ""},
        WordRow{"GenOutNotANumber", entryScreen, "~GENOUT~{FS}abc{FS}x", {}, ""},
        WordRow{"GenOutNotWhole", entryScreen, "~GENOUT~{FS}1.5{FS}x", {}, ""},
        WordRow{"GenOutOutOfRange", entryScreen, "~GENOUT~{FS}70001{FS}x", {}, ""},
        WordRow{"MenuWithoutText", {}, "~STARTMENU~{FS}MAIN{FS}{FS}codes{FS}who",
                {"box:|No Screen record found", "boxClosed"}, ""},
        WordRow{"MenuFirstLoad", {}, "~STARTMENU~{FS}MAIN{FS}text{FS}codes{FS}SMITH",
                {"loadMenu:SMITH", "layoutMenu"}, ""},
        WordRow{"MenuLoadedRebuildsWhenNew",
                [] {
                    // A loaded menu whose shown text differs from the incoming text, so a rebuild
                    // is expected before the show.
                    gMenuLoaded = 1;
                    gShownMenuText = "old";
                    gShownMenuCodes = "codes";
                },
                "~STARTMENU~{FS}MAIN{FS}text{FS}codes{FS}SMITH", {"buildMenu:text", "showMenu:SMITH"}, ""},
        WordRow{"MenuLoadedSameMenuOnlyShows",
                [] {
                    // The shown text and codes equal the incoming ones, so only showMenu is
                    // expected.
                    gMenuLoaded = 1;
                    gShownMenuText = "text";
                    gShownMenuCodes = "codes";
                },
                "~STARTMENU~{FS}MAIN{FS}text{FS}codes{FS}SMITH", {"showMenu:SMITH"}, ""},
        WordRow{"ErrorMsgOutsideAReadOnlyShows", state("Capture"), "~ERRORMSG~{FS}File locked",
                {"box:|File locked", "boxClosed"}, "Capture"},
        WordRow{"ErrorMsgWhileIdle", {}, "~ERRORMSG~{FS}Oops", {"box:|Oops", "boxClosed"}, ""}),
    [](const ::testing::TestParamInfo<WordRow> &info) { return std::string(info.param.name); });

// ENTRYSCREEN is used because it adds nothing to the journal, leaving the single entry yield as
// the only effect counted.
TEST_F(HostDispatcherTest, EveryDispatchYieldsAtEntry)
{
    dispatch("~ENTRYSCREEN~");
    EXPECT_EQ(yields, 1);
}

// Fields are stored as received: the case value keeps its spaces, and the records keep their {AM}
// and {VM} separators.
TEST_F(HostDispatcherTest, CaseLogicStoresItsFields)
{
    dispatch("~CASELOGIC~{FS}CHGKEY{FS}S{AM}1{FS}O{VM}2{FS} V ");
    EXPECT_EQ(gCaseLabel, QStringLiteral("CHGKEY"));
    EXPECT_EQ(gScreenRecord, H("S{AM}1"));
    EXPECT_EQ(gOriginalRecord, H("O{VM}2"));
    EXPECT_EQ(gCaseValue, QStringLiteral(" V "));
}

// Fields are taken by position after the path: with 10, 20 and 30 the left value is 20, and the
// absent later field leaves gImageHeight empty.
TEST_F(HostDispatcherTest, ShowImageAndListSetTheirSharedValues)
{
    dispatch("~SHOWIMAGE~{FS}pic.bmp{FS}10{FS}20{FS}30");
    EXPECT_EQ(gImagePath, QStringLiteral("pic.bmp"));
    EXPECT_EQ(gImageLeft, QStringLiteral("20"));
    EXPECT_EQ(gImageHeight, QString());
    // A stale answer from an earlier list must be cleared when a new list opens.
    gListAnswer = QStringLiteral("stale");
    dispatch("~LISTBOX~");
    // gListFirstWord is set by LISTBOX and cleared by LISTBOXF.
    EXPECT_TRUE(gListFirstWord);
    EXPECT_TRUE(gListAnswer.isEmpty());
    dispatch("~LISTBOXF~");
    EXPECT_FALSE(gListFirstWord);
}

// With an entry screen open and an answer supplied by the list window, focus is expected to go to
// gCurrentField and ReturnAns to stay pending, instead of the emulator taking focus.
TEST_F(HostDispatcherTest, ListAnswerGoesToTheCurrentField)
{
    entryScreen();
    gCurrentField = 4;
    windows.onList = [](const QString &) { gListAnswer = QStringLiteral("ACME"); };
    dispatch("~LISTBOXF~{FS}a");
    EXPECT_EQ(journal, journalOf({"list:~LISTBOXF~{FS}a", "focusField:4"}));
    EXPECT_EQ(gRequestState, QStringLiteral("ReturnAns"));
}

// The name and codes are stored even though the empty text field stops the menu from loading.
TEST_F(HostDispatcherTest, MenuStoresItsStringsAlsoWhenItStops)
{
    dispatch("~STARTMENU~{FS}MAIN{FS}{FS}codes");
    EXPECT_EQ(gMenuName, QStringLiteral("MAIN"));
    EXPECT_EQ(gMenuCodes, QStringLiteral("codes"));
}

// After the first dispatch rebuilds, gShownMenuText holds the new text, so the identical second
// message only shows the menu, for user B.
TEST_F(HostDispatcherTest, SecondIdenticalMenuAfterOneRebuildOnlyShows)
{
    gMenuLoaded = 1;
    dispatch("~STARTMENU~{FS}M{FS}text{FS}codes{FS}A");
    dispatch("~STARTMENU~{FS}M{FS}text{FS}codes{FS}B");
    EXPECT_EQ(journal, journalOf({"buildMenu:text", "showMenu:A", "showMenu:B"}));
    EXPECT_EQ(gShownMenuText, QStringLiteral("text"));
}

// ---- local programs -------------------------------------------------------------------------

struct DosRow {
    const char *message;
    const char *commandLine;
    // Window style expected to reach the program starter once the style rule has been applied.
    int style;
};

class DosExe : public HostDispatcherTest, public ::testing::WithParamInterface<DosRow>
{
};

TEST_P(DosExe, StartsWithTheWindowStyleRule)
{
    dispatch(GetParam().message);
    ASSERT_EQ(programs.calls.size(), 1u);
    EXPECT_EQ(programs.calls[0].commandLine, QString::fromLatin1(GetParam().commandLine));
    EXPECT_EQ(programs.calls[0].windowStyle, GetParam().style);
    EXPECT_TRUE(journal.isEmpty());
}

// As the rows show, 0, 3 and 6 pass through, while 5, " 2", "03" or a missing field become 1.
// Leading blanks are removed from the command line.
INSTANTIATE_TEST_SUITE_P(Styles, DosExe,
                         ::testing::Values(DosRow{"~DOSEXE~{FS}  calc.exe /x{FS}3", "calc.exe /x", 3},
                                           DosRow{"~DOSEXE~{FS}calc{FS}0", "calc", 0},
                                           DosRow{"~DOSEXE~{FS}calc{FS}6", "calc", 6},
                                           DosRow{"~DOSEXE~{FS}calc{FS}5", "calc", 1},
                                           DosRow{"~DOSEXE~{FS}calc{FS} 2", "calc", 1},
                                           DosRow{"~DOSEXE~{FS}calc{FS}03", "calc", 1},
                                           DosRow{"~DOSEXE~{FS}calc", "calc", 1}));

// RecordingPrograms answers in queue order. NotFound produces one box naming the trimmed command
// line, and the Failed start that follows is expected to show nothing.
TEST_F(HostDispatcherTest, DosExeNotFoundNamesTheCommandLine)
{
    programs.answers.push_back({services::StartResult::NotFound, QStringLiteral("no such file")});
    programs.answers.push_back({services::StartResult::Failed, QStringLiteral("denied")});
    dispatch("~DOSEXE~{FS}  nothere.exe arg{FS}1");
    dispatch("~DOSEXE~{FS}denied.exe");
    EXPECT_EQ(journal, journalOf({"box:|Command string nothere.exe arg not found!", "boxClosed"}));
}

// A command line of blanks only is expected never to reach the program starter.
TEST_F(HostDispatcherTest, DosExeWithoutProgramStartsNothing)
{
    dispatch("~DOSEXE~{FS}   {FS}1");
    EXPECT_TRUE(programs.calls.empty());
}

// ---- printing -----------------------------------------------------------------------------------

TEST_F(HostDispatcherTest, StopPrintEndsTheJob)
{
    // gHostPrinting follows STARTPRINT and STOPPRINT. The line printed between them must give
    // exactly one non-empty file once the job closes.
    dispatch("~STARTPRINT~");
    EXPECT_TRUE(gHostPrinting);
    ASSERT_EQ(printJob.PrintLine(QStringLiteral("line"), nullptr), HostPrintJob::Result::Printed);
    dispatch("~STOPPRINT~");
    EXPECT_FALSE(gHostPrinting);
    EXPECT_FALSE(printJob.IsOpen());
    ASSERT_EQ(printers.files.size(), 1);
    EXPECT_GT(QFileInfo(printers.files[0]).size(), 0);
}

// ---- capture ------------------------------------------------------------------------------------

TEST_F(HostDispatcherTest, CaptureOnLocksTerminalStoresFieldsAndEmptiesReport)
{
    // A report left from an earlier capture must be removed, not appended to, when a new capture
    // starts.
    writeReport("old report");
    // Capture info is split at {AM} with empty elements kept in place: Ann 0, Acme 1, 555 2, then
    // two empties, so Bob lands at 5 and index 10 reads empty. A blank-only export field is
    // expected to store as empty.
    dispatch("~CAPTURE-ON~{FS}   {FS}PAGE{FS}Ann{AM}Acme{AM}555{AM}{AM}{AM}Bob");
    EXPECT_EQ(journal, journalOf({"lock:1"}));
    EXPECT_EQ(gRequestState, QStringLiteral("Capture"));
    EXPECT_TRUE(gCaptureExport.isEmpty());
    EXPECT_EQ(gCaptureStrip, QStringLiteral("PAGE"));
    EXPECT_EQ(gCaptureInfo[0], QStringLiteral("Ann"));
    EXPECT_EQ(gCaptureInfo[2], QStringLiteral("555"));
    EXPECT_EQ(gCaptureInfo[5], QStringLiteral("Bob"));
    EXPECT_EQ(gCaptureInfo[10], QString());
    EXPECT_FALSE(QFileInfo::exists(gReportFile));
}

// Unlike a blank export field, a non-blank one keeps its surrounding spaces, while a blank strip
// text becomes empty.
TEST_F(HostDispatcherTest, CaptureOnKeepsExportTextAsReceived)
{
    dispatch("~CAPTURE-ON~{FS} notepad {FS} ");
    EXPECT_EQ(gCaptureExport, QStringLiteral(" notepad "));
    EXPECT_TRUE(gCaptureStrip.isEmpty());
}

struct CaptureOffRow {
    const char *name;
    const char *exportCommand;
    int exportType;
    // What the recording viewer returns when asked to open.
    bool viewerOpens;
    std::vector<const char *> journal;
};

class CaptureOff : public HostDispatcherTest, public ::testing::WithParamInterface<CaptureOffRow>
{
};

TEST_P(CaptureOff, SendsTheReportWhereItGoes)
{
    const CaptureOffRow &row = GetParam();
    writeReport("a\r\nb");
    gRequestState = QStringLiteral("Capture");
    gCaptureExport = QString::fromLatin1(row.exportCommand);
    gExportType = row.exportType;
    windows.viewerOpens = row.viewerOpens;
    dispatch("~CAPTURE-OFF~");
    Journal expected;
    for (const char *l : row.journal)
        expected << H(l);
    EXPECT_EQ(journal, expected);
    EXPECT_TRUE(gRequestState.isEmpty());
    EXPECT_EQ(gCaptureExport, QString::fromLatin1(row.exportCommand)); // kept for later
}

// As the rows show, a non-empty export command or export type 0 or 2 exports and unlocks. Any
// other type opens the viewer, which keeps the lock unless it fails to open.
INSTANTIATE_TEST_SUITE_P(
    Branches, CaptureOff,
    ::testing::Values(CaptureOffRow{"ExportCommandOfTheCapture", "EXCEL", 1, true, {"export:EXCEL", "lock:0"}},
                      CaptureOffRow{"AutomaticExportType0", "", 0, true, {"export:", "lock:0"}},
                      CaptureOffRow{"AutomaticExportType2", "", 2, true, {"export:", "lock:0"}},
                      CaptureOffRow{"ViewerKeepsTheLockUntilClosed", "", 1, true, {"viewer"}},
                      CaptureOffRow{"ViewerForUnknownType", "", 7, true, {"viewer"}},
                      CaptureOffRow{"NoViewerReleasesTheLock", "", 3, false, {"viewer", "lock:0"}}),
    [](const ::testing::TestParamInfo<CaptureOffRow> &info) { return std::string(info.param.name); });

// Lines break at CR LF or a lone CR. A lone LF stays inside its line, the empty line between two
// CR LF pairs is kept, and the unterminated last line still counts.
TEST_F(HostDispatcherTest, ViewerListsTheReportLineByLine)
{
    writeReport("first\r\nsecond\rthird\nstill third\r\n\r\nlast");
    dispatch("~CAPTURE-OFF~");
    EXPECT_EQ(windows.reportLines, QStringList({"first", "second", "third\nstill third", "", "last"}));
}

// With no report file the viewer still opens, with no lines and no message box.
TEST_F(HostDispatcherTest, ViewerWithoutReportOpensEmpty)
{
    dispatch("~CAPTURE-OFF~");
    EXPECT_EQ(journal, journalOf({"viewer"}));
    EXPECT_TRUE(windows.reportLines.isEmpty());
}

// failAddAfter 2 makes the third line fail. The two lines already added stay, and one box points
// the user to Export.
TEST_F(HostDispatcherTest, ViewerThatCannotTakeMoreKeepsWhatItHas)
{
    writeReport("1\r\n2\r\n3\r\n");
    windows.failAddAfter = 2;
    dispatch("~CAPTURE-OFF~");
    EXPECT_EQ(windows.reportLines, QStringList({"1", "2"}));
    EXPECT_EQ(journal, journalOf({"viewer", "box:|Memory exceeded! Choose Export to view entire report", "boxClosed"}));
}

// ---- reply path ---------------------------------------------------------------------------------

struct ReplyRow {
    const char *name;
    const char *state;
    const char *message;
    std::vector<const char *> journal;
};

class ReplyPath : public HostDispatcherTest, public ::testing::WithParamInterface<ReplyRow>
{
};

// gMenuOption and gMenuLoaded matter only to the RunOption rows, whose journal shows the option
// sent followed by CR.
TEST_P(ReplyPath, HandlesTheReplyAndEndsTheWait)
{
    const ReplyRow &row = GetParam();
    gRequestState = QString::fromLatin1(row.state);
    gMenuOption = QStringLiteral("AR.ENTRY");
    gMenuLoaded = 1;
    dispatch(row.message);
    Journal expected;
    for (const char *l : row.journal)
        expected << H(l);
    EXPECT_EQ(journal, expected);
    EXPECT_TRUE(gRequestState.isEmpty());
}

// Every row must end its wait. A REGULAR DATA box holds the message, a line feed and its length: 7
// for HELLO{FS}x, counting the separator as one character.
INSTANTIATE_TEST_SUITE_P(
    States, ReplyPath,
    ::testing::Values(
        ReplyRow{"RunOptionSendsTheOption", "RunOption", "whatever", {"send:AR.ENTRY{CR}"}},
        ReplyRow{"RunOptionErrorRunsItInTheTerminal", "RunOption", "~ERRORMSG~{FS}x",
                 {"send:AR.ENTRY{CR}", "hideMenu", "focusTerminal"}},
        ReplyRow{"ReadHelpShowsHelp", "ReadHelp", "K{FS}P{FS}T", {"help:K{FS}P{FS}T"}},
        ReplyRow{"WriteHelpOk", "WriteHelpText", "OK", {}},
        ReplyRow{"WriteHelpError", "WriteHelpText", "NOWRITE{FS}x",
                 {"box:|Error updating Help Text {LF}NOWRITE", "boxClosed"}},
        ReplyRow{"ReadRecord", "ReadRecord", "rec", {}},
        ReplyRow{"OpenAllFiles", "OpenAllFiles", "~OPENERROR~{FS}no file", {}},
        ReplyRow{"WriteRecordError", "WriteRecord", "~WRITERROR~{FS}Locked by 12",
                 {"box:|Locked by 12", "boxClosed"}},
        ReplyRow{"WriteRecordOk", "WriteRecord", "OK", {}},
        ReplyRow{"DeleteRecordError", "DeleteRecord", "~DELETERROR~{FS}Gone", {"box:|Gone", "boxClosed"}},
        ReplyRow{"LockRecordNotEvaluated", "LockRecord", "~WRITERROR~{FS}x", {}},
        ReplyRow{"UnexpectedWhileIdle", "", "HELLO{FS}x", {"box:!REGULAR DATA|HELLO{FS}x{LF}7", "boxClosed"}},
        ReplyRow{"UnexpectedEndsLogon", "Password", "X", {"box:!REGULAR DATA|X{LF}1", "boxClosed"}},
        ReplyRow{"UnexpectedEndsCaptureAndUnlocks", "Capture", "X",
                 {"box:!REGULAR DATA|X{LF}1", "boxClosed", "lock:0"}},
        ReplyRow{"ErrorMsgEndsWriteWait", "WriteRecord", "~ERRORMSG~{FS}Disk full",
                 {"box:|Disk full", "boxClosed"}},
        ReplyRow{"ErrorMsgEndsDeleteWait", "DeleteRecord", "~ERRORMSG~{FS}No", {"box:|No", "boxClosed"}},
        ReplyRow{"ErrorMsgEndsLockWait", "LockRecord", "~ERRORMSG~{FS}No", {"box:|No", "boxClosed"}},
        ReplyRow{"ErrorMsgEndsHelpWait", "WriteHelpText", "~ERRORMSG~{FS}No", {"box:|No", "boxClosed"}},
        ReplyRow{"ErrorMsgEndsOpenWaitForTheRequester", "OpenAllFiles", "~ERRORMSG~{FS}No", {}}),
    [](const ::testing::TestParamInfo<ReplyRow> &info) { return std::string(info.param.name); });

// For SY.DOS.EXPORT an error reply only sends the option, with none of the hideMenu and
// focusTerminal seen for AR.ENTRY.
TEST_F(HostDispatcherTest, RunOptionErrorForDosOptionKeepsTheMenu)
{
    gRequestState = QStringLiteral("RunOption");
    gMenuOption = QStringLiteral("SY.DOS.EXPORT");
    gMenuLoaded = 1;
    dispatch("~ERRORMSG~{FS}x");
    EXPECT_EQ(journal, journalOf({"send:SY.DOS.EXPORT{CR}"}));
}

TEST_F(HostDispatcherTest, OptionChosenDuringTheRunOptionYieldKeepsItsState)
{
    gRequestState = QStringLiteral("RunOption");
    gMenuOption = QStringLiteral("AR.ENTRY");
    // The first yield is the dispatcher's entry yield. The second falls after the option was sent,
    // so the state set there belongs to a new request and must survive the reply's end.
    onYield = [this] {
        // The reply path's yield, after the option went out: the user picks the next option.
        if (yields == 2) {
            gMenuOption = QStringLiteral("AP.ENTRY");
            gRequestState = QStringLiteral("RunOption");
        }
    };
    dispatch("MENUS{FS}x");
    EXPECT_EQ(journal, journalOf({"send:AR.ENTRY{CR}"}));
    EXPECT_EQ(gRequestState, QStringLiteral("RunOption"));
    EXPECT_EQ(gMenuOption, QStringLiteral("AP.ENTRY"));
}

// A successful read keeps the whole message, separators included. An ERRORMSG reply sets
// gReadFailed, stores the text after the word and empties gReadResult.
TEST_F(HostDispatcherTest, ReadRecordResults)
{
    gRequestState = QStringLiteral("ReadRecord");
    dispatch("NAME{AM}ADDR{FS}more{FS}");
    EXPECT_FALSE(gReadFailed);
    EXPECT_EQ(gReadResult, H("NAME{AM}ADDR{FS}more{FS}"));

    gRequestState = QStringLiteral("ReadRecord");
    dispatch("~ERRORMSG~{FS}Record not on file");
    EXPECT_TRUE(gReadFailed);
    EXPECT_EQ(gReadError, QStringLiteral("Record not on file"));
    EXPECT_TRUE(gReadResult.isEmpty());
}

// OK clears the failure flag but leaves the earlier error text as it was. Only the ERRORMSG reply
// replaces that text.
TEST_F(HostDispatcherTest, OpenAllFilesResults)
{
    gOpenError = QStringLiteral("earlier");
    gRequestState = QStringLiteral("OpenAllFiles");
    dispatch("OK");
    EXPECT_FALSE(gOpenFailed);
    EXPECT_EQ(gOpenError, QStringLiteral("earlier"));
    gRequestState = QStringLiteral("OpenAllFiles");
    dispatch("~ERRORMSG~{FS}CUST not found");
    EXPECT_TRUE(gOpenFailed);
    EXPECT_EQ(gOpenError, QStringLiteral("CUST not found"));
}

// The box hook stands for a nested dispatch that starts a capture while the write-error box is
// open. The write reply must not clear that newer state.
TEST_F(HostDispatcherTest, ReplyKeepsAStateThatANestedDispatchSet)
{
    gRequestState = QStringLiteral("WriteRecord");
    ui.whileOpen = [](const QString &) { gRequestState = QStringLiteral("Capture"); };
    dispatch("~WRITERROR~{FS}Locked");
    EXPECT_EQ(gRequestState, QStringLiteral("Capture"));
}

// Outside a capture the call must leave the state and the journal untouched. In Capture it clears
// the state and releases the lock.
TEST_F(HostDispatcherTest, ForceCaptureOffOnlyDuringACapture)
{
    gRequestState = QStringLiteral("ReadRecord");
    dispatcher.ForceCaptureOff();
    EXPECT_EQ(gRequestState, QStringLiteral("ReadRecord"));
    EXPECT_TRUE(journal.isEmpty());
    gRequestState = QStringLiteral("Capture");
    dispatcher.ForceCaptureOff();
    EXPECT_TRUE(gRequestState.isEmpty());
    EXPECT_EQ(journal, journalOf({"lock:0"}));
}

} // namespace

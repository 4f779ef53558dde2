// Running an option: the DICTIONARY item decides between a host program (the menu-option request,
// then the code as a plain line) and an entry screen, whose opening makes its requests in order
// and shows the entry window only after all of them succeeded.
#include "MenuFixture.h"

#include <QMdiArea>

using namespace menutest;

namespace {

class RunOption : public MenuFixture
{
protected:
    // Scripts one good answer for each request of the AR.CUST opening. The file list and the field
    // definitions are read under the screen code with its dot replaced by "!" and by "*".
    void SetUp() override
    {
        MenuFixture::SetUp();
        // There are 21 {AM} before CUSTOMERS, so CUSTOMERS is attribute 22 (the data file) and
        // AR.CASE is attribute 23 (the case-logic program). Attribute 1 of the file list item,
        // TERMS{VM}LISTS, goes into OPENALLFILES after BPAR.
        answers = {
            {"READ{FS}DICTIONARY{FS}AR.CUST", "{AM}{AM}{AM}{AM}{AM}{AM}{AM}{AM}{AM}{AM}{AM}{AM}{AM}{AM}{AM}{AM}{AM}{AM}"
                                              "{AM}{AM}{AM}CUSTOMERS{AM}AR.CASE"},
            {"READ{FS}SCREEN{FS}AR.CUST", "2{SVM}1{VM}Customer"},
            {"READ{FS}DICT BPAR{FS}AR!CUST", "TERMS{VM}LISTS{AM}ignored"},
            {"OPENALLFILES{FS}CUSTOMERS{FS}BPAR{FS}TERMS{VM}LISTS", "OK"},
            {"READ{FS}DICT BPAR{FS}AR*CUST", "2{AM}2001081{VM}{SVM}0"},
            {"SYBPARM{FS}2{AM}2001081{VM}{SVM}0", "2{AM}2001081{VM}{SVM}0{VM}from host"},
        };
    }
    // RunMenuOption reads the code from gMenuOption, so the code is set first. waitIdle lets all
    // scripted replies arrive before the checks.
    void run(const char *option)
    {
        gMenuOption = QString::fromLatin1(option);
        RunMenuOption();
        waitIdle();
    }
    // An entry window is open on the order screen.
    static void orderScreenOpen()
    {
        gEntryScreenOpen = true;
        gScreenId = QStringLiteral("OE.ORDER");
        gDataFile = QStringLiteral("ORDERS");
        gCaseProgram = QStringLiteral("OE.CASE");
    }
    // The order the opening must keep. A failure at step n leaves exactly the first n requests in
    // the log.
    static QStringList openingRequests()
    {
        return {"READ{FS}DICTIONARY{FS}AR.CUST",
                "READ{FS}SCREEN{FS}AR.CUST",
                "READ{FS}DICT BPAR{FS}AR!CUST",
                "OPENALLFILES{FS}CUSTOMERS{FS}BPAR{FS}TERMS{VM}LISTS",
                "READ{FS}DICT BPAR{FS}AR*CUST",
                "SYBPARM{FS}2{AM}2001081{VM}{SVM}0"};
    }
};

TEST_F(RunOption, AnOptionWithoutAScreenRunsInTheTerminal)
{
    startMenu("M{AM}A{AM}x{VM}A", "M{AM}LIST CUSTOMERS");
    // Only attribute 3 is set, so attribute 22 is empty and the option runs in the terminal.
    answers[QStringLiteral("READ{FS}DICTIONARY{FS}NOSCREEN")] = QStringLiteral("{AM}{AM}attr 3 only");
    const struct {
        const char *option;
        bool hidesMenu;
    } rows[] = {
        {"LIST CUSTOMERS", true}, // no DICTIONARY item
        {"NOSCREEN", true},       // an item with attribute 22 empty
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.option);
        startMenu("M{AM}A{AM}x{VM}A", "M{AM}LIST CUSTOMERS");
        log.clear();
        run(r.option);
        const QString o = QString::fromLatin1(r.option);
        EXPECT_EQ(log, (QStringList{"READ{FS}DICTIONARY{FS}" + o, "READ{FS}MENUS{FS}" + o + "{FS}E",
                                    "line " + o + "{CR}"}));
        EXPECT_TRUE(gRequestState.isEmpty());
        EXPECT_EQ(menu().isVisibleTo(mdiMain::instance().mdiArea), !r.hidesMenu);
    }
    // A sub-menu: the host answers the menu read with the menu; the window stays.
    startMenu("M{AM}A{AM}x{VM}A", "M{AM}AR.MENU");
    // A menu read answered with a menu keeps the window shown after the code line goes out.
    answers[QStringLiteral("READ{FS}MENUS{FS}AR.MENU{FS}E")] = QStringLiteral("Receivables{AM}x");
    log.clear();
    run("AR.MENU");
    EXPECT_EQ(log.last(), "line AR.MENU{CR}");
    EXPECT_TRUE(menu().isVisibleTo(mdiMain::instance().mdiArea));
}

TEST_F(RunOption, AScreenOptionMakesTheOpeningRequestsInOrderThenShowsTheEntryWindow)
{
    run("AR.CUST");
    // The entry window is shown only after all six requests, so "show entry" comes last.
    EXPECT_EQ(log, openingRequests() << "show entry");
    EXPECT_EQ(gScreenId, "AR.CUST");
    EXPECT_EQ(gDataFile, "CUSTOMERS");
    EXPECT_EQ(gCaseProgram, "AR.CASE");
    EXPECT_EQ(gLayoutRecord, H("2{SVM}1{VM}Customer"));
    EXPECT_EQ(gFieldDefs, H("2{AM}2001081{VM}{SVM}0{VM}from host"));
    EXPECT_EQ(gReadResult, "");
    EXPECT_TRUE(gRequestState.isEmpty());
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(RunOption, AMissingFileListItemOpensWithAnEmptyList)
{
    // Without the file list item, OPENALLFILES is still sent, with an empty list after BPAR{FS}.
    answers.remove(QStringLiteral("READ{FS}DICT BPAR{FS}AR!CUST"));
    answers[QStringLiteral("OPENALLFILES{FS}CUSTOMERS{FS}BPAR{FS}")] = QStringLiteral("OK");
    // Attribute 23 empty: no case-logic program.
    answers[QStringLiteral("READ{FS}DICTIONARY{FS}AR.CUST")] =
        QStringLiteral("{AM}{AM}{AM}{AM}{AM}{AM}{AM}{AM}{AM}{AM}{AM}{AM}{AM}{AM}{AM}{AM}{AM}{AM}{AM}{AM}{AM}CUSTOMERS");
    // A value left over from an earlier screen must be cleared when attribute 23 is empty.
    gCaseProgram = QStringLiteral("OLD.CASE");
    run("AR.CUST");
    EXPECT_TRUE(log.contains("OPENALLFILES{FS}CUSTOMERS{FS}BPAR{FS}"));
    EXPECT_EQ(log.last(), "show entry");
    EXPECT_EQ(gCaseProgram, "");
}

TEST_F(RunOption, AFailedStepStopsTheOpeningWithTheHostsText)
{
    // requestsMade counts the failing request itself. A missing layout record fails request 2, so
    // only the DICTIONARY and SCREEN reads appear.
    const struct {
        const char *name;
        const char *request; // answered with the error below
        const char *reply;
        const char *box;
        int requestsMade; // of the opening's requests
    } rows[] = {
        {"no layout record", "READ{FS}SCREEN{FS}AR.CUST", "~ERRORMSG~{FS}SCREEN AR.CUST not on file",
         "SCREEN AR.CUST not on file", 2},
        {"a file cannot be opened", "OPENALLFILES{FS}CUSTOMERS{FS}BPAR{FS}TERMS{VM}LISTS",
         "~OPENERROR~{FS}File LISTS does not exist", "File LISTS does not exist", 4},
        {"no field definitions", "READ{FS}DICT BPAR{FS}AR*CUST", "~ERRORMSG~{FS}AR*CUST not on file",
         "AR*CUST not on file", 5},
        {"the host refuses the field definitions", "SYBPARM{FS}2{AM}2001081{VM}{SVM}0",
         "~ERRORMSG~{FS}Bad definitions", "Bad definitions", 6},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        // Kept so each row breaks only its own step, and restored at the end of the row.
        const QMap<QString, QString> good = answers;
        answers[QString::fromLatin1(r.request)] = QString::fromLatin1(r.reply);
        log.clear();
        ui.boxes.clear();
        // Failing openings must not overwrite what the open entry window uses.
        gLayoutRecord = QStringLiteral("old layout");
        gFieldDefs = QStringLiteral("old definitions");
        run("AR.CUST");
        EXPECT_EQ(log, openingRequests().mid(0, r.requestsMade));
        // The box shows the host's text without its ~ERRORMSG~ or ~OPENERROR~ marker.
        EXPECT_EQ(ui.boxTexts(), QStringList{QString::fromLatin1(r.box)});
        EXPECT_EQ(gLayoutRecord, "old layout");
        EXPECT_EQ(gFieldDefs, "old definitions");
        EXPECT_TRUE(gRequestState.isEmpty());
        answers = good;
    }
}

TEST_F(RunOption, AnOpenEntryWindowIsReplacedOnlyAfterEveryRequestSucceeded)
{
    orderScreenOpen();
    run("AR.CUST");
    // The old window is closed only after the sixth request succeeds, and just before the new one
    // is shown.
    EXPECT_EQ(log, openingRequests() << "close entry"
                                     << "show entry");

    // A failed opening leaves the open window with its own screen.
    orderScreenOpen();
    // Failing at the fifth request must leave the order screen open with its own settings.
    answers[QStringLiteral("READ{FS}DICT BPAR{FS}AR*CUST")] = QStringLiteral("~ERRORMSG~{FS}gone");
    log.clear();
    run("AR.CUST");
    EXPECT_FALSE(log.contains("close entry"));
    EXPECT_EQ(gScreenId, "OE.ORDER");
    EXPECT_EQ(gDataFile, "ORDERS");
    EXPECT_EQ(gCaseProgram, "OE.CASE");
    EXPECT_TRUE(gEntryScreenOpen);
}

TEST_F(RunOption, AnEntryWindowHoldingARecordIsNotReplaced)
{
    orderScreenOpen();
    // A record key means the entry window holds a record, so the screen option is refused after
    // its DICTIONARY read.
    gRecordKey = QStringLiteral("O1");
    run("AR.CUST");
    // Only the option's own DICTIONARY read went out; nothing of the opening.
    EXPECT_EQ(log, QStringList{"READ{FS}DICTIONARY{FS}AR.CUST"});
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(ui.boxes[0].text.contains(QLatin1String("Finish or cancel")));
    EXPECT_EQ(gScreenId, "OE.ORDER");
    EXPECT_EQ(gDataFile, "ORDERS");
    EXPECT_EQ(gCaseProgram, "OE.CASE");
    // A terminal option is still run.
    log.clear();
    // The refusal applies only to screen options; a code without a screen still goes out as a
    // line.
    run("LIST CUSTOMERS");
    EXPECT_EQ(log.last(), "line LIST CUSTOMERS{CR}");
}

} // namespace

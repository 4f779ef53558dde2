// Requests to the host through the real channel: the bytes of every request line, what each
// requester finds when its wait ends (answer, error answer, closed connection), and the requests
// that are refused before anything is sent.

#include "HostRequests.h"
#include "HostStates.h"
#include "RequestFakes.h"
#include "TestSupport.h"

#include <QTimer>

using namespace requesttest;

namespace {

// One row of the framing table. The call sends the request and returns whether it succeeded. The
// reply is what the scripted host answers, in readable notation. The line is the exact text
// expected on the wire, expanded by H.
struct LineRow {
    const char *name;
    std::function<bool()> call;
    const char *reply; // nullptr: the request has no reply to wait for
    const char *line;
};

// An empty subclass that only groups the framing tests under their own suite name; all setup comes
// from RequestTest.
class RequestLines : public RequestTest
{
};

TEST_F(RequestLines, EveryRequestWordIsFramedByteForByte)
{
    // Each lambda sets the session globals it needs itself, because the loop resets the globals
    // before every row; no row inherits a screen id or help key from an earlier one.
    const LineRow rows[] = {
        {"read", [] { return ReadRecord(QStringLiteral("SCREEN"), QStringLiteral("CUST1")); }, "rec",
         "{M}READ{FS}SCREEN{FS}CUST1{M}{CR}"},
        {"read with an empty key keeps its separator", [] { return ReadRecord(QStringLiteral("CUSTOMERS"), QString()); },
         "rec", "{M}READ{FS}CUSTOMERS{FS}{M}{CR}"},
        {"write carries the record whole, marks included",
         [] {
             // The marks inside the record are expected unchanged between the field separators, so
             // a record's own structure passes through without escaping.
             return WriteRecord(QStringLiteral("CUSTOMERS"), QStringLiteral("C1"), H("Acme{AM}1 Main{VM}Town{SVM}x"),
                                QStringLiteral("SYCRLOC"));
         },
         "OK", "{M}WRITE{FS}CUSTOMERS{FS}C1{FS}Acme{AM}1 Main{VM}Town{SVM}x{FS}SYCRLOC{M}{CR}"},
        {"write of an empty record",
         [] { return WriteRecord(QStringLiteral("F"), QStringLiteral("K"), QString(), QStringLiteral("SYCRLOC")); },
         "OK", "{M}WRITE{FS}F{FS}K{FS}{FS}SYCRLOC{M}{CR}"},
        {"delete",
         [] { return DeleteRecord(QStringLiteral("CUSTOMERS"), QStringLiteral("C2"), QStringLiteral("SYCRLOC")); },
         "OK", "{M}DELETE{FS}CUSTOMERS{FS}C2{FS}SYCRLOC{M}{CR}"},
        {"lock puts the screen id first",
         [] {
             // LockRecord takes the screen id from gScreenId, not from an argument, and the
             // expected line shows it ahead of the file name.
             gScreenId = QStringLiteral("AR.CUST");
             return LockRecord(QStringLiteral("CUSTOMERS"), QStringLiteral("C1"), QStringLiteral("L"));
         },
         "OK", "{M}LOCK{FS}AR.CUST{FS}CUSTOMERS{FS}C1{FS}L{M}{CR}"},
        {"help text",
         [] {
             gHelpKey = QStringLiteral("CUSTNO");
             // WriteHelpText takes its key from gHelpKey; the width 70 and the sub-value mark
             // passed in gSVM become the last two fields.
             return WriteHelpText(H("line 1{SVM}line 2"), 70, gSVM);
         },
         "OK", "{M}WRITEHELP{FS}CUSTNO{FS}line 1{SVM}line 2{FS}70{FS}{SVM}{M}{CR}"},
        {"case logic sends the seven fields in order",
         [] {
             // SendCaseLogic builds its seven fields from these globals and its argument, in this
             // order: screen id, argument, program, label, screen record, original record, case
             // value.
             gScreenId = QStringLiteral("AR.CUST");
             gCaseProgram = QStringLiteral("AR.CASE");
             gCaseLabel = QStringLiteral("ai_CUSTNO");
             gScreenRecord = H("C1{AM}Acme");
             gOriginalRecord = H("C1{AM}Old");
             gCaseValue = QStringLiteral("7");
             // The host's answer is the case-logic tag with four empty fields, which the call
             // accepts as success.
             return SendCaseLogic(QStringLiteral("1"));
         },
         "~CASELOGIC~{FS}{FS}{FS}{FS}",
         "{M}CASELOGIC{FS}AR.CUST{FS}1{FS}AR.CASE{FS}ai_CUSTNO{FS}C1{AM}Acme{FS}C1{AM}Old{FS}7{M}{CR}"},
        {"record-level case logic with empty fields",
         [] {
             // Every other case-logic global is empty after ResetGlobals. This row shows that
             // empty fields still keep all seven separators between the word and the closing frame
             // character.
             gCaseLabel = QStringLiteral("AfterRead");
             return SendCaseLogic(QStringLiteral("0"));
         },
         "~CASELOGIC~{FS}{FS}{FS}{FS}", "{M}CASELOGIC{FS}{FS}0{FS}{FS}AfterRead{FS}{FS}{FS}{M}{CR}"},
        {"open all files carries the list with its marks",
         [] { return OpenAllFiles(QStringLiteral("CUSTOMERS"), QStringLiteral("BPAR"), H("TERMS{VM}LISTS")); },
         "OK", "{M}OPENALLFILES{FS}CUSTOMERS{FS}BPAR{FS}TERMS{VM}LISTS{M}{CR}"},
        {"field definitions", [] { return SendFieldDefinitions(H("2{AM}0202060{VM}x")); }, "2{AM}0202060{VM}x",
         "{M}SYBPARM{FS}2{AM}0202060{VM}x{M}{CR}"},
        {"help request", [] { return RequestHelp(QStringLiteral("CUSTNO"), QStringLiteral("AR.CUST")); }, nullptr,
         "{M}READHELP{FS}CUSTNO{FS}AR.CUST{M}{CR}"},
        {"list request", [] { return RequestList(QStringLiteral("TERMS")); }, nullptr, "{M}SYLIST{FS}TERMS{M}{CR}"},
        {"locator request with an empty limiter",
         [] { return RequestLocator(QStringLiteral("CUSTNAME"), QStringLiteral("SMITH"), QString()); }, nullptr,
         "{M}SYLOCATR{FS}CUSTNAME{FS}SMITH{FS}{M}{CR}"},
    };
    for (const LineRow &row : rows) {
        SCOPED_TRACE(row.name);
        // The delimiters and the frame character are set again after ResetGlobals, so each row
        // starts from the same session whatever an earlier row's lambda changed.
        ResetGlobals();
        InitDelimiters();
        gMagic = QString(QChar(127));
        host.sent.clear();
        // Rows without a reply are requests that return as soon as the line is sent. Clearing
        // onLine makes the host silent, so a request that waited anyway would not get an answer.
        if (row.reply)
            answerWith(row.reply);
        else
            host.onLine = nullptr;
        // On failure RequestFailure is streamed, so a failed row shows the reason the request
        // gave.
        EXPECT_TRUE(row.call()) << RequestFailure().toStdString();
        // Exactly one line per request; a second send or a retry would lengthen the list.
        EXPECT_EQ(host.sent, QStringList{H(row.line)});
        // Every row leaves the request state empty, whether it waited for a reply or not.
        EXPECT_EQ(gRequestState, QString());
    }
    // None of the successful rows may show a message box.
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(RequestLines, TheFrameCharacterIsTheSessionsOwn)
{
    // Frame character 30 replaces the fixture's 127. Both the request and the reply are framed
    // with whatever gMagic holds.
    gMagic = QString(QChar(30));
    host.onLine = [this](const QString &) { channel.Receive(QString(QChar(30)) + QStringLiteral("C1") + QChar(30)); };
    EXPECT_TRUE(ReadRecord(QStringLiteral("F"), QStringLiteral("K")));
    // Only the frame character changes; the separators and the CR in the expected line still come
    // from H.
    EXPECT_EQ(host.sent, QStringList{QString(QChar(30)) + QStringLiteral("READ") + H("{FS}F{FS}K") + QChar(30) + H("{CR}")});
    // The text between the two frame characters of the reply becomes the read result.
    EXPECT_EQ(gReadResult, QStringLiteral("C1"));
}

TEST_F(RequestLines, BuildReadRequestReturnsTheMenuLineWithoutSendingIt)
{
    // BuildReadRequest returns a framed line for the menus file with a key and a mode, exactly as
    // it would be sent.
    EXPECT_EQ(BuildReadRequest(QStringLiteral("MENUS"), QStringLiteral("AR.CUST"), QStringLiteral("E")),
              H("{M}READ{FS}MENUS{FS}AR.CUST{FS}E{M}{CR}"));
    // An empty key still keeps both of its separators.
    EXPECT_EQ(BuildReadRequest(QStringLiteral("MENUS"), QString(), QStringLiteral("E")), H("{M}READ{FS}MENUS{FS}{FS}E{M}{CR}"));
    // Building a line sends nothing to the host.
    EXPECT_TRUE(host.sent.isEmpty());
    // A key holding a separator or an attribute mark cannot be framed, so an empty string comes
    // back instead of a line.
    EXPECT_EQ(BuildReadRequest(QStringLiteral("MENUS"), H("A{FS}B"), QStringLiteral("E")), QString());
    EXPECT_EQ(BuildReadRequest(QStringLiteral("MENUS"), H("A{AM}B"), QStringLiteral("E")), QString());
}

TEST_F(RequestLines, MenuOptionRequestSetsRunOptionAndTheReplySendsTheOption)
{
    gMenuOption = QStringLiteral("LIST.CUST");
    // SendMenuOptionRequest takes the option from gMenuOption. It returns while the state is still
    // RunOption, before any answer has arrived.
    ASSERT_TRUE(SendMenuOptionRequest());
    EXPECT_EQ(gRequestState, hoststate::RunOption);
    EXPECT_EQ(host.sent, QStringList{H("{M}READ{FS}MENUS{FS}LIST.CUST{FS}E{M}{CR}")});

    // The error answer saying the option is not a menu is what makes the client send the option on
    // as plain input.
    channel.Receive(H("{M}~ERRORMSG~{FS}LIST.CUST is not a menu{M}"));
    // waitUntil runs until the state has cleared, which is the point at which the answer has been
    // handled.
    ASSERT_TRUE(testsupport::waitUntil([&] { return gRequestState.isEmpty(); }));
    // The option goes out bare with only a CR, without frame characters.
    EXPECT_EQ(host.sent.last(), H("LIST.CUST{CR}"));
}

// ---- what the requesters find when the wait ends ----------------------------------------------

class RequestWaits : public RequestTest
{
};

TEST_F(RequestWaits, ReadTakesTheWholeReplyAsTheRecord)
{
    // The reply holds a field separator, yet the whole text is taken as the record; a read does
    // not split its answer.
    answerWith("Acme{AM}1 Main{VM}Town{FS}still the record");
    // A stale error and failed flag from an earlier read are planted to show that a successful
    // read clears both.
    gReadError = QStringLiteral("old error");
    gReadFailed = true;
    EXPECT_TRUE(ReadRecord(QStringLiteral("CUSTOMERS"), QStringLiteral("C1")));
    EXPECT_EQ(gReadResult, H("Acme{AM}1 Main{VM}Town{FS}still the record"));
    EXPECT_FALSE(gReadFailed);
    EXPECT_EQ(gReadError, QString());
    EXPECT_EQ(gRequestState, QString());
}

TEST_F(RequestWaits, ReadErrorReplyIsAFailedReadWithItsText)
{
    // The ~ERRORMSG~ tag and a separator mark an error answer; the text after the separator
    // becomes gReadError.
    answerWith("~ERRORMSG~{FS}Item C9 not on file");
    // A failed read also empties gReadResult, so an earlier record cannot be mistaken for this
    // read's.
    gReadResult = QStringLiteral("previous record");
    EXPECT_FALSE(ReadRecord(QStringLiteral("CUSTOMERS"), QStringLiteral("C9")));
    EXPECT_TRUE(gReadFailed);
    EXPECT_EQ(gReadError, QStringLiteral("Item C9 not on file"));
    EXPECT_EQ(gReadResult, QString());
    EXPECT_EQ(gRequestState, QString());
    EXPECT_TRUE(ui.boxes.empty()) << "the caller decides what to show for a failed read";
}

TEST_F(RequestWaits, FieldDefinitionsComeBackLikeARead)
{
    // SendFieldDefinitions hands the host's processed definitions back through gReadResult, just
    // as a read does.
    answerWith("2{AM}processed");
    EXPECT_TRUE(SendFieldDefinitions(H("2{AM}raw")));
    EXPECT_EQ(gReadResult, H("2{AM}processed"));
}

// One outcome row. succeeds is the expected return value; box is the one message text expected, or
// nullptr for none.
struct OutcomeRow {
    const char *name;
    std::function<bool()> call;
    const char *reply;
    bool succeeds;
    const char *box; // message the reply path shows, or nullptr
};

TEST_F(RequestWaits, StoreRequestsReportTheHostsAnswer)
{
    // The requests are shared lambdas, so several replies can be tried against the same call.
    const auto write = [] {
        return WriteRecord(QStringLiteral("CUSTOMERS"), QStringLiteral("C1"), QStringLiteral("rec"), QStringLiteral("SYCRLOC"));
    };
    const auto del = [] { return DeleteRecord(QStringLiteral("CUSTOMERS"), QStringLiteral("C1"), QStringLiteral("SYCRLOC")); };
    const auto lock = [] { return LockRecord(QStringLiteral("CUSTOMERS"), QStringLiteral("C1"), QStringLiteral("L")); };
    // The help lambda sets gHelpKey itself because WriteHelpText reads its key from that global.
    const auto help = [] {
        gHelpKey = QStringLiteral("CUSTNO");
        return WriteHelpText(QStringLiteral("text"), 70, gSVM);
    };
    // A plain "OK" is success for every call here. Write and delete have their own error tags, and
    // ~ERRORMSG~ works for all of them. For help, any other plain answer such as "NOKEY" is a
    // failure, shown after a fixed prefix and a newline.
    const OutcomeRow rows[] = {
        {"write OK", write, "OK", true, nullptr},
        {"write error", write, "~WRITERROR~{FS}C1 is locked by another user", false, "C1 is locked by another user"},
        {"write error message", write, "~ERRORMSG~{FS}File CUSTOMERS missing", false, "File CUSTOMERS missing"},
        {"delete OK", del, "OK", true, nullptr},
        {"delete error", del, "~DELETERROR~{FS}C1 not on file", false, "C1 not on file"},
        {"delete error message", del, "~ERRORMSG~{FS}no such file", false, "no such file"},
        {"lock granted", lock, "OK", true, nullptr},
        {"lock refused", lock, "~ERRORMSG~{FS}C1 is locked by session 2", false, "C1 is locked by session 2"},
        {"help stored", help, "OK", true, nullptr},
        {"help not stored", help, "NOKEY", false, "Error updating Help Text \nNOKEY"},
        {"help error message", help, "~ERRORMSG~{FS}no HELP file", false, "no HELP file"},
    };
    for (const OutcomeRow &row : rows) {
        SCOPED_TRACE(row.name);
        // Boxes are cleared for each row, since a failed row leaves its message behind.
        ui.boxes.clear();
        answerWith(row.reply);
        EXPECT_EQ(row.call(), row.succeeds);
        EXPECT_EQ(gRequestState, QString());
        EXPECT_EQ(ui.boxTexts(), row.box ? QStringList{QString::fromLatin1(row.box)} : QStringList());
        // RequestFailure holds text exactly when the request failed, so its emptiness must match
        // the expected result.
        EXPECT_EQ(RequestFailure().isEmpty(), row.succeeds);
    }
}

TEST_F(RequestWaits, OpenAllFilesReportsTheFileThatDoesNotExist)
{
    // A stale open error is planted to show that a successful open clears it.
    gOpenError = QStringLiteral("stale");
    answerWith("OK");
    EXPECT_TRUE(OpenAllFiles(QStringLiteral("CUSTOMERS"), QStringLiteral("BPAR"), QString()));
    EXPECT_FALSE(gOpenFailed);
    EXPECT_EQ(gOpenError, QString());

    // The open-specific tag and the general error tag both give the same failed state and the text
    // after the separator.
    for (const char *reply : {"~OPENERROR~{FS}File TERMS does not exist", "~ERRORMSG~{FS}File TERMS does not exist"}) {
        SCOPED_TRACE(reply);
        answerWith(reply);
        EXPECT_FALSE(OpenAllFiles(QStringLiteral("CUSTOMERS"), QStringLiteral("BPAR"), QStringLiteral("TERMS")));
        EXPECT_TRUE(gOpenFailed);
        EXPECT_EQ(gOpenError, QStringLiteral("File TERMS does not exist"));
        EXPECT_EQ(gRequestState, QString());
    }
}

TEST_F(RequestWaits, CaseLogicTakesTheHostsFourFieldsAndClearsTheState)
{
    // The four fields after the tag overwrite, in order, the label, the screen record, the
    // original record and the case value. Here the label becomes CHGKEY and the value C7.
    answerWith("~CASELOGIC~{FS}CHGKEY{FS}C7{AM}Acme{FS}C1{AM}Old{FS}C7");
    gCaseLabel = QStringLiteral("ai_CUSTNO");
    gCaseValue = QStringLiteral("7");
    EXPECT_TRUE(SendCaseLogic(QStringLiteral("1")));
    EXPECT_EQ(gCaseLabel, QStringLiteral("CHGKEY"));
    EXPECT_EQ(gScreenRecord, H("C7{AM}Acme"));
    EXPECT_EQ(gOriginalRecord, H("C1{AM}Old"));
    EXPECT_EQ(gCaseValue, QStringLiteral("C7"));
    EXPECT_EQ(gRequestState, QString());
}

TEST_F(RequestWaits, CaseLogicErrorReplyEndsTheWaitAndKeepsTheCallersValues)
{
    // An error answer is shown in one box and leaves every case-logic global as the caller set it.
    answerWith("~ERRORMSG~{FS}Program AR.CASE not found");
    gCaseLabel = QStringLiteral("ai_CUSTNO");
    gCaseValue = QStringLiteral("7");
    gScreenRecord = QStringLiteral("screen");
    EXPECT_FALSE(SendCaseLogic(QStringLiteral("1")));
    EXPECT_EQ(gCaseLabel, QStringLiteral("ai_CUSTNO"));
    EXPECT_EQ(gCaseValue, QStringLiteral("7"));
    EXPECT_EQ(gScreenRecord, QStringLiteral("screen"));
    EXPECT_EQ(gRequestState, QString());
    EXPECT_EQ(ui.boxTexts(), QStringList{QStringLiteral("Program AR.CASE not found")});
}

TEST_F(RequestWaits, ALeftoverCaseAnswerDoesNotEndTheNextExchange)
{
    // A ReturnCase state left over from an earlier answer does not count as a request in flight.
    // The new call is sent, and its own answer is the one taken.
    gRequestState = hoststate::ReturnCase;
    gCaseLabel = QStringLiteral("bi_NOTE");
    answerWith("~CASELOGIC~{FS}RETURN{FS}{FS}{FS}fresh");
    EXPECT_TRUE(SendCaseLogic(QStringLiteral("4")));
    EXPECT_EQ(gCaseLabel, QStringLiteral("RETURN"));
    EXPECT_EQ(gCaseValue, QStringLiteral("fresh"));
}

TEST_F(RequestWaits, ReplySplitAcrossChunksAndTerminalTextBeforeIt)
{
    // The host answers in two chunks, with terminal text ahead of the first frame character. The
    // channel joins the chunks into one reply and passes the text before it to Display.
    host.onLine = [this](const QString &) {
        channel.Receive(H("screen text{M}Acme{AM}1 Ma"));
        channel.Receive(H("in{M}"));
    };
    EXPECT_TRUE(ReadRecord(QStringLiteral("CUSTOMERS"), QStringLiteral("C1")));
    EXPECT_EQ(gReadResult, H("Acme{AM}1 Main"));
    EXPECT_EQ(host.displayed, QStringList{QStringLiteral("screen text")});
}

// ---- a closed connection ------------------------------------------------------------------------

struct LostRow {
    // A row for the closed-connection cases: only a name and the call, since every one of them
    // must fail the same way.
    const char *name;
    std::function<bool()> call;
};

TEST_F(RequestWaits, AClosedConnectionEndsEveryWaitAsAFailure)
{
    // Each request that waits for an answer, tried against a host that drops the connection
    // instead of answering.
    const LostRow rows[] = {
        {"read", [] { return ReadRecord(QStringLiteral("F"), QStringLiteral("K")); }},
        {"write", [] { return WriteRecord(QStringLiteral("F"), QStringLiteral("K"), QStringLiteral("r"), QStringLiteral("L")); }},
        {"delete", [] { return DeleteRecord(QStringLiteral("F"), QStringLiteral("K"), QStringLiteral("L")); }},
        {"lock", [] { return LockRecord(QStringLiteral("F"), QStringLiteral("K"), QStringLiteral("L")); }},
        {"help", [] { return WriteHelpText(QStringLiteral("t"), 70, gSVM); }},
        {"case logic", [] { return SendCaseLogic(QStringLiteral("1")); }},
        {"open", [] { return OpenAllFiles(QStringLiteral("F"), QStringLiteral("BPAR"), QString()); }},
        {"field definitions", [] { return SendFieldDefinitions(QStringLiteral("defs")); }},
    };
    for (const LostRow &row : rows) {
        SCOPED_TRACE(row.name);
        // Connected is called for each row because the previous row ended with a lost connection.
        // Without it the call would fail before sending, and the sent count would be zero.
        channel.Connected();
        // A stale record and a case hook are planted to see what a lost connection leaves behind.
        gReadResult = QStringLiteral("record of an earlier read");
        gCaseLabel = QStringLiteral("ai_X");
        host.sent.clear();
        dropOnRequest();
        EXPECT_FALSE(row.call());
        // Exactly one line went out, so the failure comes from the wait ending, not from a refusal
        // before sending.
        EXPECT_EQ(host.sent.size(), 1);
        EXPECT_EQ(gRequestState, QString());
        EXPECT_FALSE(RequestFailure().isEmpty());
        // No request is left pending, so the next request is not blocked by this one.
        EXPECT_FALSE(RequestPending());
    }
    // A lost connection shows no box from the request itself; the caller sees only the false
    // return and RequestFailure.
    EXPECT_TRUE(ui.boxes.empty());
    // Case logic that ends without an answer leaves the caller's label as it was.
    EXPECT_EQ(gCaseLabel, QStringLiteral("ai_X"));
}

TEST_F(RequestWaits, AReadThatEndsWithoutItsReplyLeavesNoEarlierRecord)
{
    gReadResult = QStringLiteral("record of an earlier read");
    dropOnRequest();
    EXPECT_FALSE(ReadRecord(QStringLiteral("F"), QStringLiteral("K")));
    EXPECT_TRUE(gReadFailed);
    EXPECT_FALSE(gReadError.isEmpty());
    // The read is marked failed with a non-empty error and no result, even though no error answer
    // arrived.
    EXPECT_EQ(gReadResult, QString());
}

TEST_F(RequestWaits, NoChannelOrNoConnectionFailsAtOnceWithoutSending)
{
    // After ConnectionLost the channel is still active but disconnected. Both requests fail
    // without sending anything, and the read still marks itself failed.
    channel.ConnectionLost();
    EXPECT_FALSE(WriteRecord(QStringLiteral("F"), QStringLiteral("K"), QStringLiteral("r"), QStringLiteral("L")));
    EXPECT_FALSE(ReadRecord(QStringLiteral("F"), QStringLiteral("K")));
    EXPECT_TRUE(gReadFailed);
    channel.Connected();
    // With no active channel at all, requests also fail at once. This includes RequestList, which
    // has no reply to wait for.
    HostChannel::SetActive(nullptr);
    EXPECT_FALSE(LockRecord(QStringLiteral("F"), QStringLiteral("K"), QStringLiteral("L")));
    EXPECT_FALSE(RequestList(QStringLiteral("TERMS")));
    EXPECT_TRUE(host.sent.isEmpty());
    EXPECT_EQ(gRequestState, QString());
}

TEST_F(RequestWaits, ADestroyedChannelUnsetsItselfAndEndsTheWait)
{
    // A second channel on the same scripted host, made with new so the zero-delay timer can delete
    // it in the middle of the wait.
    auto *own = new HostChannel(host, [](const QString &s) { return s; });
    HostChannel::SetActive(own);
    // The terminal window closes while the read waits.
    host.onLine = [own](const QString &) { QTimer::singleShot(0, [own] { delete own; }); };
    // Deleting the channel while the read waits ends the wait as a failure, and its destruction
    // clears the active-channel pointer.
    EXPECT_FALSE(ReadRecord(QStringLiteral("F"), QStringLiteral("K")));
    EXPECT_EQ(HostChannel::Active(), nullptr);
    EXPECT_EQ(gRequestState, QString());
}

// ---- refusals -----------------------------------------------------------------------------------

class RequestRefusals : public RequestTest
{
};

TEST_F(RequestRefusals, NothingIsSentWhileTheStateBelongsToSomethingElse)
{
    // The six requests, each tried under every state that belongs to another exchange.
    const std::function<bool()> calls[] = {
        [] { return ReadRecord(QStringLiteral("F"), QStringLiteral("K")); },
        [] { return WriteRecord(QStringLiteral("F"), QStringLiteral("K"), QStringLiteral("r"), QStringLiteral("L")); },
        [] { return LockRecord(QStringLiteral("F"), QStringLiteral("K"), QStringLiteral("U")); },
        [] { return SendCaseLogic(QStringLiteral("1")); },
        [] { return RequestHelp(QStringLiteral("K"), QStringLiteral("P")); },
        [] { return SendMenuOptionRequest(); },
    };
    // These states are set by other exchanges. Each one must refuse every call above, leave the
    // state as it was, and show exactly one box.
    const QString states[] = {hoststate::ReadRecord, hoststate::WriteRecord, hoststate::OpenAllFiles,
                              hoststate::Login,      hoststate::Password,    hoststate::SendKeys,
                              hoststate::Capture};
    // The host would answer OK, so any request that slipped through would appear in host.sent.
    answerWith("OK");
    for (const QString &state : states) {
        for (size_t i = 0; i < std::size(calls); ++i) {
            SCOPED_TRACE(state.toStdString() + " call " + std::to_string(i));
            gRequestState = state;
            ui.boxes.clear();
            EXPECT_FALSE(calls[i]());
            EXPECT_EQ(gRequestState, state);
            EXPECT_EQ(ui.boxes.size(), 1u);
        }
    }
    EXPECT_TRUE(host.sent.isEmpty());
}

TEST_F(RequestRefusals, RunOptionHoldsRequestsBackOnlyUntilTheMenuOptionRequestIsAnswered)
{
    // Left behind by a bookmark typed into the terminal, "RunOption" is no request in flight.
    answerWith("OK");
    // RunOption on its own, with no menu-option request sent, is not pending, so the lock goes
    // through without a box.
    gRequestState = hoststate::RunOption;
    EXPECT_FALSE(RequestPending());
    EXPECT_TRUE(LockRecord(QStringLiteral("F"), QStringLiteral("K"), QStringLiteral("U")));
    EXPECT_TRUE(ui.boxes.empty());

    // The menu-option request itself is, until the host has answered it: its answer must not be
    // taken for another request's.
    host.onLine = nullptr;
    // The host stays silent, so the menu-option request below remains unanswered.
    host.sent.clear();
    gMenuOption = QStringLiteral("LIST.CUST");
    ASSERT_TRUE(SendMenuOptionRequest());
    // After SendMenuOptionRequest the same RunOption state counts as pending. The read is refused
    // with a box, and nothing beyond the first line is sent.
    EXPECT_TRUE(RequestPending());
    EXPECT_FALSE(ReadRecord(QStringLiteral("F"), QStringLiteral("K")));
    EXPECT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(host.sent.size(), 1);
    // The error answer ends that wait; once the state clears, nothing is pending any more.
    channel.Receive(H("{M}~ERRORMSG~{FS}LIST.CUST is not a menu{M}"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return gRequestState.isEmpty(); }));
    EXPECT_FALSE(RequestPending());
}

// A help request is answered by the host's help text (or its error message); a second one sent
// before then would have the host wait on a window the client never shows. It is refused, with a
// word, until the first is answered or the connection that carried it is gone.
TEST_F(RequestRefusals, ASecondHelpRequestWaitsUntilTheFirstIsAnswered)
{
    // The line expected every time a help request actually goes out.
    const QString request = H("{M}READHELP{FS}CUSTNO{FS}AR.CUST{M}{CR}");
    const auto help = [] { return RequestHelp(QStringLiteral("CUSTNO"), QStringLiteral("AR.CUST")); };
    // The two answers that can end a help request; end feeds one of them to the channel.
    struct Row
    {
        const char *name;
        std::function<void()> end;
    };
    const Row rows[] = {
        {"the help text",
         [&] { channel.Receive(H("{M}~FIELDHELP~{FS}CUSTNO{FS}AR.CUST{FS}Customer number{M}")); }},
        {"the host's error message", [&] { channel.Receive(H("{M}~ERRORMSG~{FS}No help here{M}")); }},
    };
    // The host never answers by itself; the rows supply the answers.
    host.onLine = nullptr;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        host.sent.clear();
        // help() is retried inside waitUntil until it is accepted, which lets any earlier answer
        // finish being handled first.
        ASSERT_TRUE(testsupport::waitUntil([&] { return help(); })) << RequestFailure().toStdString();
        ui.boxes.clear();
        // A second help request while the first is unanswered is refused with a box saying the
        // first is on its way, and nothing more is sent.
        EXPECT_FALSE(help());
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_TRUE(ui.boxes.front().text.contains(QLatin1String("on its way")))
            << ui.boxes.front().text.toStdString();
        EXPECT_EQ(host.sent, QStringList{request});
        row.end();
        // Once the answer has arrived, the next help request is accepted and an identical second
        // line goes out.
        ASSERT_TRUE(testsupport::waitUntil([&] { return help(); }));
        EXPECT_EQ(host.sent, (QStringList{request, request}));
        // That second request is answered too, so the next row starts with no help request
        // outstanding.
        row.end();
    }

    // The connection closed before the answer: a new one carries a new help request.
    host.sent.clear();
    ASSERT_TRUE(testsupport::waitUntil([&] { return help(); }));
    EXPECT_FALSE(help());
    // Losing the connection forgets the outstanding help request, so after reconnecting a new one
    // is sent at once.
    channel.ConnectionLost();
    channel.Connected();
    EXPECT_TRUE(help()) << RequestFailure().toStdString();
    EXPECT_EQ(host.sent, (QStringList{request, request}));
}

TEST_F(RequestRefusals, LeftoverAnswerStatesDoNotBlock)
{
    answerWith("OK");
    // ReturnCase and ReturnAns are left behind by answers already taken, and a request made under
    // either is still sent.
    for (const QString &state : {hoststate::ReturnCase, hoststate::ReturnAns}) {
        gRequestState = state;
        EXPECT_TRUE(LockRecord(QStringLiteral("F"), QStringLiteral("K"), QStringLiteral("U")));
    }
}

TEST_F(RequestRefusals, ASecondRequestDuringAWaitIsRefusedAndTheFirstGetsItsReply)
{
    // Run once with a read and once with case logic as the request that waits.
    for (const bool caseLogic : {false, true}) {
        SCOPED_TRACE(caseLogic ? "during case logic" : "during a read");
        host.sent.clear();
        ui.boxes.clear();
        // Starts as true so that a refusal shows up as false.
        bool secondResult = true;
        // The second request is made from a zero-delay timer, so it runs inside the first
        // request's wait; only after it does the host answer the first.
        host.onLine = [&](const QString &) {
            // The user clicks Save while the first request waits; the host answers afterwards.
            QTimer::singleShot(0, [&] {
                secondResult = WriteRecord(QStringLiteral("F"), QStringLiteral("K2"), QStringLiteral("r"), QStringLiteral("L"));
                channel.Receive(caseLogic ? H("{M}~CASELOGIC~{FS}{FS}{FS}{FS}first{M}") : H("{M}first{M}"));
            });
        };
        const bool first = caseLogic ? SendCaseLogic(QStringLiteral("1")) : ReadRecord(QStringLiteral("F"), QStringLiteral("K1"));
        EXPECT_TRUE(first);
        // The first request still gets the answer that was meant for it.
        EXPECT_EQ(caseLogic ? gCaseValue : gReadResult, QStringLiteral("first"));
        EXPECT_FALSE(secondResult);
        EXPECT_EQ(host.sent.size(), 1);
        // The exact refusal text the second caller sees.
        EXPECT_EQ(ui.boxTexts(), QStringList{QStringLiteral(
                               "Another request to the host is still waiting for its answer. The request was not sent.")});
        EXPECT_EQ(gRequestState, QString());
    }
}

// A request refused after the first one's answer has arrived, but before its wait has returned,
// must not take that answer away from it.
TEST_F(RequestRefusals, ARefusalAfterTheAnswerLeavesTheFirstRequestsResults)
{
    // One row: first is the request that waits, second is started after its answer is handled, and
    // check confirms that the first request's results survive.
    struct Row {
        const char *name;
        const char *reply;
        std::function<bool()> first;
        std::function<bool()> second;
        std::function<void()> check;
    };
    const Row rows[] = {
        {"read", "{M}first record{M}", [] { return ReadRecord(QStringLiteral("F"), QStringLiteral("K1")); },
         [] { return ReadRecord(QStringLiteral("F"), QStringLiteral("K2")); },
         [] {
             EXPECT_EQ(gReadResult, QStringLiteral("first record"));
             EXPECT_FALSE(gReadFailed);
             EXPECT_EQ(gReadError, QString());
         }},
        {"open", "{M}~OPENERROR~{FS}File TERMS does not exist{M}",
         [] { return !OpenAllFiles(QStringLiteral("F"), QStringLiteral("BPAR"), QStringLiteral("TERMS")); },
         [] { return OpenAllFiles(QStringLiteral("G"), QStringLiteral("BPAR"), QString()); },
         [] {
             // The open row's first call fails on the OPENERROR answer and is negated so the row
             // expects true. Its failed flag and text must survive the second open.
             EXPECT_TRUE(gOpenFailed);
             EXPECT_EQ(gOpenError, QStringLiteral("File TERMS does not exist"));
         }},
        {"case logic", "{M}~CASELOGIC~{FS}RETURN{FS}screen{FS}original{FS}answer{M}",
         [] { return SendCaseLogic(QStringLiteral("1")); },
         [] {
             // The second caller puts its own hook in first, as every caller does.
             gCaseLabel = QStringLiteral("bi_OTHER");
             // The second caller's case globals are overwritten-proof evidence: check expects the
             // first answer's values, not these.
             gCaseValue = QStringLiteral("other");
             return SendCaseLogic(QStringLiteral("2"));
         },
         [] {
             EXPECT_EQ(gCaseLabel, QStringLiteral("RETURN"));
             EXPECT_EQ(gScreenRecord, QStringLiteral("screen"));
             EXPECT_EQ(gOriginalRecord, QStringLiteral("original"));
             EXPECT_EQ(gCaseValue, QStringLiteral("answer"));
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        host.sent.clear();
        bool secondResult = true;
        const QString reply = H(row.reply);
        // The row's second call is copied so the timer lambda can hold its own copy, together with
        // the reply.
        const std::function<bool()> second = row.second;
        host.onLine = [&, reply, second](const QString &) {
            // The answer is handled, and in the same turn of the event loop, before the wait has
            // returned, the user starts another request.
            QTimer::singleShot(0, [&, reply, second] {
                channel.Receive(reply);
                // ProcessPending makes the channel handle the answer now, before the first
                // request's wait has returned, so the second request runs in exactly that gap.
                channel.ProcessPending();
                secondResult = second();
            });
        };
        EXPECT_TRUE(row.first()) << RequestFailure().toStdString();
        EXPECT_FALSE(secondResult);
        // Only the first request's line went out; the refused one sent nothing.
        EXPECT_EQ(host.sent.size(), 1);
        row.check();
        EXPECT_EQ(gRequestState, QString());
    }
}

struct FieldRow {
    const char *name;
    std::function<bool()> call;
};

TEST_F(RequestRefusals, FieldsThatCannotBeFramedAreRefusedBeforeSending)
{
    // Characters a request line cannot carry: the frame character, a field separator, an attribute
    // mark, and a character above U+00FF.
    const QString magic(QChar(127)), fs(QChar(250)), am(QChar(254)), wide(QChar(0x20AC));
    const FieldRow rows[] = {
        {"frame character in a record",
         [&] { return WriteRecord(QStringLiteral("F"), QStringLiteral("K"), QStringLiteral("a") + magic, QStringLiteral("L")); }},
        {"separator in a record",
         [&] { return WriteRecord(QStringLiteral("F"), QStringLiteral("K"), QStringLiteral("a") + fs + QStringLiteral("b"), QStringLiteral("L")); }},
        {"separator in a case value",
         [&] {
             gCaseValue = fs;
             return SendCaseLogic(QStringLiteral("1"));
         }},
        {"character above U+00FF in help text", [&] { return WriteHelpText(wide, 70, gSVM); }},
        {"character above U+00FF in a key", [&] { return ReadRecord(QStringLiteral("F"), wide); }},
        {"mark in a key", [&] { return ReadRecord(QStringLiteral("F"), QStringLiteral("K") + am); }},
        {"carriage return in a file name", [&] { return DeleteRecord(QStringLiteral("F\r"), QStringLiteral("K"), QStringLiteral("L")); }},
        {"line feed in a lock mode", [&] { return LockRecord(QStringLiteral("F"), QStringLiteral("K"), QStringLiteral("L\n")); }},
        {"value mark in the screen id",
         [&] {
             gScreenId = QStringLiteral("AR") + QChar(253);
             return LockRecord(QStringLiteral("F"), QStringLiteral("K"), QStringLiteral("L"));
         }},
        {"frame character in a locator word",
         [&] { return RequestLocator(QStringLiteral("CUSTNAME"), magic, QString()); }},
        {"mark in a menu option",
         [&] {
             gMenuOption = QStringLiteral("A") + am;
             return SendMenuOptionRequest();
         }},
    };
    // The host would answer OK, so any row that was not refused would show up in host.sent.
    answerWith("OK");
    for (const FieldRow &row : rows) {
        SCOPED_TRACE(row.name);
        ui.boxes.clear();
        // gScreenId and gCaseValue are cleared for each row, because two rows set them to text
        // that cannot be framed, which would make later rows fail for the wrong reason.
        gScreenId.clear();
        gCaseValue.clear();
        EXPECT_FALSE(row.call());
        // Each refusal shows exactly one box and leaves the state empty.
        EXPECT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(gRequestState, QString());
    }
    EXPECT_TRUE(host.sent.isEmpty());
}

TEST_F(RequestRefusals, WriteRecordSendsFourThousandCharactersButNotOneMore)
{
    answerWith("OK");
    // A 4000-character record is accepted and sent without a box.
    EXPECT_TRUE(WriteRecord(QStringLiteral("F"), QStringLiteral("K"), QString(4000, QLatin1Char('x')), QStringLiteral("L")));
    EXPECT_EQ(host.sent.size(), 1);
    EXPECT_TRUE(ui.boxes.empty());

    // At 4001 characters the write is refused before sending; its box uses the program title and
    // no icon.
    EXPECT_FALSE(WriteRecord(QStringLiteral("F"), QStringLiteral("K"), QString(4001, QLatin1Char('x')), QStringLiteral("L")));
    EXPECT_EQ(host.sent.size(), 1);
    EXPECT_EQ(ui.boxTexts(), QStringList{QStringLiteral("need to handle input > 4096")});
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].title, services::programTitle());
    EXPECT_EQ(ui.boxes[0].icon, services::MsgIcon::None);
    EXPECT_EQ(gRequestState, QString());
}

TEST_F(RequestRefusals, CaseLogicLineLimitCountsTheFrameCharacters)
{
    // Word and separators take "CASELOGIC" (9) + 7; the value fills the rest.
    const auto lineWithValue = [](qsizetype valueLength) {
        // The label is always "L", so the fixed part of the line keeps the length counted below.
        gCaseLabel = QStringLiteral("L");
        gCaseValue = QString(valueLength, QLatin1Char('v'));
        return SendCaseLogic(QStringLiteral("1"));
    };
    answerWith("~CASELOGIC~{FS}{FS}{FS}{FS}");
    const qsizetype fixed = 9 + 7 + 1 + 1; // word, separators, field number "1", label "L"
    // A value of 4000 - 2 - 18 = 3980 characters makes the framed line exactly 4000 characters,
    // frame characters included.
    EXPECT_TRUE(lineWithValue(4000 - 2 - fixed)) << "a line of 4000 with its frame characters";
    ASSERT_EQ(host.sent.size(), 1);
    EXPECT_EQ(host.sent[0].size(), 4001); // and its CR

    // At 3981 the line is 4001 characters, but only once the two frame characters are counted, and
    // it is refused.
    EXPECT_FALSE(lineWithValue(4001 - 2 - fixed)) << "4001 only through the frame characters";
    EXPECT_EQ(host.sent.size(), 1);
    EXPECT_EQ(ui.boxTexts(), QStringList{QStringLiteral("need to handle input > 4096")});
    // The refused call leaves gCaseValue exactly as the caller set it.
    EXPECT_EQ(gCaseValue.size(), 4001 - 2 - fixed);
}

} // namespace

// The splitter alone: chunks in, the sink's calls out, against a recording sink.

#include "ChannelFakes.h"
#include "HostStream.h"

using namespace channeltest;

namespace {

// Each sink call becomes one "kind:text" entry in call order, so a single Journal comparison
// checks both which calls were made and their sequence; FocusTerminal carries no text, so its
// entry is the bare word.
class RecordingSink : public HostStreamSink
{
public:
    // Filled only by the overrides below; the parameterized test compares it whole against the
    // row's expected events, so any extra, missing or reordered call fails.
    Journal events;
    void Display(const QString &t) override { events << QStringLiteral("display:") + t; }
    void Send(const QString &t) override { events << QStringLiteral("send:") + t; }
    void FocusTerminal() override { events << QStringLiteral("focusTerminal"); }
    void Capture(const QString &t) override { events << QStringLiteral("capture:") + t; }
    void Print(const QString &t) override { events << QStringLiteral("print:") + t; }
    void MessageComplete(const QString &m) override { events << QStringLiteral("message:") + m; }
};

// Enough of the caret notation for the log-on keys here: ^[13] is a carriage return, and
// "<nothing>" stands for keys that expand to nothing.
QString translateKeys(const QString &s)
{
    // Removing "<nothing>" before replacing leaves no marker behind, so "<nothing>" translates to
    // an empty string, which the row KeysTranslatingToNothingDropTheChunk expects to produce no
    // sink calls at all.
    QString r = s;
    r.remove(QLatin1String("<nothing>"));
    // For example "MENU^[13]" becomes "MENU" followed by a carriage return, which the log-on rows
    // expect as send:M, send:E, send:N, send:U, send:{CR}.
    return r.replace(QLatin1String("^[13]"), QString(QChar(13)));
}

// One table row: its name becomes the test name, setup runs after the default user and password
// are set, chunks are fed in order, and events and stateAfter are the expected sink journal and
// final gRequestState.
struct SplitRow {
    const char *name;
    // Empty for rows that need no changes to shared state; the test checks it before calling.
    std::function<void()> setup;
    std::vector<const char *> chunks;
    std::vector<const char *> events;
    // An empty string here means gRequestState must end up empty.
    const char *stateAfter;
};

// The same fixture serves both the table below and the two TEST_F cases at the end, so all share
// the recording sink and the stream built on it.
class HostStreamTest : public ChannelTest, public ::testing::WithParamInterface<SplitRow>
{
protected:
    // As the channel does: the text behind a message is fed after it.
    void feed(const QString &chunk)
    {
        // Feed hands back the text that follows a completed message; feeding each remainder again
        // until it comes back empty lets one chunk holding several messages, like
        // "a{M}one{M}{CR}{LF}{M}two{M}...", yield every message and display in turn.
        for (QString rest = stream.Feed(chunk); !rest.isEmpty();)
            rest = stream.Feed(rest);
    }

    // Declared before stream, so it is constructed first and exists when stream is built from it.
    RecordingSink sink;
    // translateKeys is the key translation the stream applies to the keys it sends during log-on.
    HostStream stream{sink, translateKeys};
};

TEST_P(HostStreamTest, SplitsChunksAsTheRulesSay)
{
    // GetParam returns the row for this instantiation; rows are listed under
    // INSTANTIATE_TEST_SUITE_P below.
    const SplitRow &row = GetParam();
    // Set before row.setup so a row may still override them; the expected "send:USER1{CR}" and
    // "send:secret{CR}" entries depend on these two values.
    gSessionUser = QStringLiteral("USER1");
    gSessionPassword = QStringLiteral("secret");
    if (row.setup)
        row.setup();
    // The chunks pass through H and so do the expected events, so both sides of the comparison use
    // the same brace notation for marks and line ends.
    for (const char *c : row.chunks)
        feed(H(c));
    Journal expected;
    for (const char *e : row.events)
        expected << H(e);
    // Compares the whole journal at once, so order matters: "display:abc" before "message:..." is
    // part of the rule being checked.
    EXPECT_EQ(sink.events, expected);
    // Checks where the log-on or request state ended, for instance "Password" after
    // LoginPromptSendsUser sent the user name.
    EXPECT_EQ(gRequestState, QString::fromLatin1(row.stateAfter));
}

// Builds a setup that only sets gRequestState; it captures the pointer, which is sound here
// because every argument is a string literal living for the whole program.
const auto state = [](const char *s) { return [s] { gRequestState = QString::fromLatin1(s); }; };

// The name generator below uses each row's name as the test name, so names must be unique and made
// of letters, digits and underscores as googletest requires.
INSTANTIATE_TEST_SUITE_P(
    Rows, HostStreamTest,
    ::testing::Values(
        // framing
        SplitRow{"MessageBetweenText", {}, {"abc{M}~MSGBOX~{FS}Title{FS}Text{M}xyz"},
                 {"display:abc", "message:~MSGBOX~{FS}Title{FS}Text", "display:xyz"}, ""},
        SplitRow{"FrameFirstDisplaysEmptyText", {}, {"{M}OK{M}"}, {"display:", "message:OK"}, ""},
        SplitRow{"FrameOverThreeChunks", {}, {"pre{M}one", "two", "three{M}post"},
                 {"display:pre", "message:onetwothree", "display:post"}, ""},
        SplitRow{"OpenFrameAtChunkEnd", {}, {"abc{M}", "{M}rest", "next"},
                 {"display:abc", "message:", "display:rest", "display:next"}, ""},
        SplitRow{"SeveralMessagesInOneChunk", {}, {"a{M}one{M}{CR}{LF}{M}two{M}{M}three{M}tail"},
                 {"display:a", "message:one", "display:", "message:two", "display:", "message:three",
                  "display:tail"},
                 ""},
        SplitRow{"SecondMessageOpensInSameChunkClosesInNext", {}, {"{M}one{M}x{M}tw", "o{M}after", "plain"},
                 {"display:", "message:one", "display:x", "message:two", "display:after", "display:plain"}, ""},
        // the host's line end after its message, however the stream is cut
        SplitRow{"LineEndAfterMessageDropped", {}, {"{M}X{M}{CR}{LF}prompt"},
                 {"display:", "message:X", "display:prompt"}, ""},
        SplitRow{"BareCRAfterMessageDropped", {}, {"{M}X{M}{CR}a"}, {"display:", "message:X", "display:a"}, ""},
        SplitRow{"BareLFAfterMessageDropped", {}, {"{M}X{M}{LF}a"}, {"display:", "message:X", "display:a"}, ""},
        SplitRow{"LineEndCutFromMessage", {}, {"{M}X{M}", "{CR}", "{LF}more"},
                 {"display:", "message:X", "display:more"}, ""},
        SplitRow{"OnlyOneLineEndDropped", {}, {"{M}X{M}{CR}{LF}{CR}{LF}a"},
                 {"display:", "message:X", "display:{CR}{LF}a"}, ""},
        SplitRow{"LineEndLaterIsText", {}, {"{M}X{M}", "a{CR}{LF}"}, {"display:", "message:X", "display:a{CR}{LF}"},
                 ""},
        SplitRow{"MarksAndLineEndsTravelInsideFields", {},
                 {"{M}REC{AM}a{VM}b{SVM}c{CR}{LF}{FS}{FS}x{M}"},
                 {"display:", "message:REC{AM}a{VM}b{SVM}c{CR}{LF}{FS}{FS}x"}, ""},
        SplitRow{"NoFrameCharacterWithoutASession", [] { gMagic.clear(); }, {"a{M}b"}, {"display:a{M}b"}, ""},
        // log-on automation
        SplitRow{"LoginPromptSendsUser", state("Login"), {"{CR}{LF}login: "}, {"send:USER1{CR}"}, "Password"},
        SplitRow{"LoginWithoutPromptIsDisplayed", state("Login"), {"Welcome"}, {"display:Welcome"}, "Login"},
        SplitRow{"LoginPromptSplitOverChunksIsMissed", state("Login"), {"lo", "gin:"},
                 {"display:lo", "display:gin:"}, "Login"},
        SplitRow{"EmptyLoginStringAlwaysMatches", [] { gRequestState = "Login"; gLoginString.clear(); },
                 {"anything"}, {"send:USER1{CR}"}, "Password"},
        SplitRow{"NoPasswordPromptNoKeysEndsAutomation",
                 [] { gRequestState = "Login"; gPwdString = "NONE"; }, {"login:"}, {"send:USER1{CR}"}, ""},
        SplitRow{"NoPasswordPromptGoesToKeys",
                 [] { gRequestState = "Login"; gPwdString = "NONE"; gSendKeys = "X"; }, {"login:"},
                 {"send:USER1{CR}"}, "SendKeys"},
        SplitRow{"PasswordPromptSendsPassword", state("Password"), {"Password:"}, {"send:secret{CR}"}, ""},
        SplitRow{"PasswordThenKeys", [] { gRequestState = "Password"; gSendKeys = "M"; }, {"Password:"},
                 {"send:secret{CR}"}, "SendKeys"},
        SplitRow{"PasswordPromptMissing", state("Password"), {"Last login"}, {"display:Last login"}, "Password"},
        SplitRow{"FullLogonInSeparateChunks",
                 [] { gRequestState = "Login"; gSendKeys = "MENU^[13]"; },
                 {"login:", "Password:", "TCL>"},
                 {"send:USER1{CR}", "send:secret{CR}", "send:M", "send:E", "send:N", "send:U", "send:{CR}",
                  "focusTerminal"},
                 ""},
        // A host that refuses the log-on asks again: that is shown, and the keys are not typed as
        // the next user name.
        SplitRow{"RefusedLogonShownAndNoKeysSent",
                 [] { gRequestState = "Login"; gSendKeys = "MENU^[13]"; },
                 {"login:", "Password:", "{CR}{LF}Login incorrect{CR}{LF}login: ", "x"},
                 {"send:USER1{CR}", "send:secret{CR}", "display:{CR}{LF}Login incorrect{CR}{LF}login: ",
                  "display:x"},
                 ""},
        // A Unix login ends the password's line at once, then decides: the keys wait for its
        // answer, which may name the prompt in passing. A refusal comes seconds later, and the
        // next prompt in a write of its own.
        SplitRow{"KeysWaitPastThePasswordsLineEnd",
                 [] { gRequestState = "Password"; gLoginString = "login:"; gSendKeys = "MENU^[13]"; },
                 {"Password:", "{CR}{LF}", "Last login: today{CR}{LF}$ "},
                 {"send:secret{CR}", "display:{CR}{LF}", "send:M", "send:E", "send:N", "send:U", "send:{CR}",
                  "focusTerminal"},
                 ""},
        SplitRow{"RefusalApartFromTheNextPromptShownAndNoKeysSent",
                 [] { gRequestState = "Password"; gLoginString = "login:"; gSendKeys = "MENU^[13]"; },
                 {"Password:", "{CR}{LF}", "{CR}{LF}Login incorrect{CR}{LF}", "vm login: "},
                 {"send:secret{CR}", "display:{CR}{LF}", "display:{CR}{LF}Login incorrect{CR}{LF}",
                  "display:vm login: "},
                 ""},
        SplitRow{"FocusMarkerKeepsFocus", [] { gRequestState = "SendKeys"; gSendKeys = "SY.DOS"; }, {"x"},
                 {"send:S", "send:Y", "send:.", "send:D", "send:O", "send:S"}, ""},
        SplitRow{"KeysTranslatingToNothingDropTheChunk",
                 [] { gRequestState = "SendKeys"; gSendKeys = "<nothing>"; }, {"x"}, {}, ""},
        SplitRow{"NoKeysLeavesSendKeysAndDisplays", state("SendKeys"), {"x"}, {"display:x"}, "SendKeys"},
        SplitRow{"TextBeforeFrameDisplayedDuringLogin", state("Login"), {"login:{M}X{M}"},
                 {"display:login:", "message:X"}, "Login"},
        // capture and printing
        SplitRow{"CaptureStripsText", [] { gRequestState = "Capture"; gCaptureStrip = "PAGE"; },
                 {"PAGE 1{CR}{LF}"}, {"capture: 1{CR}{LF}"}, "Capture"},
        SplitRow{"CaptureStripFormedByRemovalGoesToo", [] { gRequestState = "Capture"; gCaptureStrip = "PAGE"; },
                 {"xPAPAGEGEy"}, {"capture:xy"}, "Capture"},
        SplitRow{"CaptureStripSplitOverChunksStays", [] { gRequestState = "Capture"; gCaptureStrip = "PAGE"; },
                 {"PA", "GE"}, {"capture:PA", "capture:GE"}, "Capture"},
        SplitRow{"FrameDuringCaptureCapturesTextInFront",
                 [] { gRequestState = "Capture"; gCaptureStrip = "PAGE"; }, {"last PAGE{M}~CAPTURE-OFF~{M}"},
                 {"capture:last ", "message:~CAPTURE-OFF~"}, "Capture"},
        SplitRow{"PrintingPrintsTextInFrontOfFrame", [] { gHostPrinting = true; }, {"last{M}~STOPPRINT~{M}"},
                 {"print:last", "message:~STOPPRINT~"}, ""},
        SplitRow{"PrintingPrintsEachChunk", [] { gHostPrinting = true; }, {"line 1{CR}{LF}", "line 2"},
                 {"print:line 1{CR}{LF}", "print:line 2"}, ""},
        SplitRow{"PrintingDuringARequest", [] { gHostPrinting = true; gRequestState = "ReadRecord"; }, {"x"},
                 {"print:x"}, "ReadRecord"},
        SplitRow{"CaptureWinsOverPrinting", [] { gHostPrinting = true; gRequestState = "Capture"; }, {"x"},
                 {"capture:x"}, "Capture"}),
    [](const ::testing::TestParamInfo<SplitRow> &info) { return std::string(info.param.name); });

// Checks that offsets into the stream are not held in sixteen bits.
TEST_F(HostStreamTest, PositionsBeyondSixteenBitsSplitCorrectly)
{
    // 70000 characters put the frame mark past 65535, the largest sixteen-bit value.
    const QString before(70000, QLatin1Char('x'));
    const QString body(40000, QLatin1Char('y'));
    // Only the first 100 characters of the body come with the mark, so the frame stays open across
    // the two feeds.
    feed(before + H("{M}") + body.left(100));
    // The remaining 39900 characters close the frame; the message must come out as all 40000 body
    // characters.
    feed(body.mid(100) + H("{M}tail"));
    EXPECT_EQ(sink.events, Journal({QStringLiteral("display:") + before, QStringLiteral("message:") + body,
                                    QStringLiteral("display:tail")}));
}

// Pins what FrameOpen, FrameBuffer and gFrameStart report between chunks, after a frame has closed
// and while one is open.
TEST_F(HostStreamTest, FrameBufferKeepsLastMessageUntilNextChunk)
{
    feed(H("{M}first{M}"));
    // The frame closed inside this chunk, yet the buffer below still holds "first" until the next
    // chunk arrives.
    EXPECT_FALSE(stream.FrameOpen());
    EXPECT_EQ(stream.FrameBuffer(), QStringLiteral("first"));
    EXPECT_EQ(gFrameStart, 0);
    // "more" is shown as text and "sec" starts a frame that this chunk leaves open.
    feed(H("more{M}sec"));
    EXPECT_TRUE(stream.FrameOpen());
    // Here four characters of text precede the mark, and gFrameStart reads 5 for this chunk.
    EXPECT_EQ(gFrameStart, 5);
    // The open frame's buffer holds only what arrived after the mark, replacing the earlier
    // "first".
    EXPECT_EQ(stream.FrameBuffer(), QStringLiteral("sec"));
}

} // namespace

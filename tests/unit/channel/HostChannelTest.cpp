// The whole channel: chunks queued, split from the event loop, messages dispatched once and in
// order also when dispatches nest, report file and printer failures.

#include "ChannelFakes.h"
#include "HostChannel.h"
#include "TestSupport.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTimer>

using namespace channeltest;

namespace {

class HostChannelTest : public ChannelTest
{
protected:
    void SetUp() override
    {
        ChannelTest::SetUp();
        channel.SetWindows(&windows);
    }
    void receive(const char *chunk) { channel.Receive(H(chunk)); }
    // Runs the event loop until every queued chunk and message has been handled.
    void settle()
    {
        EXPECT_TRUE(testsupport::waitUntil([this] { return !channel.HasPending(); }));
    }
    QStringList unexpectedMessages() const
    {
        // A "REGULAR DATA" box shows the message, a line feed and its length.
        QStringList out;
        const QString prefix = QStringLiteral("box:!REGULAR DATA|");
        for (const QString &line : journal)
            if (line.startsWith(prefix))
                out << line.mid(prefix.size()).section(QLatin1Char('\n'), 0, -2);
        return out;
    }

    HostChannel channel{terminal, [](const QString &s) { return s; }};
};

TEST_F(HostChannelTest, ChunksAreSplitFromTheEventLoopNotOnReceipt)
{
    receive("hello");
    EXPECT_TRUE(journal.isEmpty());
    settle();
    EXPECT_EQ(journal, Journal({QStringLiteral("display:hello")}));
}

TEST_F(HostChannelTest, TextAfterCaptureOnIsCapturedEvenWhenQueuedBehindIt)
{
    // The dispatcher's entry yield must not let the report text past before the state changes.
    receive("{M}~CAPTURE-ON~{FS}{FS}STRIP{M}");
    receive("page STRIP1{CR}{LF}");
    receive("page 2{CR}{LF}");
    receive("{M}~CAPTURE-OFF~{M}");
    settle();
    EXPECT_EQ(reportBytes(), QByteArray("page 1\r\npage 2\r\n"));
    EXPECT_FALSE(journal.contains(QStringLiteral("display:page 2\r\n")));
}

TEST_F(HostChannelTest, ReportCutAtEveryByteLandsTheSameWhereverTheCut)
{
    // A host writes a whole report with both capture frames and the text around them at once;
    // the network may cut it anywhere. Every cut into two chunks (and the whole in one) must route
    // each byte by the state in force where it stands.
    gExportType = 0;
    const QString stream = H("before{M}~CAPTURE-ON~{FS}{FS}{M}{CR}{LF}FIRST LINE{CR}{LF}PAGE 2{CR}{LF}"
                             "LAST LINE{CR}{LF}{M}~CAPTURE-OFF~{M}{CR}{LF}after");
    for (qsizetype cut = 0; cut < stream.size(); ++cut) {
        SCOPED_TRACE(cut);
        journal.clear();
        QFile::remove(gReportFile);
        channel.Receive(stream.left(cut));
        channel.Receive(stream.mid(cut));
        settle();
        EXPECT_EQ(reportBytes(), QByteArray("FIRST LINE\r\nPAGE 2\r\nLAST LINE\r\n"));
        QString shown;
        for (const QString &line : journal)
            if (line.startsWith(QStringLiteral("display:")))
                shown += line.mid(8);
        EXPECT_EQ(shown, QStringLiteral("beforeafter"));
        EXPECT_TRUE(gRequestState.isEmpty());
        EXPECT_EQ(journal.filter(QStringLiteral("lock:")), Journal({QStringLiteral("lock:1"), QStringLiteral("lock:0")}));
        if (HasFailure())
            break;
    }
}

TEST_F(HostChannelTest, ReportFileIsItsOwnersOnly)
{
    receive("{M}~CAPTURE-ON~{M}");
    receive("salary 5000{CR}{LF}");
    settle();
    ASSERT_EQ(reportBytes(), QByteArray("salary 5000\r\n"));
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFileInfo(gReportFile).permissions() & others, QFile::Permissions());
}

TEST_F(HostChannelTest, CaptureFileHoldsEveryByteMinusTheStripText)
{
    gExportType = 0;
    receive("{M}~CAPTURE-ON~{FS}{FS}@@{M}");
    settle();
    QByteArray expected;
    QRandomGenerator rng(7);
    for (int i = 0; i < 200; ++i) {
        QByteArray chunk;
        const int n = rng.bounded(1, 300);
        for (int k = 0; k < n; ++k) {
            char c = char(rng.bounded(256));
            if (uchar(c) == 127 || c == '@')
                c = 'x';
            chunk.append(c);
        }
        expected += chunk;
        chunk.insert(rng.bounded(chunk.size() + 1), "@@");
        channel.Receive(QString::fromLatin1(chunk));
    }
    receive("{M}~CAPTURE-OFF~{M}");
    settle();
    EXPECT_EQ(reportBytes(), expected);
    EXPECT_EQ(journal.last(), QStringLiteral("lock:0"));
}

TEST_F(HostChannelTest, CaptureEndedFromOutsideEndsBehindTheHostDataAlreadyReceived)
{
    // The host sends its last page (and perhaps "~CAPTURE-OFF~") and closes the connection; the
    // terminal window ends the capture on the close, before the channel has split those chunks.
    struct Row {
        const char *name;
        std::vector<const char *> chunks;
        std::vector<const char *> tail; // journal after the capture began
    };
    const Row rows[] = {
        {"CaptureNotEndedByTheHost", {"last page{CR}{LF}"}, {"lock:0"}},
        {"CaptureEndedByTheHost", {"last page{CR}{LF}", "{M}~CAPTURE-OFF~{M}"}, {"display:", "export:", "lock:0"}},
    };
    gExportType = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        journal.clear();
        receive("{M}~CAPTURE-ON~{M}");
        settle();
        const qsizetype began = journal.size();
        for (const char *c : row.chunks)
            receive(c);
        channel.ForceCaptureOff();
        settle();
        EXPECT_EQ(reportBytes(), QByteArray("last page\r\n"));
        EXPECT_TRUE(gRequestState.isEmpty());
        Journal expected;
        for (const char *l : row.tail)
            expected << H(l);
        EXPECT_EQ(journal.mid(began), expected);
    }
}

TEST_F(HostChannelTest, ReportFileThatCannotBeWrittenEndsCaptureOnceAndLosesNothing)
{
    gReportFile = dir.filePath(QStringLiteral("no/such/dir/TEMPRPT.TXT"));
    receive("{M}~CAPTURE-ON~{M}");
    receive("one");
    receive("two");
    settle();
    EXPECT_TRUE(gRequestState.isEmpty());
    EXPECT_EQ(journal.filter(QStringLiteral("box:")).size(), 1);
    const Journal tail = journal.mid(journal.indexOf(QStringLiteral("lock:1")) + 1);
    ASSERT_EQ(tail.size(), 5);
    EXPECT_EQ(tail[0], QStringLiteral("lock:0"));
    EXPECT_EQ(tail[1], QStringLiteral("display:one"));
    EXPECT_TRUE(tail[2].startsWith(QStringLiteral("box:|The report file ")));
    EXPECT_EQ(tail[4], QStringLiteral("display:two"));
}

TEST_F(HostChannelTest, HostPrintingGoesToOnePdfPerJob)
{
    receive("{M}~STARTPRINT~{M}");
    receive("INVOICE 1{CR}{LF}");
    receive("total \xe9 100");
    receive("{M}~STOPPRINT~{M}");
    receive("back on screen");
    settle();
    ASSERT_EQ(printers.files.size(), 1);
    EXPECT_GT(QFileInfo(printers.files[0]).size(), 0);
    EXPECT_EQ(journal.filter(QStringLiteral("display:")),
              Journal({QStringLiteral("display:"), QStringLiteral("display:"), QStringLiteral("display:back on screen")}));
}

TEST_F(HostChannelTest, MissingPrinterSaysSoOnceAndDisplaysInstead)
{
    printers.failNext = true;
    receive("{M}~STARTPRINT~{M}");
    receive("a");
    receive("b");
    settle();
    EXPECT_EQ(journal.filter(QStringLiteral("box:")).size(), 1);
    EXPECT_TRUE(journal.contains(QStringLiteral("display:a")));
    EXPECT_TRUE(journal.contains(QStringLiteral("display:b")));
    EXPECT_TRUE(printers.files.isEmpty());
}

// ---- nested dispatch --------------------------------------------------------------------------

// What a modal window or message box does while it is open: runs an event loop of its own.
void runModalLoop()
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST_F(HostChannelTest, MessageArrivingWhileABoxIsOpenIsHandledInsideItOnce)
{
    gRequestState = QStringLiteral("WriteRecord");
    ui.whileOpen = [this](const QString &) {
        // The user leaves the box open; the host goes on. The box's own event loop runs.
        receive("{M}~CASELOGIC~{FS}RETURN{FS}S2{FS}O2{FS}V2{M}");
        runModalLoop();
    };
    receive("{M}~WRITERROR~{FS}Locked by 7{M}");
    settle();
    EXPECT_EQ(journal, Journal({QStringLiteral("display:"), QStringLiteral("box:|Locked by 7"),
                                QStringLiteral("display:"), QStringLiteral("boxClosed")}));
    EXPECT_EQ(gCaseLabel, QStringLiteral("RETURN"));
    EXPECT_EQ(gCaseValue, QStringLiteral("V2"));
    // The write reply found "WriteRecord"; the nested case-logic answer set "ReturnCase".
    EXPECT_EQ(gRequestState, QStringLiteral("ReturnCase"));
}

TEST_F(HostChannelTest, WindowKeepsTheMessageThatOpenedItAfterANestedOne)
{
    // Both arrive in one chunk; the second is dispatched while the first is inside a modal list.
    QString listMessageAfterLoop, hostReplyAfterLoop;
    windows.onList = [&](const QString &message) {
        runModalLoop();
        listMessageAfterLoop = message;
        hostReplyAfterLoop = gHostReply;
    };
    receive("{M}~LISTBOX~{FS}first{M}{M}~MSGBOX~{FS}T{FS}second{M}");
    settle();
    // The second message is split after the first has started: it too has its (empty) text in
    // front of it.
    EXPECT_EQ(journal, Journal({QStringLiteral("display:"), H("list:~LISTBOX~{FS}first"), QStringLiteral("display:"),
                                QStringLiteral("box:T|second"), QStringLiteral("boxClosed"), H("send:{CR}"),
                                QStringLiteral("focusEmulator")}));
    EXPECT_EQ(listMessageAfterLoop, H("~LISTBOX~{FS}first"));
    EXPECT_EQ(hostReplyAfterLoop, H("~MSGBOX~{FS}T{FS}second"));
}

TEST_F(HostChannelTest, WaitInsideADispatchSeesItsReply)
{
    bool replied = false;
    windows.onList = [&](const QString &) {
        // A list window that reads a record before it closes.
        gRequestState = QStringLiteral("ReadRecord");
        receive("{M}CUSTOMER{AM}1 MAIN ST{M}");
        replied = channel.WaitForReply([] { return gRequestState == QLatin1String("ReadRecord"); });
    };
    receive("{M}~LISTBOX~{FS}pick{M}");
    settle();
    EXPECT_TRUE(replied);
    EXPECT_EQ(gReadResult, H("CUSTOMER{AM}1 MAIN ST"));
    EXPECT_TRUE(gRequestState.isEmpty());
}

TEST_F(HostChannelTest, WaitStartedDuringTheDispatcherYieldSeesItsReply)
{
    // A user event that runs during the dispatcher's entry yield starts a read and waits.
    bool replied = false;
    receive("{M}~ENTRYSCREEN~{M}");
    QMetaObject::invokeMethod(
        &channel,
        [&] {
            gRequestState = QStringLiteral("ReadRecord");
            receive("{M}REC{M}");
            replied = channel.WaitForReply([] { return gRequestState == QLatin1String("ReadRecord"); });
        },
        Qt::QueuedConnection);
    settle();
    EXPECT_TRUE(replied);
    EXPECT_EQ(gReadResult, QStringLiteral("REC"));
}

TEST_F(HostChannelTest, WaitEndsWhenTheConnectionIsLost)
{
    gRequestState = QStringLiteral("WriteRecord");
    QMetaObject::invokeMethod(&channel, [this] { channel.ConnectionLost(); }, Qt::QueuedConnection);
    EXPECT_FALSE(channel.WaitForReply([] { return gRequestState == QLatin1String("WriteRecord"); }));
    EXPECT_FALSE(channel.WaitForReply([] { return true; }));
    channel.Connected();
}

// ---- property: random stream, random cuts ------------------------------------------------------

struct Item {
    bool message;
    QString text;
};

QString randomText(QRandomGenerator &rng, int maxLen, bool messageField)
{
    static const char16_t specials[] = {250, 254, 253, 252, 13, 10, 255, 0, 27};
    QString s;
    const int len = rng.bounded(maxLen + 1);
    for (int i = 0; i < len; ++i) {
        char16_t c;
        if (rng.bounded(4) == 0)
            c = specials[rng.bounded(int(std::size(specials)))];
        else
            c = char16_t(rng.bounded(256));
        if (c == 127)
            c = 'x';
        if (!messageField && c == 250)
            c = 'y';
        s.append(QChar(c));
    }
    return s;
}

std::vector<Item> randomStream(quint32 seed, int items)
{
    QRandomGenerator rng(seed);
    std::vector<Item> out;
    for (int i = 0; i < items; ++i) {
        if (rng.bounded(3) == 0) {
            out.push_back({false, randomText(rng, 200, false)});
            continue;
        }
        // Field 1 never equals a command word: every message takes the "REGULAR DATA" path,
        // which shows the whole message.
        QString m = QStringLiteral("R") + randomText(rng, 8, false);
        const int fields = rng.bounded(5);
        const int maxLen = rng.bounded(10) == 0 ? 5000 : 40;
        for (int f = 0; f < fields; ++f)
            m += QChar(250) + randomText(rng, maxLen, true);
        out.push_back({true, m});
    }
    return out;
}

TEST_F(HostChannelTest, RandomCutsDispatchTheSameMessagesInOrder)
{
    for (quint32 seed : {1u, 2u, 3u, 20240601u}) {
        SCOPED_TRACE(seed);
        const std::vector<Item> items = randomStream(seed, 150);
        QString stream;
        QStringList expected;
        for (const Item &it : items) {
            stream += it.message ? QChar(127) + it.text + QChar(127) : it.text;
            if (it.message)
                expected << it.text;
        }

        // Each message in a chunk of its own.
        journal.clear();
        for (const Item &it : items)
            channel.Receive(it.message ? QChar(127) + it.text + QChar(127) : it.text);
        settle();
        ASSERT_EQ(unexpectedMessages(), expected);

        // The same bytes cut anywhere, several messages or a part of one per chunk.
        QRandomGenerator rng(seed * 31 + 1);
        journal.clear();
        for (qsizetype pos = 0; pos < stream.size();) {
            const qsizetype n = rng.bounded(1, rng.bounded(2) ? 16 : 3000);
            channel.Receive(stream.mid(pos, n));
            pos += n;
        }
        settle();
        EXPECT_EQ(unexpectedMessages(), expected);
        EXPECT_FALSE(channel.Stream().FrameOpen());
    }
}

} // namespace

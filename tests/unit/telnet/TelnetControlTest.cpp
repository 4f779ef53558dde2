// The Telnet control against a real loopback peer: what the owner sees of the host's bytes, what
// reaches the host of the owner's calls, and how a connection ends.
#include "TelnetControl.h"
#include "TestSupport.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using testsupport::L1;
using testsupport::spin;
using testsupport::waitUntil;

namespace {

// One thing the owner saw, in the order it saw it.
struct Seen
{
    enum Kind { Connect, Recv, Cmd, Error } kind;
    QByteArray data; // Recv: the chunk; Cmd: the sub-option; Error: the text
    int command = 0;
    int option = 0;

    bool operator==(const Seen &o) const
    {
        return kind == o.kind && data == o.data && command == o.command && option == o.option;
    }
};

Seen recv(const QByteArray &b) { return {Seen::Recv, b}; }
Seen cmd(int c, int o, const QByteArray &sub = {}) { return {Seen::Cmd, sub, c, o}; }
Seen hostClosed() { return {Seen::Recv, {}}; }

void PrintTo(const Seen &s, std::ostream *os)
{
    static const char *names[] = {"Connect", "Recv", "Cmd", "Error"};
    *os << names[s.kind] << "(" << s.data.toHex(' ').constData();
    if (s.kind == Seen::Cmd)
        *os << "; " << s.command << " " << s.option;
    *os << ")";
}

QByteArray bytes(std::initializer_list<int> codes)
{
    QByteArray b;
    for (int c : codes)
        b.append(char(c));
    return b;
}

constexpr int IAC = 255, SB = 250, SE = 240, WILL = 251, WONT = 252, DO = 253, DONT = 254;

class TelnetControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        ctl = std::make_unique<TelnetControl>();
        ctl->RemotePort = server.serverPort();
        record(ctl.get());
    }

    void record(TelnetControl *c)
    {
        QObject::connect(c, &TelnetControl::OnConnect, [this] { seen.push_back({Seen::Connect, {}}); });
        QObject::connect(c, &TelnetControl::OnRecv, [this](const QString &d) {
            seen.push_back(recv(testsupport::B(d)));
            if (onRecv)
                onRecv(d);
        });
        QObject::connect(c, &TelnetControl::OnCmd, [this](int command, int option, const QString &sub) {
            seen.push_back(cmd(command, option, testsupport::B(sub)));
        });
        QObject::connect(c, &TelnetControl::OnError,
                         [this](const QString &t) { seen.push_back({Seen::Error, t.toUtf8()}); });
    }

    // Connects and waits until the owner has been told; the host side is `peer`.
    void connectPeer()
    {
        ctl->Connect(QStringLiteral("127.0.0.1"));
        ASSERT_TRUE(waitUntil([&] { return server.hasPendingConnections(); }));
        peer = server.nextPendingConnection();
        ASSERT_TRUE(waitUntil([&] { return count(Seen::Connect) == 1; }));
        ASSERT_EQ(ctl->State(), TelnetControl::Connected);
        seen.clear();
    }

    void hostWrites(const QByteArray &b)
    {
        peer->write(b);
        peer->flush();
    }

    // What the host has received once at least n bytes are there (and nothing more arrives).
    QByteArray hostReads(qsizetype n)
    {
        waitUntil([&] { return peer->bytesAvailable() >= n; });
        spin(20);
        return peer->readAll();
    }

    int count(Seen::Kind k) const
    {
        return int(std::count_if(seen.begin(), seen.end(), [k](const Seen &s) { return s.kind == k; }));
    }

    QByteArray receivedData() const
    {
        QByteArray all;
        for (const Seen &s : seen)
            if (s.kind == Seen::Recv)
                all += s.data;
        return all;
    }

    QTcpServer server;
    std::unique_ptr<TelnetControl> ctl;
    QTcpSocket *peer = nullptr;
    std::vector<Seen> seen;
    std::function<void(const QString &)> onRecv;
};

TEST_F(TelnetControlTest, ConnectReportsOnceAndRepeatedConnectIsIgnored)
{
    EXPECT_EQ(ctl->State(), TelnetControl::Closed);
    connectPeer();
    ctl->Connect(QStringLiteral("127.0.0.1"));
    spin(100);
    EXPECT_FALSE(server.hasPendingConnections());
    EXPECT_EQ(ctl->State(), TelnetControl::Connected);
    EXPECT_TRUE(seen.empty());
}

// One host write per row; a small write on loopback arrives in one read, so the chunks are exact.
TEST_F(TelnetControlTest, CommandsAreTakenOutOfTheDataInStreamOrder)
{
    struct Row
    {
        const char *name;
        QByteArray wire;
        std::vector<Seen> expected;
    };
    const std::vector<Row> rows = {
        {"plain data, every byte value but IAC", QByteArray("\x00\x01 A\xfe\xfa\xfd", 7),
         {recv(QByteArray("\x00\x01 A\xfe\xfa\xfd", 7))}},
        {"escaped IAC is one 255", bytes({'a', IAC, IAC, 'b', IAC, IAC}), {recv(bytes({'a', 255, 'b', 255}))}},
        {"data split at each option command",
         QByteArray("ab") + bytes({IAC, DO, 24}) + "cd" + bytes({IAC, WILL, 1, IAC, DONT, 3, IAC, WONT, 5}) + "ef",
         {recv("ab"), cmd(DO, 24), recv("cd"), cmd(WILL, 1), cmd(DONT, 3), cmd(WONT, 5), recv("ef")}},
        {"sub-negotiation with zeros and an escaped IAC",
         bytes({IAC, SB, 31, 0, 80, IAC, IAC, 0, IAC, SE}) + "x",
         {cmd(SB, 31, bytes({0, 80, 255, 0})), recv("x")}},
        {"terminal-type request", bytes({IAC, SB, 24, 1, IAC, SE}), {cmd(SB, 24, bytes({1}))}},
        {"other commands (NOP, GA, data mark) vanish without splitting the chunk",
         QByteArray("x") + bytes({IAC, 241, IAC, 249, IAC, 242}) + "y", {recv("xy")}},
        {"compression offered is only an offer", bytes({IAC, WILL, 86}), {cmd(WILL, 86)}},
    };
    connectPeer();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        seen.clear();
        hostWrites(row.wire);
        waitUntil([&] { return seen.size() >= row.expected.size(); });
        spin(20);
        EXPECT_EQ(seen, row.expected);
    }
}

TEST_F(TelnetControlTest, SequencesSplitAcrossReadsAreJoined)
{
    struct Row
    {
        const char *name;
        QByteArray first, second;
        std::vector<Seen> expected;
    };
    const std::vector<Row> rows = {
        {"IAC at the end of a read, option command after it", QByteArray("ab") + bytes({IAC}),
         bytes({DO, 24}) + "cd", {recv("ab"), cmd(DO, 24), recv("cd")}},
        {"escaped IAC split", QByteArray("x") + bytes({IAC}), bytes({IAC}) + "y", {recv("x"), recv(bytes({255, 'y'}))}},
        {"command split before its option", bytes({IAC, WILL}), bytes({1}), {cmd(WILL, 1)}},
        {"sub-negotiation split inside its IAC SE", bytes({IAC, SB, 24, 1, IAC}), bytes({SE}) + "z",
         {cmd(SB, 24, bytes({1})), recv("z")}},
    };
    connectPeer();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        seen.clear();
        hostWrites(row.first);
        spin(50); // the first part is read on its own
        hostWrites(row.second);
        waitUntil([&] { return seen.size() >= row.expected.size(); });
        spin(20);
        EXPECT_EQ(seen, row.expected);
    }
}

TEST_F(TelnetControlTest, SendWritesEveryByteAndDoublesIac)
{
    connectPeer();
    QString all;
    QByteArray expected;
    for (int c = 0; c < 256; ++c) {
        all += QChar(c);
        expected += char(c);
    }
    expected += char(255); // the escape of the last one
    ctl->Send(all, false, 0);
    EXPECT_EQ(hostReads(expected.size()), expected);

    ctl->Send(L1("a") + QChar(0x20AC) + L1("b")); // no byte for the euro sign: it is left out
    EXPECT_EQ(hostReads(2), QByteArray("ab"));
}

TEST_F(TelnetControlTest, SendCmdWritesTheCommandBytes)
{
    struct Row
    {
        int command, option;
        QString sub;
        QByteArray wire;
    };
    const std::vector<Row> rows = {
        {WILL, 24, {}, bytes({IAC, WILL, 24})},
        {DONT, 5, {}, bytes({IAC, DONT, 5})},
        {SB, 24, L1(QByteArray("\0vt220", 6)), bytes({IAC, SB, 24, 0, 'v', 't', '2', '2', '0', IAC, SE})},
        {SB, 31, L1(bytes({0, 80, 0, 32})), bytes({IAC, SB, 31, 0, 80, 0, 32, IAC, SE})},
        {DO, 31, L1(bytes({7})), bytes({IAC, SB, 31, 7, IAC, SE})}, // with a sub-option the command is ignored
        // A window size of 255 rows: the 255 is doubled, or the host would read IAC there.
        {SB, 31, L1(bytes({0, 80, 0, 255})), bytes({IAC, SB, 31, 0, 80, 0, IAC, IAC, IAC, SE})},
    };
    connectPeer();
    for (const Row &row : rows) {
        ctl->SendCmd(row.command, row.option, row.sub, 0);
        EXPECT_EQ(hostReads(row.wire.size()), row.wire) << row.command << " " << row.option;
    }
}

TEST_F(TelnetControlTest, NothingIsSentWhileNotConnected)
{
    ctl->Send(L1("lost"));
    ctl->SendCmd(WILL, 24);
    connectPeer();
    ctl->Send(L1("ok"));
    EXPECT_EQ(hostReads(2), QByteArray("ok"));

    ctl->Close();
    ctl->Send(L1("after"));
    ctl->SendCmd(WONT, 1);
    ASSERT_TRUE(waitUntil([&] { return peer->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(peer->readAll().isEmpty());
}

TEST_F(TelnetControlTest, HostCloseDeliversTheLastDataThenOneEmptyChunk)
{
    connectPeer();
    hostWrites(QByteArray("bye") + bytes({IAC, WONT, 1}) + "!");
    peer->disconnectFromHost();
    ASSERT_TRUE(waitUntil([&] { return !seen.empty() && seen.back() == hostClosed(); }));
    spin(100);
    EXPECT_EQ(seen, (std::vector<Seen>{recv("bye"), cmd(WONT, 1), recv("!"), hostClosed()}));
    EXPECT_EQ(ctl->State(), TelnetControl::Closed);
}

TEST_F(TelnetControlTest, ClientCloseIsNotReportedAsHostClose)
{
    connectPeer();
    ctl->Send(L1("OFF\r"));
    ctl->Close(false);
    EXPECT_NE(ctl->State(), TelnetControl::Connected);
    // The orderly close still delivers what was written before it.
    EXPECT_EQ(hostReads(4), QByteArray("OFF\r"));
    ASSERT_TRUE(waitUntil([&] { return peer->state() == QAbstractSocket::UnconnectedState; }));
    spin(100);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(ctl->State(), TelnetControl::Closed);
}

TEST_F(TelnetControlTest, CloseInsideAReceiveDropsWhatIsStillQueued)
{
    connectPeer();
    onRecv = [&](const QString &) { ctl->Close(); };
    hostWrites(QByteArray("a") + bytes({IAC, DO, 24}) + "b");
    peer->disconnectFromHost();
    ASSERT_TRUE(waitUntil([&] { return !seen.empty(); }));
    spin(100);
    EXPECT_EQ(seen, std::vector<Seen>{recv("a")});
}

TEST_F(TelnetControlTest, ReconnectAfterHostCloseStartsClean)
{
    connectPeer();
    hostWrites(bytes({IAC, SB, 24})); // an unfinished sub-negotiation must not leak into the next session
    peer->disconnectFromHost();
    ASSERT_TRUE(waitUntil([&] { return !seen.empty() && seen.back() == hostClosed(); }));
    connectPeer();
    hostWrites("fresh");
    ASSERT_TRUE(waitUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen, std::vector<Seen>{recv("fresh")});
}

TEST_F(TelnetControlTest, RefusedConnectReportsAnErrorAndStaysClosed)
{
    const quint16 port = server.serverPort();
    server.close(); // nobody listens there now
    ctl->RemotePort = port;
    ctl->Connect(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(waitUntil([&] { return count(Seen::Error) == 1; }));
    EXPECT_FALSE(seen.front().data.isEmpty());
    EXPECT_EQ(count(Seen::Connect), 0);
    EXPECT_EQ(ctl->State(), TelnetControl::Closed);

    // A new request after the failure goes out again.
    seen.clear();
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, port));
    connectPeer();
}

TEST_F(TelnetControlTest, AFloodArrivesCompleteInSlicesOfAtMost64KiB)
{
    connectPeer();
    QByteArray wire, expected;
    for (int i = 0; i < 1024 * 1024; ++i) {
        const char c = char(i % 251);
        wire += c;
        expected += c;
        if (i % 4096 == 0) {
            wire += bytes({IAC, IAC});
            expected += char(255);
        }
    }
    hostWrites(wire);
    ASSERT_TRUE(waitUntil([&] { return receivedData().size() >= expected.size(); }, 20000));
    EXPECT_EQ(receivedData(), expected);
    EXPECT_GT(count(Seen::Recv), 1);
    for (const Seen &s : seen)
        EXPECT_LE(s.data.size(), 64 * 1024);
}

// libtelnet descends one level per empty environment request in the buffer it is handed; a
// host's run of them in one write must be read like any other sub-negotiations.
TEST_F(TelnetControlTest, ARunOfEnvironmentRequestsInOneWriteIsReadInOrder)
{
    constexpr int kRequests = 10000; // 60,000 bytes: one read of at most 64 KiB
    connectPeer();
    QByteArray wire;
    for (int i = 0; i < kRequests; ++i)
        wire += bytes({IAC, SB, 39, 1, IAC, SE});
    hostWrites(wire + "end");
    ASSERT_TRUE(waitUntil([&] { return receivedData().endsWith("end"); }, 20000));
    EXPECT_EQ(count(Seen::Cmd), kRequests);
    EXPECT_EQ(seen.front(), cmd(SB, 39, bytes({1})));
    EXPECT_EQ(seen.back(), recv("end"));
}

// A terminal that cannot keep up must hold the host back, not buffer everything it sends: what
// waits in the client stays small however much the host writes.
TEST_F(TelnetControlTest, AHostFasterThanTheTerminalIsHeldBackByFlowControl)
{
    constexpr qsizetype kFlood = qsizetype(24) << 20;
    connectPeer();
    auto *socket = ctl->findChild<QTcpSocket *>();
    ASSERT_NE(socket, nullptr);
    qint64 mostWaiting = 0;
    qsizetype received = 0;
    onRecv = [&](const QString &d) {
        received += d.size();
        mostWaiting = std::max(mostWaiting, socket->bytesAvailable());
        QThread::usleep(1500); // a slow screen
    };
    hostWrites(QByteArray(kFlood, 'x'));
    ASSERT_TRUE(waitUntil([&] { return received >= kFlood; }, 60000)) << received;
    EXPECT_LE(mostWaiting, 1 << 20);
}

// Receive handlers run nested event loops (message boxes, waits for a host reply); data that
// arrives meanwhile must still be delivered inside them.
TEST_F(TelnetControlTest, DataArrivesWhileAReceiveHandlerWaits)
{
    connectPeer();
    bool gotReply = false;
    onRecv = [&](const QString &d) {
        if (d != L1("request"))
            return;
        onRecv = nullptr;
        hostWrites("reply");
        gotReply = waitUntil([&] { return receivedData().endsWith("reply"); }, 3000);
    };
    hostWrites("request");
    ASSERT_TRUE(waitUntil([&] { return count(Seen::Recv) == 2; }));
    EXPECT_TRUE(gotReply);
    EXPECT_EQ(seen, (std::vector<Seen>{recv("request"), recv("reply")}));
}

TEST_F(TelnetControlTest, DeletingTheControlInsideAReceiveIsSafe)
{
    connectPeer();
    onRecv = [&](const QString &) {
        onRecv = nullptr;
        ctl.reset();
    };
    hostWrites(QByteArray("a") + bytes({IAC, DO, 24}) + "b");
    ASSERT_TRUE(waitUntil([&] { return ctl == nullptr; }));
    spin(50);
    EXPECT_EQ(seen, std::vector<Seen>{recv("a")});
}

TEST_F(TelnetControlTest, CompressionIsNeverAgreedToAndAStartClosesTheConnection)
{
    connectPeer();
    ctl->SendCmd(DO, 86);
    ctl->SendCmd(WILL, 85);
    ctl->SendCmd(SB, 86, L1("x"));
    ctl->SendCmd(DONT, 86);
    EXPECT_EQ(hostReads(3), bytes({IAC, DONT, 86}));

    // The start marker, then what would be compressed bytes.
    hostWrites(QByteArray("before") + bytes({IAC, SB, 86, IAC, SE}) + bytes({0x78, 0x9c, IAC, WILL, 1}) + "zz");
    ASSERT_TRUE(waitUntil([&] { return !seen.empty() && seen.back() == hostClosed(); }));
    EXPECT_EQ(seen, (std::vector<Seen>{recv("before"), hostClosed()}));
    EXPECT_EQ(ctl->State(), TelnetControl::Closed);
    EXPECT_TRUE(waitUntil([&] { return peer->state() == QAbstractSocket::UnconnectedState; }));
}

} // namespace

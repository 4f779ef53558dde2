// Host output through the stream splitter, against baselines run in the same process:
//  - display: terminal text split by HostStream and handed to the VT220 control, against the same
//    chunks handed to the control directly (the splitter must keep at least 0.8 of that speed);
//  - receive path: host output with Telnet commands and doubled 255 bytes in it, read from a
//    loopback connection by the Telnet control, queued and split by the channel and shown by the
//    control, against the same terminal text read from a plain loopback socket and handed to the
//    control (at least 0.8). A writer thread plays the host for both, so the loopback and the
//    writing cost the same on each side;
//  - memory: the peak resident memory of a client flooded with 100 MB, against the idle client
//    (growth of at most 16 MiB: the socket buffers only a little ahead of the terminal);
//  - capture: 64 MiB captured in the host's 4096-byte chunks (the report file opened, appended and
//    closed per chunk), against the same chunks written to one file held open (the least that
//    writing them can cost, so the ratio stays at or below 1);
//  - one long message: a framed message of 8 MiB against one of 1 MiB, both in the host's chunks
//    (taken in in linear time: at most 10 times the cost for 8 times the length).
// Prints the ratios after the table.

#include "HostChannel.h"
#include "HostReportFile.h"
#include "HostStream.h"
#include "HostTerminal.h"
#include "MenuGlobals.h"
#include "TelnetControl.h"
#include "VT.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include "RatioReporter.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr qsizetype kHostChunk = 4096;
constexpr qsizetype kCaptureBytes = qsizetype(64) << 20;

// Screens of an application: cursor positioning, attributes, columns of figures.
QString ScreenText(qsizetype bytes)
{
    QString out;
    out.reserve(bytes + 256);
    for (int line = 0; out.size() < bytes; ++line) {
        out += QStringLiteral("\x1b[%1;1H").arg(line % 24 + 1);
        if (line % 7 == 0)
            out += QStringLiteral("\x1b[1m");
        out += QStringLiteral("%1 ACME SUPPLY CO        INV%2  %3.%4  \xe9t\xe9  ")
                   .arg(line, 6)
                   .arg(line % 9973, 5, 10, QLatin1Char('0'))
                   .arg(line % 100000, 8)
                   .arg(line % 100, 2, 10, QLatin1Char('0'));
        if (line % 7 == 0)
            out += QStringLiteral("\x1b[0m");
        out += QStringLiteral("\r\n");
    }
    out.truncate(bytes);
    return out;
}

// Report lines as a host prints them, in Latin-1 with the multivalue marks it may carry.
QString ReportText(qsizetype bytes)
{
    QString out;
    out.reserve(bytes + 256);
    for (int line = 0; out.size() < bytes; ++line)
        out += QStringLiteral("%1  CUSTOMER NAME %2  1 MAIN STREET\xfd SUITE 4  %3.%4\r\n")
                   .arg(line, 8)
                   .arg(line % 977, 4)
                   .arg(line % 1000000, 9)
                   .arg(line % 100, 2, 10, QLatin1Char('0'));
    out.truncate(bytes);
    return out;
}

std::vector<QString> Chunks(const QString &text)
{
    std::vector<QString> chunks;
    for (qsizetype at = 0; at < text.size(); at += kHostChunk)
        chunks.push_back(text.mid(at, kHostChunk));
    return chunks;
}

// Sends terminal text to a control and captured text to the report file, as the channel does.
class BenchSink : public HostStreamSink
{
public:
    VT *vt = nullptr;
    void Display(const QString &text) override
    {
        if (vt)
            vt->Display(text);
    }
    void Send(const QString &) override {}
    void FocusTerminal() override {}
    void Capture(const QString &text) override;
    void Print(const QString &) override {}
    void MessageComplete(const QString &) override {}
};

void BenchSink::Capture(const QString &text) { HostReportFile::Append(gReportFile, text, nullptr); }

void SetUpSession(const QString &reportFile)
{
    ResetGlobals();
    InitDelimiters();
    gMagic = QString(QChar(127));
    gReportFile = reportFile;
}

const std::vector<QString> &ScreenChunks()
{
    static const std::vector<QString> chunks = Chunks(ScreenText(qsizetype(2) << 20));
    return chunks;
}

void BM_DisplayBare(benchmark::State &state)
{
    SetUpSession(QString());
    VT vt;
    vt.resize(800, 600);
    for (auto _ : state) {
        for (const QString &chunk : ScreenChunks())
            vt.Display(chunk);
        vt.flushInput();
    }
    state.SetBytesProcessed(state.iterations() * qsizetype(ScreenChunks().size()) * kHostChunk);
}
BENCHMARK(BM_DisplayBare)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DisplayThroughSplitter(benchmark::State &state)
{
    SetUpSession(QString());
    VT vt;
    vt.resize(800, 600);
    BenchSink sink;
    sink.vt = &vt;
    HostStream stream(sink, {});
    for (auto _ : state) {
        for (const QString &chunk : ScreenChunks())
            for (QString rest = stream.Feed(chunk); !rest.isEmpty();)
                rest = stream.Feed(rest);
        vt.flushInput();
    }
    state.SetBytesProcessed(state.iterations() * qsizetype(ScreenChunks().size()) * kHostChunk);
}
BENCHMARK(BM_DisplayThroughSplitter)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- the receive path over a loopback connection -----------------------------------------------

constexpr qsizetype kReceiveBytes = qsizetype(2) << 20;
constexpr int kReceiveTimeoutMs = 60000;

// Terminal text as the screen gets it: application screens with a 255 (y with diaeresis) in place
// of one blank in every few hundred characters.
const QString &ReceiveText()
{
    static const QString text = [] {
        QString t = ScreenText(kReceiveBytes);
        for (qsizetype at = 97; at < t.size(); at += 331) {
            const qsizetype blank = t.indexOf(QLatin1Char(' '), at);
            if (blank < 0)
                break;
            t[blank] = QChar(0xFF);
            at = blank;
        }
        return t;
    }();
    return text;
}

// The same text as a Telnet host writes it: 255 doubled, and a no-operation and a go-ahead
// command every 16 KiB (a keep-alive, a prompt's go-ahead).
const QByteArray &TelnetWire()
{
    static const QByteArray wire = [] {
        const QByteArray text = ReceiveText().toLatin1();
        QByteArray out;
        out.reserve(text.size() + text.size() / 100);
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (i % 16384 == 16383)
                out.append("\xff\xf1\xff\xf9", 4); // IAC NOP, IAC GA
            out.append(text.at(i));
            if (uchar(text.at(i)) == 0xFF)
                out.append(char(0xFF));
        }
        return out;
    }();
    return wire;
}

// Plays the host: accepts one connection on a loopback port and writes each block it is given,
// from a thread of its own.
class LoopbackHost
{
public:
    LoopbackHost()
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 ||
            ::listen(m_listen, 1) != 0 || ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&addr), &len) != 0)
            return;
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    ~LoopbackHost()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        ::shutdown(m_listen, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        if (m_listen >= 0)
            ::close(m_listen);
    }
    quint16 port() const { return m_port; }

    // Queues one block for writing, repeat times over; returns at once.
    void play(const QByteArray *block, int repeat = 1)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (int i = 0; i < repeat; ++i)
                m_blocks.push_back(block);
        }
        m_wake.notify_all();
    }

private:
    void run()
    {
        const int peer = ::accept(m_listen, nullptr, nullptr);
        if (peer < 0)
            return;
        for (;;) {
            const QByteArray *block = nullptr;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stop || !m_blocks.empty(); });
                if (m_stop)
                    break;
                block = m_blocks.front();
                m_blocks.erase(m_blocks.begin());
            }
            for (qsizetype at = 0; at < block->size();) {
                const ssize_t n = ::send(peer, block->constData() + at, size_t(block->size() - at), MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                at += n;
            }
        }
        ::close(peer);
    }

    int m_listen = -1;
    quint16 m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<const QByteArray *> m_blocks;
    bool m_stop = false;
};

// Counts what reaches the control and ends the running wait once all of a block has.
class ReceiveCounter
{
public:
    void add(qsizetype n)
    {
        m_seen += n;
        if (m_loop && m_seen >= m_expected)
            m_loop->quit();
    }
    // Runs the event loop until expected characters have arrived; false on time-out.
    bool waitFor(qsizetype expected)
    {
        m_expected = expected;
        if (m_seen < expected) {
            QEventLoop loop;
            m_loop = &loop;
            QTimer::singleShot(kReceiveTimeoutMs, &loop, &QEventLoop::quit);
            loop.exec();
            m_loop = nullptr;
        }
        const bool all = m_seen >= expected;
        m_seen -= expected;
        return all;
    }

private:
    qsizetype m_seen = 0;
    qsizetype m_expected = 0;
    QEventLoop *m_loop = nullptr;
};

// The terminal window's two ends, with the emulator only.
class CountingTerminal : public HostTerminal
{
public:
    CountingTerminal(VT &vt, ReceiveCounter &counter) : m_vt(vt), m_counter(counter) {}
    void Display(const QString &text) override
    {
        m_vt.Display(text);
        m_counter.add(text.size());
    }
    void Send(const QString &) override {}

private:
    VT &m_vt;
    ReceiveCounter &m_counter;
};

// Runs the event loop until done() holds; false on time-out.
bool Await(const std::function<bool()> &done)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(1);
    QTimer::singleShot(kReceiveTimeoutMs, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
    return done();
}

// The client's receive path on a loopback connection to a LoopbackHost: the Telnet control feeds
// the channel, which shows the terminal text on a counting emulator.
class LoopbackClient
{
public:
    LoopbackClient() : terminal(vt, counter), channel(terminal, {})
    {
        vt.resize(800, 600);
        QObject::connect(&telnet, &TelnetControl::OnConnect, [this] { connected = true; });
        QObject::connect(&telnet, &TelnetControl::OnRecv, &channel, [this](const QString &data) {
            if (!data.isEmpty())
                channel.Receive(data);
        });
    }
    // Connects to the host; false when the connection does not come up.
    bool connectTo(const LoopbackHost &host)
    {
        telnet.RemotePort = host.port();
        telnet.Connect(QStringLiteral("127.0.0.1"));
        return Await([this] { return connected; });
    }

    VT vt;
    ReceiveCounter counter;
    CountingTerminal terminal;
    HostChannel channel;
    TelnetControl telnet;
    bool connected = false;
};

void BM_ReceiveBareSocket(benchmark::State &state)
{
    SetUpSession(QString());
    const QByteArray block = ReceiveText().toLatin1();
    LoopbackHost host;
    VT vt;
    vt.resize(800, 600);
    ReceiveCounter counter;
    QTcpSocket socket;
    // What the control is given per read matches the Telnet control's slices.
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] {
        while (socket.bytesAvailable() > 0) {
            const QByteArray bytes = socket.read(64 * 1024);
            vt.Display(QString::fromLatin1(bytes));
            counter.add(bytes.size());
        }
    });
    socket.connectToHost(QStringLiteral("127.0.0.1"), host.port());
    if (!socket.waitForConnected(kReceiveTimeoutMs)) {
        state.SkipWithError("no loopback connection");
        return;
    }
    for (auto _ : state) {
        host.play(&block);
        if (!counter.waitFor(block.size())) {
            state.SkipWithError("the host output did not arrive");
            return;
        }
        vt.flushInput();
    }
    state.SetBytesProcessed(state.iterations() * block.size());
}
BENCHMARK(BM_ReceiveBareSocket)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReceiveThroughTelnetAndSplitter(benchmark::State &state)
{
    SetUpSession(QString());
    const QByteArray &wire = TelnetWire();
    const qsizetype shown = ReceiveText().size();
    LoopbackHost host;
    LoopbackClient client;
    if (!client.connectTo(host)) {
        state.SkipWithError("no loopback connection");
        return;
    }
    VT &vt = client.vt;
    ReceiveCounter &counter = client.counter;
    for (auto _ : state) {
        host.play(&wire);
        if (!counter.waitFor(shown)) {
            state.SkipWithError("the host output did not arrive");
            return;
        }
        vt.flushInput();
    }
    state.SetBytesProcessed(state.iterations() * shown);
}
BENCHMARK(BM_ReceiveThroughTelnetAndSplitter)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- memory under a flood ----------------------------------------------------------------------

// Resident memory of this process now and at its peak, in bytes (from /proc/self/status).
qint64 StatusBytes(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// Starts a new peak: the high-water mark becomes the current resident size.
void ResetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

constexpr int kFloodMiB = 100;

// 100 MB of host output through the Telnet control, the channel and the terminal, written by a
// host that never waits: the client's peak resident memory against the idle client, connected,
// with the same terminal on screen. The host writes from one 1 MiB block, so the host side adds
// nothing; a client that buffered ahead of its terminal would grow by up to the whole flood.
void BM_FloodPeakMemory(benchmark::State &state)
{
    SetUpSession(QString());
    static const QByteArray block = ScreenText(qsizetype(1) << 20).toLatin1();
    LoopbackHost host;
    LoopbackClient client;
    if (!client.connectTo(host)) {
        state.SkipWithError("no loopback connection");
        return;
    }
    VT &vt = client.vt;
    ReceiveCounter &counter = client.counter;
    // The idle client has shown a screenful of the same output once.
    host.play(&block);
    if (!counter.waitFor(block.size())) {
        state.SkipWithError("the host output did not arrive");
        return;
    }
    vt.flushInput();
    QCoreApplication::processEvents();
    qint64 idle = 0, peak = 0;
    for (auto _ : state) {
        idle = StatusBytes("VmRSS:");
        ResetPeak();
        host.play(&block, kFloodMiB);
        if (!counter.waitFor(block.size() * kFloodMiB)) {
            state.SkipWithError("the flood did not arrive");
            return;
        }
        vt.flushInput();
        peak = StatusBytes("VmHWM:");
    }
    state.SetBytesProcessed(state.iterations() * block.size() * kFloodMiB);
    state.counters["idle_MiB"] = double(idle) / (1 << 20);
    state.counters["peak_MiB"] = double(peak) / (1 << 20);
    state.counters["growth_MiB"] = double(peak - idle) / (1 << 20);
    std::printf("flood of %d MiB: idle client %.1f MiB resident, peak %.1f MiB, growth %.1f MiB (target: at most 16)%s\n",
                kFloodMiB, double(idle) / (1 << 20), double(peak) / (1 << 20), double(peak - idle) / (1 << 20),
                peak - idle <= (qint64(16) << 20) ? "" : "  ABOVE");
}
BENCHMARK(BM_FloodPeakMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

QTemporaryDir &WorkDir()
{
    static QTemporaryDir dir;
    return dir;
}

const QString &CaptureText()
{
    static const QString text = ReportText(kCaptureBytes);
    return text;
}

// The least that capturing the host's chunks can cost: the same chunks converted and written to
// one file held open, with no splitter and no opening and closing per chunk.
void BM_CaptureOpenFile(benchmark::State &state)
{
    const QString path = WorkDir().filePath(QStringLiteral("OPENFILE.TXT"));
    const std::vector<QString> chunks = Chunks(CaptureText());
    for (auto _ : state) {
        QFile::remove(path);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            state.SkipWithError("cannot write the work directory");
            return;
        }
        for (const QString &chunk : chunks)
            file.write(chunk.toLatin1());
        file.close();
    }
    state.SetBytesProcessed(state.iterations() * kCaptureBytes);
}
BENCHMARK(BM_CaptureOpenFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_CaptureChunks(benchmark::State &state)
{
    SetUpSession(WorkDir().filePath(QStringLiteral("TEMPRPT.TXT")));
    gRequestState = QStringLiteral("Capture");
    const std::vector<QString> chunks = Chunks(CaptureText());
    BenchSink sink;
    HostStream stream(sink, {});
    for (auto _ : state) {
        QFile::remove(gReportFile);
        for (const QString &chunk : chunks)
            for (QString rest = stream.Feed(chunk); !rest.isEmpty();)
                rest = stream.Feed(rest);
    }
    if (QFile(gReportFile).size() != kCaptureBytes)
        state.SkipWithError("the report file does not hold every captured byte");
    state.SetBytesProcessed(state.iterations() * kCaptureBytes);
}
BENCHMARK(BM_CaptureChunks)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// ---- one long host message ----------------------------------------------------------------------

// One framed message of state.range(0) MiB (a record, a list, a report text sent as one message),
// in the host's chunks, through the splitter. Taking it in must cost in proportion to its length:
// the 8 MiB message at most 10 times the 1 MiB one.
void BM_LongMessage(benchmark::State &state)
{
    SetUpSession(QString());
    const qsizetype bytes = qsizetype(state.range(0)) << 20;
    const QString text =
        QString(QChar(127)) + ReportText(bytes).replace(QChar(127), QLatin1Char(' ')) + QChar(127);
    const std::vector<QString> chunks = Chunks(text);
    struct Sink : BenchSink
    {
        qsizetype received = 0;
        void MessageComplete(const QString &m) override { received = m.size(); }
    } sink;
    HostStream stream(sink, {});
    for (auto _ : state) {
        for (const QString &chunk : chunks)
            for (QString rest = stream.Feed(chunk); !rest.isEmpty();)
                rest = stream.Feed(rest);
    }
    if (sink.received != bytes)
        state.SkipWithError("the message did not arrive whole");
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_LongMessage)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    bench::RatioReporter reporter;
    reporter.speed("display through splitter / bare", "BM_DisplayThroughSplitter", "BM_DisplayBare", 0.8);
    reporter.speed("receive through Telnet, channel and splitter / bare socket", "BM_ReceiveThroughTelnetAndSplitter",
                   "BM_ReceiveBareSocket", 0.8);
    reporter.speed("capture per chunk / chunks into one open file", "BM_CaptureChunks", "BM_CaptureOpenFile");
    reporter.cost("one 8 MiB message / one 1 MiB message", "BM_LongMessage/8/iterations:3/real_time",
                  "BM_LongMessage/1/iterations:3/real_time", 10);
    return bench::RunGuiBenchmarks(argc, argv, reporter);
}

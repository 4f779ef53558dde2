// A READ through the client's request path against the host simulator's own answer time on the
// same connection:
//  - client: ReadRecord (client/host) over the host channel: the request built and checked,
//    the request state set, the reply split out of the stream, dispatched and waited for in a
//    local event loop;
//  - baseline: the same request line written on the same Telnet connection and the reply read
//    until its closing frame character, in a local event loop, with nothing of the client between.
// Both run against tools/hostsim with the demo data, logged on as the demo user. Target: the
// client path costs at most 1.5 times the baseline.

#include "BenchHost.h"
#include "HostRequests.h"
#include "MenuGlobals.h"
#include "RatioReporter.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

const QString kFile = QStringLiteral("CUSTOMERS");
const QString kKey = QStringLiteral("C1000");

std::unique_ptr<bench::HostSimProcess> g_sim;
std::unique_ptr<bench::HostSession> g_session;

void ClientRead(benchmark::State &state)
{
    for (auto _ : state) {
        if (!ReadRecord(kFile, kKey)) {
            state.SkipWithError(("READ failed: " + RequestFailure()).toStdString().c_str());
            return;
        }
        benchmark::DoNotOptimize(gReadResult.size());
    }
}

void RawRead(benchmark::State &state)
{
    bench::HostSession &s = *g_session;
    const QString line = gMagic + QStringLiteral("READ") + gFS + kFile + gFS + kKey + gMagic + gCR;
    QString reply;
    QEventLoop loop;
    s.rawReceiver = [&](const QString &data) {
        reply += data;
        if (reply.count(gMagic) >= 2)
            loop.quit();
    };
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] { loop.exit(1); });
    for (auto _ : state) {
        reply.clear();
        s.telnet.Send(line, false, 0);
        deadline.start(10000);
        if (loop.exec() != 0) {
            state.SkipWithError("no reply from the host");
            break;
        }
        deadline.stop();
        benchmark::DoNotOptimize(reply.size());
    }
    s.rawReceiver = nullptr;
}

BENCHMARK(ClientRead)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(RawRead)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ResetGlobals();
    InitDelimiters();
    gMagicCode = 127;
    gMagic = QString(QChar(127));
    g_sim = std::make_unique<bench::HostSimProcess>();
    QString error;
    if (!g_sim->start({QStringLiteral("--data"), QStringLiteral(VELTRANE_DEMO_DATA)}, &error)) {
        std::fprintf(stderr, "request_round_trip: %s\n", qPrintable(error));
        return 1;
    }
    g_session = std::make_unique<bench::HostSession>();
    if (!g_session->logOn(g_sim->port(), QStringLiteral("demo"), QStringLiteral("demo"))) {
        std::fprintf(stderr, "request_round_trip: the log-on failed; screen: %s\n", qPrintable(g_session->screenTail));
        return 1;
    }
    HostChannel::SetActive(&g_session->channel);
    bench::RatioReporter reporter;
    reporter.cost("READ through the client / the same line raw", "ClientRead", "RawRead", 1.5);
    const int status = bench::RunBenchmarks(argc, argv, reporter);
    HostChannel::SetActive(nullptr);
    g_session.reset();
    g_sim.reset();
    return status;
}

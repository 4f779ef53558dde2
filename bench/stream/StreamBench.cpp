// Host output through the stream splitter, against baselines run in the same process:
//  - display: terminal text split by HostStream and handed to the VT220 control, against the same
//    chunks handed to the control directly (the splitter must keep at least 0.8 of that speed);
//  - capture: 64 MiB captured in the host's 4096-byte chunks (the report file opened, appended and
//    closed per chunk), against one buffered write of the same bytes.
// Prints the ratios after the table.

#include "HostReportFile.h"
#include "HostStream.h"
#include "MenuGlobals.h"
#include "VT.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include "RatioReporter.h"

#include <cstdio>
#include <map>
#include <string>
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
            stream.Feed(chunk);
        vt.flushInput();
    }
    state.SetBytesProcessed(state.iterations() * qsizetype(ScreenChunks().size()) * kHostChunk);
}
BENCHMARK(BM_DisplayThroughSplitter)->Unit(benchmark::kMillisecond)->UseRealTime();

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

void BM_CaptureOneWrite(benchmark::State &state)
{
    const QString path = WorkDir().filePath(QStringLiteral("ONEWRITE.TXT"));
    for (auto _ : state) {
        QFile::remove(path);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the work directory");
            return;
        }
        file.write(CaptureText().toLatin1());
        file.close();
    }
    state.SetBytesProcessed(state.iterations() * kCaptureBytes);
}
BENCHMARK(BM_CaptureOneWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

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
            stream.Feed(chunk);
    }
    if (QFile(gReportFile).size() != kCaptureBytes)
        state.SkipWithError("the report file does not hold every captured byte");
    state.SetBytesProcessed(state.iterations() * kCaptureBytes);
}
BENCHMARK(BM_CaptureChunks)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The console table, then each subject's throughput as a share of its baseline's.

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::RatioReporter reporter;
    reporter.speed("display through splitter / bare", "BM_DisplayThroughSplitter", "BM_DisplayBare", 0.8);
    reporter.speed("capture per chunk / one buffered write", "BM_CaptureChunks", "BM_CaptureOneWrite");
    return bench::RunBenchmarks(argc, argv, reporter);
}

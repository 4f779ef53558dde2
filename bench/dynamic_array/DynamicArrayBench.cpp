// Reading and replacing one element of a 1 MiB record of 10,000 attributes, against baselines run
// in the same process: a linear scan that locates the same attribute, and a plain split of the
// record into attributes. Prints the ratios after the table; what to expect:
//   extract/scan near 1 (at most 2) at every position,
//   extract grows with the position as the scan does (no quadratic growth),
//   replace stays within a small multiple of one pass over the record, whatever the position.

#include "DynamicArray.h"

#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>
#include "RatioReporter.h"

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kAttributes = 10000;
constexpr int kPositions[] = {1, 100, 1000, 5000, 10000};
const QChar kAM(254), kVM(253);

// About 1 MiB: every attribute holds three values of ordinary record text.
const QString &Record()
{
    static const QString record = [] {
        QString r;
        r.reserve(1 << 20);
        for (int i = 1; i <= kAttributes; ++i) {
            if (i > 1)
                r += kAM;
            const QString n = QString::number(i).rightJustified(5, QLatin1Char('0'));
            r += QStringLiteral("CUSTOMER ") + n + QStringLiteral(" NAME AND ADDRESS LINE ONE") + kVM +
                 QStringLiteral("SECOND VALUE OF ATTRIBUTE ") + n + QStringLiteral(" WITH SOME TEXT") + kVM +
                 QStringLiteral("THIRD VALUE 1234567890 ") + n;
        }
        return r;
    }();
    return record;
}

void BM_SplitAttributes(benchmark::State &state)
{
    const QString &record = Record();
    for (auto _ : state) {
        QStringList parts = record.split(kAM);
        benchmark::DoNotOptimize(parts);
    }
}
BENCHMARK(BM_SplitAttributes);

// The attribute located by counting marks with indexOf, and copied out.
void BM_ScanToAttribute(benchmark::State &state)
{
    const QString &record = Record();
    const int position = int(state.range(0));
    for (auto _ : state) {
        qsizetype start = 0;
        for (int i = 1; i < position && start >= 0; ++i) {
            start = record.indexOf(kAM, start);
            start = start < 0 ? -1 : start + 1;
        }
        const qsizetype end = record.indexOf(kAM, start);
        QString attribute = record.mid(start, end < 0 ? -1 : end - start);
        benchmark::DoNotOptimize(attribute);
    }
}

// Runs op(record, position) for the position given as the benchmark's argument.
template <typename Op>
void RunAtPosition(benchmark::State &state, Op op)
{
    const QString &record = Record();
    const int position = int(state.range(0));
    for (auto _ : state) {
        QString result = op(record, position);
        benchmark::DoNotOptimize(result);
    }
}

void BM_ExtractAttribute(benchmark::State &state)
{
    RunAtPosition(state, [](const QString &r, int p) { return ExtractValue(r, p, 0, 0); });
}

void BM_ExtractValue(benchmark::State &state)
{
    RunAtPosition(state, [](const QString &r, int p) { return ExtractValue(r, p, 2, 0); });
}

void BM_ReplaceValue(benchmark::State &state)
{
    const QString newText = QStringLiteral("NEW VALUE");
    RunAtPosition(state, [&](const QString &r, int p) { return ReplaceValue(r, p, 2, 0, newText); });
}

void BM_AppendAttribute(benchmark::State &state)
{
    const QString &record = Record();
    const QString newText = QStringLiteral("NEW VALUE");
    for (auto _ : state) {
        QString changed = ReplaceValue(record, -1, 0, 0, newText);
        benchmark::DoNotOptimize(changed);
    }
}
BENCHMARK(BM_AppendAttribute);

void Positions(benchmark::internal::Benchmark *b)
{
    for (int p : kPositions)
        b->Arg(p);
}
BENCHMARK(BM_ScanToAttribute)->Apply(Positions);
BENCHMARK(BM_ExtractAttribute)->Apply(Positions);
BENCHMARK(BM_ExtractValue)->Apply(Positions);
BENCHMARK(BM_ReplaceValue)->Apply(Positions);

// The console table, then the ratios of each operation to its baseline from the same run.

} // namespace

int main(int argc, char **argv)
{
    bench::RatioReporter reporter;
    for (int p : kPositions) {
        const std::string arg = "/" + std::to_string(p);
        reporter.cost("extract attribute / scan at " + std::to_string(p), "BM_ExtractAttribute" + arg,
                      "BM_ScanToAttribute" + arg);
        reporter.cost("extract value / scan at " + std::to_string(p), "BM_ExtractValue" + arg,
                      "BM_ScanToAttribute" + arg);
        reporter.cost("replace value / split at " + std::to_string(p), "BM_ReplaceValue" + arg, "BM_SplitAttributes");
    }
    reporter.cost("append attribute / split", "BM_AppendAttribute", "BM_SplitAttributes");
    reporter.cost("growth of extract 1000 -> 10000", "BM_ExtractValue/10000", "BM_ExtractValue/1000");
    reporter.cost("growth of scan 1000 -> 10000", "BM_ScanToAttribute/10000", "BM_ScanToAttribute/1000");
    reporter.cost("growth of replace 1000 -> 10000", "BM_ReplaceValue/10000", "BM_ReplaceValue/1000");
    return bench::RunBenchmarks(argc, argv, reporter);
}

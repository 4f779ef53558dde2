// Reading a long pick-list message ("~LISTBOX~" with one field per line) into the list window's
// lines, against reading the same message's fields once in the same run (one split at the field
// separator), at 10,000, 50,000 and 100,000 lines; and loading the list window with them. What to
// expect:
//   parse / split at most 2 at 50,000 lines (a parse that picks each field out from the start
//   again is hundreds of times slower there),
//   parse and window load about double from 50,000 to 100,000 lines (a quadratic one quadruples).

#include "MenuGlobals.h"
#include "PickList.h"
#include "frmList.h"

#include "RatioReporter.h"
#include <QListWidget>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

constexpr int kSizes[] = {10000, 50000, 100000};
constexpr int kTargetSize = 50000;

// A customer list as a host sends one: key, name and town in columns, one line per field.
QString Message(int lines)
{
    InitDelimiters();
    QString m =
        QStringLiteral("~LISTBOX~") + gFS + QStringLiteral("Customers") + gFS + QStringLiteral("0,0,0,0");
    m.reserve(lines * 48);
    for (int i = 0; i < lines; ++i) {
        const QString n = QString::number(i).rightJustified(6, QLatin1Char('0'));
        m += gFS + QStringLiteral("  ") + n + QStringLiteral("  CUSTOMER ") + n +
             QStringLiteral(" LTD   SPRINGFIELD");
    }
    return m;
}

const QString &MessageOf(int lines)
{
    static std::map<int, QString> messages;
    auto it = messages.find(lines);
    if (it == messages.end())
        it = messages.emplace(lines, Message(lines)).first;
    return it->second;
}

void BM_SplitFields(benchmark::State &state)
{
    const QString &message = MessageOf(int(state.range(0)));
    for (auto _ : state) {
        QStringList fields = message.split(gFS);
        benchmark::DoNotOptimize(fields);
    }
}

void BM_ParsePickList(benchmark::State &state)
{
    const QString &message = MessageOf(int(state.range(0)));
    for (auto _ : state) {
        PickListMessage m = ParsePickList(message);
        benchmark::DoNotOptimize(m);
    }
}

// The window as the dispatcher loads it (not shown): the message read and the lines listed.
void BM_LoadListWindow(benchmark::State &state)
{
    const QString &message = MessageOf(int(state.range(0)));
    for (auto _ : state) {
        frmList w(message);
        benchmark::DoNotOptimize(w.lstItems->count());
        state.PauseTiming();
        w.close(); // its one answer goes nowhere: there is no session
        state.ResumeTiming();
    }
}

void Sizes(benchmark::internal::Benchmark *b)
{
    for (int n : kSizes)
        b->Arg(n);
    b->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_SplitFields)->Apply(Sizes);
BENCHMARK(BM_ParsePickList)->Apply(Sizes);
BENCHMARK(BM_LoadListWindow)->Apply(Sizes);

std::string At(int n)
{
    return "/" + std::to_string(n);
}

} // namespace

int main(int argc, char **argv)
{
    // The window's answer line has nowhere to go in every run: not worth a log line each time.
    QLoggingCategory::setFilterRules(QStringLiteral("veltrane.screens.prompts.info=false"));
#ifdef __GLIBC__
    // The allocator keeps the memory of one run for the next: otherwise whether it hands tens of
    // megabytes back to the system after a run (and faults them in again on the next) depends on
    // the runs before, and that costs more than the work measured.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 1024 << 20);
#endif
    bench::RatioReporter reporter;
    for (int n : kSizes)
        reporter.cost("parse / split at " + std::to_string(n) + " lines", "BM_ParsePickList" + At(n),
                      "BM_SplitFields" + At(n), n == kTargetSize ? 2.0 : 0.0);
    reporter.cost("growth of split 50000 -> 100000", "BM_SplitFields" + At(100000),
                  "BM_SplitFields" + At(50000));
    reporter.cost("growth of parse 50000 -> 100000", "BM_ParsePickList" + At(100000),
                  "BM_ParsePickList" + At(50000));
    reporter.cost("growth of window load 50000 -> 100000", "BM_LoadListWindow" + At(100000),
                  "BM_LoadListWindow" + At(50000));
    return bench::RunGuiBenchmarks(argc, argv, reporter);
}

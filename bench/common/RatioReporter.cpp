/*
 * Records the real time of each benchmark iteration as it is reported, then prints each registered
 * speed or cost ratio after the console table. speed and cost must be called before the run.
 * ReportRuns fills m_time, and Finalize looks up subjects and baselines by name in it.
 * RunBenchmarks and RunGuiBenchmarks wrap Google Benchmark's start-up and shutdown around this
 * reporter.
 */
#include "RatioReporter.h"

#include <QApplication>

#include <cstdio>

namespace bench {

void RatioReporter::speed(std::string label, std::string subject, std::string baseline, double target)
{
    m_ratios.push_back({std::move(label), std::move(subject), std::move(baseline), target, true});
}

void RatioReporter::cost(std::string label, std::string subject, std::string baseline, double limit)
{
    m_ratios.push_back({std::move(label), std::move(subject), std::move(baseline), limit, false});
}

void RatioReporter::ReportRuns(const std::vector<Run> &runs)
{
    for (const Run &run : runs) {
        if (run.run_type != Run::RT_Iteration || run.error_occurred)
            continue;
        // The full name always takes the latest time. emplace keeps the first time stored under
        // the bare function name, so "BM_x" stands for its first reported argument.
        m_time[run.benchmark_name()] = run.GetAdjustedRealTime();
        m_time.emplace(run.run_name.function_name, run.GetAdjustedRealTime());
    }
    ConsoleReporter::ReportRuns(runs);
}

void RatioReporter::Finalize()
{
    ConsoleReporter::Finalize();
    std::printf("\nratios against a baseline of the same run\n");
    for (const Ratio &r : m_ratios) {
        const auto s = m_time.find(r.subject), b = m_time.find(r.baseline);
        // A missing or non-positive time skips the ratio rather than printing a division.
        if (s == m_time.end() || b == m_time.end() || s->second <= 0 || b->second <= 0)
            continue; // filtered out of this run
        // With a baseline of 2 ms and a subject of 1 ms, speed is 2.0 and cost is 0.5.
        const double value = r.isSpeed ? b->second / s->second : s->second / b->second;
        if (r.target > 0 && !r.isSpeed)
            std::printf("  %-52s %8.2f  (at most %.2f) %s\n", r.label.c_str(), value, r.target,
                        value <= r.target ? "ok" : "ABOVE");
        else if (r.target > 0)
            std::printf("  %-52s %8.2f  (at least %.2f) %s\n", r.label.c_str(), value, r.target,
                        value >= r.target ? "ok" : "BELOW");
        else
            std::printf("  %-52s %8.2f\n", r.label.c_str(), value);
    }
}

int RunBenchmarks(int argc, char **argv, RatioReporter &reporter)
{
    benchmark::Initialize(&argc, argv);
    // Unknown arguments end the program with status 1 before anything runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

int RunGuiBenchmarks(int argc, char **argv, RatioReporter &reporter)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RunBenchmarks(argc, argv, reporter);
}

} // namespace bench

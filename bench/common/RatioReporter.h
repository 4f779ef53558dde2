#pragma once
// The console reporter every benchmark program uses: besides Google Benchmark's table it prints
// ratios between benchmarks of the same run, so that targets are read as "this path against its
// baseline on the same machine at the same moment", never as absolute times.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Speed of subject relative to baseline (baseline time / subject time; 1 = as fast).
    // target > 0 prints it with "ok" or "BELOW".
    void speed(std::string label, std::string subject, std::string baseline, double target = 0);
    // Cost of subject relative to baseline (subject time / baseline time; 1 = as costly).
    // limit > 0 prints it with "ok" or "ABOVE".
    void cost(std::string label, std::string subject, std::string baseline, double limit = 0);

    void ReportRuns(const std::vector<Run> &runs) override;
    void Finalize() override;

private:
    struct Ratio {
        std::string label, subject, baseline;
        double target;
        bool isSpeed;
    };
    std::vector<Ratio> m_ratios;
    // Real time per run, under its full name ("BM_x/24/80") and its function name ("BM_x").
    std::map<std::string, double> m_time;
};

// Initializes Google Benchmark, runs the selected benchmarks through reporter and shuts down.
// Returns the program's exit status.
int RunBenchmarks(int argc, char **argv, RatioReporter &reporter);
// The same inside a QApplication on the offscreen platform (unless QT_QPA_PLATFORM names
// another), for benchmarks that draw or use the event loop.
int RunGuiBenchmarks(int argc, char **argv, RatioReporter &reporter);

} // namespace bench

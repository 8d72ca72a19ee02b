// What the benchmarks share: a reporter that prints, at the end, each benchmark's time as a
// multiple of its baseline's, and the plain buffered read of a record file that the scans
// are measured against.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench_support {

// One plain buffered read of the file at `path`, record by record (the first `skip` records
// read and not counted); returns a sum of one byte of each record, so nothing is left out.
inline long plain_buffered_scan(const std::string& path, int record_length, int skip = 0) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return 0;
    std::vector<char> buffer(1 << 18);
    std::setvbuf(f, buffer.data(), _IOFBF, buffer.size());
    std::vector<char> record(static_cast<size_t>(record_length));
    long sum = 0;
    for (int i = 0; i < skip; ++i) std::fread(record.data(), 1, record.size(), f);
    while (std::fread(record.data(), 1, record.size(), f) == record.size()) sum += record[46];
    std::fclose(f);
    return sum;
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Pairs of (benchmark, its baseline); `goal` the ratio each should keep within.
    explicit RatioReporter(std::vector<std::pair<std::string, std::string>> pairs,
                           double goal = 2.0)
        : pairs_(std::move(pairs)), goal_(goal) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void print_ratios() const {
        std::printf("\nratio to baseline (goal: at most %.1f)\n", goal_);
        for (const auto& [name, baseline] : pairs_) {
            const auto mine = times_.find(name);
            const auto base = times_.find(baseline);
            if (mine == times_.end() || base == times_.end() || base->second <= 0) continue;
            std::printf("  %-16s %6.2f\n", name.c_str(), mine->second / base->second);
        }
    }

private:
    std::vector<std::pair<std::string, std::string>> pairs_;
    std::map<std::string, double> times_;
    double goal_;
};

// Runs the benchmarks given on the command line and prints the ratios of `pairs`.
inline int run_with_ratios(int argc, char** argv,
                           std::vector<std::pair<std::string, std::string>> pairs,
                           double goal = 2.0) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter(std::move(pairs), goal);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratios();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench_support

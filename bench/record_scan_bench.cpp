// Record files: a sequential scan of a 100,000 x 120-byte stock table is served from the
// read-ahead block (a few dozen read calls); random reads go straight to the file.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <string>

#include "console/files.h"

namespace {

constexpr long kRecords = 100000;
constexpr int kLength = 120;

// A table in a temporary folder, removed at exit.
const std::string& table_path() {
    static const std::string path = [] {
        char tmpl[] = "/tmp/record-scan-XXXXXX";
        std::string folder = mkdtemp(tmpl);
        std::string file = folder + "/STOCK.TBL";
        std::ofstream out(file, std::ios::binary);
        std::string record(kLength, ' ');
        for (long r = 1; r <= kRecords; ++r) {
            // Each record starts with its number as 8 zero-padded digits: r = 42 gives
            // "100000042", minus its first character, "00000042"; the other 112 bytes stay spaces.
            record.replace(0, 8, std::to_string(100000000 + r).substr(1));
            out << record;
        }
        // A lambda given to atexit cannot capture, so the folder is kept in a static it can name.
        static std::string cleanup_folder = folder;
        atexit([] {
            unlink((cleanup_folder + "/STOCK.TBL").c_str());
            rmdir(cleanup_folder.c_str());
        });
        return file;
    }();
    return path;
}

void BM_SequentialScan(benchmark::State& state) {
    con::file_open(2, table_path(), con::OpenMode::Random, kLength, con::Access::Read,
                   con::Create::NoCreate);
    std::string out;
    long long reads = 0;
    for (auto _ : state) {
        // Only the last iteration's count is kept, so the counter is the read calls of one full
        // scan.
        long long before = con::file_read_calls();
        // Records are numbered from 1, so a scan reads 1 to 100,000 in order.
        for (long r = 1; r <= kRecords; ++r) con::read_record(2, r, out);
        reads = con::file_read_calls() - before;
        benchmark::DoNotOptimize(out.data());
    }
    con::file_close(2);
    state.counters["read_calls_per_scan"] = double(reads);
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_SequentialScan)->Unit(benchmark::kMillisecond);

void BM_RandomReads(benchmark::State& state) {
    con::file_open(2, table_path(), con::OpenMode::Random, kLength, con::Access::Read,
                   con::Create::NoCreate);
    // A fixed seed gives every run the same sequence of records.
    std::mt19937 rng(7);
    std::uniform_int_distribution<long> pick(1, kRecords);
    std::string out;
    for (auto _ : state) {
        con::read_record(2, pick(rng), out);
        benchmark::DoNotOptimize(out.data());
    }
    con::file_close(2);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RandomReads);

}  // namespace

// The library's own main, so no ratio lines are printed after the runs.
BENCHMARK_MAIN();

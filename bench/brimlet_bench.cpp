// One pass of the pole display's list mode over an idle register's POLE.DAT (the counter,
// unchanged, and the totals record, not asking to be shown): what the display costs the
// machine 50 times a second while nothing is rung up. The same two preads on a plain file
// descriptor are its baseline.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "bench_support.h"
#include "brimlet/pole_follow.h"
#include "common/pole_file.h"
#include "console/files.h"
#include "console/range_reader.h"
#include "support/pole_fixtures.h"

namespace {

const std::string& pole_path() {
    static const std::string path = [] {
        char tmpl[] = "/tmp/brimlet-bench-XXXXXX";
        static std::string folder = mkdtemp(tmpl);
        std::string file = folder + "/POLE.DAT";
        testing_support::write_pole_file(file,
                                         {testing_support::pole_lines("SODA 12 OZ", "1.25", 4711),
                                          testing_support::pole_totals(125, 9, 134, ' ')});
        atexit([] {
            unlink((folder + "/POLE.DAT").c_str());
            rmdir(folder.c_str());
        });
        return file;
    }();
    return path;
}

void BM_TwoPlainPreads(benchmark::State& state) {
    const int fd = open(pole_path().c_str(), O_RDWR | O_CLOEXEC);
    char counter[2], totals[20];
    for (auto _ : state) {
        benchmark::DoNotOptimize(pread(fd, counter, 2, common::pole::kCounterOffset));
        benchmark::DoNotOptimize(pread(fd, totals, 20, common::pole::kTotalsOffset));
    }
    close(fd);
}
BENCHMARK(BM_TwoPlainPreads)->Unit(benchmark::kMicrosecond);

void BM_IdleListPass(benchmark::State& state) {
    con::file_open(1, pole_path(), con::OpenMode::Random, common::pole::kRecordLength);
    con::NumberRangeReader file(1);
    int last = 4711;
    for (auto _ : state) {
        brimlet::PoleRead read;
        if (brimlet::PollPoleLines(file, last, false, read) != brimlet::PoleStep::NoChange ||
            brimlet::ReadPoleTotals(file, read) != brimlet::PoleStep::NoChange)
            state.SkipWithError("the register is not idle");
    }
    con::file_close_all();
}
BENCHMARK(BM_IdleListPass)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench_support::run_with_ratios(argc, argv, {{"BM_IdleListPass", "BM_TwoPlainPreads"}});
}

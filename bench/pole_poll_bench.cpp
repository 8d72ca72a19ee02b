// One poll of a local POLE.DAT: through the bounded reader (hand-off to the file's worker,
// open, the read order's three preads, close, hand-back) beside the same open, three preads
// and close on the calling thread. The difference is the cost of the hand-off.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "common/pole_file.h"
#include "console/bounded/layer.h"
#include "support/pole_fixtures.h"

namespace {

// A POLE.DAT in a temporary folder, removed at exit.
const std::string& pole_path() {
    static const std::string path = [] {
        char tmpl[] = "/tmp/pole-poll-XXXXXX";
        static std::string folder = mkdtemp(tmpl);
        std::string file = folder + "/POLE.DAT";
        testing_support::write_pole_file(file,
                                         {testing_support::pole_lines("SODA 12 OZ", "1.25", 4711),
                                          testing_support::pole_totals(125, 9, 134)});
        atexit([] {
            unlink((folder + "/POLE.DAT").c_str());
            rmdir(folder.c_str());
        });
        return file;
    }();
    return path;
}

void BM_PollOnCallingThread(benchmark::State& state) {
    const std::string& file = pole_path();
    char counter[2], lines[60], again[2];
    for (auto _ : state) {
        int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
        bool ok = pread(fd, counter, 2, common::pole::kCounterOffset) == 2 &&
                  pread(fd, lines, 60, common::pole::kLine1Offset) == 60 &&
                  pread(fd, again, 2, common::pole::kCounterOffset) == 2;
        close(fd);
        if (!ok) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_PollOnCallingThread)->Unit(benchmark::kMicrosecond);

void BM_PollThroughBoundedReader(benchmark::State& state) {
    const std::string& file = pole_path();
    con::BoundedReader reads(
        [](con::RangeReader& f, std::string& kept) {
            common::PoleLinesRead r = common::ReadPoleLines(f);
            if (r.outcome == common::PoleLinesRead::Failed) return r.error;
            if (r.outcome == common::PoleLinesRead::Lines) kept = r.bytes;
            return 0;
        },
        con::Create::Yes, {.pass_budget = 1.0});
    for (auto _ : state) {
        reads.request(file);
        reads.wait();
        con::BoundedAnswer a = reads.answer(file);
        if (a.status != con::BoundedAnswer::Ready || a.bytes.size() != 60)
            state.SkipWithError("no answer");
        reads.forget();  // the next poll opens the file again
    }
}
BENCHMARK(BM_PollThroughBoundedReader)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

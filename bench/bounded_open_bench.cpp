// The bounded open of a file that answers (hand-off to the call worker, the name's
// resolution and the open there, the descriptor bound on the calling thread) beside the same
// open made on the calling thread. The last line gives the bounded open's time as a multiple
// of the plain one's (goal: at most 1.5x).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "console/bounded/layer.h"
#include "console/files.h"
#include "bench_support.h"
#include "support/fixtures.h"

namespace {

// A record file of a few records in a temporary folder.
struct Folder {
    testing_support::TempFolder dir;
    std::string file = dir / "BOUNDED.DAT";
    Folder() { testing_support::write_file(file, std::string(4 * 128, 'R')); }
};

const std::string& file() {
    static Folder f;
    return f.file;
}

void BoundedOpen(benchmark::State& state) {
    const std::string& path = file();
    for (auto _ : state) {
        if (!con::file_open_bounded(1, path, con::OpenMode::Random, 128, con::Access::Read,
                                    con::Create::NoCreate))
            state.SkipWithError("the bounded open failed");
        con::file_close(1);
    }
}

void BoundedOpen_Baseline(benchmark::State& state) {
    const std::string& path = file();
    for (auto _ : state) {
        if (!con::file_open(1, path, con::OpenMode::Random, 128, con::Access::Read,
                            con::Create::NoCreate))
            state.SkipWithError("the open failed");
        con::file_close(1);
    }
}

BENCHMARK(BoundedOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BoundedOpen_Baseline)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench_support::run_with_ratios(argc, argv, {{"BoundedOpen", "BoundedOpen_Baseline"}},
                                          1.5);
}

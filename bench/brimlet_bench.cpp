// One pass of the pole display's list mode over an idle register's POLE.DAT (the counter,
// unchanged, and the totals record, not asking to be shown): what the display costs the
// machine 50 times a second while nothing is rung up. The same two preads on a plain file
// descriptor are its baseline; the pass as the modes make it runs on the follower's worker.
// And what the pixel modes draw, each beside one clear of the 800 x 600 surface (goal:
// within 20 x): a full mode-5 list (19 rows of the 28-pixel bold face), a mode-1 redraw with
// its totals (65-pixel face) and what the colour setup draws for an arrow key (the six bars
// and the sample).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "bench_support.h"
#include "brimlet/colour_setup.h"
#include "brimlet/large_characters.h"
#include "brimlet/pixel_handles.h"
#include "brimlet/pixel_screens.h"
#include "brimlet/pole_follow.h"
#include "brimlet/pole_follower.h"
#include "brimlet/state.h"
#include "brimlet/texts.h"
#include "console/console.h"
#include "console/state_registry.h"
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

// The same pass as the modes make it: the reads on the follower's worker, the program thread
// asking and waiting for the answer.
void BM_IdleFollowerPass(benchmark::State& state) {
    brimlet::PoleFollower pole(pole_path(), brimlet::TotalsRead::EveryPass);
    int last = 4711;
    for (auto _ : state) {
        brimlet::PoleRead read;
        if (pole.Pass(last, read) != brimlet::PoleStep::NoChange || !read.totals_read)
            state.SkipWithError("the register is not idle or did not answer");
    }
}
BENCHMARK(BM_IdleFollowerPass)->Unit(benchmark::kMicrosecond);

// A fresh console with the surface shown, white on dark blue, and the mode's face loaded.
bool show_surface(const brimlet::FaceRequest& face) {
    con::reset_all_state();
    brimlet::state().BarColors = {0, 255, 255, 255, 0, 0, 150};
    brimlet::ShowHeldSurface();
    con::color_set(con::Rgb{255, 255, 255}, con::Rgb{0, 0, 150});
    return brimlet::LoadModeFace(face);
}

void BM_ClearSurface(benchmark::State& state) {
    show_surface({});
    for (auto _ : state) con::cls_screen();
    con::reset_all_state();
}
BENCHMARK(BM_ClearSurface)->Unit(benchmark::kMicrosecond);

void BM_FullFortyCharList(benchmark::State& state) {
    if (!show_surface({brimlet::PoleFaceFile("", 1), brimlet::ListFacePixels(1), "monospace,bold"}))
        return state.SkipWithError("no face for Lucida Console (scripts/setup)");
    brimlet::FortyCharSurface screen;
    screen.reset(21);
    brimlet::FortyCharList list(19);
    for (int i = 0; i < 19; ++i) list.push("SODA 12 OZ " + std::to_string(i) + "         1 @ 1.25");
    for (auto _ : state)
        for (int j = 1; j <= list.N; ++j) screen.write_row(j, list.row_text(j));
    con::reset_all_state();
}
BENCHMARK(BM_FullFortyCharList)->Unit(benchmark::kMicrosecond);

void BM_LargeCharactersWithTotals(benchmark::State& state) {
    if (!show_surface({brimlet::PoleFaceFile("", 0), brimlet::kLargeFacePixels, ""}))
        return state.SkipWithError("no face for Courier (scripts/setup)");
    brimlet::LargeCharacterSurface screen;
    const auto rows =
        brimlet::LargeCharacterRows(1, testing_support::pole_lines("SODA 12 OZ", "1 @ 1.25", 1),
                                    testing_support::pole_totals(125, 9, 134, '1'));
    for (auto _ : state) screen.redraw(rows);
    con::reset_all_state();
}
BENCHMARK(BM_LargeCharactersWithTotals)->Unit(benchmark::kMicrosecond);

void BM_ColourSetupArrowKey(benchmark::State& state) {
    show_surface({});
    brimlet::LoadBrimletTexts();  // the bar colours
    brimlet::ColourSetupSurface screen;
    brimlet::ColourChoice choice{{0, 255, 255, 255, 0, 0, 150}, 0, 1};
    for (auto _ : state) {
        choice.BarColors[1] = choice.BarColors[1] == 255 ? 254 : 255;
        screen.draw_bars(choice);
    }
    con::reset_all_state();
}
BENCHMARK(BM_ColourSetupArrowKey)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench_support::run_with_ratios(argc, argv,
                                          {{"BM_IdleListPass", "BM_TwoPlainPreads"},
                                           {"BM_FullFortyCharList", "BM_ClearSurface"},
                                           {"BM_LargeCharactersWithTotals", "BM_ClearSurface"},
                                           {"BM_ColourSetupArrowKey", "BM_ClearSurface"}},
                                          20.0);
}

// Drawing on the 800 x 600 surface: one clear of the whole surface, and a full screen of
// text in the built-in 8 x 16 font (37 rows of 100 cells, each row one print item that
// paints its cells' background, then its glyphs). The text is shown as a multiple of the
// clear.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_support.h"
#include "console/console.h"

namespace {

// A fresh console with an 800 x 600 surface shown, white on navy.
void show_surface() {
    con::reset_all_state();
    con::screen_mode(con::new_image(800, 600));
    con::color_set(con::Rgb{255, 255, 255}, con::Rgb{0, 0, 150});
}

void BM_ClearSurface(benchmark::State& state) {
    show_surface();
    for (auto _ : state) con::cls_screen();
    con::reset_all_state();
}
BENCHMARK(BM_ClearSurface)->Unit(benchmark::kMicrosecond);

void BM_BuiltinFontScreen(benchmark::State& state) {
    show_surface();
    std::string row;
    for (int c = 0; c < 100; ++c) row += static_cast<char>(33 + c % 90);
    for (auto _ : state) {
        for (int r = 1; r <= 37; ++r) {
            con::locate_cursor(r, 1);
            con::print_raw(row);
        }
    }
    con::reset_all_state();
}
BENCHMARK(BM_BuiltinFontScreen)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench_support::run_with_ratios(argc, argv, {{"BM_BuiltinFontScreen", "BM_ClearSurface"}},
                                          20.0);
}

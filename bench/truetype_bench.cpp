// A full 40-character list of the pole display (19 rows of 40 cells at 28 pixels,
// "monospace,bold") printed on the 800 x 600 surface through the console, beside one clear
// of the surface; and the same list in a face just loaded, whose glyphs are all rendered
// first. Goal: the list within 20 times the clear, thanks to the glyph cache.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_support.h"
#include "console/console.h"
#include "console/truetype/truetype.h"

namespace {

constexpr int kRows = 19, kColumns = 40, kSize = 28;
const std::string kFace = "\\Fonts\\LUCON.TTF";

// A fresh console with an 800 x 600 surface shown, yellow on navy.
void show_surface() {
    con::reset_all_state();
    con::screen_mode(con::new_image(800, 600));
    con::color_set(con::Rgb{255, 255, 0}, con::Rgb{0, 0, 64});
}

void print_list() {
    static const std::string line = "SODA 12 OZ CAN          1 @     1.25 T ";
    for (int row = 1; row <= kRows; ++row) {
        std::string text;
        for (int column = 0; column < kColumns; ++column)
            text += line[size_t((row + column) % line.size())];
        con::locate_cursor(row, 1);
        con::print_raw(text);
    }
}

void BM_ClearSurface(benchmark::State& state) {
    show_surface();
    for (auto _ : state) con::cls_screen();
    con::reset_all_state();
}
BENCHMARK(BM_ClearSurface)->Unit(benchmark::kMicrosecond);

void BM_FortyCharList(benchmark::State& state) {
    show_surface();
    const con::Font font = con::load_font(kFace, kSize, "monospace,bold");
    if (font == con::kBuiltinFont) return state.SkipWithError("no stand-in face (scripts/setup)");
    con::set_font(font);
    print_list();  // the glyphs of the list are cached from here on
    for (auto _ : state) print_list();
    con::reset_all_state();
}
BENCHMARK(BM_FortyCharList)->Unit(benchmark::kMicrosecond);

void BM_FortyCharListFreshFace(benchmark::State& state) {
    show_surface();
    for (auto _ : state) {
        const con::Font font = con::load_font(kFace, kSize, "monospace,bold");
        if (font == con::kBuiltinFont)
            return state.SkipWithError("no stand-in face (scripts/setup)");
        con::set_font(font);
        print_list();
        con::set_font(con::kBuiltinFont);
        con::free_font(font);
    }
    con::reset_all_state();
}
BENCHMARK(BM_FortyCharListFreshFace)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench_support::run_with_ratios(
        argc, argv,
        {{"BM_FortyCharList", "BM_ClearSurface"}, {"BM_FortyCharListFreshFace", "BM_ClearSurface"}},
        20.0);
}

// A full 40-character list of the pole display (19 rows of 40 cells at 28 pixels,
// "monospace,bold") drawn from the face's glyph cache onto an 800 x 600 32-bit buffer,
// beside one clear of that buffer; and the same list from a face just opened, whose glyphs
// are all rendered first. Goal: the list within 20 times the clear, thanks to the cache.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bench_support.h"
#include "console/truetype/truetype.h"

namespace {

constexpr int kWidth = 800, kHeight = 600, kRows = 19, kColumns = 40, kSize = 28;
constexpr uint32_t kBackground = 0x000040, kForeground = 0xFFFF00;

struct Surface {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t(kWidth) * kHeight);
};

const std::string& face_file() {
    static const std::string file = con::resolve_font("\\Fonts\\LUCON.TTF", "monospace,bold");
    return file;
}

std::unique_ptr<con::Face> open_face() {
    int error = 0;
    return con::open_truetype_face(face_file(), kSize, "monospace,bold", error);
}

uint32_t blend(uint32_t bg, uint32_t fg, unsigned c) {
    uint32_t out = 0;
    for (int shift : {0, 8, 16}) {
        const unsigned b = (bg >> shift) & 0xFF, f = (fg >> shift) & 0xFF;
        out |= ((b * (255 - c) + f * c + 127) / 255) << shift;
    }
    return out;
}

// One cell: its background, then the glyph's coverage blended over it, cut to the row.
void draw_cell(Surface& s, con::Face& face, int row, int column, uint8_t byte) {
    const int x0 = column * face.cell_width(), y0 = row * face.cell_height();
    for (int y = y0; y < y0 + face.cell_height(); ++y)
        std::fill_n(&s.pixels[size_t(y) * kWidth + size_t(x0)], face.cell_width(), kBackground);
    const con::Face::Bitmap& b = face.glyph(byte);
    for (int y = 0; y < b.height; ++y) {
        const int py = y0 + b.top + y;
        for (int x = 0; x < b.width; ++x) {
            const int px = x0 + b.left + x;
            const uint8_t c = b.coverage[size_t(y * b.width + x)];
            if (c == 0 || px < 0 || px >= kWidth) continue;
            uint32_t& p = s.pixels[size_t(py) * kWidth + size_t(px)];
            p = blend(p, kForeground, c);
        }
    }
}

void draw_list(Surface& s, con::Face& face) {
    static const std::string line = "SODA 12 OZ CAN          1 @     1.25 T ";
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
            draw_cell(s, face, row, column, uint8_t(line[size_t((row + column) % line.size())]));
}

void BM_ClearSurface(benchmark::State& state) {
    Surface s;
    for (auto _ : state) {
        std::fill(s.pixels.begin(), s.pixels.end(), kBackground);
        benchmark::DoNotOptimize(s.pixels.data());
    }
}
BENCHMARK(BM_ClearSurface)->Unit(benchmark::kMicrosecond);

void BM_FortyCharList(benchmark::State& state) {
    auto face = open_face();
    if (!face) return state.SkipWithError("no stand-in for LUCON.TTF (scripts/setup)");
    Surface s;
    draw_list(s, *face);  // the glyphs of the list are cached from here on
    for (auto _ : state) {
        draw_list(s, *face);
        benchmark::DoNotOptimize(s.pixels.data());
    }
}
BENCHMARK(BM_FortyCharList)->Unit(benchmark::kMicrosecond);

void BM_FortyCharListFreshFace(benchmark::State& state) {
    Surface s;
    for (auto _ : state) {
        auto face = open_face();
        if (!face) return state.SkipWithError("no stand-in for LUCON.TTF (scripts/setup)");
        draw_list(s, *face);
        benchmark::DoNotOptimize(s.pixels.data());
    }
}
BENCHMARK(BM_FortyCharListFreshFace)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench_support::run_with_ratios(argc, argv,
                                          {{"BM_FortyCharList", "BM_ClearSurface"},
                                           {"BM_FortyCharListFreshFace", "BM_ClearSurface"}},
                                          20.0);
}

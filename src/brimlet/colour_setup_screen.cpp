// The colour and font setup on its 800 x 600 surface: the fixed texts and the bars in the
// built-in 8 x 16 font, the sample and the two face names each in its own face.
#include <array>
#include <string>
#include <vector>

#include "brimlet/colour_setup.h"
#include "brimlet/forty_char_list.h"
#include "brimlet/large_characters.h"
#include "brimlet/pixel_handles.h"
#include "brimlet/pixel_modes.h"
#include "brimlet/pixel_screens.h"
#include "brimlet/texts.h"
#include "console/pixels.h"
#include "console/runtime.h"
#include "console/screen.h"

namespace brimlet {

namespace {

constexpr con::Rgb kWhite{255, 255, 255};
constexpr con::Rgb kBlack{0, 0, 0};
constexpr int kBarStart = 5, kBarCells = 91, kBarValueColumn = 97;
constexpr int kSampleRow = 6, kLucidaRow = 17, kCourierRow = 16, kChoiceHintRow = 34;
constexpr int kMissingFaceRow = 36;
constexpr char kListStyle[] = "monospace,bold";

void text_at(int row, int column, const std::string& text) {
    con::locate_cursor(row, column);
    con::print_raw(text);
}

std::string repeated(int count, int byte) {
    return std::string(static_cast<size_t>(count), static_cast<char>(byte));
}

con::Rgb triple(const std::vector<int>& numbers, size_t index) {
    return con::rgb_colour(numbers[3 * index], numbers[3 * index + 1], numbers[3 * index + 2]);
}

// Selects `font` and puts `text` at column 1 of the row that a face of `pixels` has as
// `row`; in the built-in font (the face did not load) at the row whose top is nearest
// above, so the texts keep their places. The 8 x 16 font is selected again after.
void face_text(con::Font font, int pixels, int row, const std::string& text) {
    con::set_font(font);
    text_at((row - 1) * pixels / con::font_cell_height(font) + 1, 1, text);
    con::set_font(con::kBuiltinFont);
}

}  // namespace

ColourSetupSurface::ColourSetupSurface()
    : hues_(TextNumbers("BARCOLOURS", 18)), ends_(TextNumbers("BARENDS", 9)) {
    const std::string root = con::environ_string("SYSTEMROOT");
    sample_[0] = load(0, PoleFaceFile(root, 0), kLargeFacePixels, "");
    sample_[1] = load(1, PoleFaceFile(root, 1), kLargeFacePixels, "");
    lucida_ = load(1, PoleFaceFile(root, 1), ListFacePixels(1), kListStyle);
    courier_ = load(0, PoleFaceFile(root, 0), ListFacePixels(0), kListStyle);
}

void ColourSetupSurface::draw_bars(const ColourChoice& c) {
    for (int bar = 1; bar <= 6; ++bar) {
        const int row = BarRow(bar);
        const int value = c.BarColors[static_cast<size_t>(bar)];
        con::color_set(triple(ends_, static_cast<size_t>(bar - 1) % 3), kBlack);
        text_at(row, kBarStart - 1, repeated(1, 221));
        text_at(row, kBarStart + kBarCells, repeated(1, 222));
        text_at(row, kBarStart, std::string(kBarCells, ' '));
        con::color_set(kWhite, kBlack);
        text_at(row, 2, " ");
        std::string number = std::to_string(value);
        text_at(row, kBarValueColumn, std::string(3 - number.size(), ' ') + number);
        con::color_set(triple(hues_, static_cast<size_t>(bar - 1)), kBlack);
        text_at(row, kBarStart, repeated(BarLength(value), 219));
    }
    con::color_set(kWhite, kBlack);
    text_at(BarRow(c.SelectedBar), 2, "*");
    const std::array<int, 7>& v = c.BarColors;
    con::color_set(con::rgb_colour(v[1], v[2], v[3]), con::rgb_colour(v[4], v[5], v[6]));
    face_text(sample_[c.FontFlag != 0 ? 1 : 0], kLargeFacePixels, kSampleRow,
              "  SALE MERCHANDISE  ");
}

void ColourSetupSurface::draw_font_choice(const ColourChoice& c) {
    con::color_set(kWhite, kBlack);
    const auto mark = [&](bool chosen) { return std::string(12, ' ') + (chosen ? "*" : " "); };
    face_text(lucida_, ListFacePixels(1), kLucidaRow, mark(c.FontFlag == 1) + "  LUCIDA CONSOLE");
    face_text(courier_, ListFacePixels(0), kCourierRow, mark(c.FontFlag == 0) + "     COURIER");
    text_at(kChoiceHintRow, 28, "Press [TAB] to change selected 40 character font.");
}

// One face of the setup; the first that does not load is told once, on row 36.
con::Font ColourSetupSurface::load(int font_flag, const std::string& file, int pixels,
                                   const char* style) {
    const con::Font font = LoadHeldFace({file, pixels, style});
    if (font == con::kBuiltinFont && !told_) {
        told_ = true;
        con::color_set(kWhite, kBlack);
        text_at(kMissingFaceRow, 1, MissingFaceLine(font_flag) + " " + MissingFacePackagesLine());
    }
    return font;
}

namespace {

void draw_fixed_texts() {
    con::color_set(kWhite, kBlack);
    con::cls_screen();
    text_at(1, 43, "SET COLORS");
    text_at(3, 35, "Will not apply to mode #3");
    text_at(6, 43, "TEXT COLOR");
    text_at(18, 42, "SCREEN COLOR");
    text_at(20, 30,
            "[" + repeated(1, 24) + "]   [" + repeated(1, 25) + "]   [" + repeated(1, 26) +
                "]   [ ]   [ESC] = QUIT");
    text_at(20, 49, repeated(1, 27));
    text_at(22, 27, "HOLD DOWN [CTRL] FOR FASTER LEFT OR RIGHT");
}

}  // namespace

void SetColoursAndFont() {
    ShowHeldSurface();
    draw_fixed_texts();
    {
        ColourSetupSurface screen;
        RunColourSetup(screen);
    }
    ShowTextScreen();
}

}  // namespace brimlet

// TrueType faces for the pixel screens, rasterised with FreeType, and the resolver that
// finds the host font file for the Windows font name a program asks for. Only the programs
// that draw in TrueType link this library; the core console knows faces only as con::Face.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/face.h"
#include "console/fonts.h"

namespace con {

struct FontStyle {
    bool monospace = false;  // every glyph advances one cell (so every face here does)
    bool bold = false;       // the family's bold file, else the outline emboldened
};

// "" or the words "monospace" and "bold", comma-separated, in any order and case (blanks
// around a word are ignored). Nothing for any other word, or an empty one.
std::optional<FontStyle> parse_font_style(std::string_view style);

// The host file a font named `file` (a DOS name such as SYSTEMROOT + "\Fonts\cour.TTF") is
// read from, without reading it; "" when nothing is found or `style` is no style.
//   1. SYSTEMROOT set and `file`, through the DOS path layer, a file: that file.
//   2. Else the stand-in for its base name (case-insensitive), the first one found:
//        COUR.TTF   LiberationMono-Regular.ttf, DejaVuSansMono.ttf
//                   (bold: LiberationMono-Bold.ttf, DejaVuSansMono-Bold.ttf)
//        LUCON.TTF  Go-Mono.ttf, DejaVuSansMono.ttf
//                   (bold: Go-Mono-Bold.ttf, DejaVuSansMono-Bold.ttf)
//      looked for by file name, case-insensitively, in the folders of CONSOLE_FONTS
//      (":"-separated; relative ones from the folder the program was started in) when it
//      is set, else in /usr/share/fonts and all its subfolders.
std::string resolve_font(const std::string& file, std::string_view style = "");

inline constexpr int kMaxFontPixels = 512;

// Opens the font file `host_file` (a host path, as resolve_font gives it) at `pixel_size`
// with `style`. The face's cells are its advance in whole pixels wide and `pixel_size`
// high (a proportional face's cells are as wide as its widest advance: text here is always
// on a grid of cells, so "monospace" is accepted and changes nothing); the baseline lies
// round(size x ascender / (ascender - descender)) below the row's top; a glyph is cut to
// its row band. Byte 0 and a character the face lacks are blank cells. A face from a file
// that is not bold is emboldened for "bold", its advance kept. Failures give nothing and
// set `error`: a size outside 1-512 or a bad style 5, a missing file or one FreeType
// refuses 53. A face is drawn from one thread at a time.
std::unique_ptr<Face> open_truetype_face(const std::string& host_file, int pixel_size,
                                         std::string_view style, int& error);

// Loads the font `file` (resolved as resolve_font does) at `pixel_size` with `style` and
// gives its number for set_font. A bad size or style raises error 5, a font that is not
// found or that FreeType refuses error 53, through the error dispatch (the armed handler
// decides); the answer is then kBuiltinFont, so selecting it goes on in the 8 x 16 font.
Font load_font(const std::string& file, int pixel_size, std::string_view style = "");

}  // namespace con

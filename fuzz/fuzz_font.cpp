// The console font reader (PSF 1 and 2, as found in /usr/share/consolefonts): the parser,
// then the glyph set built from what it read.
#include <vector>

#include "console/window/font.h"
#include "support/fuzz_console.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    con::window::PsfFont font;
    if (!con::window::parse_psf(fuzz::bytes_of(data, size), font)) return 0;
    const std::vector<con::window::PsfFont> fonts{font};
    con::window::build_glyphs(fonts);
    return 0;
}

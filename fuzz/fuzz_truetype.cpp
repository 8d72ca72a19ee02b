// A TrueType font file: opened plain and emboldened, every glyph of code page 437 rendered;
// each stays in its row band.
#include <cstdlib>

#include "console/truetype/truetype.h"
#include "support/fuzz_console.h"

namespace {

void render_all(const std::string& file, std::string_view style) {
    int error = 0;
    std::unique_ptr<con::Face> face = con::open_truetype_face(file, 19, style, error);
    if (!face) return;
    for (int byte = 0; byte < 256; ++byte) {
        const con::Face::Bitmap& b = face->glyph(uint8_t(byte));
        if (b.coverage.size() != size_t(b.width) * size_t(b.height)) std::abort();
        if (!b.coverage.empty() && (b.top < 0 || b.top + b.height > face->cell_height()))
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::start_console(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::put_file("FACE.TTF", fuzz::bytes_of(data, size));
    const std::string file = fuzz::work_folder() + "FACE.TTF";
    render_all(file, "");
    render_all(file, "monospace,bold");
    return 0;
}

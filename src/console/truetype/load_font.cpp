// A TrueType face loaded and handed to the console, which then draws text with it.
#include "console/errors.h"
#include "console/truetype/truetype.h"

namespace con {

Font load_font(const std::string& file, int pixel_size, std::string_view style) {
    int error = 0;
    std::unique_ptr<Face> face =
        open_truetype_face(resolve_font(file, style), pixel_size, style, error);
    if (!face) {
        raise_error(error, "LOADFONT " + file);
        return kBuiltinFont;
    }
    return add_face(std::move(face));
}

}  // namespace con

#include "console/fonts.h"

#include <array>
#include <map>

#include "console/errors.h"
#include "console/glyphs.h"
#include "console/pixel_model.h"
#include "console/state_registry.h"

namespace con {

namespace {

// The console's 8 x 16 glyphs as a face: a lit bit is full coverage.
class BuiltinFace final : public Face {
public:
    BuiltinFace() {
        const GlyphSet& set = console_glyphs();
        for (int b = 0; b < 256; ++b) bitmaps_[b] = bitmap_of(set.glyphs[b]);
    }
    int cell_width() const override { return kGlyphWidth; }
    int cell_height() const override { return kGlyphHeight; }
    int baseline() const override { return kBaseline; }
    const Bitmap& glyph(uint8_t byte) override { return bitmaps_[byte]; }

private:
    static constexpr int kBaseline = 12;  // the VGA font's letters stand on row 12

    // An empty bitmap for a glyph with no lit pixel (a blank draws nothing).
    static Bitmap bitmap_of(const Glyph& g) {
        Bitmap b;
        bool lit = false;
        for (uint8_t row : g) lit = lit || row != 0;
        if (!lit) return b;
        b.width = kGlyphWidth;
        b.height = kGlyphHeight;
        b.coverage.resize(static_cast<size_t>(kGlyphWidth) * kGlyphHeight);
        for (int y = 0; y < kGlyphHeight; ++y)
            for (int x = 0; x < kGlyphWidth; ++x)
                b.coverage[static_cast<size_t>(y) * kGlyphWidth + x] =
                    (g[y] & (0x80 >> x)) ? 255 : 0;
        return b;
    }

    std::array<Bitmap, 256> bitmaps_;
};

Face& builtin_face() {
    static BuiltinFace face;
    return face;
}

// The registered faces, guarded by the pixel model's lock (text is drawn under it).
struct Faces {
    std::map<Font, std::unique_ptr<Face>> faces;
    Font next = kBuiltinFont + 1;
};

Faces& faces() {
    static Faces f;
    return f;
}

// Every pixel screen that draws in `font` goes back to the built-in font.
void unselect_locked(Font font) {
    pixel::Model& m = pixel::model();
    if (m.colour16.font == font) pixel::select_font(m.colour16, kBuiltinFont);
    for (auto& [number, s] : m.surfaces)
        if (s.font == font) pixel::select_font(s, kBuiltinFont);
}

}  // namespace

namespace pixel {

bool font_known(Font font) { return font == kBuiltinFont || faces().faces.count(font) > 0; }

Face& face_of(Font font) {
    const auto it = faces().faces.find(font);
    return it == faces().faces.end() ? builtin_face() : *it->second;
}

}  // namespace pixel

Font add_face(std::unique_ptr<Face> face) {
    if (!face) return kBuiltinFont;
    std::lock_guard lock(pixel::model().mu);
    Faces& f = faces();
    const Font font = f.next++;
    f.faces.emplace(font, std::move(face));
    return font;
}

bool set_font(Font font) {
    {
        std::lock_guard lock(pixel::model().mu);
        pixel::PixelScreen* s = pixel::current_locked();
        if (s && pixel::font_known(font)) {
            pixel::select_font(*s, font);
            return true;
        }
    }
    raise_error(err::IllegalFunctionCall, "set_font");
    return false;
}

void free_font(Font font) {
    std::lock_guard lock(pixel::model().mu);
    const auto it = faces().faces.find(font);
    if (it == faces().faces.end()) return;
    unselect_locked(font);
    faces().faces.erase(it);
}

int font_cell_width(Font font) {
    std::lock_guard lock(pixel::model().mu);
    return pixel::font_known(font) ? pixel::face_of(font).cell_width() : 0;
}

int font_cell_height(Font font) {
    std::lock_guard lock(pixel::model().mu);
    return pixel::font_known(font) ? pixel::face_of(font).cell_height() : 0;
}

namespace {
// Platform state: every face released, the screens back on the built-in font.
[[maybe_unused]] const bool kStateRegistered = register_state(StateGroup::Platform, [] {
    std::lock_guard lock(pixel::model().mu);
    for (const auto& [font, face] : faces().faces) unselect_locked(font);
    faces() = Faces{};
});
}  // namespace

}  // namespace con

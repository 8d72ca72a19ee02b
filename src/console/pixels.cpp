/*
 * Keeps the pixel screens (the 640 x 480 indexed 16-colour screen and numbered 3-byte-per-pixel
 * surfaces) in one process-wide Model guarded by its mutex, and tracks which screen number is
 * current. Functions named with "_locked" expect that mutex to be held already; the public
 * functions take it themselves, and every visible change ends in changed_locked(), which notifies
 * the text screen model. Readers turn the current screen into an RgbImage, looking up indexed
 * pixels in the 6-bit palette, or fall back to rendering the text screen when no pixel screen is
 * current.
 */
#include "console/pixels.h"

#include "console/errors.h"
#include "console/glyphs.h"
#include "console/pixel_model.h"
#include "console/render.h"
#include "console/screen.h"
#include "console/state_registry.h"

namespace con {

namespace {

// Upper bound on each side of a surface made by new_image.
constexpr int kMaxSide = 4096;
constexpr int kColour16Width = 640, kColour16Height = 480;

void illegal(const char* place) { raise_error(err::IllegalFunctionCall, place); }

// Widens a 6-bit channel to 8 bits by repeating its top bits in the low two: 63 gives 252 | 3 =
// 255 and 0 stays 0, so the full range reaches both ends.
uint8_t eight_bits(uint8_t six) { return static_cast<uint8_t>((six << 2) | (six >> 4)); }

// The 16 standard text colours, 6 bits a channel.
void standard_palette_locked(pixel::Model& m) {
    for (int i = 0; i < 16; ++i) {
        // The value is read as 0xRRGGBB: ch 0 shifts by 16, ch 1 by 8, ch 2 by 0, and each byte
        // drops its low two bits to fit 6 bits, so 170 becomes 42, which eight_bits shows as 168 |
        // 2 = 170 again.
        const uint32_t rgb = default_rgb(i);
        for (int ch = 0; ch < 3; ++ch)
            m.palette[i][ch] = static_cast<uint8_t>(((rgb >> (16 - 8 * ch)) & 0xFF) >> 2);
    }
}

// Replaces the 16-colour screen with a fresh one filled with index 0 and resets its palette, so
// every call starts from the same state.
void make_colour16_locked(pixel::Model& m) {
    pixel::PixelScreen s;
    s.width = kColour16Width;
    s.height = kColour16Height;
    s.indexed = true;
    s.px.assign(static_cast<size_t>(s.width) * s.height, 0);
    m.colour16 = std::move(s);
    standard_palette_locked(m);
}

bool screen_exists_locked(const pixel::Model& m, int screen) {
    return screen == kTextScreen || screen == kColour16Screen || m.surfaces.count(screen) > 0;
}

// Only a real switch notifies, so showing the screen that is already current costs nothing.
void show_locked(pixel::Model& m, int screen) {
    if (m.current == screen) return;
    m.current = screen;
    pixel::changed_locked();
}

RgbImage image_of_locked(const pixel::Model& m, const pixel::PixelScreen& s) {
    RgbImage out;
    out.width = s.width;
    out.height = s.height;
    if (!s.indexed) {
        out.rgb = s.px;
        return out;
    }
    // Indexed pixels expand to three bytes each; index & 15 keeps any stored byte inside the 16
    // palette entries.
    out.rgb.resize(s.px.size() * 3);
    uint8_t* p = out.rgb.data();
    for (uint8_t index : s.px)
        for (int ch = 0; ch < 3; ++ch) *p++ = eight_bits(m.palette[index & 15][ch]);
    return out;
}

RgbImage text_screen_image() {
    RgbImage out;
    out.width = kFrameWidth;
    out.height = kFrameHeight;
    // Renders the text screen from a snapshot without the model lock, in the blink phase where
    // blinking cells are visible.
    render_frame(screen().snapshot(), console_glyphs(), BlinkPhase{true, false}, out.rgb);
    return out;
}

}  // namespace

namespace pixel {

Model& model() {
    // A function-local static, built on first use, so every caller shares one Model.
    static Model m;
    return m;
}

PixelScreen* current_locked() {
    Model& m = model();
    if (m.current == kColour16Screen) return &m.colour16;
    // nullptr when no surface has the current number; callers take that to mean the text screen is
    // shown.
    const auto it = m.surfaces.find(m.current);
    return it == m.surfaces.end() ? nullptr : &it->second;
}

void changed_locked() { screen().notify_change(); }

}  // namespace pixel

Rgb rgb_colour(int r, int g, int b) {
    if (r >= 0 && r <= 255 && g >= 0 && g <= 255 && b >= 0 && b <= 255)
        return Rgb{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
    illegal("rgb_colour");
    return Rgb{};
}

int new_image(int width, int height) {
    if (width >= 1 && width <= kMaxSide && height >= 1 && height <= kMaxSide) {
        pixel::Model& m = pixel::model();
        std::lock_guard lock(m.mu);
        pixel::PixelScreen s;
        s.width = width;
        s.height = height;
        // Surfaces are unindexed, 3 bytes a pixel, all zero (black).
        s.px.assign(static_cast<size_t>(width) * height * 3, 0);
        // Numbers are never reused: each surface takes the next counter value, which the platform
        // reset puts back to 2.
        const int number = m.next_number++;
        m.surfaces.emplace(number, std::move(s));
        return number;
    }
    illegal("new_image");
    return 0;
}

bool free_image(int image) {
    {
        pixel::Model& m = pixel::model();
        std::lock_guard lock(m.mu);
        // The current screen can never be freed; the text and 16-colour screens are not in
        // surfaces, so erase finds nothing for them and the call fails.
        if (image != m.current && m.surfaces.erase(image) > 0) return true;
    }
    illegal("free_image");
    return false;
}

bool screen_mode(int screen) {
    {
        pixel::Model& m = pixel::model();
        std::lock_guard lock(m.mu);
        if (screen_exists_locked(m, screen)) {
            if (screen == kColour16Screen) {
                make_colour16_locked(m);
                // Notifies even when the 16-colour screen is already current, because show_locked
                // returns early then and the remade pixels would not otherwise be shown.
                pixel::changed_locked();
            }
            show_locked(m, screen);
            return true;
        }
    }
    illegal("screen_mode");
    return false;
}

int current_screen() {
    pixel::Model& m = pixel::model();
    std::lock_guard lock(m.mu);
    return m.current;
}

bool palette_rgb6(int index, int r, int g, int b) {
    if (index >= 0 && index < 16 && r >= 0 && r < 64 && g >= 0 && g < 64 && b >= 0 && b < 64) {
        pixel::Model& m = pixel::model();
        std::lock_guard lock(m.mu);
        const int v[3] = {r, g, b};
        for (int ch = 0; ch < 3; ++ch) m.palette[index][ch] = static_cast<uint8_t>(v[ch]);
        if (m.current == kColour16Screen) pixel::changed_locked();
        return true;
    }
    illegal("palette_rgb6");
    return false;
}

ScreenSize shown_size() {
    pixel::Model& m = pixel::model();
    std::lock_guard lock(m.mu);
    const pixel::PixelScreen* s = pixel::current_locked();
    // The text screen has no pixel buffer, so its size is the rendered frame size.
    return s ? ScreenSize{s->width, s->height} : ScreenSize{kFrameWidth, kFrameHeight};
}

Rgb RgbImage::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Rgb{};
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    // Guards a buffer shorter than width * height * 3 so a mismatched image reads black instead of
    // past its end.
    if (i + 2 >= rgb.size()) return Rgb{};
    return Rgb{rgb[i], rgb[i + 1], rgb[i + 2]};
}

bool copy_pixel_screen(RgbImage& out) {
    pixel::Model& m = pixel::model();
    std::lock_guard lock(m.mu);
    const pixel::PixelScreen* s = pixel::current_locked();
    if (!s) return false;
    out = image_of_locked(m, *s);
    return true;
}

RgbImage shown_image() {
    RgbImage out;
    if (copy_pixel_screen(out)) return out;
    return text_screen_image();
}

std::string ppm_bytes(const RgbImage& image) {
    // Binary PPM header: magic, width and height, maximum channel value 255, then the raw RGB
    // bytes.
    std::string out =
        "P6\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n255\n";
    out.append(image.rgb.begin(), image.rgb.end());
    return out;
}

TextScreenShown::TextScreenShown() {
    pixel::Model& m = pixel::model();
    std::lock_guard lock(m.mu);
    was_ = m.current;
    show_locked(m, kTextScreen);
}

void TextScreenShown::show_again() {
    pixel::Model& m = pixel::model();
    std::lock_guard lock(m.mu);
    // The previous screen may have been freed while the text screen was shown; then the text
    // screen stays.
    if (screen_exists_locked(m, was_)) show_locked(m, was_);
}

namespace {
// Platform state: every surface released, the 16-colour screen unmade, the text screen shown.
[[maybe_unused]] const bool kStateRegistered = register_state(StateGroup::Platform, [] {
    // Runs for the Platform state group; numbering restarts just above the fixed screens.
    pixel::Model& m = pixel::model();
    std::lock_guard lock(m.mu);
    m.surfaces.clear();
    m.colour16 = pixel::PixelScreen{};
    m.next_number = kColour16Screen + 1;
    standard_palette_locked(m);
    m.current = kTextScreen;
    pixel::changed_locked();
});
}  // namespace

}  // namespace con

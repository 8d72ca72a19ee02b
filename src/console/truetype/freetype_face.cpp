// A TrueType face through FreeType: the file held in memory, the glyphs of code page 437
// rendered to 8-bit coverage on first use and kept.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <mutex>

#include "console/bounded/layer.h"
#include "console/cp437.h"
#include "console/errors.h"
#include "console/fs_host.h"
#include "console/truetype/truetype.h"
#include "console/unique_fd.h"

namespace con {
namespace {

// The one FreeType library of the process, never released: faces may outlive any static
// owner. Opening and closing faces changes the library's lists, so both hold the lock.
std::mutex g_library_lock;
FT_Library library_locked() {
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        return FT_Init_FreeType(&lib) == 0 ? lib : nullptr;
    }();
    return library;
}

// The whole of a regular file; false for anything else or a failed read.
bool read_whole(const std::string& host_file, std::vector<FT_Byte>& out) {
    const UniqueFd fd(host::open(host_file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return false;
    struct stat st;
    if (host::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    out.resize(size_t(st.st_size));
    const ssize_t got = read_fully_at(fd.get(), reinterpret_cast<char*>(out.data()), out.size(), 0);
    return got == ssize_t(out.size());
}

int pixels_of(FT_Pos pos26_6) { return static_cast<int>((pos26_6 + 32) >> 6); }

class FreeTypeFace final : public Face {
public:
    ~FreeTypeFace() override {
        std::lock_guard<std::mutex> hold(g_library_lock);
        if (face_) FT_Done_Face(face_);
    }

    // False when the file cannot be read or FreeType refuses it.
    bool open(const std::string& host_file, int pixel_size, FontStyle style) {
        if (!read_whole(host_file, data_) || data_.empty()) return false;
        std::lock_guard<std::mutex> hold(g_library_lock);
        FT_Library lib = library_locked();
        if (lib == nullptr ||
            FT_New_Memory_Face(lib, data_.data(), static_cast<FT_Long>(data_.size()), 0, &face_) !=
                0) {
            face_ = nullptr;
            return false;
        }
        if (!FT_IS_SCALABLE(face_) ||
            FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixel_size)) != 0)
            return false;
        const int ascender = face_->ascender, descender = face_->descender;
        if (ascender - descender <= 0) return false;
        size_ = pixel_size;
        baseline_ =
            static_cast<int>(std::lround(double(pixel_size) * ascender / (ascender - descender)));
        width_ = advance_of_cells();
        // A face far wider than high is a broken one, not text.
        if (width_ > 8 * pixel_size) return false;
        embolden_ = style.bold && (face_->style_flags & FT_STYLE_FLAG_BOLD) == 0;
        return true;
    }

    int cell_width() const override { return width_; }
    int cell_height() const override { return size_; }
    int baseline() const override { return baseline_; }

    const Bitmap& glyph(uint8_t byte) override {
        if (!rendered_[byte]) {
            if (byte != 0) render(cp437_unicode(byte), cache_[byte]);
            rendered_[byte] = true;
        }
        return cache_[byte];
    }

private:
    // The advance of a fixed-pitch face's digit zero, else the widest advance, so that
    // every glyph fits one cell.
    int advance_of_cells() {
        int advance = pixels_of(face_->size->metrics.max_advance);
        const FT_UInt zero = FT_Get_Char_Index(face_, U'0');
        if (FT_IS_FIXED_WIDTH(face_) && zero != 0 &&
            FT_Load_Glyph(face_, zero, FT_LOAD_NO_BITMAP) == 0)
            advance = pixels_of(face_->glyph->advance.x);
        return std::max(1, advance);
    }

    // Renders the outline of `ch`, cut to its row band and at most one cell on either side.
    void render(char32_t ch, Bitmap& out) {
        const FT_UInt index = FT_Get_Char_Index(face_, ch);
        if (index == 0 || FT_Load_Glyph(face_, index, FT_LOAD_NO_BITMAP) != 0) return;
        FT_GlyphSlot slot = face_->glyph;
        if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return;
        FT_Outline& outline = slot->outline;
        if (embolden_) {
            const FT_Pos strength =
                FT_MulFix(face_->units_per_EM, face_->size->metrics.y_scale) / 24;
            FT_Outline_EmboldenXY(&outline, strength, strength);
        }
        FT_BBox box;
        FT_Outline_Get_CBox(&outline, &box);
        // Pixel columns x and rows y of the cell (y down from the row's top).
        const int x0 = std::max(-width_, static_cast<int>(box.xMin >> 6));
        const int x1 = std::min(2 * width_, static_cast<int>((box.xMax + 63) >> 6));
        const int y0 = std::max(0, baseline_ - static_cast<int>((box.yMax + 63) >> 6));
        const int y1 = std::min(size_, baseline_ - static_cast<int>(box.yMin >> 6));
        if (x1 <= x0 || y1 <= y0) return;
        Bitmap bitmap;
        bitmap.left = x0, bitmap.top = y0, bitmap.width = x1 - x0, bitmap.height = y1 - y0;
        bitmap.coverage.assign(static_cast<size_t>(bitmap.width) * bitmap.height, 0);
        FT_Bitmap target{};
        target.rows = static_cast<unsigned>(bitmap.height);
        target.width = static_cast<unsigned>(bitmap.width);
        target.pitch = bitmap.width;
        target.buffer = bitmap.coverage.data();
        target.num_grays = 256;
        target.pixel_mode = FT_PIXEL_MODE_GRAY;
        // The target's bottom-left pixel lies at the outline's origin.
        FT_Outline_Translate(&outline, -FT_Pos(x0) * 64, -FT_Pos(baseline_ - y1) * 64);
        if (FT_Outline_Get_Bitmap(face_->glyph->library, &outline, &target) != 0) return;
        if (std::any_of(bitmap.coverage.begin(), bitmap.coverage.end(),
                        [](uint8_t c) { return c != 0; }))
            out = std::move(bitmap);
    }

    std::vector<FT_Byte> data_;  // the file: FreeType reads it while the face lives
    FT_Face face_ = nullptr;
    int size_ = 0, width_ = 0, baseline_ = 0;
    bool embolden_ = false;
    std::array<Bitmap, 256> cache_;
    std::bitset<256> rendered_;
};

}  // namespace

std::unique_ptr<Face> open_truetype_face(const std::string& host_file, int pixel_size,
                                         std::string_view style, int& error) {
    const std::optional<FontStyle> parsed = parse_font_style(style);
    if (!parsed || pixel_size < 1 || pixel_size > kMaxFontPixels) {
        error = err::IllegalFunctionCall;
        return nullptr;
    }
    auto face = std::make_unique<FreeTypeFace>();
    if (host_file.empty() || !face->open(host_file, pixel_size, *parsed)) {
        error = err::FileNotFound;
        return nullptr;
    }
    error = 0;
    return face;
}

}  // namespace con

// Text, colours, cursor and clearing on the current screen: the text screen's model, or the
// pixel screen's grid of font cells.
#include <algorithm>
#include <mutex>
#include <utility>

#include "console/errors.h"
#include "console/pixel_model.h"
#include "console/screen.h"

namespace con {

namespace pixel {

namespace {

// Past the grid the cursor goes on counting, up to this.
constexpr long long kCursorLimit = 1 << 30;

struct Grid {
    int cell_w, cell_h, columns, rows;
};

Grid grid_of(const PixelScreen& s) {
    const Face& f = face_of(s.font);
    const int w = std::max(1, f.cell_width()), h = std::max(1, f.cell_height());
    return {w, h, s.width / w, s.height / h};
}

uint8_t mix(uint8_t under, uint8_t over, uint8_t coverage) {
    return static_cast<uint8_t>((under * (255 - coverage) + over * coverage + 127) / 255);
}

// Coverage `c` of the foreground over the pixel at (x, y); on the 16-colour screen a pixel
// takes the foreground from half coverage on.
void blend(PixelScreen& s, int x, int y, uint8_t c) {
    const size_t at = static_cast<size_t>(y) * s.width + x;
    if (s.indexed) {
        if (c >= 128) s.px[at] = s.fg_index;
        return;
    }
    uint8_t* p = s.px.data() + at * 3;
    p[0] = mix(p[0], s.fg.r, c);
    p[1] = mix(p[1], s.fg.g, c);
    p[2] = mix(p[2], s.fg.b, c);
}

// The glyph of `byte` in the cell whose top-left corner is (x0, y0), clipped to the row band
// y0 .. y0 + band - 1 and to the screen.
void draw_glyph(PixelScreen& s, Face& face, uint8_t byte, int x0, int y0, int band) {
    const Face::Bitmap& g = face.glyph(byte);
    if (g.width <= 0 || g.height <= 0 ||
        g.coverage.size() < static_cast<size_t>(g.width) * g.height)
        return;
    const int top = std::max({y0, y0 + g.top, 0});
    const int bottom = std::min({y0 + band, y0 + g.top + g.height, s.height});
    const int left = std::max(x0 + g.left, 0), right = std::min(x0 + g.left + g.width, s.width);
    for (int y = top; y < bottom; ++y) {
        const uint8_t* row = g.coverage.data() + static_cast<size_t>(y - y0 - g.top) * g.width;
        for (int x = left; x < right; ++x)
            if (const uint8_t c = row[x - x0 - g.left]) blend(s, x, y, c);
    }
}

// The pixel columns x0 .. x1 - 1 that the cells first..last of a run and their glyphs
// cover: a glyph may stand out of its cell to either side.
std::pair<int, int> run_span(Face& face, std::string_view run, const Grid& g, int first, int last) {
    int x0 = (first - 1) * g.cell_w, x1 = last * g.cell_w;
    for (int c = first; c <= last; ++c) {
        const Face::Bitmap& b = face.glyph(static_cast<uint8_t>(run[c - first]));
        if (b.width <= 0 || b.height <= 0) continue;
        const int left = (c - 1) * g.cell_w + b.left;
        x0 = std::min(x0, left);
        x1 = std::max(x1, left + b.width);
    }
    return {x0, x1};
}

// One row's run of an item at the cursor: the background over its cells and whatever its
// glyphs overhang (so a redraw blends nothing twice), then its glyphs; the cursor moves on
// by the run's length.
void draw_run(PixelScreen& s, std::string_view run) {
    if (run.empty()) return;
    const Grid g = grid_of(s);
    const int first = s.col;
    const int last = static_cast<int>(
        std::min<long long>(first + static_cast<long long>(run.size()) - 1, g.columns));
    if (s.row >= 1 && s.row <= g.rows && first >= 1 && first <= last) {
        const int y0 = (s.row - 1) * g.cell_h;
        Face& face = face_of(s.font);
        const auto [x0, x1] = run_span(face, run, g, first, last);
        fill(s, x0, y0, x1 - x0, g.cell_h);
        for (int c = first; c <= last; ++c)
            draw_glyph(s, face, static_cast<uint8_t>(run[c - first]), (c - 1) * g.cell_w, y0,
                       g.cell_h);
    }
    s.col = static_cast<int>(std::min(first + static_cast<long long>(run.size()), kCursorLimit));
}

void line_end(PixelScreen& s) {
    s.col = 1;
    if (s.row < kCursorLimit) ++s.row;
}

}  // namespace

void fill(PixelScreen& s, int x, int y, int width, int height) {
    const int x1 = std::min(x + width, s.width), y1 = std::min(y + height, s.height);
    x = std::max(x, 0), y = std::max(y, 0);
    for (int row = y; row < y1; ++row) {
        const size_t at = static_cast<size_t>(row) * s.width;
        if (s.indexed) {
            std::fill(s.px.begin() + at + x, s.px.begin() + at + x1, s.bg_index);
            continue;
        }
        uint8_t* p = s.px.data() + (at + x) * 3;
        for (int col = x; col < x1; ++col, p += 3) p[0] = s.bg.r, p[1] = s.bg.g, p[2] = s.bg.b;
    }
}

void select_font(PixelScreen& s, Font font) {
    s.font = font;
    s.row = s.col = 1;
}

void write_item(PixelScreen& s, std::string_view text, bool interpret, bool newline) {
    size_t start = 0;
    for (size_t i = 0; interpret && i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        draw_run(s, text.substr(start, i - start));
        line_end(s);
        start = i + 1;
    }
    draw_run(s, text.substr(start));
    if (newline) line_end(s);
}

}  // namespace pixel

namespace {

using pixel::PixelScreen;

void illegal(const char* place) { raise_error(err::IllegalFunctionCall, place); }

// The current pixel screen with the model's lock held; empty (and no lock held) while the
// text screen is current. Errors are raised after it has gone: the error box draws.
class CurrentPixels {
public:
    CurrentPixels() : lock_(pixel::model().mu), s_(pixel::current_locked()) {
        if (!s_) lock_.unlock();
    }
    explicit operator bool() const { return s_ != nullptr; }
    PixelScreen& operator*() const { return *s_; }
    PixelScreen* operator->() const { return s_; }

private:
    std::unique_lock<std::mutex> lock_;
    PixelScreen* s_;
};

void write_on_current(std::string_view text, bool newline, bool interpret) {
    {
        CurrentPixels p;
        if (p) {
            pixel::write_item(*p, text, interpret, newline);
            pixel::changed_locked();
            return;
        }
    }
    if (interpret) screen().print_text(text, newline);
    else screen().print_raw(text, newline);
}

}  // namespace

void print_text(std::string_view t, bool nl) { write_on_current(t, nl, true); }
void print_raw(std::string_view t, bool nl) { write_on_current(t, nl, false); }

bool locate_cursor(int r, int c) {
    {
        CurrentPixels p;
        if (!p) return screen().locate_cursor(r, c);
        const pixel::Grid g = pixel::grid_of(*p);
        if (r >= 0 && r <= g.rows && c >= 0 && c <= g.columns) {
            if (r) p->row = r;
            if (c) p->col = c;
            return true;
        }
    }
    illegal("locate_cursor");
    return false;
}

void color_set(int fg, int bg) {
    {
        CurrentPixels p;
        if (!p) return screen().color_set(fg, bg);
        if (p->indexed && fg >= -1 && fg <= 15 && bg >= -1 && bg <= 15) {
            if (fg >= 0) p->fg_index = static_cast<uint8_t>(fg);
            if (bg >= 0) p->bg_index = static_cast<uint8_t>(bg);
            return;
        }
    }
    illegal("color_set");
}

void color_set(Rgb fg, std::optional<Rgb> bg) {
    {
        CurrentPixels p;
        if (p && !p->indexed) {
            p->fg = fg;
            if (bg) p->bg = *bg;
            return;
        }
    }
    illegal("color_set");
}

void cls_screen(int mode) {
    {
        CurrentPixels p;
        if (!p) return screen().cls_screen(mode);
        if (mode >= 0 && mode <= 2) {
            pixel::fill(*p, 0, 0, p->width, p->height);
            p->row = p->col = 1;
            pixel::changed_locked();
            return;
        }
    }
    illegal("cls_screen");
}

}  // namespace con

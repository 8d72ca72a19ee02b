// The frame in the window through OpenGL: a texture holds the frame, and rectangles of it
// are drawn into the window where place_screen() puts the frame, scaled without smoothing.
// Where GL can show a part of the back buffer (GLX_MESA_copy_sub_buffer) only the
// rectangles that changed are drawn and shown; elsewhere every change draws the whole
// texture and swaps the buffers. The part shown must lie in the window as GL last measured
// it, which it does again only after a swap: after a change of the window's size the next
// change is shown whole. A frame of another size (a pixel surface) goes the same way as
// one rectangle of all of it.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace con::window {

class GlFrame {
public:
    // Pixels of a frame: rows top..bottom by columns left..right, all included.
    struct Band {
        int top, bottom, left, right;
    };

    // Needs the window's GL context current; `width` x `height` pixels of frame.
    void create(int width, int height);
    // A frame of another size from now on (the shown screen changed); its pixels are
    // undefined until uploaded.
    void set_frame_size(int width, int height);
    int frame_width() const { return width_; }
    int frame_height() const { return height_; }
    void resize(int window_w, int window_h);
    // The next show() shows all of the frame (the window's size is about to change, or X
    // refused a request).
    void show_whole_next() { whole_next_ = true; }
    // Copies `band` of `rgb` (the whole frame, 3 bytes a pixel, top row first) into the
    // texture.
    void upload(const std::vector<uint8_t>& rgb, Band band);
    // Bytes copied into the texture so far (4 a pixel).
    uint64_t bytes_uploaded() const { return bytes_uploaded_; }
    // Shows `bands` of the texture in the window.
    void show(const std::vector<Band>& bands);
    // Shows all of it with the bars around it (the window was uncovered or resized).
    void show_all();

private:
    struct Placement {
        double x0, y0;  // the frame's bottom-left corner in the window (GL counts from the bottom)
        double qw, qh;  // the frame's size there
    };
    Placement placement() const;
    void allocate_texture();
    void draw(const Placement& p, Band band);
    // Where `band` lands in the window: GL's bottom-up rows y0..y1 and columns x0..x1
    // (both exclusive at the end).
    struct WindowRect {
        int x0, x1, y0, y1;
    };
    WindowRect window_rect(const Placement& p, Band band) const;

    int width_ = 0, height_ = 0;
    int window_w_ = 0, window_h_ = 0;
    unsigned texture_ = 0;
    unsigned framebuffer_ = 0;  // the texture as a framebuffer to copy from, when GL has them
    int tex_w_ = 0, tex_h_ = 0;
    bool any_size_ = false;         // GL takes textures of any size (else powers of two)
    std::vector<uint8_t> staging_;  // rows on their way to the texture: BGRA, bottom row first
    void (*copy_sub_buffer_)() = nullptr;  // glXCopySubBufferMESA, when the display has it
    bool whole_next_ = true;
    uint64_t bytes_uploaded_ = 0;
};

}  // namespace con::window

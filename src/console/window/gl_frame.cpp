/*
 * A GL texture holds the frame: upload turns RGB rows into BGRA rows stored bottom-up, and show
 * draws changed bands into the back buffer, by framebuffer blit or by a textured quad. It then
 * presents only those bands with glXCopySubBufferMESA; without it, or after set_frame_size or
 * resize set whole_next_, show_all draws the whole frame and swaps. create must run first, with
 * the window's context current.
 */
#include "console/window/gl_frame.h"

#include "console/window/placement.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// GLEW must come before any other GL header; X's macros after all of ours.
#include <GL/glew.h>
#include <GL/freeglut.h>
#include <GL/glx.h>

namespace con::window {

namespace {

// The GLX extension that shows a part of the back buffer; nullptr when the display lacks it.
void (*find_copy_sub_buffer())() {
    // No display means no GLX context is current, and every show then falls back to show_all.
    Display* display = glXGetCurrentDisplay();
    if (!display) return nullptr;
    const char* names = glXQueryExtensionsString(display, DefaultScreen(display));
    if (!names || !std::strstr(names, "GLX_MESA_copy_sub_buffer")) return nullptr;
    return glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCopySubBufferMESA"));
}

}  // namespace

void GlFrame::create(int width, int height) {
    width_ = width, height_ = height;
    window_w_ = width, window_h_ = height;
    const bool glew = glewInit() == GLEW_OK;
    // Textures of any size need GL 2.0 or the ARB extension; without them allocate_texture rounds
    // each side up to a power of two.
    any_size_ = glew && (GLEW_VERSION_2_0 || GLEW_ARB_texture_non_power_of_two);
    const bool framebuffers = any_size_ && (GLEW_VERSION_3_0 || GLEW_ARB_framebuffer_object);
    glGenTextures(1, &texture_);
    allocate_texture();
    if (framebuffers) {
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_,
                               0);
        // An incomplete framebuffer is dropped, leaving framebuffer_ 0, so draw uses the textured
        // quad instead.
        if (glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
            glDeleteFramebuffers(1, &framebuffer_);
            framebuffer_ = 0;
        }
    }
    copy_sub_buffer_ = find_copy_sub_buffer();
}

void GlFrame::set_frame_size(int width, int height) {
    if (width == width_ && height == height_) return;
    width_ = width, height_ = height;
    allocate_texture();
    whole_next_ = true;
}

// Storage for a frame of width_ x height_ (the framebuffer, if any, keeps the texture).
void GlFrame::allocate_texture() {
    tex_w_ = width_, tex_h_ = height_;
    if (!any_size_) {
        // Example: a 720 x 400 frame gets a 1024 x 512 texture, the frame filling its lower-left
        // corner; draw's texture coordinates divide by these sizes.
        tex_w_ = tex_h_ = 1;
        while (tex_w_ < width_) tex_w_ *= 2;
        while (tex_h_ < height_) tex_h_ *= 2;
    }
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Rows are uploaded tightly packed, so any band width unpacks without padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // No data: only storage, its pixels undefined until upload fills them.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex_w_, tex_h_, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
}

void GlFrame::resize(int window_w, int window_h) {
    window_w_ = window_w, window_h_ = window_h;
    whole_next_ = true;
}

void GlFrame::upload(const std::vector<uint8_t>& rgb, Band band) {
    const int rows = band.bottom - band.top + 1, cols = band.right - band.left + 1;
    staging_.resize(static_cast<size_t>(rows) * cols * 4);
    uint8_t* out = staging_.data();
    // Walking from the bottom row up puts the staging rows in GL's bottom-up order; each pixel's
    // bytes are reversed into BGRA with opaque alpha.
    for (int y = band.bottom; y >= band.top; --y) {
        const uint8_t* in = rgb.data() + (static_cast<size_t>(y) * width_ + band.left) * 3;
        for (int x = 0; x < cols; ++x, in += 3, out += 4) {
            out[0] = in[2], out[1] = in[1], out[2] = in[0], out[3] = 0xFF;
        }
    }
    bytes_uploaded_ += staging_.size();
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Example: height 400 and band rows 16-31 give y offset 368, so the 16 rows fill texture rows
    // 368-383.
    glTexSubImage2D(GL_TEXTURE_2D, 0, band.left, height_ - 1 - band.bottom, cols, rows, GL_BGRA,
                    GL_UNSIGNED_BYTE, staging_.data());
}

GlFrame::Placement GlFrame::placement() const {
    const con::window::Placement p = place_screen(width_, height_, window_w_, window_h_);
    // place_screen counts y from the top; GL counts from the bottom, so y0 = window_h_ - y -
    // height.
    return {static_cast<double>(p.x), static_cast<double>(window_h_ - p.y - p.height),
            static_cast<double>(p.width), static_cast<double>(p.height)};
}

GlFrame::WindowRect GlFrame::window_rect(const Placement& p, Band band) const {
    const int src0 = height_ - 1 - band.bottom, src1 = height_ - band.top;
    // Band edges are scaled by qw / width_ and rounded from the same formula, so adjacent bands
    // share their boundary pixel columns; a 640-wide frame shown 1280 wide puts column 8 at x0 +
    // 16.
    return {static_cast<int>(p.x0 + std::round(band.left * p.qw / width_)),
            static_cast<int>(p.x0 + std::round((band.right + 1) * p.qw / width_)),
            static_cast<int>(p.y0 + std::round(src0 * p.qh / height_)),
            static_cast<int>(p.y0 + std::round(src1 * p.qh / height_))};
}

// Draws `band` into the back buffer.
void GlFrame::draw(const Placement& p, Band band) {
    const int src0 = height_ - 1 - band.bottom, src1 = height_ - band.top;  // GL's bottom-up rows
    const int left = band.left, right = band.right + 1;
    const WindowRect dst = window_rect(p, band);
    glViewport(0, 0, window_w_, window_h_);
    // The blit scales straight from the texture with nearest sampling; the quad below is used only
    // without a framebuffer.
    if (framebuffer_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(left, src0, right, src1, dst.x0, dst.y0, dst.x1, dst.y1,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        return;
    }
    // Coordinates are fractions of the texture's own size, so the power-of-two padding beyond the
    // frame is never sampled.
    const double u0 = static_cast<double>(left) / tex_w_, u1 = static_cast<double>(right) / tex_w_;
    const double t0 = static_cast<double>(src0) / tex_h_, t1 = static_cast<double>(src1) / tex_h_;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, window_w_, 0, window_h_, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBegin(GL_QUADS);
    glTexCoord2d(u0, t0), glVertex2d(dst.x0, dst.y0);
    glTexCoord2d(u1, t0), glVertex2d(dst.x1, dst.y0);
    glTexCoord2d(u1, t1), glVertex2d(dst.x1, dst.y1);
    glTexCoord2d(u0, t1), glVertex2d(dst.x0, dst.y1);
    glEnd();
}

void GlFrame::show(const std::vector<Band>& bands) {
    if (bands.empty()) return;
    // Without the extension, or after a size change, the whole frame is drawn and the buffers
    // swapped instead.
    if (!copy_sub_buffer_ || whole_next_) {
        show_all();
        return;
    }
    // Only the bands: nothing else of the window is drawn, and nothing asks GL for the
    // window's size again (a swap would, each time).
    const auto copy = reinterpret_cast<PFNGLXCOPYSUBBUFFERMESAPROC>(copy_sub_buffer_);
    const Placement p = placement();
    for (const Band& band : bands) {
        draw(p, band);
        // Parts that a cut places outside the window are not shown.
        const WindowRect r = window_rect(p, band);
        // The rectangle is clipped to the window, and an empty result is not copied.
        const int y0 = std::max(r.y0, 0), y1 = std::min(r.y1, window_h_);
        const int x0 = std::max(r.x0, 0), x1 = std::min(r.x1, window_w_);
        if (y1 > y0 && x1 > x0)
            copy(glXGetCurrentDisplay(), glXGetCurrentDrawable(), x0, y0, x1 - x0, y1 - y0);
    }
}

void GlFrame::show_all() {
    const Placement p = placement();
    // Clearing is needed only when the frame leaves bars; otherwise the draw covers the whole
    // window.
    if (p.qw < window_w_ || p.qh < window_h_) {  // bars beside or above the frame
        glViewport(0, 0, window_w_, window_h_);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // The whole frame is drawn as one band: rows 0 to height_ - 1 and columns 0 to width_ - 1.
    draw(p, {0, height_ - 1, 0, width_ - 1});
    glutSwapBuffers();
    whole_next_ = false;
}

}  // namespace con::window

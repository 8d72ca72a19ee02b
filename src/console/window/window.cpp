#include "console/window/window.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "console/errors.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/sound.h"
#include "console/window/damage.h"
#include "console/window/font.h"
#include "console/window/keymap.h"
#include "console/window/render.h"
#include "console/window/sound_output.h"
#include "console/window/x11_keys.h"

// GLEW must come before any other GL header; X's macros after all of ours.
#include <GL/glew.h>
#include <GL/freeglut.h>
#include <X11/Xlib.h>

namespace con::window {

static_assert(glut::F1 == GLUT_KEY_F1 && glut::F12 == GLUT_KEY_F12);
static_assert(glut::Left == GLUT_KEY_LEFT && glut::Up == GLUT_KEY_UP &&
              glut::Right == GLUT_KEY_RIGHT && glut::Down == GLUT_KEY_DOWN &&
              glut::PageUp == GLUT_KEY_PAGE_UP && glut::PageDown == GLUT_KEY_PAGE_DOWN &&
              glut::Home == GLUT_KEY_HOME && glut::End == GLUT_KEY_END &&
              glut::Insert == GLUT_KEY_INSERT);
static_assert(glut::NumLock == GLUT_KEY_NUM_LOCK && glut::Begin == GLUT_KEY_BEGIN &&
              glut::Delete == GLUT_KEY_DELETE && glut::ShiftL == GLUT_KEY_SHIFT_L &&
              glut::AltR == GLUT_KEY_ALT_R && glut::SuperR == GLUT_KEY_SUPER_R);

namespace {

constexpr int kFrameMs = 16;  // how often the model is looked at

// What the window thread keeps between callbacks (freeglut's callbacks take no context).
struct View {
    GlyphSet glyphs;
    std::vector<uint8_t> frame;  // kFrameWidth x kFrameHeight RGB
    ScreenSnapshot snap;         // the model as `frame` shows it
    bool drawn = false;          // `frame` holds a drawing of `snap`
    BlinkPhase phase;            // the phase `frame` is drawn in
    Damage unsent;               // rows of `frame` not yet uploaded
    int window_w = kFrameWidth, window_h = kFrameHeight;  // as the last reshape gave it
    bool fullscreen = false;
    GLuint texture = 0;
    GLuint framebuffer = 0;  // the texture as a framebuffer to copy from, when GL has them
    int tex_w = kFrameWidth, tex_h = kFrameHeight;
    std::vector<uint8_t> staging;  // rows on their way to the texture: BGRA, bottom row first
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::atomic<bool> program_done{false};
};

View* g_view = nullptr;

double seconds_running() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - g_view->start).count();
}

// Brings the frame up to date with the model and the blink phase: renders the rows that
// changed and keeps them for the upload. True when any did.
bool refresh_frame() {
    View& v = *g_view;
    const BlinkPhase phase = blink_phase(seconds_running());
    Damage d;
    if (!v.drawn || screen().change_count() != v.snap.change) {
        // The model is copied under its lock; the rendering works on the copy.
        ScreenSnapshot now = screen().snapshot();
        if (v.drawn)
            d = damage_between(v.snap, now);
        else
            d.full = true;
        v.snap = now;
        v.drawn = true;
    }
    d |= blink_damage(v.snap, v.phase, phase);
    v.phase = phase;
    if (d.full) {
        render_frame(v.snap, v.glyphs, phase, v.frame);
    } else {
        for (int r = 1; r <= kRows; ++r)
            if (d.has(r)) render_row(v.snap, v.glyphs, phase, r, v.frame);
    }
    v.unsent |= d;
    return d.any();
}

void follow_fullscreen() {
    View& v = *g_view;
    const bool wanted = screen().fullscreen();
    if (wanted == v.fullscreen) return;
    v.fullscreen = wanted;
    if (wanted)
        glutFullScreen();
    else
        glutLeaveFullScreen();
}

// Frame pixel rows of cell rows first..last.
int top_pixel(int first_row) { return (first_row - 1) * kGlyphHeight; }
int bottom_pixel(int last_row) { return last_row * kGlyphHeight - 1; }

// The texture holds the frame bottom row first (GL's way) in BGRA, the window's own
// layout. Uploads frame pixel rows top..bottom.
void upload_pixel_rows(int top, int bottom) {
    View& v = *g_view;
    const int rows = bottom - top + 1;
    v.staging.resize(static_cast<size_t>(rows) * kFrameWidth * 4);
    uint8_t* out = v.staging.data();
    for (int y = bottom; y >= top; --y) {
        const uint8_t* in = v.frame.data() + static_cast<size_t>(y) * kFrameWidth * 3;
        for (int x = 0; x < kFrameWidth; ++x, in += 3, out += 4) {
            out[0] = in[2], out[1] = in[1], out[2] = in[0], out[3] = 0xFF;
        }
    }
    glBindTexture(GL_TEXTURE_2D, v.texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, kFrameHeight - 1 - bottom, kFrameWidth, rows, GL_BGRA,
                    GL_UNSIGNED_BYTE, v.staging.data());
}

// Uploads the rows rendered since the last upload, a run of adjacent rows at a time (all
// of the frame at once after a full redraw); returns them.
Damage upload_rows() {
    View& v = *g_view;
    const Damage sent = v.unsent;
    for (const auto& [first, last] : damaged_runs(sent)) upload_pixel_rows(top_pixel(first), bottom_pixel(last));
    v.unsent = Damage{};
    return sent;
}

// Where the frame goes in the window: scaled to fit with its shape kept.
struct Placement {
    int w, h;          // window
    double x0, y0;     // frame's bottom-left corner
    double qw, qh;     // frame's size
};

Placement placement() {
    Placement p{g_view->window_w, g_view->window_h, 0, 0, 0, 0};
    const double scale = std::min(static_cast<double>(p.w) / kFrameWidth, static_cast<double>(p.h) / kFrameHeight);
    p.qw = std::round(kFrameWidth * scale), p.qh = std::round(kFrameHeight * scale);
    p.x0 = std::floor((p.w - p.qw) / 2), p.y0 = std::floor((p.h - p.qh) / 2);
    return p;
}

// Draws frame pixel rows top..bottom into the window, scaled without smoothing.
void draw_rows(const Placement& p, int top, int bottom) {
    View& v = *g_view;
    // In GL's bottom-up rows of the frame, and where they land in the window.
    const int src0 = kFrameHeight - 1 - bottom, src1 = kFrameHeight - top;
    const double dst0 = p.y0 + std::round(src0 * p.qh / kFrameHeight);
    const double dst1 = p.y0 + std::round(src1 * p.qh / kFrameHeight);
    glViewport(0, 0, p.w, p.h);
    if (v.framebuffer) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, v.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, src0, kFrameWidth, src1, static_cast<GLint>(p.x0), static_cast<GLint>(dst0),
                          static_cast<GLint>(p.x0 + p.qw), static_cast<GLint>(dst1), GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        return;
    }
    const double u = static_cast<double>(kFrameWidth) / v.tex_w;
    const double t0 = static_cast<double>(src0) / v.tex_h, t1 = static_cast<double>(src1) / v.tex_h;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, p.w, 0, p.h, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, v.texture);
    glBegin(GL_QUADS);
    glTexCoord2d(0, t0), glVertex2d(p.x0, dst0);
    glTexCoord2d(u, t0), glVertex2d(p.x0 + p.qw, dst0);
    glTexCoord2d(u, t1), glVertex2d(p.x0 + p.qw, dst1);
    glTexCoord2d(0, t1), glVertex2d(p.x0, dst1);
    glEnd();
}

// The whole window (freeglut calls this when it was uncovered or resized).
void on_display() {
    upload_rows();
    const Placement p = placement();
    if (p.qw < p.w || p.qh < p.h) {  // bars beside or above the frame
        glViewport(0, 0, p.w, p.h);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    draw_rows(p, 0, kFrameHeight - 1);
    glFlush();
}

// Only the rows that changed: a blinking cursor redraws one row of cells, not the window.
void draw_changes() {
    const Damage sent = upload_rows();
    if (!sent.any()) return;
    const Placement p = placement();
    for (const auto& [first, last] : damaged_runs(sent)) draw_rows(p, top_pixel(first), bottom_pixel(last));
    glFlush();
}

void on_timer(int) {
    if (g_view->program_done) {
        glutLeaveMainLoop();
        return;
    }
    if (refresh_frame()) draw_changes();
    follow_fullscreen();
    glutTimerFunc(kFrameMs, on_timer, 0);
}

void on_reshape(int w, int h) {
    g_view->window_w = w;
    g_view->window_h = h;
    glutPostRedisplay();
}

// freeglut reports CapsLock as Shift; the X event's own state does not.
Modifiers current_modifiers() {
    const XKeyInfo x = take_x_key_info();
    return x.valid ? modifiers_from_x_state(x.state) : modifiers_from_glut(glutGetModifiers());
}

void deliver(const KeyAction& a) {
    if (a.toggle_fullscreen)
        screen().fullscreen_set(!screen().fullscreen());
    else if (!a.key.empty())
        keyboard().push(a.key);
}

void on_key(unsigned char ch, int, int) { deliver(translate_char(ch, current_modifiers())); }
void on_special(int key, int, int) { deliver(translate_special(key, current_modifiers())); }

// freeglut ends the process when it cannot open the display; look first.
bool display_usable(const std::string& title) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "%s: cannot open the display\n", title.c_str());
        return false;
    }
    XCloseDisplay(d);
    return true;
}

void create_window(const std::string& title) {
    // Mesa's software renderer (no GPU, as under Xvfb) would wake a thread per core for
    // every frame; a 640 x 400 frame a few times a second is cheaper drawn on this thread.
    setenv("LP_NUM_THREADS", "0", 0);
    std::string name = title;
    int argc = 1;
    char* argv[] = {name.data(), nullptr};
    glutInit(&argc, argv);
    // Single-buffered: a change is drawn into the window as it is, so only the rows that
    // changed need drawing.
    glutInitDisplayMode(GLUT_RGBA | GLUT_SINGLE);
    glutInitWindowSize(kFrameWidth, kFrameHeight);
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    glutCreateWindow(title.c_str());

    View& v = *g_view;
    const bool glew = glewInit() == GLEW_OK;
    const bool any_size = glew && (GLEW_VERSION_2_0 || GLEW_ARB_texture_non_power_of_two);
    const bool framebuffers = any_size && (GLEW_VERSION_3_0 || GLEW_ARB_framebuffer_object);
    v.tex_w = any_size ? kFrameWidth : 1024;
    v.tex_h = any_size ? kFrameHeight : 512;
    glGenTextures(1, &v.texture);
    glBindTexture(GL_TEXTURE_2D, v.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, v.tex_w, v.tex_h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    if (framebuffers) {
        glGenFramebuffers(1, &v.framebuffer);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, v.framebuffer);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, v.texture, 0);
        if (glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
            glDeleteFramebuffers(1, &v.framebuffer);
            v.framebuffer = 0;
        }
    }

    glutDisplayFunc(on_display);
    glutReshapeFunc(on_reshape);
    glutKeyboardFunc(on_key);
    glutSpecialFunc(on_special);
    glutTimerFunc(kFrameMs, on_timer, 0);
}

}  // namespace

int run(const std::string& title, const ProgramBody& body) {
    if (!display_usable(title)) return exit_status::Failure;
    View view;
    view.glyphs = load_glyphs();
    g_view = &view;
    create_window(title);
    refresh_frame();

    SoundOutput sound;
    set_sound_player([&sound](const SoundEvent& e) { sound.play(e); });

    std::thread program([&] {
        body();
        view.program_done = true;
    });
    glutMainLoop();  // returns when the body has ended or the window was closed
    if (!view.program_done) keyboard().interrupt();
    program.join();
    set_sound_player(nullptr);
    g_view = nullptr;
    return exit_status::Normal;
}

}  // namespace con::window

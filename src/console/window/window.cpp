#include "console/window/window.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>
#include <vector>

#include "console/errors.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/sound.h"
#include "console/window/font.h"
#include "console/window/keymap.h"
#include "console/window/render.h"
#include "console/window/sound_output.h"
#include "console/window/keypad_alt.h"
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
    ScreenSnapshot snap;
    uint64_t drawn_change = 0;
    bool blinking = false;       // the shown page has blinking cells
    BlinkPhase phase;
    int dirty_top = 0, dirty_bottom = -1;  // pixel rows of `frame` not yet uploaded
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

void mark_rows(int first_row, int last_row) {
    View& v = *g_view;
    v.dirty_top = v.dirty_bottom < v.dirty_top ? (first_row - 1) * kGlyphHeight
                                               : std::min(v.dirty_top, (first_row - 1) * kGlyphHeight);
    v.dirty_bottom = std::max(v.dirty_bottom, last_row * kGlyphHeight - 1);
}

// Brings the frame up to date with the model and the blink phase; true when it changed.
bool refresh_frame() {
    View& v = *g_view;
    const BlinkPhase phase = blink_phase(seconds_running());
    if (screen().change_count() != v.drawn_change) {
        v.snap = screen().snapshot();
        v.drawn_change = v.snap.change;
        v.blinking = shows_blinking(v.snap);
        v.phase = phase;
        render_frame(v.snap, v.glyphs, phase, v.frame);
        mark_rows(1, kRows);
        return true;
    }
    const bool text_turned = phase.text_on != v.phase.text_on && v.blinking;
    const bool cursor_turned = phase.cursor_on != v.phase.cursor_on && v.snap.cursor_visible;
    v.phase = phase;
    if (!text_turned && !cursor_turned) return false;
    const int cols = v.snap.columns == 40 ? 40 : 80;
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= cols; ++c) {
            const bool blinks = text_turned && (v.snap.page.cells[r - 1][c - 1].attr & 0x80);
            const bool cursor = cursor_turned && r == v.snap.cursor_row && c == v.snap.cursor_col;
            if (!blinks && !cursor) continue;
            render_cell(v.snap, v.glyphs, phase, r, c, v.frame);
            mark_rows(r, r);
        }
    }
    return true;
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

// The texture holds the frame bottom row first (GL's way) in BGRA, the window's own
// layout. Uploads the rows that changed; returns them as frame pixel rows top..bottom
// (bottom < top when none).
std::pair<int, int> upload_dirty_rows() {
    View& v = *g_view;
    const std::pair<int, int> band{v.dirty_top, v.dirty_bottom};
    if (v.dirty_bottom < v.dirty_top) return band;
    const int rows = v.dirty_bottom - v.dirty_top + 1;
    v.staging.resize(static_cast<size_t>(rows) * kFrameWidth * 4);
    uint8_t* out = v.staging.data();
    for (int y = v.dirty_bottom; y >= v.dirty_top; --y) {
        const uint8_t* in = v.frame.data() + static_cast<size_t>(y) * kFrameWidth * 3;
        for (int x = 0; x < kFrameWidth; ++x, in += 3, out += 4) {
            out[0] = in[2], out[1] = in[1], out[2] = in[0], out[3] = 0xFF;
        }
    }
    glBindTexture(GL_TEXTURE_2D, v.texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, kFrameHeight - 1 - v.dirty_bottom, kFrameWidth, rows, GL_BGRA,
                    GL_UNSIGNED_BYTE, v.staging.data());
    v.dirty_top = 0;
    v.dirty_bottom = -1;
    return band;
}

// Where the frame goes in the window: scaled to fit with its shape kept.
struct Placement {
    int w, h;          // window
    double x0, y0;     // frame's bottom-left corner
    double qw, qh;     // frame's size
};

Placement placement() {
    Placement p{glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT), 0, 0, 0, 0};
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
    upload_dirty_rows();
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
    const auto [top, bottom] = upload_dirty_rows();
    if (bottom < top) return;
    draw_rows(placement(), top, bottom);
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

void on_reshape(int, int) { glutPostRedisplay(); }

// freeglut reports CapsLock as Shift; the X event's own state does not.
Modifiers modifiers_of(const XKeyInfo& x) {
    return x.valid ? modifiers_from_x_state(x.state) : modifiers_from_glut(glutGetModifiers());
}

void deliver(const KeyAction& a) {
    if (a.toggle_fullscreen)
        screen().fullscreen_set(!screen().fullscreen());
    else if (!a.key.empty())
        keyboard().push(a.key);
}

// A keypad digit with Alt held goes to the Alt-keypad composer instead (keypad_alt.h).
void on_key(unsigned char ch, int, int) {
    const XKeyInfo x = take_x_key_info();
    if (!alt_keypad_press(x)) deliver(translate_char(ch, modifiers_of(x)));
}
void on_special(int key, int, int) {
    const XKeyInfo x = take_x_key_info();
    if (!alt_keypad_press(x)) deliver(translate_special(key, modifiers_of(x)));
}
// Releasing Alt queues the byte typed on the keypad, if any.
void on_special_up(int key, int, int) {
    take_x_key_info();
    if (key == glut::AltL || key == glut::AltR) deliver({alt_keypad_release(), false});
}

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
    glutSpecialUpFunc(on_special_up);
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

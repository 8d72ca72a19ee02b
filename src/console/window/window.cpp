#include "console/window/window.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "console/errors.h"
#include "console/keyboard.h"
#include "console/pixels.h"
#include "console/screen.h"
#include "console/sound.h"
#include "console/window/damage.h"
#include "console/glyphs.h"
#include "console/window/gl_frame.h"
#include "console/window/keymap.h"
#include "console/render.h"
#include "console/window/sound_output.h"
#include "console/window/stats.h"
#include "console/window/text_frame.h"
#include "console/window/keypad_alt.h"
#include "console/window/wake.h"
#include "console/window/x11_keys.h"

// GLEW must come before any other GL header; X's macros after all of ours.
#include <GL/glew.h>
#include <GL/freeglut.h>
#include <GL/glx.h>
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

// What the window thread keeps between callbacks (freeglut's callbacks take no context).
struct View {
    TextFrame text{screen(), console_glyphs()};  // the text screen's frame
    // While a pixel screen is shown: its copy, the change count it was copied at, and
    // whether the copy still waits for its upload.
    bool pixels_shown = false;
    RgbImage pixels;
    uint64_t pixels_change = 0;
    bool pixels_unsent = false;
    GlFrame gl;
    ScreenSize window_size{kFrameWidth, kFrameHeight};  // the client area outside full screen
    bool fullscreen = false;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::atomic<bool> program_done{false};
    bool closed = false;  // the window was closed (freeglut has destroyed it)
    Waker waker;          // the program thread wakes the window thread through it
    std::thread program;  // runs the program body
    uint64_t frames = 0, wakeups = 0;
    StatsFile stats_file;
};

View* g_view = nullptr;

double seconds_running() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - g_view->start).count();
}

// Brings the text frame up to date with the model and the blink phase; true when any cell
// was rendered.
bool refresh_frame() { return g_view->text.refresh(blink_phase(seconds_running())); }

// The client area takes the size of the shown screen (outside full screen: there the
// placement scales it).
void follow_size(int width, int height) {
    View& v = *g_view;
    if (v.gl.frame_width() != width || v.gl.frame_height() != height)
        v.gl.set_frame_size(width, height);
    const ScreenSize wanted{width, height};
    if (v.fullscreen || v.window_size == wanted) return;
    v.window_size = wanted;
    glutReshapeWindow(width, height);
}

// Copies the shown pixel screen when the model changed since the last copy; true when it
// did. False, with the text frame to be drawn anew, while the text screen is shown.
bool refresh_pixels() {
    View& v = *g_view;
    const uint64_t change = screen().change_count();  // before the copy: a later change is seen
    if (v.pixels_shown && change == v.pixels_change) return true;
    if (!copy_pixel_screen(v.pixels)) {
        if (v.pixels_shown) v.text.redraw_all();
        v.pixels_shown = false;
        return false;
    }
    if (!v.pixels_shown) v.text.take_unsent();  // the frame is rendered whole when shown again
    v.pixels_shown = true;
    v.pixels_change = change;
    v.pixels_unsent = true;
    follow_size(v.pixels.width, v.pixels.height);
    return true;
}

// Brings the frame up to date with the shown screen; true when anything is to be shown.
bool refresh() {
    if (refresh_pixels()) return g_view->pixels_unsent;
    follow_size(kFrameWidth, kFrameHeight);
    return refresh_frame();
}

// The frame's pixels under the damaged cells of `d` on screen `s`, a rectangle at a time.
std::vector<GlFrame::Band> pixel_bands(const Damage& d, const ScreenSnapshot& s) {
    const int columns = s.columns == 40 ? 40 : 80;
    const int cell_w = kFrameWidth / columns;
    std::vector<GlFrame::Band> bands;
    for (const CellRect& r : damaged_rects(d)) {
        const int right = std::min(r.right, columns);
        if (r.left > right) continue;
        bands.push_back({(r.top - 1) * kGlyphHeight, r.bottom * kGlyphHeight - 1,
                         (r.left - 1) * cell_w, right * cell_w - 1});
    }
    return bands;
}

// Uploads the cells rendered since the last upload, a rectangle at a time (all of the frame
// at once after a full redraw, or a new copy of a pixel screen); returns them as pixel
// rectangles.
std::vector<GlFrame::Band> upload_rows() {
    View& v = *g_view;
    if (v.pixels_shown) {
        if (!v.pixels_unsent) return {};
        v.pixels_unsent = false;
        const GlFrame::Band all{0, v.pixels.height - 1, 0, v.pixels.width - 1};
        v.gl.upload(v.pixels.rgb, all);
        return {all};
    }
    const std::vector<GlFrame::Band> bands = pixel_bands(v.text.take_unsent(), v.text.shown());
    for (const GlFrame::Band& band : bands) v.gl.upload(v.text.pixels(), band);
    return bands;
}

void follow_fullscreen() {
    View& v = *g_view;
    const bool wanted = screen().fullscreen();
    if (wanted == v.fullscreen) return;
    v.fullscreen = wanted;
    v.gl.show_whole_next();
    if (wanted) {
        glutFullScreen();
        return;
    }
    glutLeaveFullScreen();
    // The shown screen may have changed its size meanwhile.
    const ScreenSize now{v.gl.frame_width(), v.gl.frame_height()};
    if (!(v.window_size == now)) {
        v.window_size = now;
        glutReshapeWindow(now.width, now.height);
    }
}

// The whole window (freeglut calls this when it was uncovered or resized).
void on_display() {
    upload_rows();
    g_view->gl.show_all();
    ++g_view->frames;
}

// Only the cells that changed: a blinking cursor redraws one cell, not the window.
void draw_changes() {
    const std::vector<GlFrame::Band> bands = upload_rows();
    if (bands.empty()) return;
    g_view->gl.show(bands);
    ++g_view->frames;
}

void publish_stats() {
    View& v = *g_view;
    v.stats_file.publish({v.frames, v.text.cells_rendered(), v.gl.bytes_uploaded(), v.wakeups});
}

// How long the window may sleep: until the next blink edge that shows, or until woken.
double seconds_to_sleep() {
    const View& v = *g_view;
    if (v.pixels_shown) return -1;  // nothing blinks on a pixel screen
    const double now = seconds_running();
    const ScreenSnapshot& shown = v.text.shown();
    const double edge = next_blink_edge(now, shown.cursor_visible, shows_blinking(shown));
    return std::isinf(edge) ? -1 : edge - now;
}

// In place of glutMainLoop: handles what X sent (keys, exposure, resizing, closing), brings
// the window up to date, and sleeps until X sends more, the model changes, the program
// ends or a blink edge comes. Returns when the window was closed or the program ended.
void main_loop() {
    View& v = *g_view;
    Display* display = glXGetCurrentDisplay();  // freeglut's connection
    const int x_input = ConnectionNumber(display);
    for (;;) {
        glutMainLoopEvent();
        if (v.closed || v.program_done) return;
        if (refresh()) draw_changes();
        follow_fullscreen();
        // Drawing may have read events into Xlib's queue, where poll() does not see them;
        // this also sends what is still buffered.
        if (XPending(display) > 0) continue;
        publish_stats();
        v.waker.wait(x_input, seconds_to_sleep());
        ++v.wakeups;
    }
}

void on_close() { g_view->closed = true; }

void on_reshape(int w, int h) {
    g_view->gl.resize(w, h);
    glutPostRedisplay();
}

// freeglut reports CapsLock as Shift; the X event's own state does not.
Modifiers modifiers_of(const XKeyInfo& x) {
    return x.valid ? modifiers_from_x_state(x.state) : modifiers_from_glut(glutGetModifiers());
}

void deliver(const KeyAction& a) {
    if (a.toggle_fullscreen) screen().fullscreen_set(!screen().fullscreen());
    else if (!a.key.empty()) keyboard().push(a.key);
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

// A request X refused (a size that changed under a band being shown) costs at most a
// frame; Xlib's own handler would end the process.
int on_x_error(Display*, XErrorEvent*) {
    if (g_view) g_view->gl.show_whole_next();
    return 0;
}

// The display went away (X server ended, connection cut). Xlib ends the process when this
// returns, so first the program unwinds as when the window is closed: its next key wait or
// pause ends it, its exit hooks close files and release locks.
int on_lost_display(Display*) {
    std::fprintf(stderr, "%s: the connection to the display was lost\n", program_name().c_str());
    keyboard().interrupt();
    if (g_view && g_view->program.joinable() &&
        g_view->program.get_id() != std::this_thread::get_id())
        g_view->program.join();
    std::fflush(nullptr);
    std::_Exit(exit_status::Failure);
}

void create_window(const std::string& title) {
    // Mesa's software renderer (no GPU, as under Xvfb) would wake a thread per core for
    // every frame; a 640 x 400 frame a few times a second is cheaper drawn on this thread.
    setenv("LP_NUM_THREADS", "0", 0);
    std::string name = title;
    int argc = 1;
    char* argv[] = {name.data(), nullptr};
    glutInit(&argc, argv);
    XSetErrorHandler(on_x_error);
    XSetIOErrorHandler(on_lost_display);
    // Double-buffered, the bands that changed shown from the back buffer (gl_frame.h): a
    // single-buffered window would ask X for its size at every change under Mesa.
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE);
    glutInitWindowSize(kFrameWidth, kFrameHeight);
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    glutCreateWindow(title.c_str());

    g_view->gl.create(kFrameWidth, kFrameHeight);

    glutDisplayFunc(on_display);
    glutReshapeFunc(on_reshape);
    glutKeyboardFunc(on_key);
    glutSpecialFunc(on_special);
    glutCloseFunc(on_close);
    glutSpecialUpFunc(on_special_up);
}

}  // namespace

int run(const std::string& title, const ProgramBody& body) {
    if (!display_usable(title)) return exit_status::Failure;
    View view;
    g_view = &view;
    create_window(title);
    screen().on_change([&view] { view.waker.notify(); });

    SoundOutput sound;
    set_sound_player([&sound](const SoundEvent& e) { sound.play(e); });

    view.program = std::thread([&] {
        body();
        view.program_done = true;
        view.waker.notify();
    });
    main_loop();
    publish_stats();
    if (!view.program_done) keyboard().interrupt();
    view.program.join();
    screen().on_change(nullptr);
    glutExit();  // the window and the display connection, as glutMainLoop leaves them
    set_sound_player(nullptr);
    g_view = nullptr;
    return exit_status::Normal;
}

}  // namespace con::window

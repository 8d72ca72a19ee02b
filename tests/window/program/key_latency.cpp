// How long a key takes to reach the window's pixels: sends key presses to the window of
// the smoke program (which writes each key on a row of its own) and times each until the
// rows it writes on look different. Used by tests/window/idle_cpu.sh.
//   window_key_latency [KEYS]    (DISPLAY names the display; 20 keys by default)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Rows 3-23, where the smoke program writes the keys (not row 25, where its cursor blinks).
constexpr int kTop = 2 * 16, kHeight = 21 * 16, kWidth = 80 * 8;

Window find_window(Display* d, Window under, const char* title) {
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, under, &root, &parent, &children, &n)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < n && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(d, children[i], &name) && name) {
            if (std::strcmp(name, title) == 0) found = children[i];
            XFree(name);
        }
    }
    if (children) XFree(children);
    return found;
}

// Read from the screen where the window is (a window partly off the screen cannot be read
// itself; without a window manager it opens at -1,-1).
std::vector<char> pixels(Display* d, Window w) {
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, kTop, &x, &y, &child);
    XImage* img = XGetImage(d, DefaultRootWindow(d), x, y, kWidth, kHeight, AllPlanes, ZPixmap);
    if (!img) return {};
    std::vector<char> out(img->data,
                          img->data + static_cast<size_t>(img->bytes_per_line) * img->height);
    XDestroyImage(img);
    return out;
}

void send_key(Display* d, Window w, KeyCode code, int type) {
    XEvent e{};
    e.xkey.type = type;
    e.xkey.display = d;
    e.xkey.window = w;
    e.xkey.root = DefaultRootWindow(d);
    e.xkey.keycode = code;
    e.xkey.same_screen = True;
    e.xkey.time = CurrentTime;
    XSendEvent(d, w, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
}

}  // namespace

int main(int argc, char** argv) {
    const int keys = argc > 1 ? std::atoi(argv[1]) : 20;
    Display* d = XOpenDisplay(nullptr);
    if (!d) return std::fprintf(stderr, "window_key_latency: no display\n"), 1;
    const Window w = find_window(d, DefaultRootWindow(d), "window-smoke");
    if (!w) return std::fprintf(stderr, "window_key_latency: no smoke program window\n"), 1;
    XMoveWindow(d, w, 0, 0);
    XSync(d, False);
    usleep(200000);
    const KeyCode code = XKeysymToKeycode(d, XK_a);
    std::vector<double> ms;
    for (int i = 0; i < keys; ++i) {
        const std::vector<char> before = pixels(d, w);
        const auto sent = Clock::now();
        send_key(d, w, code, KeyPress);
        send_key(d, w, code, KeyRelease);
        XFlush(d);
        while (pixels(d, w) == before && Clock::now() - sent < std::chrono::seconds(1)) {
        }
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        usleep(150000);  // the screen settles, as between a person's keys
    }
    std::sort(ms.begin(), ms.end());
    std::printf(
        "key to the window's pixels: median %.1f ms, slowest %.1f ms over %d keys (one frame at 60 "
        "Hz: 16.7 ms)\n",
        ms[ms.size() / 2], ms.back(), keys);
    XCloseDisplay(d);
    return 0;
}

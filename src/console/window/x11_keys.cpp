#include "console/window/x11_keys.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <dlfcn.h>

namespace {

// Only the window thread looks keys up.
con::window::XKeyInfo g_last;

using LookupFn = int (*)(XKeyEvent*, char*, int, KeySym*, XComposeStatus*);

LookupFn real_lookup() {
    static LookupFn fn = reinterpret_cast<LookupFn>(dlsym(RTLD_NEXT, "XLookupString"));
    return fn;
}

}  // namespace

extern "C" int XLookupString(XKeyEvent* event, char* buffer, int bytes, KeySym* keysym,
                             XComposeStatus* status) {
    LookupFn real = real_lookup();
    if (!real) return 0;
    g_last.valid = true;
    g_last.state = event->state;
    XKeyEvent plain = *event;
    plain.state &= ~static_cast<unsigned>(ControlMask);
    int n = real(&plain, buffer, bytes, keysym, status);
    KeySym sym = NoSymbol;
    if (keysym) sym = *keysym;
    g_last.keysym = sym;
    if (n == 0 && sym == XK_ISO_Left_Tab && bytes > 0) {
        buffer[0] = '\t';
        n = 1;
    }
    return n;
}

namespace con::window {

XKeyInfo take_x_key_info() {
    XKeyInfo info = g_last;
    g_last = XKeyInfo{};
    return info;
}

}  // namespace con::window

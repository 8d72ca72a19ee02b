/*
 * Interposes on XLookupString so that each key lookup freeglut makes records the event's real
 * modifier state and keysym, looks the character up with Ctrl cleared through libX11's own
 * function, and turns a Shift+Tab that yields no character into a tab; take_x_key_info hands that
 * record to one callback and clears it.
 */
#include "console/window/x11_keys.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <dlfcn.h>

#include <iostream>

namespace {

// Only the window thread looks keys up.
con::window::XKeyInfo g_last;

using LookupFn = int (*)(XKeyEvent*, char*, int, KeySym*, XComposeStatus*);

LookupFn real_lookup() {
    // Looked up once, on the first call; NextFunction reports a missing function only once.
    static con::window::NextFunction next("XLookupString", dlsym(RTLD_NEXT, "XLookupString"));
    return reinterpret_cast<LookupFn>(next.get(std::cerr));
}

}  // namespace

extern "C" int XLookupString(XKeyEvent* event, char* buffer, int bytes, KeySym* keysym,
                             XComposeStatus* status) {
    LookupFn real = real_lookup();
    // Without the real function no character comes out and g_last stays as it was.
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

void* NextFunction::get(std::ostream& err) {
    if (!found_ && !told_) {
        told_ = true;
        err << "window: " << name_
            << " was not found in libX11; keys typed in the window are lost\n";
        err.flush();
    }
    return found_;
}

XKeyInfo take_x_key_info() {
    XKeyInfo info = g_last;
    g_last = XKeyInfo{};
    return info;
}

}  // namespace con::window

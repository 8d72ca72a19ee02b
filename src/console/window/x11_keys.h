// What X said about the key event that freeglut is handing to a callback right now.
//
// freeglut turns X key events into callbacks through XLookupString. This backend puts its
// own XLookupString in front of libX11's: it records the event's real modifier state
// (freeglut reports CapsLock as Shift and NumLock as Super), hands Shift+Tab over as a Tab
// (X calls it ISO_Left_Tab, which freeglut drops), and looks characters up without Ctrl so
// that the PC's own Ctrl rules apply (X makes Ctrl+8 a Delete and Ctrl+3 an Esc).
#pragma once

#include <ostream>

namespace con::window {

// A library function that this backend's stand-in hands on to, found at start-up. When it
// is missing, no key can be looked up: the first use says so in one line on `err`, later
// uses say nothing (a key loop would otherwise fill the log).
class NextFunction {
public:
    NextFunction(const char* name, void* found) : name_(name), found_(found) {}
    // The function found, or nullptr.
    void* get(std::ostream& err);

private:
    const char* name_;
    void* found_;
    bool told_ = false;
};

struct XKeyInfo {
    bool valid = false;        // false: no X event was seen (use glutGetModifiers instead)
    unsigned state = 0;        // the X event's modifier mask
    unsigned long keysym = 0;  // the keysym XLookupString found (0: none)
};

// The last key event looked up, once; later calls give valid = false until the next one.
XKeyInfo take_x_key_info();

}  // namespace con::window

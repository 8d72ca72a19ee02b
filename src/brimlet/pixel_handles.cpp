/*
 * Keeps one surface handle and every loaded face in a single static Handles, so the pixel screens
 * can reuse them across redraws. LoadHeldFace records each face it loads so that
 * ReleasePixelHandles can free it. The mode's face and its request are kept apart, and the request
 * survives a release so that ModeFace can load the face again on its next use. A console reset
 * forgets the numbers without freeing anything.
 */
#include "brimlet/pixel_handles.h"

#include <vector>

#include "common/shared.h"
#include "console/pixels.h"
#include "console/state_registry.h"
#include "console/truetype/truetype.h"

namespace brimlet {

namespace {

struct Handles {
    int surface = 0;
    std::vector<con::Font> faces;  // every face loaded since the last release
    FaceRequest mode_request;
    con::Font mode_face = con::kBuiltinFont;
    bool mode_face_loaded = false;  // false after a release: ModeFace loads it again
};

Handles& handles() {
    static Handles h;
    return h;
}

// The console's own reset frees every surface and face: only the numbers are forgotten.
[[maybe_unused]] const bool kStateRegistered =
    con::register_state(con::StateGroup::Platform, [] { handles() = {}; });

}  // namespace

void ShowHeldSurface() {
    Handles& h = handles();
    // 0 means no surface has been made yet; when new_image fails it stays 0 and the screen is not
    // switched.
    if (h.surface == 0) h.surface = con::new_image(kSurfaceWidth, kSurfaceHeight);
    if (h.surface != 0) con::screen_mode(h.surface);
}

con::Font LoadHeldFace(const FaceRequest& request) {
    common::arm_silent_handler();
    const con::Font font = con::load_font(request.file, request.pixels, request.style);
    common::disarm_handlers();
    // kBuiltinFont is never added to the list, so a release never frees it.
    if (font != con::kBuiltinFont) handles().faces.push_back(font);
    return font;
}

bool LoadModeFace(const FaceRequest& request) {
    Handles& h = handles();
    h.mode_request = request;
    h.mode_face = LoadHeldFace(request);
    h.mode_face_loaded = true;
    return h.mode_face != con::kBuiltinFont;
}

con::Font ModeFace() {
    Handles& h = handles();
    // After a release mode_face_loaded is false, so the request kept from the last LoadModeFace is
    // loaded once again.
    if (!h.mode_face_loaded) LoadModeFace(h.mode_request);
    return h.mode_face;
}

void ReleasePixelHandles() {
    Handles& h = handles();
    for (const con::Font font : h.faces) con::free_font(font);
    if (h.surface != 0) con::free_image(h.surface);
    // The request is copied out before the reset and put back afterwards, so it is the only thing
    // that outlives a release.
    const FaceRequest request = h.mode_request;
    h = {};
    h.mode_request = request;
}

std::string PoleFaceName(int font_flag) { return font_flag != 0 ? "Lucida Console" : "Courier"; }

// Example: flag 0 gives "The font Courier could not be loaded."
std::string MissingFaceLine(int font_flag) {
    return "The font " + PoleFaceName(font_flag) + " could not be loaded.";
}

std::string MissingFacePackagesLine() {
    return "Install fonts-liberation, fonts-go or fonts-dejavu-core.";
}

}  // namespace brimlet

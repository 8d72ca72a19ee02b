// The 800 x 600 surface and the TrueType faces the pixel screens keep from one redraw to
// the next. They are not program state (reset on each menu entry): ReleasePixelHandles
// frees them once the text screen is shown again (a shown surface cannot be freed).
#pragma once

#include <string>

#include "console/fonts.h"

namespace brimlet {

inline constexpr int kSurfaceWidth = 800;
inline constexpr int kSurfaceHeight = 600;

// The surface, made on first use, made the shown and written screen.
void ShowHeldSurface();

// A face the program asks for: a DOS font file name, a pixel size and style words.
struct FaceRequest {
    std::string file;
    int pixels = 0;
    std::string style;
};

// Loads `request` under the silent handler and keeps it until the release; kBuiltinFont
// when no face loads (no error box: the caller tells the user).
con::Font LoadHeldFace(const FaceRequest& request);

// The display mode's one face: loaded here (false when none loads); ModeFace gives it,
// loaded again once when a release (the data folder entry's text screen) came between.
bool LoadModeFace(const FaceRequest& request);
con::Font ModeFace();

// Frees the surface and every face kept; the text screen must be the shown one.
void ReleasePixelHandles();

// The name of the face of FontFlag: "Lucida Console" (1) or "Courier" (else).
std::string PoleFaceName(int font_flag);

// The lines that tell a face did not load: the face's name, then the packages that
// bring its stand-ins.
std::string MissingFaceLine(int font_flag);
std::string MissingFacePackagesLine();

}  // namespace brimlet

// What the TrueType tests share: the font variables set for one test and restored after
// it, faces opened or the test failed, and checks of a face's glyphs.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "console/truetype/truetype.h"

namespace truetype_test {

// Sets (a value) or unsets (nothing) SYSTEMROOT and CONSOLE_FONTS; restores both when the
// object goes away.
class FontEnvironment {
public:
    FontEnvironment(std::optional<std::string> system_root, std::optional<std::string> fonts);
    ~FontEnvironment();
    FontEnvironment(const FontEnvironment&) = delete;
    FontEnvironment& operator=(const FontEnvironment&) = delete;

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

// The face of `host_file`; a failed open fails the test and gives nothing.
std::unique_ptr<con::Face> open_face(const std::string& host_file, int size,
                                     std::string_view style = "");

// The file name of a host path ("DejaVuSansMono.ttf").
std::string file_name_of(const std::string& host);

// The folder the test program was started in (relative CONSOLE_FONTS folders start there).
const std::string& start_folder();

}  // namespace truetype_test

namespace truetype_test {

// The host path of the font file `name` below /usr/share/fonts ("" when there is none).
std::string system_font(const std::string& name);

}  // namespace truetype_test

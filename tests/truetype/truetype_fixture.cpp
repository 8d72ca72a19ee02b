/*
 * Shared TrueType test helpers: a guard that sets or unsets SYSTEMROOT and CONSOLE_FONTS for one
 * test and restores them on destruction, a face opener that fails the test with the error code,
 * and lookups of a file name and of an installed font. The start folder is read once, at static
 * initialization, before any test can change directory.
 */
#include "truetype_fixture.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

namespace truetype_test {
namespace {

std::optional<std::string> get(const char* name) {
    const char* v = getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

// An absent value unsets the variable, so restoring a variable that was unset removes what the
// test set.
void put(const std::string& name, const std::optional<std::string>& value) {
    if (value) setenv(name.c_str(), value->c_str(), 1);
    else unsetenv(name.c_str());
}

const std::string g_start = [] {
    char cwd[4096];
    // A failed getcwd, such as a path longer than 4096 bytes, gives ".".
    return getcwd(cwd, sizeof cwd) ? std::string(cwd) : std::string(".");
}();

}  // namespace

FontEnvironment::FontEnvironment(std::optional<std::string> system_root,
                                 std::optional<std::string> fonts) {
    saved_ = {{"SYSTEMROOT", get("SYSTEMROOT")}, {"CONSOLE_FONTS", get("CONSOLE_FONTS")}};
    put("SYSTEMROOT", system_root);
    put("CONSOLE_FONTS", fonts);
}

FontEnvironment::~FontEnvironment() {
    for (const auto& [name, value] : saved_) put(name, value);
}

std::unique_ptr<con::Face> open_face(const std::string& host_file, int size,
                                     std::string_view style) {
    int error = -1;
    std::unique_ptr<con::Face> face = con::open_truetype_face(host_file, size, style, error);
    EXPECT_TRUE(face) << host_file << " at " << size << " \"" << style << "\": error " << error;
    return face;
}

std::string file_name_of(const std::string& host) {
    const size_t slash = host.rfind('/');
    return slash == std::string::npos ? host : host.substr(slash + 1);
}

const std::string& start_folder() { return g_start; }

std::string system_font(const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Errors go to ec instead of throwing: no folder, or one unreadable part way, ends the walk
    // and gives "".
    for (fs::recursive_directory_iterator it("/usr/share/fonts", ec), end; !ec && it != end;
         it.increment(ec))
        if (it->path().filename() == name) return it->path().string();
    return "";
}

}  // namespace truetype_test

// The font resolver: the Windows font names the programs ask for, mapped onto this
// system's files.
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "console/dospath.h"
#include "console/files.h"
#include "console/runtime.h"
#include "console/truetype/truetype.h"

namespace con {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSystemFonts = "/usr/share/fonts";

// The files that stand in for a Windows font, the first one found wins.
struct StandIn {
    const char* name;  // the base name asked for
    std::vector<const char*> plain, bold;
};
const StandIn kStandIns[] = {
    {"COUR.TTF",
     {"LiberationMono-Regular.ttf", "DejaVuSansMono.ttf"},
     {"LiberationMono-Bold.ttf", "DejaVuSansMono-Bold.ttf"}},
    {"LUCON.TTF",
     {"Go-Mono.ttf", "DejaVuSansMono.ttf"},
     {"Go-Mono-Bold.ttf", "DejaVuSansMono-Bold.ttf"}},
};

const StandIn* stand_in_of(const std::string& file) {
    const size_t cut = file.find_last_of("\\/:");
    const std::string base = cut == std::string::npos ? file : file.substr(cut + 1);
    for (const StandIn& s : kStandIns)
        if (strcasecmp(base.c_str(), s.name) == 0) return &s;
    return nullptr;
}

bool is_file(const std::string& host) { return file_identity(host).has_value(); }

// A folder and all the folders below it, in name order.
std::vector<std::string> folder_tree(const std::string& top) {
    std::vector<std::string> folders{top};
    std::error_code ec;
    fs::recursive_directory_iterator it(top, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_directory(ec)) folders.push_back(it->path().string());
    std::sort(folders.begin() + 1, folders.end());
    return folders;
}

// The folders searched: those of CONSOLE_FONTS when it is set, else the system's fonts.
std::vector<std::string> font_folders() {
    const std::string list = environ_string("CONSOLE_FONTS");
    if (list.empty()) return folder_tree(kSystemFonts);
    std::vector<std::string> folders;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        const std::string folder = list.substr(start, end - start);
        // Relative folders were made absolute from the folder the program was started in
        // when it started (console_main); one given later counts from the working folder.
        if (!folder.empty()) folders.push_back(folder);
        start = end + 1;
    }
    return folders;
}

std::string find_in(const std::vector<std::string>& folders, const char* name) {
    for (const std::string& folder : folders) {
        const std::string host = host_join(folder, name);
        if (is_file(host)) return host;
    }
    return "";
}

}  // namespace

std::string resolve_font(const std::string& file, std::string_view style) {
    const std::optional<FontStyle> parsed = parse_font_style(style);
    if (!parsed) return "";
    if (!environ_string("SYSTEMROOT").empty()) {
        const HostPath named = host_path(file);
        if (named.error == 0 && is_file(named.path)) return named.path;
    }
    const StandIn* stand_in = stand_in_of(file);
    if (stand_in == nullptr) return "";
    const std::vector<std::string> folders = font_folders();
    for (const char* name : parsed->bold ? stand_in->bold : stand_in->plain) {
        std::string found = find_in(folders, name);
        if (!found.empty()) return found;
    }
    return "";
}

}  // namespace con

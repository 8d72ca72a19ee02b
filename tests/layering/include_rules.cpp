#include "include_rules.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>

namespace layering {
namespace {

namespace fs = std::filesystem;

// Headers of the host system: only the console may include them.
const char* const kHostHeaders[] = {"filesystem", "unistd.h", "fcntl.h",   "dirent.h",
                                    "termios.h",  "dlfcn.h",  "ft2build.h"};
const char* const kHostFolders[] = {"sys/", "linux/", "X11/", "GL/", "AL/"};
// Parts of the console that nothing above it may include.
const char* const kBackends[] = {"console/window/", "console/headless/"};
// The shared-folder layer's folder, and the one header of it that code outside it includes.
const std::string kLayerFolder = "console/bounded/";
const std::string kLayerEntry = "console/bounded/layer.h";

bool is_host_header(const std::string& name) {
    return std::any_of(std::begin(kHostHeaders), std::end(kHostHeaders),
                       [&](const char* h) { return name == h; }) ||
           std::any_of(std::begin(kHostFolders), std::end(kHostFolders),
                       [&](const char* f) { return name.starts_with(f); });
}

bool is_backend(const std::string& target) {
    return std::any_of(std::begin(kBackends), std::end(kBackends),
                       [&](const char* b) { return target.starts_with(b); });
}

// The top folder of a path relative to src ("" for a file at the top or outside).
std::string top_folder(const std::string& rel) {
    const size_t slash = rel.find('/');
    return slash == std::string::npos || rel.starts_with("..") ? "" : rel.substr(0, slash);
}

// The source tree: its root and its program folders (every top folder but console and
// common).
struct Tree {
    fs::path root;
    std::vector<std::string> programs;
    bool is_program(const std::string& folder) const {
        return std::find(programs.begin(), programs.end(), folder) != programs.end();
    }
};

// The included file relative to src: a quoted name is looked for beside the including file
// first (always so for "./" and "../" names), then from src, as the compiler does.
std::string target_of(const fs::path& root, const fs::path& file, bool quoted,
                      const std::string& name) {
    if (quoted) {
        const fs::path local = file.parent_path() / name;
        if (name.starts_with(".") || fs::exists(local))
            return fs::relative(local.lexically_normal(), root).lexically_normal().string();
    }
    return fs::path(name).lexically_normal().string();
}

// What is wrong with the file `rel` (relative to src; "" for one outside it) including the
// header `target` of the shared-folder layer; "" when nothing is.
std::string layer_fault_of(const std::string& rel, const std::string& target) {
    if (!target.starts_with(kLayerFolder) || target == kLayerEntry) return "";
    if (rel.starts_with(kLayerFolder)) return "";
    return "a header of the shared-folder layer other than " + kLayerEntry;
}

// What is wrong with the file `rel` of `folder` including `name` (found at `target`); "" when
// nothing is.
std::string fault_of(const Tree& tree, const std::string& rel, const std::string& folder,
                     const std::string& name, const std::string& target) {
    const std::string to = top_folder(target);
    if (std::string layer = layer_fault_of(rel, target); !layer.empty()) return layer;
    if (folder == "console") {
        if (to == "common") return "the console includes common";
        if (tree.is_program(to)) return "the console includes a program";
        return "";
    }
    if (folder == "common" && tree.is_program(to)) return "common includes a program";
    if (tree.is_program(folder) && tree.is_program(to) && to != folder)
        return "a program includes another program";
    if (is_host_header(name)) return "a host-system header outside the console";
    if (is_backend(target)) return "a console backend outside the console";
    return "";
}

void check_file(const Tree& tree, const fs::path& file, Report& report) {
    static const std::regex include_line(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    const std::string rel = fs::relative(file, tree.root).string();
    const std::string folder = top_folder(rel);
    std::ifstream in(file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::smatch m;
        if (!std::regex_search(line, m, include_line)) continue;
        const std::string name = m[2];
        const std::string target = target_of(tree.root, file, m[1] == "\"", name);
        const std::string fault = fault_of(tree, rel, folder, name, target);
        if (!fault.empty())
            report.faults.push_back(rel + ":" + std::to_string(number) + ": " + fault + ": " +
                                    line);
    }
    ++report.files;
}

std::vector<fs::path> sources_below(const fs::path& root) {
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string ext = e.path().extension().string();
        if (e.is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

Report check_includes(const std::string& src_root) {
    Report report;
    Tree tree{fs::canonical(src_root), {}};
    for (const auto& e : fs::directory_iterator(tree.root)) {
        const std::string name = e.path().filename().string();
        if (e.is_directory() && name != "console" && name != "common")
            tree.programs.push_back(name);
    }
    for (const auto& f : sources_below(tree.root)) check_file(tree, f, report);
    return report;
}

Report check_layer_includes(const std::string& root) {
    static const std::regex include_line(R"re(^\s*#\s*include\s*"([^"]+)")re");
    Report report;
    const fs::path top = fs::canonical(root);
    for (const auto& file : sources_below(top)) {
        std::ifstream in(file);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch m;
            if (!std::regex_search(line, m, include_line)) continue;
            const std::string target = fs::path(m[1].str()).lexically_normal().string();
            const std::string fault = layer_fault_of("", target);
            if (!fault.empty())
                report.faults.push_back(fs::relative(file, top).string() + ":" +
                                        std::to_string(number) + ": " + fault + ": " + line);
        }
        ++report.files;
    }
    return report;
}

}  // namespace layering

/*
 * Checks that each function or extern variable a folder's headers declare has a definition in a
 * .cpp of that header's unit. check_units reads the folder's own files, with no subfolders. It
 * matches each .cpp other than main.cpp to a header with unit_header and keeps the lines of each
 * .cpp under that header. It then takes every name declared_names finds in each header and looks
 * for a defining line with defines in that header's sources. A .cpp with no header, and a name
 * with no definition, each add a fault.
 */
#include "unit_rules.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>

namespace layering {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> lines_of(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The header a .cpp implements: its name's, else the one of the folder its first line
// names as "// folder/name.h"; "" for none.
std::string unit_header(const fs::path& cpp, const std::string& folder,
                        const std::set<std::string>& headers) {
    // "parser.cpp" first tries "parser.h" among the folder's headers.
    const std::string own = cpp.stem().string() + ".h";
    if (headers.contains(own)) return own;
    const std::vector<std::string> lines = lines_of(cpp);
    if (lines.empty() || !lines[0].starts_with("//")) return "";
    static const std::regex named(R"(([A-Za-z0-9_]+)/([A-Za-z0-9_]+\.h)\b)");
    std::smatch m;
    // A first line "// receive/pages.h", checked in folder receive, gives "pages.h" if that header
    // exists. A named folder other than `folder` gives "".
    if (!std::regex_search(lines[0], m, named) || m[1] != folder) return "";
    return headers.contains(m[2]) ? m[2].str() : "";
}

// Whether a line at column 0 of a header can start a declaration at namespace scope.
bool may_declare(const std::string& line) {
    static const char* const kNot[] = {"//",       "#",        "namespace",  "}",
                                       "struct ",  "class ",   "enum ",      "using ",
                                       "template", "inline ",  "constexpr ", "static ",
                                       "public:",  "private:", "protected:"};
    // An indented line is taken to be inside a body or a continuation, so only column-0 lines
    // start statements.
    if (line.empty() || line[0] == ' ') return false;
    return std::none_of(std::begin(kNot), std::end(kNot),
                        [&](const char* p) { return line.starts_with(p); });
}

// The names a header declares at namespace scope and does not define there: functions
// (the name before the first parenthesis) and extern variables.
std::vector<std::string> declared_names(const fs::path& header) {
    static const std::regex function(R"(([A-Za-z_][A-Za-z0-9_]*)\s*\()");
    static const std::regex variable(R"(([A-Za-z_][A-Za-z0-9_]*)\s*;)");
    const std::vector<std::string> lines = lines_of(header);
    std::vector<std::string> names;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!may_declare(lines[i])) continue;
        std::string statement = lines[i];
        // Lines are joined until a ";" or "{" appears, so a declaration spread over lines reads as
        // one. The joined lines are consumed and not read again as starts.
        while (statement.find_first_of(";{") == std::string::npos && i + 1 < lines.size())
            statement += " " + lines[++i];
        const size_t end = statement.find_first_of(";{");
        // A "{" before any ";" means the statement is defined in the header, so its name needs no
        // .cpp definition.
        if (end == std::string::npos || statement[end] == '{') continue;  // defined here
        std::smatch m;
        if (statement.starts_with("extern ")) {
            if (std::regex_search(statement, m, variable)) names.push_back(m[1]);
        } else if (std::regex_search(statement, m, function)) {
            // The first identifier before "(" is taken. In "std::vector<int> load(int n);" that is
            // "load".
            names.push_back(m[1]);
        }
    }
    return names;
}

// Whether `lines` define `name` at column 0: a line that names it and does not end as a
// declaration does (a variable's definition ends in ";" after its "=").
bool defines(const std::vector<std::string>& lines, const std::string& name) {
    // Names come from identifier-only regex groups, so they hold no regex metacharacters and need
    // no escaping.
    const std::regex use("\\b" + name + "\\b");
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return !line.empty() && line[0] != ' ' && !line.starts_with("//") &&
               !line.starts_with("#") &&
               (!line.ends_with(";") || line.find(" = ") != std::string::npos) &&
               std::regex_search(line, use);
    });
}

}  // namespace

UnitReport check_units(const std::string& src_root, const std::string& folder) {
    UnitReport report;
    const fs::path dir = fs::path(src_root) / folder;
    std::set<std::string> headers;
    std::vector<fs::path> sources;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const fs::path& p = entry.path();
        if (p.extension() == ".h") headers.insert(p.filename().string());
        // main.cpp holds no unit, so it is never counted or matched to a header.
        if (p.extension() == ".cpp" && p.filename() != "main.cpp") sources.push_back(p);
    }
    std::sort(sources.begin(), sources.end());

    std::map<std::string, std::vector<std::vector<std::string>>> units;  // header -> sources
    for (const fs::path& cpp : sources) {
        ++report.sources;
        const std::string header = unit_header(cpp, folder, headers);
        // A source without a header is reported and left out of every unit.
        if (header.empty()) {
            report.faults.push_back(folder + "/" + cpp.filename().string() +
                                    ": no header of its name, and its first line names none");
            continue;
        }
        units[header].push_back(lines_of(cpp));
    }

    for (const std::string& header : headers) {
        for (const std::string& name : declared_names(dir / header)) {
            ++report.declarations;
            // operator[] gives an empty unit for a header that no .cpp claims, so every name it
            // declares becomes a fault.
            const auto& unit = units[header];
            if (std::any_of(unit.begin(), unit.end(),
                            [&](const auto& lines) { return defines(lines, name); }))
                continue;
            report.faults.push_back(folder + "/" + header + ": " + name +
                                    " is not defined in a .cpp of this header's unit");
        }
    }
    return report;
}

}  // namespace layering

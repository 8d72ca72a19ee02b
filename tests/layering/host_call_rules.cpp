/*
 * Finds direct calls of host file functions in the .h and .cpp files under console.
 * check_host_calls walks that folder in sorted order and skips the two files of the table. For
 * each other file, code_only blanks comments and literals, and uses_in then matches each name of
 * host_file_functions that is followed by "(" line by line. A use whose name follows a type word
 * counts as a declaration, and that name excuses every other use of it in the same file. Each
 * remaining use becomes a "path:line: name called directly" fault.
 */
#include "host_call_rules.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace layering {
namespace {

namespace fs = std::filesystem;

// The host's file functions: those of the table and the others of their kind, so that a new
// direct call is found whether or not the table has an entry for it yet.
const std::vector<std::string>& host_file_functions() {
    // The list is built once. uses_in joins it with "|" into regex alternatives, so its order
    // doesn't matter. For "openat(", the alternative "open" fails at the required "(" and the
    // regex backtracks to "openat".
    static const std::vector<std::string> names = {"open",
                                                   "openat",
                                                   "creat",
                                                   "close",
                                                   "read",
                                                   "pread",
                                                   "readv",
                                                   "preadv",
                                                   "write",
                                                   "pwrite",
                                                   "writev",
                                                   "pwritev",
                                                   "fsync",
                                                   "fdatasync",
                                                   "syncfs",
                                                   "sync_file_range",
                                                   "fstat",
                                                   "stat",
                                                   "lstat",
                                                   "fstatat",
                                                   "statx",
                                                   "statfs",
                                                   "fstatfs",
                                                   "rename",
                                                   "renameat",
                                                   "renameat2",
                                                   "unlink",
                                                   "unlinkat",
                                                   "link",
                                                   "linkat",
                                                   "symlink",
                                                   "symlinkat",
                                                   "readlink",
                                                   "readlinkat",
                                                   "mkdir",
                                                   "mkdirat",
                                                   "rmdir",
                                                   "mknod",
                                                   "mkfifo",
                                                   "mkstemp",
                                                   "mkdtemp",
                                                   "opendir",
                                                   "fdopendir",
                                                   "readdir",
                                                   "rewinddir",
                                                   "closedir",
                                                   "scandir",
                                                   "nftw",
                                                   "fcntl",
                                                   "flock",
                                                   "lockf",
                                                   "ftruncate",
                                                   "truncate",
                                                   "fallocate",
                                                   "posix_fallocate",
                                                   "lseek",
                                                   "dup",
                                                   "dup2",
                                                   "dup3",
                                                   "chmod",
                                                   "fchmod",
                                                   "fchmodat",
                                                   "chown",
                                                   "fchown",
                                                   "utimensat",
                                                   "futimens",
                                                   "access",
                                                   "faccessat",
                                                   "realpath",
                                                   "getcwd",
                                                   "chdir",
                                                   "fchdir"};
    return names;
}

// The text with comments, string and character literals blanked out (line ends kept).
std::string code_only(const std::string& text) {
    std::string out = text;
    // Blanked characters become spaces and newlines are kept, so offsets and line numbers in the
    // result match the file's own.
    enum { Code, Line, Block, String, Char } state = Code;
    for (size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        const char next = i + 1 < out.size() ? out[i + 1] : '\0';
        switch (state) {
            case Code:
                // An ordinary code character hits the continue below and stays. Only the first
                // character of a comment or literal is blanked here; the states below blank the
                // rest.
                if (c == '/' && next == '/') state = Line;
                else if (c == '/' && next == '*') state = Block;
                else if (c == '"') state = String;
                else if (c == '\'' && (i == 0 || !std::isdigit((unsigned char)out[i - 1])))
                    state = Char;  // not a digit separator (1'000)
                else continue;
                out[i] = ' ';
                break;
            case Line:
                // A line comment ends at its newline, which stays so later line numbers hold.
                if (c == '\n') state = Code;
                else out[i] = ' ';
                break;
            case Block:
                if (c == '*' && next == '/') {
                    // out[i + 1] is in range because next was '/', which required i + 1 < size.
                    out[i] = out[i + 1] = ' ';
                    ++i;
                    state = Code;
                } else if (c != '\n') {
                    out[i] = ' ';
                }
                break;
            case String:
            // A newline is kept but does not end a literal. Only its closing quote does, so a
            // stray quote would blank every later line. For example, with "long long n =
            // 1'000;\nint fd = open(p, 0);" the digit check keeps "1'000" as code, so the open on
            // the next line is still seen.
            case Char:
                // An escape blanks the backslash and the escaped character together, so \" or \'
                // does not close the literal. A backslash before a newline falls to the last
                // branch, so the newline is kept.
                if (c == '\\' && next != '\n') {
                    out[i] = out[i + 1] = ' ';
                    ++i;
                } else if (c == (state == String ? '"' : '\'')) {
                    out[i] = ' ';
                    state = Code;
                } else if (c != '\n') {
                    out[i] = ' ';
                }
                break;
        }
    }
    return out;
}

// These words can stand right before a call with only spaces between. Without this set,
// word_before would take them as a return type and mark "return fsync(fd)" as a declaration.
bool is_keyword(const std::string& word) {
    static const std::set<std::string> kWords = {"return",    "else",     "do",  "case", "throw",
                                                 "co_return", "co_await", "and", "or",   "not"};
    return kWords.contains(word);
}

struct Use {
    // A 1-based line number in the blanked text, which is the file's own line because code_only
    // keeps newlines.
    int line;
    std::string name;
    bool declared;  // a declaration or definition: a type's name stands before it
};

// Every use of a host file function's name followed by "(" in `code`, but a member's
// (after "." or "->") and one qualified by a name other than std.
std::vector<Use> uses_in(const std::string& code) {
    // Group 1 is an optional prefix: "name::", "::", "." or "->", each with trailing spaces. Group
    // 2 is the function name, which must be followed by optional spaces and "(".
    static const std::regex use = [] {
        std::string alternatives;
        for (const std::string& n : host_file_functions())
            alternatives += (alternatives.empty() ? "" : "|") + n;
        return std::regex("([A-Za-z_][A-Za-z0-9_]*\\s*::\\s*|::\\s*|\\.\\s*|->\\s*)?\\b(" +
                          alternatives + ")\\s*\\(");
    }();
    // Matches an identifier that ends the text before the call, followed only by spaces, '*' or
    // '&'. In "bool close(" the head "bool " yields "bool". In "int fd = open(" the head ends in
    // "= " and does not match.
    static const std::regex word_before(R"(([A-Za-z_][A-Za-z0-9_]*)[\s*&]+$)");
    std::vector<Use> uses;
    std::istringstream lines(code);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        // Preprocessor lines are skipped, so includes and macros naming these functions are never
        // uses.
        if (line.find_first_not_of(" \t") != std::string::npos &&
            line[line.find_first_not_of(" \t")] == '#')
            continue;
        // Matches don't overlap and go left to right, so "close(open(p))" yields both close and
        // open.
        for (std::sregex_iterator it(line.begin(), line.end(), use), end; it != end; ++it) {
            const std::string prefix = (*it)[1].str();
            // A prefix holding "::" is a qualification. Any other non-empty prefix is "." or "->",
            // so it is a member call and is dropped.
            const bool qualified = !prefix.empty() && prefix.find("::") != std::string::npos;
            const bool member = !prefix.empty() && !qualified;
            if (member) continue;
            // The qualifier is the text before the first space, tab or colon. "std::" gives "std",
            // "::" gives "", and "host ::" gives "host". Only "" and "std" are kept.
            const std::string qualifier = prefix.substr(0, prefix.find_first_of(" \t:"));
            if (qualified && !qualifier.empty() && qualifier != "std") continue;
            std::smatch before;
            // position() is where the whole match starts, including its prefix. A declaration is
            // only looked for when the match is unqualified, which here means the prefix is empty,
            // so head ends right before the name.
            const std::string head = line.substr(0, size_t(it->position()));
            // In "bool close(size_t at);" the head gives "bool", so it is declared. In "return
            // !close(1)" the head ends with '!', so it is a use. "Type::write(" never gets here
            // because its qualifier skips it.
            const bool declared = !qualified && std::regex_search(head, before, word_before) &&
                                  !is_keyword(before[1]);
            uses.push_back({number, (*it)[2].str(), declared});
        }
    }
    return uses;
}

std::string read_text(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

HostCallReport check_host_calls(const std::string& src_root) {
    HostCallReport report;
    const fs::path root(src_root);
    const std::set<std::string> exempt = {"console/bounded/host_calls.h",
                                          "console/bounded/host_calls.cpp"};
    std::vector<fs::path> files;
    // The iterator throws if root/console doesn't exist. Backend folders below it are walked too.
    for (const auto& entry : fs::recursive_directory_iterator(root / "console")) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h"))
            files.push_back(entry.path());
    }
    // Sorting gives the faults a fixed order across runs and platforms.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        // generic_string uses '/' on every platform, so paths compare with the exempt set.
        const std::string rel = fs::relative(file, root).generic_string();
        // Counted before the exempt check, so the table's own files are included in the count.
        ++report.files;
        if (exempt.contains(rel)) continue;
        const std::vector<Use> uses = uses_in(code_only(read_text(file)));
        // Own names are collected in a first pass, so a call above the file's own declaration is
        // still excused.
        std::set<std::string> own;  // the file's own functions of such a name
        for (const Use& u : uses)
            if (u.declared) own.insert(u.name);
        for (const Use& u : uses) {
            if (u.declared || own.contains(u.name)) continue;
            report.faults.push_back(rel + ":" + std::to_string(u.line) + ": " + u.name +
                                    " called directly, not through console/bounded/host_calls.h");
        }
    }
    return report;
}

}  // namespace layering

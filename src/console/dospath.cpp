// DOS path mapping: the drive and share table, and the translation of a DOS name into a host
// path with case-insensitive matching of each component.
#include "console/dospath.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

#include "console/bounded/layer.h"
#include "console/errors.h"
#include "console/fs_host.h"
#include "console/state_registry.h"

namespace con {
namespace {

// A share entry: prefix is kept in unc_prefix_key form so start_of can compare normalised text
// against it.
struct Share {
    std::string prefix;  // "\\HOST\SHARE", upper case, backslashes
    std::string folder;
};

// drives is indexed by letter - 'A'; loaded stays false until loaded_table first reads the
// environment.
struct DriveTable {
    bool loaded = false;
    std::array<std::optional<std::string>, 26> drives;
    std::vector<Share> shares;
};

// Read by worker threads too (the bounded reader resolves names on them), so every use holds
// the lock, and the table is never destroyed: a worker may still resolve while the program
// ends.
std::mutex& table_mutex = *new std::mutex;
DriveTable& table = *new DriveTable;

// ASCII-only: bytes above 127 are left as they are, so case-insensitive matching covers A-Z alone.
char upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }


bool same_ci(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

// Drops trailing "/" but keeps a lone root: "/srv/pos//" becomes "/srv/pos", "/" stays "/".
std::string trim_folder(std::string f) {
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    return f;
}

// Example: "//host/share/" becomes "\\HOST\SHARE"; the size > 2 floor keeps a bare "\\" from
// shrinking.
std::string unc_prefix_key(std::string prefix) {
    for (char& c : prefix) c = (c == '/') ? '\\' : upper(c);
    while (prefix.size() > 2 && prefix.back() == '\\') prefix.pop_back();
    return prefix;
}

// Empty pieces are dropped: "C=/;;F=/x;" gives two items. The loop ends once start passes
// s.size().
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= s.size()) {
        size_t end = s.find(sep, start);
        if (end == std::string::npos) end = s.size();
        if (end > start) out.push_back(s.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// Caller holds table_mutex. A drive item must be one letter, "=", and a folder ("C=" and "CC=/x"
// are skipped); a later item for the same letter overwrites an earlier one.
void load_table_locked() {
    table = DriveTable{};
    table.loaded = true;
    if (const char* drives = getenv("CONSOLE_DRIVES")) {
        for (const std::string& item : split(drives, ';')) {
            size_t eq = item.find('=');
            if (eq != 1 || item.size() < 3) continue;
            char letter = upper(item[0]);
            if (letter < 'A' || letter > 'Z') continue;
            table.drives[letter - 'A'] = trim_folder(item.substr(2));
        }
    }
    if (!table.drives['C' - 'A']) table.drives['C' - 'A'] = "/";
    if (const char* shares = getenv("CONSOLE_SHARES")) {
        for (const std::string& item : split(shares, ';')) {
            size_t eq = item.find('=');
            // A share item needs a folder after "="; its prefix must normalise to start with two
            // backslashes, so "//h/s=/mnt" is taken as "\\H\S".
            if (eq == std::string::npos || eq + 1 >= item.size()) continue;
            std::string key = unc_prefix_key(item.substr(0, eq));
            if (key.size() < 3 || key[0] != '\\' || key[1] != '\\') continue;
            table.shares.push_back({key, trim_folder(item.substr(eq + 1))});
        }
    }
}

// Caller holds table_mutex; the first call reads CONSOLE_DRIVES and CONSOLE_SHARES.
DriveTable& loaded_table() {
    if (!table.loaded) load_table_locked();
    return table;
}

// Copies under the lock and returns it, so the disk calls that drive_of makes on the copy run with
// the lock released.
DriveTable table_copy() {
    std::lock_guard lock(table_mutex);
    return loaded_table();
}

// Canonical absolute form of a host folder (symbolic links resolved when it exists).
std::string canonical(const std::string& folder) {
    char buf[PATH_MAX];
    // realpath fails on a folder that does not exist; an absolute name is then kept with trailing
    // "/" trimmed, a relative one is joined to the working folder, and when even getcwd fails the
    // text is returned as given.
    if (host::realpath(folder.c_str(), buf)) return buf;
    if (!folder.empty() && folder[0] == '/') return trim_folder(folder);
    if (host::getcwd(buf, sizeof buf)) return trim_folder(std::string(buf) + "/" + folder);
    return folder;
}

bool is_prefix_folder(const std::string& folder, const std::string& path) {
    // The root prefixes every absolute path; any other folder must end on a component boundary:
    // "/srv/pos" prefixes "/srv/pos/bin" but not "/srv/posx".
    if (folder == "/") return !path.empty() && path[0] == '/';
    return path == folder ||
           (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
            path[folder.size()] == '/');
}

// Letter of the drive whose folder is the longest prefix of `path` (canonical), or 0. The
// drives' folders are taken canonical, or as the table gives them (`as_given`: no call on the
// disk).
char drive_of(const DriveTable& t, const std::string& path, std::string* rest,
              bool as_given = false) {
    char best = 0;
    size_t best_len = 0;
    for (int i = 0; i < 26; ++i) {
        if (!t.drives[i]) continue;
        std::string folder = as_given ? *t.drives[i] : canonical(*t.drives[i]);
        if (!is_prefix_folder(folder, path)) continue;
        // The root counts as length 0, so any deeper drive wins and rest keeps its leading "/".
        // Example: C=/ and F=/srv/pos with "/srv/pos/bin" give F (length 8) and rest "/bin". On
        // equal lengths the strict ">" keeps the lower letter.
        size_t len = folder == "/" ? 0 : folder.size();
        if (!best || len > best_len) {
            best = char('A' + i);
            best_len = len;
        }
    }
    if (best && rest) *rest = path.substr(best_len);
    return best;
}

std::string cwd_canonical() { return canonical(host::working_folder()); }

std::string cwd_as_is() { return host::working_folder(); }

// The DOS tail of a host path below a mapped folder: "/pos/bin" -> "\POS\BIN".
std::string dos_tail(const std::string& rest) {
    // Example: "" gives "\" and "/bin" gives "\BIN".
    std::string out;
    for (char c : rest) out += (c == '/') ? '\\' : upper(c);
    if (out.empty() || out[0] != '\\') out.insert(out.begin(), '\\');
    return out;
}

bool bad_name_byte(unsigned char c) {
    return c < 32 || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|';
}

std::string join_one(const std::string& folder, const std::string& name) {
    // An empty folder or "." means the working folder, so the name stays relative.
    if (folder.empty() || folder == ".") return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// The entry of `folder` that equals `name` ignoring case (the smallest such when there are
// several). Sets *folder_missing when the folder cannot be read because it does not exist.
std::optional<std::string> match_entry(const std::string& folder, const std::string& name,
                                       bool* folder_missing) {
    DIR* dir = host::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) {
        // errno is read straight after the failed opendir, before any other call can change it.
        if (folder_missing) *folder_missing = (errno == ENOENT || errno == ENOTDIR);
        return std::nullopt;
    }
    std::optional<std::string> best;
    while (dirent* e = host::readdir(dir)) {
        std::string entry = e->d_name;
        // On a case-sensitive host several entries may differ only in case; the smallest is taken
        // so the result does not depend on readdir order.
        if (same_ci(entry, name) && (!best || entry < *best)) best = entry;
    }
    host::closedir(dir);
    return best;
}

struct Resolved {
    std::string path;
    bool root_missing = false;
    bool own_waits = false;  // HostPath::own_waits
};

// Whether `st` (of lstat) is a file whose calls wait on the file itself; a link is followed.
bool waits_on_itself(const std::string& path, struct stat st) {
    // st is a copy, so following the link does not change the caller's; a dangling link counts as
    // not waiting.
    if (S_ISLNK(st.st_mode) && host::stat(path.c_str(), &st) != 0) return false;
    return !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

// When the joined path exists exactly (lstat) no folder is scanned; otherwise each component is
// looked up in turn.
Resolved resolve(const std::string& base, const std::vector<std::string>& parts) {
    Resolved r;
    r.path = base;
    for (const std::string& p : parts) r.path = join_one(r.path, p);
    struct stat st;
    if (parts.empty()) {
        // With no components only the base is checked; "." never counts as missing.
        r.root_missing = base != "." && host::stat(base.c_str(), &st) != 0 && errno == ENOENT;
        return r;
    }
    if (host::lstat(r.path.c_str(), &st) == 0) {
        r.own_waits = waits_on_itself(r.path, st);
        return r;
    }

    std::string cur = base;
    bool walking = true;
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        std::string exact = join_one(cur, part);
        // After the first component with no match the rest are appended as given, so new names
        // keep their case; "." and ".." are appended without a look-up.
        if (!walking || part == "." || part == "..") {
            cur = exact;
            continue;
        }
        // An exact-case hit needs no folder scan.
        if (host::lstat(exact.c_str(), &st) == 0) {
            cur = exact;
            continue;
        }
        bool missing = false;
        std::optional<std::string> found = match_entry(cur, part, &missing);
        // Only a missing base folder (the first folder scanned) sets root_missing, which host_path
        // reports as DiskNotReady: F mapped to a folder that is gone makes "F:\X" DiskNotReady.
        if (i == 0 && missing && base != ".") r.root_missing = true;
        if (found) {
            cur = join_one(cur, *found);
        } else {
            cur = exact;
            walking = false;
        }
    }
    r.path = cur;
    // own_waits is set only when every component was found on disk.
    if (walking && host::lstat(r.path.c_str(), &st) == 0) r.own_waits = waits_on_itself(r.path, st);
    return r;
}

// Example: "\POS\\BIN\" gives {"POS", "BIN"}.
std::vector<std::string> components(const std::string& rest) {
    std::vector<std::string> out;
    std::string part;
    for (char c : rest) {
        if (c == '\\' || c == '/') {
            if (!part.empty()) out.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) out.push_back(part);
    return out;
}

// current returns the working folder's drive as "C:" text (or empty); only its first character is
// used.
NameStart start_of(const std::string& dos, const std::function<std::string()>& current) {
    if (dos.empty()) return {"", "", err::BadFileName};
    for (unsigned char c : dos)
        if (bad_name_byte(c)) return {"", "", err::BadFileName};

    NameStart start;
    const bool host_form = dos[0] == '/';
    if (host_form) {
        start.base = "/";
        start.rest = dos.substr(1);
    } else if (dos.size() >= 2 && dos[0] == '\\' && dos[1] == '\\') {
        std::lock_guard lock(table_mutex);
        const Share* hit = nullptr;
        for (const Share& s : loaded_table().shares) {
            if (dos.size() < s.prefix.size()) continue;
            if (unc_prefix_key(dos.substr(0, s.prefix.size())) != s.prefix) continue;
            if (dos.size() > s.prefix.size() && dos[s.prefix.size()] != '\\' &&
                dos[s.prefix.size()] != '/')
                continue;
            if (!hit || s.prefix.size() > hit->prefix.size()) hit = &s;
        }
        if (!hit) return {"", "", err::DiskNotReady};
        start.base = hit->folder;
        start.rest = dos.substr(hit->prefix.size());
    } else if (dos.size() >= 2 && dos[1] == ':') {
        char letter = upper(dos[0]);
        if (letter < 'A' || letter > 'Z') return {"", "", err::BadFileName};
        std::optional<std::string> folder = drive_folder(letter);
        if (!folder) return {"", "", err::DiskNotReady};
        start.base = *folder;
        start.rest = dos.substr(2);
        bool rooted = !start.rest.empty() && (start.rest[0] == '\\' || start.rest[0] == '/');
        // "C:NAME" is relative: for the working folder's own drive it starts at ".", for any other
        // drive at that drive's root.
        if (!rooted) {
            std::string cur = current();
            if (!cur.empty() && cur[0] == letter) start.base = ".";
        }
    } else if (dos[0] == '\\') {
        // "\X" is rooted on the working folder's drive, or on the host root when no drive maps the
        // working folder; empty components from the leading "\" are dropped later.
        std::string cur = current();
        std::optional<std::string> folder = cur.empty() ? std::nullopt : drive_folder(cur[0]);
        start.base = folder ? *folder : "/";
        start.rest = dos;
    } else {
        start.base = ".";
        start.rest = dos;
    }
    // A ":" left after the drive part ("C:A:B", "NAME:X") is a bad name; host-form names may hold
    // ":".
    if (!host_form && start.rest.find(':') != std::string::npos) return {"", "", err::BadFileName};
    return start;
}

// The drive of the working folder by the folders as the table gives them (no call on the
// disk: a drive on a dead share is not looked at).
std::string current_drive_as_given() {
    // as_given leaves drive folders unresolved, so no mapped folder is touched on disk.
    DriveTable t = table_copy();
    char letter = drive_of(t, cwd_as_is(), nullptr, true);
    return letter ? std::string(1, letter) + ":" : std::string();
}

}  // namespace

HostPath host_path(const std::string& dos) {
    const NameStart start = start_of(dos, current_drive);
    if (start.error) return {"", start.error};
    Resolved r = resolve(start.base, components(start.rest));
    if (r.root_missing) return {"", err::DiskNotReady};
    return {r.path, 0, r.own_waits};
}

NameStart name_start_as_given(const std::string& dos) {
    return start_of(dos, current_drive_as_given);
}

std::vector<std::string> name_components(const std::string& text) { return components(text); }

std::string working_folder_as_is() { return cwd_as_is(); }

std::string host_join(const std::string& host_folder, const std::string& name) {
    // An empty folder is taken as the working folder.
    return resolve(host_folder.empty() ? "." : host_folder, components(name)).path;
}

// Both the folder and every drive folder are resolved, so a folder reached through a symbolic link
// still finds its drive.
std::string dos_form(const std::string& host_folder) {
    DriveTable t = table_copy();
    std::string rest;
    char letter = drive_of(t, canonical(host_folder), &rest);
    if (!letter) return "";
    return std::string(1, letter) + ":" + dos_tail(rest);
}

// Tries the drive form first, then the first share in table order whose folder holds the path
// ("/mnt/pos/data" under "\\HOST\SHARE=/mnt/pos" gives "\\HOST\SHARE\DATA"), then the DOS tail of
// the bare host path.
std::string listing_form(const std::string& host_folder) {
    std::string path = canonical(host_folder);
    std::string form = dos_form(path);
    if (!form.empty()) return form;
    DriveTable t = table_copy();
    for (const Share& s : t.shares) {
        std::string folder = canonical(s.folder);
        if (is_prefix_folder(folder, path))
            return s.prefix + dos_tail(folder == "/" ? path : path.substr(folder.size()));
    }
    return dos_tail(path);
}

std::string current_drive() {
    DriveTable t = table_copy();
    // Unlike current_drive_as_given, this resolves the working folder and every drive folder on
    // disk.
    char letter = drive_of(t, cwd_canonical(), nullptr);
    return letter ? std::string(1, letter) + ":" : std::string();
}

void reload_drive_table() {
    std::lock_guard lock(table_mutex);
    load_table_locked();
}

void map_drive(char letter, const std::string& host_folder) {
    // Upper-cased before the range check, so 'f' maps drive F.
    letter = upper(letter);
    if (letter < 'A' || letter > 'Z') return;
    std::lock_guard lock(table_mutex);
    DriveTable& t = loaded_table();
    if (host_folder.empty()) t.drives[letter - 'A'].reset();
    else t.drives[letter - 'A'] = trim_folder(host_folder);
}

void map_share(const std::string& unc_prefix, const std::string& host_folder) {
    std::string key = unc_prefix_key(unc_prefix);
    std::lock_guard lock(table_mutex);
    DriveTable& t = loaded_table();
    // Any entry with the same prefix is removed first, so afterwards there is at most one per
    // prefix; an empty folder only removes.
    std::erase_if(t.shares, [&](const Share& s) { return s.prefix == key; });
    if (!host_folder.empty()) t.shares.push_back({key, trim_folder(host_folder)});
}

std::optional<std::string> drive_folder(char letter) {
    letter = upper(letter);
    if (letter < 'A' || letter > 'Z') return std::nullopt;
    std::lock_guard lock(table_mutex);
    return loaded_table().drives[letter - 'A'];
}

// Drives in letter order, then shares in table order; a folder mapped twice appears twice.
std::vector<std::string> mapped_folders() {
    std::lock_guard lock(table_mutex);
    const DriveTable& t = loaded_table();
    std::vector<std::string> folders;
    for (const auto& drive : t.drives)
        if (drive) folders.push_back(*drive);
    for (const Share& s : t.shares) folders.push_back(s.folder);
    return folders;
}

namespace {
// Platform state: the drive table as the environment gives it.
[[maybe_unused]] const bool kStateRegistered =
    register_state(StateGroup::Platform, [] { reload_drive_table(); });
}  // namespace

}  // namespace con

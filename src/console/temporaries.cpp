// The one form of temporary file names and the start-up sweep of stale ones.
#include "console/temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>

#include "console/bounded/layer.h"
#include "console/dospath.h"
#include "console/fs_host.h"
#include "console/runtime.h"
#include "console/unique_fd.h"

namespace con {

namespace {

constexpr size_t kNameChars = 32;
constexpr size_t kMostDigits = 19;
// A list of renames is a few lines; anything longer is no list of ours.
constexpr long long kLongestRenameList = 64 * 1024;

// The owner a program set. Never destroyed: a sweep thread left running at exit may still
// read it while the statics go.
struct Owner {
    std::mutex mu;
    std::string set;
};

Owner& owner_state() {
    static Owner* o = new Owner;
    return *o;
}

// Letters and digits in lower case: an owner never holds the dots that part the name.
std::string owner_form(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c >= 'A' && c <= 'Z') out += char(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) out += c;
    }
    return out.empty() ? "program" : out;
}

bool all_digits(const std::string& s) {
    if (s.empty() || s.size() > kMostDigits) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

bool owner_chars(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// Cuts the last "." part off `rest` into `part`; false when there is no dot.
bool take_last(std::string& rest, std::string& part) {
    const size_t dot = rest.find_last_of('.');
    if (dot == std::string::npos) return false;
    part = rest.substr(dot + 1);
    rest.resize(dot);
    return true;
}

std::string joined(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// A plain name inside the folder: no folder part, not the folder itself or its parent.
bool plain_name(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

bool regular_file(const std::string& host, struct stat& st) {
    return host::lstat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

long long seconds_between(const timespec& earlier, const timespec& later) {
    return static_cast<long long>(later.tv_sec - earlier.tv_sec) -
           (later.tv_nsec < earlier.tv_nsec ? 1 : 0);
}

// The folder's own time: the modification time of a scratch file just created there, which
// is deleted again (left behind, it is a temporary like any other). False when the folder
// takes no file.
bool folder_clock(const std::string& folder, timespec& now) {
    const std::string scratch = joined(folder, new_temporary_name("sweep"));
    UniqueFd fd(host::open(scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd) return false;
    struct stat st;
    const bool known = host::fstat(fd.get(), &st) == 0;
    fd.reset();
    host::unlink(scratch.c_str());
    if (known) now = st.st_mtim;
    return known;
}

// The names in `folder` that are of the form and belong to `owner`.
std::vector<std::pair<std::string, TemporaryFields>> own_temporaries(const std::string& folder,
                                                                     const std::string& owner) {
    std::vector<std::pair<std::string, TemporaryFields>> out;
    DIR* dir = host::opendir(folder.c_str());
    if (dir == nullptr) return out;
    while (const dirent* entry = host::readdir(dir)) {
        TemporaryFields parts;
        const std::string name = entry->d_name;
        if (parse_temporary_name(name, parts) && parts.owner == owner)
            out.emplace_back(name, parts);
    }
    host::closedir(dir);
    return out;
}

// Reads the list of renames `list`; false when it is no list. Lines "FROM/TO" or
// "FROM/TO/BACKUP"; a line whose FROM is empty removes TO.
bool read_rename_list(const std::string& list, std::vector<ListedRename>& renames) {
    // Never waits on something that is no file (a pipe of the same name).
    UniqueFd fd(host::open(list.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
    if (!fd) return false;
    struct stat st;
    if (host::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kLongestRenameList)
        return false;
    std::string text(size_t(st.st_size), '\0');
    const ssize_t got = read_fully_at(fd.get(), text.data(), text.size(), 0);
    fd.reset();
    if (got < 0) return false;
    text.resize(size_t(got));
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        const size_t slash = line.find('/');
        if (slash == std::string::npos) continue;
        ListedRename r;
        r.from = line.substr(0, slash);
        r.to = line.substr(slash + 1);
        if (const size_t second = r.to.find('/'); second != std::string::npos) {
            r.backup = r.to.substr(second + 1);
            r.to.resize(second);
        }
        renames.push_back(std::move(r));
    }
    return true;
}

// Whether the temporary `name` (of `parts`, looked at as `st`) is the witness of a scratch file
// that a program ended before its delete left (file_create_witnessed_bounded): it holds its
// own name, as the probe wrote it, and so does the file it is named for, its hard link (on a
// share that numbers each name of a link apart, two files that hold the same); or an empty
// hard link of that file. Then that file, `probe`, is the program's own.
bool witness_of_probe(const std::string& folder, const std::string& name,
                      const TemporaryFields& parts, const struct stat& st, std::string& probe) {
    if (!plain_name(parts.name)) return false;
    probe = joined(folder, parts.name);
    if (st.st_size == static_cast<off_t>(name.size()))
        return host_file_holds(joined(folder, name), name) && host_file_holds(probe, name);
    struct stat named;
    return st.st_size == 0 && st.st_nlink >= 2 && host::lstat(probe.c_str(), &named) == 0 &&
           S_ISREG(named.st_mode) && named.st_dev == st.st_dev && named.st_ino == st.st_ino;
}

// Whether `name` is a temporary file name of the owner's (not a list).
bool owners_temporary(const std::string& name, const std::string& owner) {
    TemporaryFields parts;
    return parse_temporary_name(name, parts) && parts.owner == owner && parts.ending == "tmp";
}

// Whether the line may be carried out: it moves only the owner's temporaries, onto plain
// names of the list's own folder.
bool usable_line(const ListedRename& r, const std::string& owner) {
    if (!plain_name(r.to)) return false;
    if (!r.from.empty() && !owners_temporary(r.from, owner)) return false;
    return r.backup.empty() || owners_temporary(r.backup, owner);
}

// What a line's target was when the list was read: a change is made only over that file, so
// that a sweep that runs late never puts an old file over one saved since.
enum class TargetNow { AsSeen, SavedSince, Unknown };

TargetNow target_now(const IdentityLook& seen, const std::string& to) {
    const IdentityLook now = host_file_look(to);
    if (now.kind == seen.kind && now.error == seen.error &&
        (now.kind != IdentityLook::Found || now.identity == seen.identity))
        return TargetNow::AsSeen;
    return now.error != 0 || seen.error != 0 ? TargetNow::Unknown : TargetNow::SavedSince;
}

// Makes one line's change over the target as the list saw it (`seen`); false when it could
// not be made (errno set). A target saved since stays, and its line counts as made (`passed`).
bool carry_out(const std::string& folder, const ListedRename& r, const IdentityLook& seen,
               int& renamed, bool& passed) {
    const std::string to = joined(folder, r.to);
    struct stat st;
    if (!r.from.empty()) {
        // Only a copy that is gone was put in place before; one that cannot be looked at
        // keeps the list for the next start.
        if (host::lstat(joined(folder, r.from).c_str(), &st) != 0) return errno == ENOENT;
        if (!S_ISREG(st.st_mode)) return true;  // no copy of ours
    }
    switch (target_now(seen, to)) {
        case TargetNow::AsSeen: break;
        case TargetNow::SavedSince: passed = true; return true;
        case TargetNow::Unknown: errno = EIO; return false;
    }
    if (r.from.empty()) {
        // A file the set made where there was none before.
        return host::unlink(to.c_str()) == 0 || errno == ENOENT;
    }
    if (host::rename(joined(folder, r.from).c_str(), to.c_str()) != 0) return false;
    ++renamed;
    return true;
}

}  // namespace

std::string rename_list_text(const std::vector<ListedRename>& renames) {
    std::string text;
    for (const ListedRename& r : renames) {
        text += r.from + "/" + r.to;
        if (!r.backup.empty()) text += "/" + r.backup;
        text += "\n";
    }
    return text;
}

RenameListRun run_rename_list(const std::string& list, const std::string& owner) {
    RenameListRun run;
    std::vector<ListedRename> renames;
    if (!read_rename_list(list, renames)) {
        run.failed = 0;
        run.error = ENOENT;
        return run;
    }
    const std::string folder = parent_folder_of(list);
    std::vector<IdentityLook> seen(renames.size());
    for (size_t i = 0; i < renames.size(); ++i)
        if (usable_line(renames[i], owner)) seen[i] = host_file_look(joined(folder, renames[i].to));
    // The copies whose target was saved since: not wanted any more.
    std::vector<std::string> unwanted;
    for (size_t i = 0; i < renames.size(); ++i) {
        const ListedRename& r = renames[i];
        if (!usable_line(r, owner)) continue;
        bool passed = false;
        if (carry_out(folder, r, seen[i], run.renamed, passed)) {
            if (passed && !r.from.empty()) unwanted.push_back(r.from);
            continue;
        }
        run.failed = int(i);
        run.error = errno;
        break;
    }
    if (run.failed >= 0) {
        // Kept for the next start: nothing it still needs is removed meanwhile.
        for (const ListedRename& r : renames) {
            if (!r.from.empty()) run.kept.push_back(r.from);
            if (!r.backup.empty()) run.kept.push_back(r.backup);
        }
        return run;
    }
    // The new names are on the disk before the list that would put them there goes; a
    // folder that cannot be synced keeps the list.
    if (sync_folder_of(list) != 0) {
        for (const ListedRename& r : renames)
            if (!r.backup.empty()) run.kept.push_back(r.backup);
        return run;
    }
    for (const ListedRename& r : renames)
        if (!r.backup.empty() && usable_line(r, owner))
            host::unlink(joined(folder, r.backup).c_str());
    for (const std::string& name : unwanted) host::unlink(joined(folder, name).c_str());
    run.removed = host::unlink(list.c_str()) == 0 && sync_folder_of(list) == 0;
    return run;
}

namespace {

// Finishes the list of renames `list_name` of an interrupted copy set. The names it still
// needs, when it could not be finished, go into `kept`.
int finish_rename_list(const std::string& folder, const std::string& list_name,
                       const std::string& owner, std::vector<std::string>& kept) {
    const RenameListRun run = run_rename_list(joined(folder, list_name), owner);
    kept.insert(kept.end(), run.kept.begin(), run.kept.end());
    return run.renamed;
}

}  // namespace

void set_temporary_owner(const std::string& owner) {
    Owner& o = owner_state();
    std::lock_guard<std::mutex> lock(o.mu);
    o.set = owner.empty() ? std::string() : owner_form(owner);
}

std::string temporary_owner() {
    {
        Owner& o = owner_state();
        std::lock_guard<std::mutex> lock(o.mu);
        if (!o.set.empty()) return o.set;
    }
    return owner_form(program_name());
}

bool parse_temporary_name(const std::string& file, TemporaryFields& parts) {
    if (file.size() < 2 || file.compare(0, 2, ".~") != 0) return false;
    std::string rest = file.substr(2);
    std::string ending, number, pid, owner;
    if (!take_last(rest, ending) || (ending != "tmp" && ending != "ren")) return false;
    if (!take_last(rest, number) || !all_digits(number)) return false;
    if (!take_last(rest, pid) || !all_digits(pid)) return false;
    if (!take_last(rest, owner) || !owner_chars(owner)) return false;
    if (rest.empty() || rest.size() > kNameChars) return false;
    parts.name = rest;
    parts.owner = owner;
    parts.ending = ending;
    parts.pid = std::stoll(pid);
    parts.number = std::stoll(number);
    return true;
}

std::string new_temporary_name(const std::string& name, const std::string& ending) {
    static std::atomic<unsigned long long> counter{0};
    std::string start = name.substr(0, kNameChars);
    if (start.empty()) start = "file";
    return ".~" + start + "." + temporary_owner() + "." + std::to_string(getpid()) + "." +
           std::to_string(counter.fetch_add(1)) + "." + ending;
}

SweepCount sweep_temporaries(const std::string& dos_folder, const SweepOptions& options) {
    SweepCount count;
    std::string folder = ".";
    if (!dos_folder.empty()) {
        const HostPath hp = host_path(dos_folder);
        if (hp.error) return count;
        folder = hp.path;
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        if (folder.empty()) folder = ".";
    }
    struct stat st;
    if (host::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return count;
    const std::string owner = options.owner.empty() ? temporary_owner() : owner_form(options.owner);
    timespec now{};
    if (!folder_clock(folder, now)) return count;

    const auto found = own_temporaries(folder, owner);
    // Interrupted copy sets first: their copies may be old, and are wanted. A set that could
    // not be finished keeps its files for the next start.
    std::vector<std::string> kept;
    for (const auto& [name, parts] : found)
        if (parts.ending == "ren") count.renamed += finish_rename_list(folder, name, owner, kept);
    for (const auto& [name, parts] : found) {
        if (parts.ending != "tmp") continue;
        if (std::find(kept.begin(), kept.end(), name) != kept.end()) continue;
        const std::string host = joined(folder, name);
        if (!regular_file(host, st)) continue;
        // Whatever its age: a probe of a station at work that loses its scratch file early
        // has lost nothing.
        std::string probe;
        if (witness_of_probe(folder, name, parts, st, probe) && host::unlink(probe.c_str()) == 0) {
            if (host::unlink(host.c_str()) == 0) ++count.removed;
            continue;
        }
        if (seconds_between(st.st_mtim, now) < options.older_than_seconds) continue;
        if (host::unlink(host.c_str()) == 0) ++count.removed;
    }
    if (count.removed > 0) sync_folder_of(joined(folder, "x"));
    return count;
}

}  // namespace con

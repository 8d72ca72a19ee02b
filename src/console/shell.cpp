// The command interpreter's DIR and COPY, done in-process.
#include "console/shell.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <utility>
#include <vector>

#include "console/bounded/layer.h"
#include "console/dospath.h"
#include "console/errors.h"
#include "console/fs_host.h"
#include "console/state_registry.h"

namespace con {
namespace {

char upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

std::string upper_text(std::string s) {
    for (char& c : s) c = upper(c);
    return s;
}

bool has_wildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// Case-insensitive match with "*" (any run) and "?" (one character); "*.*" matches all.
bool wild_match(const char* p, const char* s) {
    // Consecutive stars collapse into one. A trailing star matches the rest, and otherwise each
    // remaining suffix of the name is tried recursively after the star.
    for (; *p; ++p, ++s) {
        if (*p == '*') {
            while (*p == '*') ++p;
            if (!*p) return true;
            for (; *s; ++s)
                if (wild_match(p, s)) return true;
            return false;
        }
        if (!*s || (*p != '?' && upper(*p) != upper(*s))) return false;
    }
    // The pattern is used up, so the name must be used up too.
    return !*s;
}

bool name_matches(const std::string& pattern, const std::string& name) {
    // The special case matters for names without a dot: wild_match("*.*", "README") fails because
    // it needs a dot, but the pattern "*.*" still lists README.
    return pattern == "*.*" || wild_match(pattern.c_str(), name.c_str());
}

struct Entry {
    std::string name;
    long long size = 0;
    time_t mtime = 0;
};

bool ci_less(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return upper(x) < upper(y); });
}

// Regular files of `folder` that match `pattern`, in name order. Hidden host files (a
// leading ".") are not DOS names and are left out, and so are folders.
std::vector<Entry> matching_files(const std::string& folder, const std::string& pattern) {
    std::vector<Entry> out;
    DIR* dir = host::opendir(folder.c_str());
    if (!dir) return out;
    while (dirent* e = host::readdir(dir)) {
        std::string name = e->d_name;
        // Hidden host files are skipped before stat is called, so they cost no file-system call.
        if (name.empty() || name[0] == '.' || !name_matches(pattern, name)) continue;
        struct stat st;
        std::string full = folder == "." ? name : folder + "/" + name;
        if (host::stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        out.push_back({name, (long long)st.st_size, st.st_mtime});
    }
    host::closedir(dir);
    // Sorting ignores case so that lowercase host names fall among uppercase ones.
    std::sort(out.begin(), out.end(),
              [](const Entry& a, const Entry& b) { return ci_less(a.name, b.name); });
    return out;
}

// A comma goes before each digit that has a multiple of three digits after it. With 1234567 (seven
// digits), commas go before indexes 1 and 4, giving "1,234,567".
std::string with_commas(long long n) {
    std::string digits = std::to_string(n);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string pad_left(const std::string& s, size_t width) {
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

std::string pad_right(const std::string& s, size_t width) {
    return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

// "MYSTORE  TBL        12,345 12-15-26   7:55a": name in characters 1-8, extension in 10-12.
std::string short_line(const Entry& e) {
    size_t dot = e.name.find_last_of('.');
    // The last dot splits the name, and a name with no dot gets an empty extension.
    std::string base = upper_text(dot == std::string::npos ? e.name : e.name.substr(0, dot));
    std::string ext = upper_text(dot == std::string::npos ? "" : e.name.substr(dot + 1));
    std::tm t{};
    // The date and clock use the host's local time zone.
    localtime_r(&e.mtime, &t);
    // Hours 0 and 12 show as 12, and 13 shows as 1. Hours before noon get 'a', the rest 'p'.
    int hour = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
    char date[32], clock[32];
    std::snprintf(date, sizeof date, "%02d-%02d-%02d", t.tm_mon + 1, t.tm_mday, t.tm_year % 100);
    std::snprintf(clock, sizeof clock, "%d:%02d%c", hour, t.tm_min, t.tm_hour < 12 ? 'a' : 'p');
    // A base longer than 8 characters or an extension longer than 3 is cut.
    return pad_right(base.substr(0, 8), 8) + " " + pad_right(ext.substr(0, 3), 3) + " " +
           pad_left(with_commas(e.size), 13) + " " + date + " " + pad_left(clock, 7);
}

std::string listing_text(const std::string& folder_form, const std::vector<Entry>& files,
                         bool bare) {
    std::string text;
    // A bare listing holds only the names, one per CRLF line, with no header or total.
    if (bare) {
        for (const Entry& e : files) text += e.name + "\r\n";
        return text;
    }
    text += "\r\n Directory of " + folder_form + "\r\n\r\n";
    long long total = 0;
    for (const Entry& e : files) {
        text += short_line(e) + "\r\n";
        total += e.size;
    }
    text += pad_left(std::to_string(files.size()), 9) + " file(s) " +
            pad_left(with_commas(total), 14) + " bytes\r\n";
    return text;
}

std::string base_of(const std::string& host) {
    size_t slash = host.find_last_of('/');
    return slash == std::string::npos ? host : host.substr(slash + 1);
}

bool is_folder(const std::string& host) {
    struct stat st;
    return host::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Splits "C:\POS\*.TBL" into its folder ("C:\POS\") and its last component ("*.TBL").
void split_pattern(const std::string& pattern, std::string& folder, std::string& name) {
    size_t slash = pattern.find_last_of("\\/");
    // "C:\POS\*.TBL" cuts after the last separator. "C:*.TBL" cuts after the drive, giving "C:"
    // and "*.TBL". "*.TBL" has an empty folder part.
    size_t cut = slash != std::string::npos                   ? slash + 1
                 : (pattern.size() >= 2 && pattern[1] == ':') ? 2
                                                              : 0;
    folder = pattern.substr(0, cut);
    name = pattern.substr(cut);
}

std::function<void()>& listing_written_hook() {
    return registered_state<std::function<void()>, StateGroup::Platform>();
}

}  // namespace

// A CR, an LF or a CRLF pair each end one line, so "a\r\n\r\nb" gives "a", "", "b". A trailing
// line end adds no empty line, and empty text gives no lines.
std::vector<std::string> listing_lines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

void set_listing_written_hook(std::function<void()> hook) {
    listing_written_hook() = std::move(hook);
}

bool shell_dir(const std::string& pattern, const std::string& listing, bool bare) {
    std::string text;
    return shell_dir(pattern, listing, bare, text);
}

bool shell_dir(const std::string& pattern, const std::string& listing, bool bare,
               std::string& text) {
    // The text is cleared first, so it stays empty on every failure path.
    text.clear();
    const std::string place = "DIR " + pattern;
    std::string folder_dos, name;
    split_pattern(pattern, folder_dos, name);
    // A pattern that ends at a separator, such as "C:\POS\", lists every file.
    if (name.empty()) name = "*.*";

    std::string folder = ".";
    bool listable = true;
    if (!folder_dos.empty()) {
        HostPath hp = host_path(folder_dos);
        // A folder that cannot be mapped leaves the listing empty, but the listing file is still
        // written.
        listable = hp.error == 0;
        folder = hp.path;
    }
    // A name without wildcards that is a folder is listed inside, so "DIR C:\POS" lists the files
    // of POS.
    if (listable && !has_wildcard(name)) {
        std::string named = host_join(folder, name);
        if (is_folder(named)) {
            folder = named;
            name = "*.*";
        }
    }
    // A drive that is not there lists nothing, not even a header.
    std::string made;
    if (listable) made = listing_text(listing_form(folder), matching_files(folder, name), bare);

    HostPath out = host_path(listing);
    if (out.error) {
        raise_error(out.error, place);
        return false;
    }
    // A nonzero result is an error code. It is raised and the text stays empty.
    if (int e = host_replace(out.path, made)) {
        raise_error(e, place);
        return false;
    }
    text = std::move(made);
    // The hook runs on a local copy, so it may call set_listing_written_hook without destroying
    // the function being run. An empty hook is skipped.
    if (const std::function<void()> hook = listing_written_hook()) hook();
    return true;
}

bool shell_copy(const std::string& source, const std::string& destination, bool report_failure) {
    const std::string place = "COPY " + source + (destination.empty() ? "" : " " + destination);
    // With report_failure false, a failed copy only returns false and raises no error.
    auto fail = [&](int code) {
        if (report_failure) raise_error(code, place);
        return false;
    };
    HostPath src = host_path(source);
    if (src.error) return fail(src.error);

    std::string target;
    // The destination names a folder when it is empty, ends in a separator, or is a bare drive
    // such as "A:".
    bool into_folder = destination.empty() || destination.back() == '\\' ||
                       destination.back() == '/' ||
                       (destination.size() == 2 && destination[1] == ':');
    std::string folder = ".";
    if (!destination.empty()) {
        HostPath dst = host_path(destination);
        if (dst.error) return fail(dst.error);
        // An existing folder is also copied into. Any other destination is taken as the full
        // target path.
        if (into_folder || is_folder(dst.path)) folder = dst.path;
        else target = dst.path;
    }
    // When copying into a folder, the copy keeps the source's last path component.
    if (target.empty()) target = host_join(folder, base_of(src.path));
    if (int e = host_copy(src.path, target)) return fail(e);
    return true;
}

}  // namespace con

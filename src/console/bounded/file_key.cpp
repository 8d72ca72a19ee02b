/*
 * Builds keys for names from their text, the drive table and the table of mounts, with no call on
 * the disk. path_key is the base of the others. A key that starts with "/" is a host path with "/"
 * separators; any other key is upper-case DOS text with "\" separators, and folder_key and
 * key_lies_in choose their separator from that first character.
 */
#include "console/bounded/file_key.h"

#include <vector>

#include "console/bounded/share_mounts.h"
#include "console/dospath.h"

namespace con {

namespace {

char upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// Upper case, "\" for "/", no trailing separator: a name that cannot be mapped as one text.
std::string dos_text_key(const std::string& dos) {
    std::string key;
    for (char c : dos) key += c == '/' ? '\\' : upper(c);
    while (key.size() > 1 && key.back() == '\\' && key[key.size() - 2] != '\\') key.pop_back();
    return key;
}

}  // namespace

std::string path_key(const std::string& dos) {
    NameStart start;
    if (!dos.empty()) {  // "": the working folder
        start = name_start_as_given(dos);
        if (start.error) return dos_text_key(dos);
    }
    std::vector<std::string> parts;
    const std::string from =
        start.base.empty() || start.base[0] != '/' ? working_folder_as_is() : "";
    const std::string* const texts[] = {&from, &start.base, &start.rest};
    for (const std::string* text : texts) {
        for (std::string& part : name_components(*text)) {
            if (part == ".") continue;
            if (part == "..") {
                // A ".." above the root stays at the root, so "/A/../.." keys as "/".
                if (!parts.empty()) parts.pop_back();
                continue;
            }
            for (char& c : part) c = upper(c);
            parts.push_back(std::move(part));
        }
    }
    std::string key;
    for (const std::string& part : parts) key += "/" + part;
    return key.empty() ? "/" : key;
}

std::string folder_key(const std::string& dos) {
    const std::string key = path_key(dos);
    const char separator = key[0] == '/' ? '/' : '\\';
    const size_t last = key.find_last_of(separator);
    if (last == std::string::npos) return "";
    // A key of one component keeps its root: "/X" gives "/". A text key with no "\" gives "".
    return key.substr(0, last == 0 && separator == '/' ? 1 : last);
}

bool key_lies_in(const std::string& key, const std::string& folder) {
    if (key == folder) return true;
    if (folder.empty() || key.size() <= folder.size() || !key.starts_with(folder)) return false;
    const char separator = folder[0] == '/' ? '/' : '\\';
    // The prefix must end on a component boundary: "/MNT/AB" does not lie in "/MNT/A". A folder
    // that ends in its separator or in ":" needs no separator after it.
    return folder.back() == separator || folder.back() == ':' || key[folder.size()] == separator;
}

std::string share_key(const std::string& dos_path) {
    const std::string key = path_key(dos_path);
    if (key.empty() || key[0] != '/') return "";  // a name that cannot be mapped
    std::string share;
    for (const std::string& mount : bounded::share_mounts())
        if (mount != "/" && mount.size() > share.size() && key_lies_in(key, mount)) share = mount;
    if (!share.empty()) return share;
    for (const std::string& folder : mapped_folders()) {
        const std::string mapped = path_key(folder);
        if (mapped != "/" && mapped.size() > share.size() && key_lies_in(key, mapped))
            share = mapped;
    }
    return share;
}

std::string folder_holding(const std::string& dos_path) {
    const size_t at = dos_path.find_last_of("\\/:");
    if (at == std::string::npos) return "";
    return dos_path.substr(0, at + 1);
}

}  // namespace con

/*
 * Checks a candidate store name against a length limit and a fixed allowed character set,
 * rejecting the name at the first character that fails.
 */
#include "common/store_name.h"

#include <string_view>

namespace common {

namespace {

constexpr std::string_view kNameMarks = "!#$%&'()-@^_{}~";

}  // namespace

bool IsStoreName(const std::string& name) {
    if (name.empty() || name.size() > 8) return false;
    for (const char c : name) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool digit = c >= '0' && c <= '9';
        // Any mark outside kNameMarks fails the whole name, so a dot, slash, backslash, colon or
        // blank is rejected.
        if (!letter && !digit && kNameMarks.find(c) == std::string_view::npos) return false;
    }
    return true;
}

}  // namespace common

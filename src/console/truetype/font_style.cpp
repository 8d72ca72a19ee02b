/*
 * Parses a comma-separated style. Each word is trimmed of spaces and must be "monospace" or "bold"
 * in any case. A blank style gives the defaults. Any other word, including an empty one, rejects
 * the whole style: " Bold ,MONOSPACE" sets both, but "bold," fails on its empty last word.
 */
#include <strings.h>

#include "console/truetype/truetype.h"

namespace con {
namespace {

std::string_view trim_blanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

bool is_word(std::string_view word, const char* name) {
    // The length test comes first, so that "bo" does not match "bold" as a prefix.
    return word.size() == std::char_traits<char>::length(name) &&
           strncasecmp(word.data(), name, word.size()) == 0;
}

}  // namespace

std::optional<FontStyle> parse_font_style(std::string_view style) {
    FontStyle parsed;
    if (trim_blanks(style).empty()) return parsed;
    while (true) {
        const size_t comma = style.find(',');
        const std::string_view word = trim_blanks(style.substr(0, comma));
        if (is_word(word, "monospace")) parsed.monospace = true;
        else if (is_word(word, "bold")) parsed.bold = true;
        else return std::nullopt;
        if (comma == std::string_view::npos) return parsed;
        style.remove_prefix(comma + 1);
    }
}

}  // namespace con

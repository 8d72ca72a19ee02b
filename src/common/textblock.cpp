/*
 * Parses a text block source into a flat list of items and a map from label names to item indices,
 * then serves items in order from one shared reading position. text_load reuses the last parsed
 * block when the source is identical, so a reload only rewinds. text_restore moves the position to
 * a label's index, and text_read returns one item and advances past it. Both report failures
 * through the console error dispatch. The loaded block is registered as program state, so a
 * program reset empties it.
 */
#include "common/textblock.h"

#include <map>
#include <memory>
#include <vector>

#include "console/cp437.h"
#include "console/errors.h"
#include "console/state_registry.h"

namespace common {

namespace {

// A block as parsed from its source; never changed once made.
struct Parsed {
    std::string source;
    std::vector<std::string> items;
    // Each label maps to the index of the item that follows it; a repeated label keeps its first
    // index because emplace does not replace.
    std::map<std::string, size_t, std::less<>> labels;
};

struct Block {
    // Starts as an empty parsed block, so a read before any load raises past-end and every label
    // lookup fails.
    std::shared_ptr<const Parsed> parsed = std::make_shared<const Parsed>();
    size_t pos = 0;
};

Block& block() {
    static Block b;
    return b;
}

// The last block parsed: a restart, or a test's fresh start, loads the same source again
// and gets it without parsing it anew. Not program state: it only stands for its source.
std::shared_ptr<const Parsed>& last_parsed() {
    static std::shared_ptr<const Parsed> p;
    return p;
}

// Program state: no text block loaded.
[[maybe_unused]] const bool kStateRegistered =
    con::register_state(con::StateGroup::Program, [] { block() = {}; });

// Splits one source line into items: commas separate, quotes protect.
void split_items(std::string_view line, std::vector<std::string>& out) {
    size_t i = 0;
    // The <= lets a trailing comma give a final empty item: "a," yields "a" and "".
    while (i <= line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        std::string item;
        if (i < line.size() && line[i] == '"') {
            size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) close = line.size();
            item = std::string(line.substr(i + 1, close - i - 1));
            // Anything after the closing quote up to the next comma is dropped: "ab"x,c yields ab
            // and c.
            i = close + 1;
            while (i < line.size() && line[i] != ',') ++i;
        } else {
            size_t comma = line.find(',', i);
            if (comma == std::string_view::npos) comma = line.size();
            std::string_view raw = line.substr(i, comma - i);
            while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\t')) raw.remove_suffix(1);
            item = std::string(raw);
            i = comma;
        }
        out.push_back(con::utf8_to_cp437(item));
        if (i >= line.size()) break;
        ++i;  // past the comma
    }
}

std::shared_ptr<const Parsed> parse(std::string_view source) {
    auto b = std::make_shared<Parsed>();
    b->source = std::string(source);
    size_t start = 0;
    while (start < source.size()) {
        size_t end = source.find('\n', start);
        if (end == std::string_view::npos) end = source.size();
        std::string_view line = source.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        start = end + 1;
        // A line of only blanks is not empty here, so it reaches split_items and yields one empty
        // item.
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '@') {
            std::string_view name = line.substr(1);
            while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
            // Only trailing spaces are trimmed from a label, so "@ MENU" names " MENU".
            b->labels.emplace(std::string(name), b->items.size());
            continue;
        }
        split_items(line, b->items);
    }
    return b;
}

}  // namespace

void text_load(std::string_view source) {
    std::shared_ptr<const Parsed>& last = last_parsed();
    // A full source comparison decides reuse, so any changed character causes a new parse.
    if (!last || last->source != source) last = parse(source);
    block() = {last, 0};
}

void text_restore(std::string_view name) {
    const auto& labels = block().parsed->labels;
    auto it = labels.find(name);
    if (it == labels.end()) {
        con::raise_error(con::err::IllegalFunctionCall, "text block " + std::string(name));
        return;
    }
    block().pos = it->second;
}

std::string text_read() {
    Block& b = block();
    if (b.pos >= b.parsed->items.size()) {
        con::raise_error(con::err::InputPastEnd, "text block");
        return {};
    }
    return b.parsed->items[b.pos++];
}

void text_skip(int n) {
    // Each step past the end raises its own error.
    for (int i = 0; i < n; ++i) text_read();
}

bool text_has(std::string_view name) { return block().parsed->labels.count(name) != 0; }

}  // namespace common

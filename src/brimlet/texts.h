// brimlet's text block, in this order of starting points (items):
//   COLOURS 6 (default text red, green, blue, screen red, green, blue)   BANNER 10
//   INTRO 16   DOCUMENTATION 202   BARCOLOURS 18   BARENDS 9
// and the texts of its screens that are not read from the block.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brimlet {

extern const char* const kBrimletTexts;        // COLOURS, BANNER, INTRO
extern const char* const kDocumentationItems;  // DOCUMENTATION (documentation_text.cpp)
extern const char* const kBarColourTexts;      // BARCOLOURS, BARENDS

// Loads brimlet's block and rewinds it.
void LoadBrimletTexts();

// `count` items, or numbers, read from the starting point `name`.
std::vector<std::string> TextItems(std::string_view name, int count);
std::vector<int> TextNumbers(std::string_view name, int count);

// The mode menu's nine items, at indexes 1 to 9 (index 0 empty).
std::vector<std::string> ModeMenuItems();

}  // namespace brimlet

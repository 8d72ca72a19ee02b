// Text blocks: a program's menus, help texts and block-letter titles as one block of
// comma-separated items, read in order from a named starting point. The reading position
// is one for the whole program and carries over from routine to routine.
//
// Block source (UTF-8, mapped to code page 437 when loaded):
//   @NAME            a starting point
//   item, "item, with comma", item
//   lines starting with "#" are comments; an empty line holds no items.
// An unquoted item has its blanks at both ends dropped; a quoted item keeps them.
#pragma once

#include <string>
#include <string_view>

namespace common {

// Loads the program's block (replaces any earlier one) and rewinds to the first item.
void text_load(std::string_view source);
// Moves the reading position to the starting point `name` (unknown name: error 5 via the
// console's error dispatch, position unchanged).
void text_restore(std::string_view name);
// The next item (code page 437); past the end: error 62 and "".
std::string text_read();
// Skips n items.
void text_skip(int n);
// Whether the loaded block has the starting point `name` (raises nothing).
bool text_has(std::string_view name);

}  // namespace common

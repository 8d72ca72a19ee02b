// lookup's text block: the block-letter title, the introduction, the menus, help texts and
// labels. Starting points (items):
//   TITLE 10 (five lines of the upper band, five of the lower)   WELCOME 16
//   SetupMenu 6   StockNumberModes 3   NoPathMessage 2   RegisterFolderHelp 5
//   PasswordNote 5   InstructionsHelp 14   InstructionsLegend 6   LookupLabels 5
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lookup {

extern const char* const kLookupTexts;

// Loads lookup's block and rewinds it.
void LoadLookupTexts();

// `count` items read from the starting point `name`.
std::vector<std::string> TextItems(std::string_view name, int count);

}  // namespace lookup

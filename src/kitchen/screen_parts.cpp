// Helpers of the setup screens.
#include "common/look.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "common/textblock.h"
#include "common/windows.h"
#include "console/screen.h"
#include "kitchen/screen_parts.h"

namespace kitchen {

std::vector<std::string> ReadItems(int count) {
    // Entry 0 stays empty so that items are indexed 1..count; a count of 0 gives a single empty
    // entry.
    std::vector<std::string> items(static_cast<size_t>(count) + 1);
    for (int i = 1; i <= count; ++i) items[static_cast<size_t>(i)] = common::text_read();
    return items;
}

void Blank(int row, int column, int count) {
    common::PutClippedText(row, column, std::string(static_cast<size_t>(count), ' '));
}

std::string RightAligned(int value, int width) {
    std::string s = std::to_string(value);
    // A number as wide as the width or wider is returned without padding: 1234 in a width of 3
    // stays "1234".
    if (s.size() < static_cast<size_t>(width))
        s.insert(0, static_cast<size_t>(width) - s.size(), ' ');
    return s;
}

void HelpPage(const std::string& label, int lines, int height, int first_row, int column) {
    common::DrawShadowWindow(2, 2, 77, height, 1, 15);
    common::text_restore(label);
    // Each line is the next one read from the text block, so the label's lines are taken in order
    // after the restore.
    for (int i = 0; i < lines; ++i) common::PutText(first_row + i, column, common::text_read());
}

}  // namespace kitchen

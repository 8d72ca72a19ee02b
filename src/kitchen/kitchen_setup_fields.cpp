/*
 * Reads the KITCHEN SETUP screen's field texts from the loaded text block, tells number fields
 * from text fields, and wraps a field's help text into screen rows. ReadSetupFieldTexts reads the
 * "SetupFields" items in a fixed order: four items for each field 1-15, then a low and high pair
 * for fields 6-9. That order must match the text block exactly.
 */
#include "kitchen/kitchen_setup_fields.h"

#include "common/screen_text.h"
#include "common/textblock.h"
#include "console/numtext.h"

namespace kitchen {

namespace {
constexpr size_t kHelpWidth = 73;
}

SetupFieldTexts ReadSetupFieldTexts() {
    SetupFieldTexts t;
    common::text_restore("SetupFields");
    for (size_t f = 1; f <= kSetupFields; ++f) {
        t.option0[f] = common::text_read();
        t.option1[f] = common::text_read();
        t.caption[f] = common::text_read();
        t.help[f] = common::text_read();
    }
    for (size_t f = 6; f <= 9; ++f) {
        t.low[f] = static_cast<int>(con::number_value(common::text_read()));
        t.high[f] = static_cast<int>(con::number_value(common::text_read()));
    }
    return t;
}

bool IsNumberField(int field) { return field >= 6 && field <= 9; }
bool IsTextField(int field) { return field == kPathField || field == kNameField; }

// A row breaks at the last blank at or before index 72, so rows hold at most 72 characters; a word
// longer than that is cut at 73. Anything past three rows is dropped. Example: 100 characters with
// a blank at index 60 gives a 60-character row, then the 39 characters left.
std::array<std::string, 3> WrapHelp(const std::string& help) {
    std::array<std::string, 3> rows;
    std::string rest = common::TrimBlanks(help);
    for (std::string& row : rows) {
        if (rest.size() < kHelpWidth) {
            row = rest;
            break;
        }
        const size_t space = rest.rfind(' ', kHelpWidth - 1);
        if (space == std::string::npos) {
            row = rest.substr(0, kHelpWidth);
            rest = common::TrimTrailingBlanks(rest.substr(kHelpWidth));
            continue;
        }
        row = rest.substr(0, space);
        rest = common::TrimTrailingBlanks(rest.substr(space + 1));
    }
    return rows;
}

}  // namespace kitchen

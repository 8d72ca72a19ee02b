/*
 * Holds brimlet's text block source and reads items back from it by starting point.
 * LoadBrimletTexts joins the three source strings into one block for text_load. TextItems then
 * rewinds to a named starting point and reads a fixed count of items in order, and TextNumbers
 * turns those items into integers. ModeMenuItems returns menu texts kept in code rather than in
 * the block.
 */
#include "brimlet/texts.h"

#include <string>

#include "common/textblock.h"
#include "console/numtext.h"

namespace brimlet {

// Text block source (UTF-8): every text item is quoted so that its blanks stay.
const char* const kBrimletTexts =
    "@COLOURS\n"
    "255, 255, 255, 0, 0, 150\n"
    "@BANNER\n"
    "\"▄████  █████  ████▄  ████▄  ▄███▄\"\n"
    "\"█      █      █   █  █   █  █   █\"\n"
    "\"▀███▄  ████   ████▀  ████▀  █   █\"\n"
    "\"    █  █      █  ▀▄  █  ▀▄  █   █\"\n"
    "\"████▀  █████  █   █  █   █  ▀███▀\"\n"
    "\"                        █   █  █████  █   █\"\n"
    "\"                        █   █    █    ██  █\"\n"
    "\"                        █ █ █    █    █ █ █\"\n"
    "\"                        ██▀██    █    █  ██\"\n"
    "\"                        ▀   ▀  █████  █   █\"\n"
    "@INTRO\n"
    "\"   Serrowin turns a second monitor into a customer pole display. The\"\n"
    "\"monitor faces the customer and shows what the register rings up. Run\"\n"
    "\"it on a computer that drives two monitors, or on a second computer on\"\n"
    "\"the network that can reach the register's data folder.\"\n"
    "\"   The large-character display shows 6 lines of 20 characters: the\"\n"
    "\"two lines of the item last rung up, and the Net, Tax and Total of the\"\n"
    "\"sale when the register shows them.\"\n"
    "\"   The scrolling display shows the last 10 to 23 items of the sale in\"\n"
    "\"lines of 40 characters, with the totals of the sale on the bottom line.\"\n"
    "\"   Screen sizes of 800 x 600 and 800 x 480 are offered, so that small\"\n"
    "\"monitors show the whole display. Option 8 of the menu shows the\"\n"
    "\"program's documentation.\"\n"
    "\"\"\n"
    "\"\"\n"
    "\"\"\n"
    "\"                                  Written for the store register suite.\"\n";

// The two starting points hold 18 and 9 values, the counts TextNumbers must be asked for to read
// them whole.
const char* const kBarColourTexts =
    "@BARCOLOURS\n"
    "255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255\n"
    "@BARENDS\n"
    "255, 0, 0, 0, 255, 0, 0, 0, 255\n";

void LoadBrimletTexts() {
    // The parts are joined with nothing between them, giving the block the order COLOURS, BANNER,
    // INTRO, DOCUMENTATION, BARCOLOURS, BARENDS.
    common::text_load(std::string(kBrimletTexts) + kDocumentationItems + kBarColourTexts);
}

std::vector<std::string> TextItems(std::string_view name, int count) {
    // Each call rewinds to name first, so its items do not depend on what earlier calls read.
    common::text_restore(name);
    std::vector<std::string> items;
    // Exactly count reads; a count of 0 or less gives an empty vector.
    for (int i = 0; i < count; ++i) items.push_back(common::text_read());
    return items;
}

std::vector<int> TextNumbers(std::string_view name, int count) {
    std::vector<int> numbers;
    for (const std::string& item : TextItems(name, count))
        numbers.push_back(static_cast<int>(con::number_value(item)));
    return numbers;
}

std::vector<std::string> ModeMenuItems() {
    // Index 0 is an empty placeholder so that choice n is items[n]; ChooseFromList never reads
    // items[0].
    return {"",
            "1. 6 line display, BIG CHARACTERS, for 800 X 600 screen.",
            "2. 6 line display, BIG CHARACTERS, for 800 X 480 screen.",
            "3. 25 40 character lines with scrolling, 800 X 600 screen size.",
            "4. 40 character lines with scrolling, 800 X 480 screen size.",
            "5. 40 character lines with scrolling, 800 X 600 screen size.",
            "6. Set display colors - Change font",
            "7. Enter / Reset PATH to register data files.",
            "8. Display documentation.",
            "9. Quit"};
}

}  // namespace brimlet

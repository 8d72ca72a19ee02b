// The kitchen's screen texts: the title in block letters and the title screen's lines.
#include "kitchen/kitchen_texts.h"

#include <string>

#include "common/calculator.h"
#include "common/textblock.h"

namespace kitchen {

// Text block source (UTF-8): every item is quoted so that its blanks stay. The title is
// followed by the column of its author line and the line itself.
const char* const kScreenTexts =
    "@KitchenTitle\n"
    "\"       ██   ██   █████   ██████   ██████    █████ \"\n"
    "\"       ███ ███  ██   ██  ██   ██  ██   ██  ██   ██\"\n"
    "\"       ██ █ ██  ███████  ██████   ██████   ██   ██\"\n"
    "\"       ██   ██  ██   ██  ██  ██   ██  ██   ██   ██\"\n"
    "\"       ██   ██  ██   ██  ██   ██  ██   ██   █████ \"\n"
    "\"              ██   ██  ████   ██████  ██   ██\"\n"
    "\"              ██   ██   ██   ██       ██  ██ \"\n"
    "\"              ██ █ ██   ██   ██       █████  \"\n"
    "\"              ███ ███   ██   ██       ██  ██ \"\n"
    "\"              ██   ██  ████   ██████  ██   ██\"\n"
    "\"23\"\n"
    "\"Written for the store register suite.\"\n"
    "@KitchenWelcome\n"
    "\"\"\n"
    "\"   Marrowick shows the food orders rung up on your registers on this\"\n"
    "\"monitor, prints them on a kitchen printer, or both, so that the kitchen\"\n"
    "\"can prepare them. The registers and this program must be on the same\"\n"
    "\"network, and this program needs the path to the registers' folder.\"\n"
    "\"   On the monitor the orders can be paged through, their lines marked\"\n"
    "\"as they are filled, filled orders deleted and the order shown printed.\"\n"
    "\"   When the program is set up to print receipts only, each order is\"\n"
    "\"deleted from the monitor's queue as soon as it has been printed.\"\n"
    "\"   A parked order is sent to the kitchen when it is parked. When it is\"\n"
    "\"unparked and then parked again or totalled, only the items added since\"\n"
    "\"are sent. Setup ([F1]) takes the data folder and the printer.\"\n"
    "\"\"\n"
    "\"\"\n"
    "\"                    Press [F5] to toggle full screen.\"\n"
    "\"                                  Written for the store register suite.\"\n";

void LoadKitchenTexts() {
    std::string block;
    for (const char* part :
         {kScreenTexts, kOrderFileTexts, kSetupPrintingTexts, common::kCalculatorTexts}) {
        block += part;
        block += '\n';
    }
    common::text_load(block);
}

}  // namespace kitchen

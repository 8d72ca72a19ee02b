// Texts of the setup and printing screens.
#include "kitchen/kitchen_texts.h"

namespace kitchen {

// One text block holds the sample receipt, the printer fault causes and the printer choices, each
// section opened by an @ label and each line a quoted string. Its last two lines both read as
// choice 3, one to turn the quick printer error trap off and one to turn it on.
const char* const kSetupPrintingTexts = R"TXT(
@SampleReceipt
"TRANS 1234A    PARK FG52"
"SAMPLE CUSTOMER"
"    TIME IN "
""
"  1   T-BONE STEAK"
"  1      RARE"
"  1      MUSHROOMS"
"  1      MIX VEGATABLES"
"  1      RICE"
"  1   RAVIOLI"
"  1      SAUSAGE"
"  1   CHICKENNOODLE SOUP/CUP"
"  1   CREAM/BROCCOLI SOUP/BOWL"
"  2   7-UP LARGE"
@PrinterCauses
"You don't have a printer. (Oh? Are you sure?)"
"Printer is turned off."
"Printer is off line (not selected)."
"Printer is unplugged."
"Printer is out of paper."
"Cable to printer not properly connected."
"Print data being sent to wrong comm. port."
"Quick printer error trap is bad."
"Unknown."
@PrinterChoices
"1. Problem is fixed, resume printing."
"2. Problem unknown or insurmountable, end printing."
"3. Turn off quick printer error trap."
"3. Turn on quick printer error trap."
)TXT";

}  // namespace kitchen

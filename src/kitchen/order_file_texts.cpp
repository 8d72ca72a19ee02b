// kitchen/kitchen_texts.h, the order-file check's texts: the warning about an oversized
// transfer file, 14 lines drawn from column 9 of rows 7-20.
#include "kitchen/kitchen_texts.h"

namespace kitchen {

const char* const kOrderFileTexts =
    "@OrderFileWarning\n"
    "\"                         WARNING!!!\"\n"
    "\"\"\n"
    "\"At least one of the data files of this program is huge.\"\n"
    "\"This usually comes from using the register program\"\n"
    "\"(VARNOSK.EXE) without this KITCHEN.EXE program, so that the\"\n"
    "\"orders for the kitchen pile up in the data folder.\"\n"
    "\"If this is the first time you use KITCHEN.EXE, press [DELETE]\"\n"
    "\"to delete them for a clean start.\"\n"
    "\"\"\n"
    "\"If you keep them and the program then dies within a few\"\n"
    "\"seconds or shows weird data, start the program again and\"\n"
    "\"press [DELETE] on this screen to delete them.\"\n"
    "\"\"\n"
    "\"       [DELETE] = Kill files        [ENTER] = Continue\"\n";

}  // namespace kitchen

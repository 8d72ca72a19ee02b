// What the order pipeline and the kitchen screen use of the setup and printing.
#pragma once

#include <functional>

#include "kitchen/state.h"

namespace kitchen {

// KITCHEN SETUP and its screens. On entry MonoForeground = 7 when it is 0. Saves
// KITCHEN.DAT. Returns only when DataPath is set and DataPath + DataFileName + ".POS"
// exists with a name that passes the store-name check; otherwise it stays, or ends the
// program (GoodbyeExit). Leaves DataPath, DataFileName, KitchenOptions 1-20, ColorMode and
// PrinterPort changed in memory; never sets KitchenCodeRange or TransferExtension (the
// caller calls ReadKitchenCodeRange). Its key waits never import (ImportEnabled is 0). No
// handler is armed on return.
void KitchenSetup();

// Prints one receipt; an empty entry 1 prints the sample receipt with its window and key
// wait. Holds a PrintingScope for its whole run; cleans `lines` in place; draws nothing
// else but the PRINTER ERROR dialog (page 3). Never ends the program; callers read
// nothing back.
void PrintOrder(PrintLines& lines);

// Tests: while set, PrintOrder (holding its PrintingScope) hands `lines` as given to the
// recorder and does nothing else. Reset by the program reset.
void SetPrintOrderRecorder(std::function<void(PrintLines& lines)> recorder);

}  // namespace kitchen

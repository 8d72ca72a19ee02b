// The KITCHEN SETUP screen: the settings of KITCHEN.DAT edited field by field, and the
// screens it opens (printer port, printer-ready code, cutter codes).
#pragma once

namespace kitchen {

// KITCHEN SETUP and its screens. On entry MonoForeground = 7 when it is 0. Saves
// KITCHEN.DAT. Returns only when DataPath is set and DataPath + DataFileName + ".POS"
// exists with a name that passes the store-name check; otherwise it stays, or ends the
// program (GoodbyeExit). Leaves DataPath, DataFileName, KitchenOptions 1-20, ColorMode and
// PrinterPort changed in memory; never sets KitchenCodeRange or TransferExtension (the
// caller calls ReadKitchenCodeRange). Its key waits never import (ImportEnabled is 0). No
// handler is armed on return.
void KitchenSetup();

// The setup, then the kitchen record of the store it left (range and transfer file): what
// the start-up and the welcome screen's [F1] run.
void SetupThenRange();

}  // namespace kitchen

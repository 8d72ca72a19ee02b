// One receipt to the printer: an order from the order screen or the print-only mode, or
// the setup screen's sample receipt.
#pragma once

#include <functional>

#include "kitchen/state.h"

namespace kitchen {

// Prints one receipt; an empty entry 1 prints the sample receipt with its window and key
// wait. Holds a PrintingScope for its whole run; cleans `lines` in place; draws nothing
// else but the PRINTER ERROR dialog (page 3). Never ends the program; callers read
// nothing back.
void PrintOrder(PrintLines& lines);

// Tests: while set, PrintOrder (holding its PrintingScope) hands `lines` as given to the
// recorder and does nothing else. Reset by the program reset.
void SetPrintOrderRecorder(std::function<void(PrintLines& lines)> recorder);

}  // namespace kitchen

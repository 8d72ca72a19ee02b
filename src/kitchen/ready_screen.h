// The printer-ready code screen of the setup.
#pragma once

namespace kitchen {

// Slot 19 from the printer's status, the default or typed.
void PrinterReadyScreen();

}  // namespace kitchen

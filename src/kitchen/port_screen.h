// The printer port screen of the setup.
#pragma once

namespace kitchen {

// PrinterPort chosen row by row (device and serial settings).
void PrinterPortScreen(int mode);

}  // namespace kitchen

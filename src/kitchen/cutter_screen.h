// The cutter code screen of the setup.
#pragma once

namespace kitchen {

// Cutter codes 1-6 (slots 20, 14-18), the two converters and a test send to the printer.
void CutterCodeScreen();

}  // namespace kitchen

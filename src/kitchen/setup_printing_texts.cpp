// Texts of the setup and printing screens.
#include "kitchen/kitchen_texts.h"

namespace kitchen {

const char* const kSetupPrintingTexts = "";

}  // namespace kitchen

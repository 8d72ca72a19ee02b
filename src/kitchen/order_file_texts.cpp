// Texts of the order-file check.
#include "kitchen/kitchen_texts.h"

namespace kitchen {

const char* const kOrderFileTexts = "";

}  // namespace kitchen

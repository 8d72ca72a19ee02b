// The kitchen's text block: the screens' texts here, the others beside their routines.
#include "kitchen/kitchen_texts.h"

#include <string>

#include "common/calculator.h"
#include "common/textblock.h"

namespace kitchen {

const char* const kScreenTexts = "";

void LoadKitchenTexts() {
    std::string block;
    for (const char* part : {kScreenTexts, kOrderFileTexts, kSetupPrintingTexts,
                             common::kCalculatorTexts}) {
        block += part;
        block += '\n';
    }
    common::text_load(block);
}

}  // namespace kitchen

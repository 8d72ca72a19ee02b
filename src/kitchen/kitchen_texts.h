// The kitchen's text block: one block from three source constants and the calculator's.
#pragma once

namespace kitchen {

extern const char* const kScreenTexts;         // kitchen_texts.cpp
extern const char* const kOrderFileTexts;      // order_file_texts.cpp
extern const char* const kSetupPrintingTexts;  // kitchen_setup_texts.cpp

// Loads kScreenTexts + kOrderFileTexts + kSetupPrintingTexts + common::kCalculatorTexts
// as the program's text block.
void LoadKitchenTexts();

}  // namespace kitchen

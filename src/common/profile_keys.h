// Options of the key reader, choice list, calculator, error sound and windows.
#pragma once

namespace common {

struct KeyReaderOptions {};
struct ChoiceListOptions {};
struct CalculatorOptions {};
struct ErrorSoundOptions {};
struct WindowOptions {};

}  // namespace common

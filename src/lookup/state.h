// Program-wide state of lookup that the shared routines do not keep. A test resets it with
// lookup::state() = {}; DataPath, DataFileName, ColorMode, MonoForeground, KeyCode and
// ErrorFlag are the shared variables of the common routines (common::shared()), and
// PriceFactor and StockIndexText those of the stock table (common::stock()).
#pragma once

#include <string>

namespace lookup {

struct State {
    int StockNumberMode = 1;   // 1 regular, 2 vendor, 3 regular and vendor numbers
    std::string MenuPassword;  // "" = none; from the store's .LKP
};

State& state();

}  // namespace lookup

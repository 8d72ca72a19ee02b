// The numeric entry field: digits enter from the right and push the number to the left,
// like a calculator display. The number is a whole count of the unit of the picture's last
// digit place; the picture's "." is only drawn.
#pragma once

#include <string>

namespace common {

// column, row:     where the field's first character stands.
// mask:            the picture ("#" digit places, one "."); "." may switch a ".###" part on
//                  and off when decimalsAllowed is not 0, and the caller's mask changes with it.
// whole:           start value when value is 0; on return value rounded half to even when
//                  its magnitude is at most 999999999, else 0.
// endKey:          in: the key mode (0 or less; 1 or 2; 3 or more); out: the ending key's
//                  code (9, 13, 43, 42, 27, or an extended key's scan code).
// fresh:           1: the next digit or minus starts a new number; out: its last state.
// decimalsAllowed: 0 on return when the final mask has no ".".
// value:           the start number (0: take whole); out: the number entered.
void EnterNumber(int column, int row, std::string& mask, int& whole, int& endKey, int& fresh,
                 int& decimalsAllowed, double& value);

}  // namespace common

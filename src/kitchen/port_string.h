// The printer port text taken apart into the port screen's six rows and built again from
// the rows' choices. Pure.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace kitchen {

inline constexpr int kPortRows = 6;  // device, speed, parity, data bits, stop bits, mode
using PortTexts = std::array<std::string, kPortRows + 1>;               // [1..6]
using PortItems = std::array<std::vector<std::string>, kPortRows + 1>;  // [row][0..n-1]
using PortChoices = std::array<int, kPortRows + 1>;  // [row]: 0 none, else 1-based item

// Characters 1-5 are the device; the rest splits at commas into rows 2, 3, ...; fields
// after the sixth are dropped.
PortTexts SplitPort(const std::string& port);
// The position of the item equal to `field` (same characters, same case), 0 for none.
int MatchItem(const std::vector<std::string>& items, const std::string& field);
PortChoices ChoicesOf(const std::string& port, const PortItems& items);
// Whether the device choice is a serial port (COM1: or COM2:).
bool SerialChoice(const PortChoices& choices);
// The device, then the items of rows 2-6 without their blanks, each followed by a comma;
// commas at the end dropped; only a serial device keeps its settings; no device: empty.
std::string RebuildPort(const PortChoices& choices, const PortItems& items);

}  // namespace kitchen

/*
 * Takes the printer port text apart into six fields and builds it again from the port screen's
 * per-row choices. SplitPort's fields are matched by ChoicesOf against each row's item list by
 * exact equality, giving 1-based choices. RebuildPort goes back through ItemAt, so a field that
 * matches no item becomes choice 0 and comes back empty.
 */
#include "kitchen/port_string.h"

#include "common/screen_text.h"

namespace kitchen {

namespace {

constexpr size_t kDeviceLength = 5;
constexpr int kFirstSerial = 3, kLastSerial = 4;  // COM1:, COM2: in the device list

// Choice 0 or one past the list gives a static empty string, so RebuildPort adds an empty field
// instead of reading out of range.
const std::string& ItemAt(const PortItems& items, int row, int choice) {
    static const std::string none;
    const auto& list = items[static_cast<size_t>(row)];
    if (choice < 1 || choice > static_cast<int>(list.size())) return none;
    return list[static_cast<size_t>(choice - 1)];
}

}  // namespace

// "COM1:9600,N,8,1" gives [1] "COM1:", [2] "9600", [3] "N", [4] "8", [5] "1", [6] empty. The loop
// ends at row 6 without taking text past the sixth field's comma.
PortTexts SplitPort(const std::string& port) {
    PortTexts t;
    if (port.empty()) return t;
    t[1] = port.substr(0, kDeviceLength);
    const std::string rest = port.size() > kDeviceLength ? port.substr(kDeviceLength) : "";
    size_t start = 0;
    for (int row = 2; row <= kPortRows; ++row) {
        const size_t comma = rest.find(',', start);
        t[static_cast<size_t>(row)] =
            rest.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return t;
}

// An empty field is always 0, even when the list holds an empty item.
int MatchItem(const std::vector<std::string>& items, const std::string& field) {
    if (field.empty()) return 0;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == field) return static_cast<int>(i) + 1;
    return 0;
}

PortChoices ChoicesOf(const std::string& port, const PortItems& items) {
    const PortTexts texts = SplitPort(port);
    PortChoices c{};
    for (size_t row = 1; row <= kPortRows; ++row) c[row] = MatchItem(items[row], texts[row]);
    return c;
}

bool SerialChoice(const PortChoices& choices) {
    return choices[1] >= kFirstSerial && choices[1] <= kLastSerial;
}

// A row with choice 0 still adds its comma, so a gap in the middle stays as ",,". Only the
// trailing commas are dropped: "COM1:9600,N,8,1," becomes "COM1:9600,N,8,1".
std::string RebuildPort(const PortChoices& choices, const PortItems& items) {
    if (choices[1] == 0) return "";
    std::string port = ItemAt(items, 1, choices[1]);
    for (int row = 2; row <= kPortRows; ++row)
        port += common::TrimBlanks(ItemAt(items, row, choices[static_cast<size_t>(row)])) + ",";
    while (!port.empty() && port.back() == ',') port.pop_back();
    // A device that is not serial keeps only its first 5 characters, which drops any settings
    // rows.
    if (!SerialChoice(choices)) port = port.substr(0, kDeviceLength);
    return port;
}

}  // namespace kitchen

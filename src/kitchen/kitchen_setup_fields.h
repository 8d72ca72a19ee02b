// The fields of the KITCHEN SETUP screen: their texts, kinds and ranges.
#pragma once

#include <array>
#include <string>

namespace kitchen {

inline constexpr int kSetupFields = 15;
inline constexpr int kPathField = 1, kNameField = 2, kColourField = 14, kKitchenField = 15;

struct SetupFieldTexts {
    std::array<std::string, kSetupFields + 1> option0, option1, caption, help;
    std::array<int, kSetupFields + 1> low{}, high{};  // number fields 6-9
};

SetupFieldTexts ReadSetupFieldTexts();
bool IsNumberField(int field);  // 6-9
bool IsTextField(int field);    // 1-2
// The help wrapped at 73 columns: the lines written from row 20, column 4.
std::array<std::string, 3> WrapHelp(const std::string& help);

}  // namespace kitchen

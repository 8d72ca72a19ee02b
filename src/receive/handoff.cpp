/*
 * Moves the store and the mode into receive and back out through two small files. ReadHandOffFile
 * takes up to four items in a fixed order (store name, mode, pass-back number, return number) and
 * turns each number into an int with WholeNumber. HandBackAndEnd writes the store and the two
 * numbers as one line built by HandBackLine, whose numbers pass through Decimal, and then starts
 * the configuration program.
 */
#include "receive/handoff.h"

#include <cmath>
#include <limits>

#include "common/shared.h"
#include "common/store_name.h"
#include "console/files.h"
#include "console/numtext.h"
#include "console/runtime.h"
#include "receive/state.h"

namespace receive {

namespace {

constexpr int kFile = 1;

// A number item taken as a whole number, cut toward zero and kept within an integer.
int WholeNumber(const std::string& item) {
    // The value is cut first, so -7.9 gives -7. A value beyond int, such as 3e10, is pinned to
    // that end, and a NaN fails the first test and gives the minimum.
    const double value = std::trunc(con::number_value(item));
    if (!(value >= std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (!(value <= std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

// Decimal text without the leading blank of the console's number form.
std::string Decimal(int value) {
    std::string text = con::number_text(value);
    // The console writes 7 as " 7", which becomes "7". "-7" has no leading blank and stays as it
    // is.
    if (!text.empty() && text[0] == ' ') text.erase(0, 1);
    return text;
}

}  // namespace

void ReadHandOffFile() {
    auto& sh = common::shared();
    auto& st = state();
    common::arm_silent_handler();
    if (con::file_open(kFile, kHandOffFile, con::OpenMode::Input)) {
        std::string name, mode, pass_back, return_number;
        // Each item is read only while the ones before it were there.
        if (con::input_item(kFile, name)) {
            sh.DataFileName = common::IsStoreName(name) ? name : "";
            if (con::input_item(kFile, mode)) {
                st.ModeNumber = WholeNumber(mode);
                if (con::input_item(kFile, pass_back)) {
                    st.PassBackNumber = WholeNumber(pass_back);
                    if (con::input_item(kFile, return_number))
                        st.ReturnNumber = WholeNumber(return_number);
                }
            }
        }
    }
    // Close and delete run even when the open failed; under the silent handler their errors only
    // set ErrorFlag.
    con::file_close(kFile);
    con::file_delete(kHandOffFile);
    common::disarm_handlers();
}

std::string HandBackLine(const std::string& store, int pass_back, int return_number) {
    return "\"" + store + "\"," + Decimal(pass_back) + "," + Decimal(return_number);
}

void HandBackAndEnd() {
    const auto& st = state();
    con::file_open(kFile, kHandBackFile, con::OpenMode::Output);
    con::file_print(
        kFile, HandBackLine(common::shared().DataFileName, st.PassBackNumber, st.ReturnNumber));
    con::file_close_all();
    con::program_exec(kConfigurationProgram);
}

}  // namespace receive

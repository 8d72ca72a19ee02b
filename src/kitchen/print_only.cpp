#include "kitchen/print_only.h"

#include <cmath>
#include <vector>

#include "common/look.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "common/windows.h"
#include "console/clock.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "kitchen/order_import.h"
#include "kitchen/setup_printing.h"
#include "kitchen/transfer_take.h"

namespace kitchen {

namespace {

constexpr double kProbeSeconds = 2.0;
constexpr char kEscape = 27;

void DrawPrintOnlyScreen() {
    common::ClearScreenIn(15, 7);
    common::DrawShadowWindow(20, 10, 40, 5, 1, 15);
    common::PutText(11, 27, "This program has been set");
    common::PutText(12, 27, "up to print receipts only.");
    common::PutText(13, 24, "Press [ESC] to quit the program.");
}

// Sleeps on the clock until 2 seconds have passed since LastPollTime; the keyboard waits.
void PauseAfterProbe() {
    auto& st = state();
    st.LastPollTime = con::timer();
    for (;;) {
        const double passed = std::fabs(con::timer() - st.LastPollTime);
        if (passed >= kProbeSeconds) return;
        con::sleep_seconds(kProbeSeconds - passed);
    }
}

// Reads every order of the file under the lock and removes the file; the orders are
// printed after the lock is released, so a printer dialog never holds it.
void PrintTransferFile() {
    std::vector<PrintLines> orders;
    const TakeOutcome outcome = TakeTransferFile(
        {file::PrintOnlyRead, file::PrintOnlyProbe, con::time_text()},
        [&](const std::vector<TransferOrderLines>& found, bool&) {
            for (const auto& order : found) orders.push_back(AsPrintLines(order));
            return found.size();
        },
        [] { return true; });
    // A file kept after a failure is printed when it is taken.
    if (outcome != TakeOutcome::Done) return;
    for (auto& lines : orders) {
        PrintingScope printing;
        PrintOrder(lines);
    }
}

}  // namespace

void PrintOnlyLoop() {
    auto& sh = common::shared();
    DrawPrintOnlyScreen();
    for (;;) {
        const TransferProbe probe = ProbeTransferFile();
        const con::KeyString key = con::inkey_string();
        if (key.size() == 1 && key[0] == kEscape) {
            sh.ErrorFlag = 9;
            return;
        }
        if (sh.ErrorFlag != 0 || !TransferFileReady(probe)) {
            PauseAfterProbe();
            continue;
        }
        PrintTransferFile();
    }
}

}  // namespace kitchen

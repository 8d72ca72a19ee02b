// One receipt: an order from the kitchen screen or the print-only mode, or the sample
// receipt of the setup screen with its progress window.
#include <string>

#include "common/keyreader.h"
#include "common/look.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "common/textblock.h"
#include "common/windows.h"
#include "console/screen.h"
#include "console/state_registry.h"
#include "kitchen/order_import.h"
#include "kitchen/print_order.h"
#include "kitchen/print_session.h"
#include "kitchen/receipt_layout.h"

namespace kitchen {

namespace {

// The sample receipt reads exactly this many entries (1 to 14) from the "SampleReceipt" text
// block, and a sample keeps this as its line count.
constexpr int kSampleLines = 14;

// A function-local static, so it already exists when kRecorderRegistered registers its reset.
// While it holds a function, PrintOrder hands the lines to it instead of printing.
std::function<void(PrintLines&)>& recorder() {
    static std::function<void(PrintLines&)> r;
    return r;
}

// On a program reset the recorder is emptied, so real printing resumes.
[[maybe_unused]] const bool kRecorderRegistered =
    con::register_state(con::StateGroup::Program, [] { recorder() = nullptr; });

// Cleans entries 3 on up to the first that is then empty; the lines before it print.
int CountLines(PrintLines& lines) {
    // Entries past the first empty one are neither cleaned nor counted. For example, if entries 3
    // and 4 hold text and entry 5 trims to empty, this returns 4.
    for (int i = 3; i < kLineEntries; ++i) {
        std::string& line = lines[static_cast<size_t>(i)];
        common::CleanFieldText(line, common::CleanForm::TrimTrailing);
        if (line.empty()) return i - 1;
    }
    return kLineEntries - 1;
}

void LoadSample(PrintLines& lines) {
    // text_restore positions the block and each text_read takes the next line, so entries 1 to 14
    // are filled in order.
    common::text_restore("SampleReceipt");
    for (int i = 1; i <= kSampleLines; ++i) lines[static_cast<size_t>(i)] = common::text_read();
}

void DrawSampleWindow() {
    common::DrawShadowWindow(2, 2, 77, 23, 1, 15);
    common::PutText(2, 30, " Printing Receipts ");
}

void SampleKeyWait() {
    common::PutText(24, 32, " Press any key ");
    common::GetKeyPolling(0);
}

// All steps are computed before the session opens. Only a sample writes the port, paper-kind and
// per-step notes, with the notes on rows from 5 down.
void Send(const PrintLines& lines, int count, bool sample) {
    const State& st = state();
    const std::vector<ReceiptStep> steps = ReceiptSteps(lines, count, st.KitchenOptions);
    if (sample) common::PutText(3, 5, "Opening port " + st.PrinterPort + " to print receipt.");
    // The constructor arms the handler and opens the port, so any PRINTER ERROR dialog comes after
    // the port message.
    PrintSession session;
    int row = 5;
    if (sample) {
        common::PutText(4, 5,
                        st.KitchenOptions[opt::PaperKind] != 0
                            ? "Continuous printing"
                            : "Page Printing. Return to print second receipt to insure pages "
                              "line up.");
    }
    for (const ReceiptStep& step : steps) {
        if (!step.bytes.empty()) session.Write(step.bytes);
        if (sample && !step.note.empty()) common::PutText(row++, 5, step.note);
    }
    // Close must come before the session is destroyed, because the destructor treats a session
    // that was never closed as one to discard.
    session.Close();
}

}  // namespace

void PrintOrder(PrintLines& lines) {
    // The scope is held on the recorder path too.
    PrintingScope printing;
    if (recorder()) {
        recorder()(lines);
        return;
    }
    // Decided before LoadSample fills entry 1.
    const bool sample = lines[1].empty();
    const bool receipts = state().KitchenOptions[opt::PrintReceipts] != 0;
    int count = kSampleLines;
    if (sample) {
        LoadSample(lines);
        if (common::ColourLook()) con::color_set(15, 7);
        con::screen().cls_screen();
        DrawSampleWindow();
        // With receipts off, a sample shows only the message and waits for a key. No printer check
        // is made.
        if (!receipts) {
            common::PutText(3, 5, "You have selected NOT to print receipts. Go to PRINTER SETUP.");
            SampleKeyWait();
            return;
        }
    } else {
        // A real order with receipts off returns before its lines are cleaned.
        if (!receipts) return;
        count = CountLines(lines);
    }
    // When the user ends printing here, nothing is opened. A sample then also skips its key wait.
    if (!PrePrintCheck()) return;
    Send(lines, count, sample);
    if (sample) SampleKeyWait();
}

void SetPrintOrderRecorder(std::function<void(PrintLines& lines)> r) { recorder() = std::move(r); }

}  // namespace kitchen

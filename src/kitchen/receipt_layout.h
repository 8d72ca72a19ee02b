// The bytes of one receipt as a list of write steps: pure, from the lines and the print
// options to what goes to the printer, step by step (a step is what the printer session
// writes at once and repeats after a failure).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "kitchen/state.h"

namespace kitchen {

struct ReceiptStep {
    std::string bytes;  // written to the printer; empty for a note alone
    std::string note;   // progress shown by the sample receipt; empty for none
};

using Options = std::array<int, kOptionSlots>;

// The cutter bytes of cutter codes 1-6 (slots 20, 14-18): a code 0 becomes a blank and
// blanks at the end are dropped, so six zeros give no cut.
std::string CutterString(const Options& o);

// Receipt of lines 1..count in the layout of the options: the top margin, the text lines
// (with a blank line after each from the third on when asked), page breaks and filler
// lines on page paper, blank lines and the cut between receipts on continuous paper. The
// notes say what the sample receipt reports ("Printing 3 lines between receipts",
// "Activating cutter", "Printing FORM FEED.").
std::vector<ReceiptStep> ReceiptSteps(const PrintLines& lines, int count, const Options& o);

}  // namespace kitchen

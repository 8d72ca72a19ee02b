/*
 * Turns an order's line table and the option slots into the ordered write steps of one receipt.
 * ReceiptSteps makes a Layout bound to the options for a single build call. build writes the top
 * margin and the text lines, then adds page breaks and filler lines on page paper, or blank lines
 * and the cut on continuous paper. counter_ is the page's running line count that build and its
 * helpers share, and feed_ is fixed at construction and added to every line.
 */
#include "kitchen/receipt_layout.h"

#include <string_view>

namespace kitchen {

namespace {

constexpr char kLineEnd[] = "\r\n";

class Layout {
public:
    explicit Layout(const Options& o) : o_(o) {
        const bool switched = o[opt::PrintOnly] == 1 && o[opt::LineFeedSwitch] == 1;
        const bool forced = o[opt::ForcedLineFeed] == 1 && o[opt::PaperKind] == 1;
        // An extra line feed follows every line in print-only mode with the line-feed switch on,
        // or with forced line feed on continuous paper.
        feed_ = switched || forced ? "\n" : "";
    }

    std::vector<ReceiptStep> build(const PrintLines& lines, int count);

private:
    void line(std::string_view text) {
        steps_.push_back({std::string(text) + feed_ + kLineEnd, ""});
    }
    void filler(int number) { line(" " + std::to_string(number) + " "); }
    void note(std::string text) { steps_.push_back({"", std::move(text)}); }
    void page_break();
    void between_receipts();
    void end_of_page();
    bool page_paper() const { return o_[opt::PaperKind] == 0; }

    const Options& o_;
    std::string feed_;
    std::vector<ReceiptStep> steps_;
    int counter_ = 0;
};

void Layout::page_break() {
    if (o_[opt::FormFeed] != 0) {
        steps_.push_back({"\f", ""});
    } else {
        const int fillers = o_[opt::TopMargin] + o_[opt::BottomMargin];
        // Fillers are numbered from 101: a top margin of 2 and a bottom margin of 3 give the lines
        // " 101 " to " 105 ".
        for (int k = 0; k < fillers; ++k) filler(101 + k);
    }
    counter_ = 0;
}

void Layout::between_receipts() {
    const int blanks = o_[opt::BlankLines];
    if (blanks <= 0) return;
    note("Printing " + std::to_string(blanks) + " lines between receipts");
    for (int k = 0; k < blanks; ++k, ++counter_) line("");
    const std::string cut = CutterString(o_);
    if (cut.empty()) return;
    note("Activating cutter");
    steps_.push_back({cut + kLineEnd, ""});
    ++counter_;
}

void Layout::end_of_page() {
    if (o_[opt::FormFeed] != 0) {
        steps_.push_back({"\f", ""});
        note("Printing FORM FEED.");
        return;
    }
    const int last = o_[opt::LinesPerPage] + o_[opt::BottomMargin];
    // Numbers the lines left to the page's end: 60 lines per page, a bottom margin of 3 and a
    // counter of 45 print fillers 46 to 63.
    for (int n = counter_ + 1; n <= last; ++n) filler(n);
}

std::vector<ReceiptStep> Layout::build(const PrintLines& lines, int count) {
    for (int k = 0; k < o_[opt::TopMargin]; ++k) line("");
    counter_ = 1;
    for (int i = 1; i <= count && i < kLineEntries; ++i) {
        line(lines[static_cast<size_t>(i)]);
        ++counter_;
        if (o_[opt::ItemBlankLine] == 1 && i > 2) {
            line("");
            ++counter_;
        }
        if (page_paper() && counter_ > o_[opt::LinesPerPage]) page_break();
    }
    if (o_[opt::PaperKind] == 1) between_receipts();
    if (page_paper()) end_of_page();
    return std::move(steps_);
}

}  // namespace

std::string CutterString(const Options& o) {
    std::string cut;
    for (int slot : {opt::CutterCode1, 14, 15, 16, 17, 18}) {
        const int code = o[static_cast<size_t>(slot)] & 0xFF;
        // A zero code becomes a blank, so only trailing zeros are trimmed; the codes 7, 0, 9, 0,
        // 0, 0 give code 7, a blank and code 9.
        cut += code == 0 ? ' ' : static_cast<char>(code);
    }
    while (!cut.empty() && cut.back() == ' ') cut.pop_back();
    return cut;
}

std::vector<ReceiptStep> ReceiptSteps(const PrintLines& lines, int count, const Options& o) {
    return Layout(o).build(lines, count);
}

}  // namespace kitchen

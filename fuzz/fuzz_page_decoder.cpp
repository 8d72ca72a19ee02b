// The page file's decoders (STORE.RCV and STORE.INV as bytes): the status check's creation
// text, pages and entered slips, and every page's header fields and lines, decoded from any
// bytes, keep to the readers' rules, and a page's lines stored back decode as they were.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "receive/page_file.h"
#include "support/fuzz_console.h"

namespace {

void require(bool holds) {
    if (!holds) __builtin_trap();
}

constexpr long kPagesLooked = 40;

// Whether two line values are the same bytes (a NaN stock number stays a NaN).
bool same_bytes(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void check_status(std::string_view file, bool inventory) {
    const receive::PageFileStatus status = receive::DecodePageFileStatus(file, inventory);
    require(status.FileCreatedText.size() <= 21);
    int entered = 0;
    for (const int flag : status.SlipEntered) {
        require(flag == 0 || flag == 1);
        entered += flag;
    }
    if (inventory) {
        require(status.PagesInFile == entered && entered <= receive::kCountSlips);
        require(status.SlipEntered[0] == 0);
    } else {
        require(entered == 0);
        require(status.PagesInFile == receive::ReceivingPagesOf((long long)file.size()));
    }
}

void check_page(std::string_view record) {
    const receive::PageSummary summary = receive::GetPageSummary(record);
    require(summary.vendor.size() == size_t(receive::kVendorWidth));
    require(summary.date.size() == 10 && summary.time.size() == 6);
    receive::LineStocks stock;
    receive::LinePiecesArray pieces;
    receive::GetPageLines(record, stock, pieces);
    require(stock[0] == 0 && pieces[0] == 0);

    std::string stored = receive::WholeRecord(std::string(record));
    receive::PutPageLines(stored, stock, pieces);
    receive::LineStocks stock_again;
    receive::LinePiecesArray pieces_again;
    receive::GetPageLines(stored, stock_again, pieces_again);
    require(pieces_again == pieces);
    for (size_t x = 0; x < stock.size(); ++x) require(same_bytes(stock_again[x], stock[x]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view file = fuzz::bytes_of(data, size);
    check_status(file, false);
    check_status(file, true);
    const long records = long(file.size() / receive::kPageRecordBytes) + 1;
    for (long r = 2; r <= std::min(records, kPagesLooked); ++r) {
        const size_t at = size_t(r - 1) * receive::kPageRecordBytes;
        check_page(at < file.size() ? file.substr(at, receive::kPageRecordBytes) : "");
    }
    return 0;
}

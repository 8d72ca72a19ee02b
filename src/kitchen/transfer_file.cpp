#include "kitchen/transfer_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "common/bytes.h"
#include "console/numtext.h"

namespace kitchen {

namespace {

constexpr size_t kRecord = size_t(kTransferRecordBytes);
constexpr double kLargestQuantity = 9.0e18;

std::string RightIn3(std::string text) {
    if (text.size() > 3) return text.substr(0, 3);
    return std::string(3 - text.size(), ' ') + text;
}

std::string Thousandths(long long r) {
    if (r == 0) return "    ";
    char digits[8];
    std::snprintf(digits, sizeof digits, ".%03lld", r);
    return digits;
}

// v >= 0: the whole units in single precision, truncated; the thousandths of v rounded
// half to even.
std::string PositiveQuantityText(double v) {
    const float whole = std::trunc(static_cast<float>(v) / 1000.0f);
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.0f", static_cast<double>(whole));
    const double r = std::fmod(std::nearbyint(v), 1000.0);
    return RightIn3(digits) + Thousandths(static_cast<long long>(r));
}

// v < 0: whole numbers on the rounded value, so the sign stays in front of the units and
// the thousandths are those of its magnitude.
std::string NegativeQuantityText(double v) {
    const int64_t n = static_cast<int64_t>(std::nearbyint(v));
    const int64_t whole = n / 1000;
    const std::string units = (n < 0 ? "-" : "") + std::to_string(whole < 0 ? -whole : whole);
    return RightIn3(units) + Thousandths(n < 0 ? -(n % 1000) : n % 1000);
}

bool IsEndMark(std::string_view record) { return record.substr(0, 5) == "*****"; }

// Records of the bytes parsed: complete ones, then a short one (zero-filled), then zero
// records past the end.
class RecordReader {
public:
    explicit RecordReader(std::string_view bytes)
        : bytes_(bytes),
          complete_(long(bytes.size() / kRecord)),
          total_(long((bytes.size() + kRecord - 1) / kRecord)),
          tail_(kRecord, '\0') {}

    long next_index() const { return next_; }
    long complete() const { return complete_; }
    long total() const { return total_; }
    bool ended() const { return ended_; }

    // The next record (valid until the next read); the file counts as ended after a short
    // record or one past the end.
    std::string_view read() {
        const long i = next_++;
        if (i < complete_) return bytes_.substr(size_t(i) * kRecord, kRecord);
        ended_ = true;
        tail_.assign(kRecord, '\0');
        if (i < total_) {
            const std::string_view part = bytes_.substr(size_t(i) * kRecord);
            tail_.replace(0, part.size(), part);
        }
        return tail_;
    }

private:
    std::string_view bytes_;
    long complete_, total_;
    long next_ = 0;
    bool ended_ = false;
    std::string tail_;
};

// Reads one order from the reader's position.
TransferOrderLines ReadOrder(RecordReader& in, common::CodeRange range, std::string_view time8) {
    TransferOrderLines order;
    order.first_record = in.next_index();
    const std::string_view header = in.read();
    order.lines = {std::string(), HeadingLine1(header), HeadingLine2(header), HeadingLine3(time8)};
    for (;;) {
        const std::string_view record = in.read();
        if (IsEndMark(record)) {
            order.end_mark = true;
            break;
        }
        if (KeptItem(record, range) && order.items < kMaxOrderItems) {
            order.lines.push_back(ItemLine(record));
            ++order.items;
        }
        if (in.ended()) break;
    }
    order.end_record = in.next_index();
    return order;
}

}  // namespace

std::string QuantityText(double v) {
    // A field of 13 characters can still hold an exponent: values beyond 64-bit whole
    // numbers are taken as the largest one.
    v = std::clamp(v, -kLargestQuantity, kLargestQuantity);
    return v < 0 ? NegativeQuantityText(v) : PositiveQuantityText(v);
}

bool KeptItem(std::string_view record, common::CodeRange range) {
    const int code = common::ByteAt(record, 80);
    if (code < range.first || code > range.last) return false;
    if (common::ByteAt(record, 6) == 0) return false;
    const std::string_view description = common::FieldAt(record, 15, 26);
    return con::number_value(common::FieldAt(record, 41, 13)) != 0 ||
           description.find_first_not_of(' ') != std::string_view::npos;
}

std::string ItemLine(std::string_view record) {
    return QuantityText(con::number_value(common::FieldAt(record, 41, 13))) + " " +
           common::BytesAt(record, 15, 26) + " ";
}

std::string HeadingLine1(std::string_view header) {
    return "TRANS " + common::BytesAt(header, 1, 5) + "   PARK " + common::BytesAt(header, 31, 4);
}

std::string HeadingLine2(std::string_view header) { return common::BytesAt(header, 6, 25); }

std::string HeadingLine3(std::string_view time8) { return "     TIME IN " + std::string(time8); }

PrintLines AsPrintLines(const TransferOrderLines& order) {
    PrintLines lines{};
    for (size_t k = 1; k < order.lines.size() && k < lines.size(); ++k) lines[k] = order.lines[k];
    return lines;
}

TransferParse ParseTransferRecords(std::string_view bytes, common::CodeRange range,
                                   std::string_view time8, bool from_record1, bool final) {
    TransferParse out;
    RecordReader in(bytes);
    out.orders.reserve(size_t(in.total() / 3 + 1));
    if (from_record1) {
        if (!final && in.complete() == 0) return out;
        in.read();
        out.records_used = 1;
    }
    while (!in.ended()) {
        if (!final && in.next_index() >= in.complete()) break;
        TransferOrderLines order = ReadOrder(in, range, time8);
        // A file that may grow: an order is whole only once its end mark is there.
        if (!final && !(order.end_mark && order.end_record <= in.complete())) break;
        out.records_used = order.end_record;
        if (order.items > 0) out.orders.push_back(std::move(order));
    }
    if (final) out.records_used = in.total();
    return out;
}

}  // namespace kitchen

/*
 * Decodes and encodes POLE.DAT byte buffers and runs the checked read of records 1-3. The integer
 * helpers take 1-based positions, and At turns a 0-based file offset into one, measured from a
 * buffer's base offset. ReadPoleLines retries TryPoleLines, which reads the counter, the lines and
 * the counter again, and keeps the lines only when all three counters agree.
 */
#include "common/pole_file.h"

namespace common {
namespace {

using namespace pole;

// Little-endian fields at 1-based positions, as the record layouts are written.
int Int16At(std::string_view bytes, size_t pos) {
    // Byte pos-1 is the low byte; the int16_t cast sign-extends, so bytes FF FF give -1.
    return int16_t(uint16_t(uint8_t(bytes[pos - 1]) | uint8_t(bytes[pos]) << 8));
}

int32_t Int32At(std::string_view bytes, size_t pos) {
    uint32_t v = 0;
    // Built in uint32_t so no shift reaches a signed sign bit; the final cast restores the sign.
    for (size_t i = 0; i < 4; ++i) v |= uint32_t(uint8_t(bytes[pos - 1 + i])) << (8 * i);
    return int32_t(v);
}

void PutInt16(std::string& bytes, size_t pos, int value) {
    bytes[pos - 1] = char(value & 0xFF);
    bytes[pos] = char((value >> 8) & 0xFF);
}

void PutInt32(std::string& bytes, size_t pos, int32_t value) {
    for (size_t i = 0; i < 4; ++i) bytes[pos - 1 + i] = char((uint32_t(value) >> (8 * i)) & 0xFF);
}

// 1-based position in a buffer that starts at file offset `base`.
constexpr size_t At(long long offset, long long base = 0) { return size_t(offset - base + 1); }

std::string LineField(const std::string& line) {
    // "ABC" becomes "ABC" plus 17 blanks; text longer than 20 bytes is cut.
    std::string field = line.substr(0, kRecordLength);
    field.resize(kRecordLength, ' ');
    return field;
}

struct Fetch {
    int error = 0;
    bool complete = false;
    std::string bytes;
};

Fetch FetchRange(con::RangeReader& file, long long offset, size_t length) {
    Fetch f;
    f.error = file.read(offset, length, f.bytes);
    // A read with no error that returns fewer bytes than asked is incomplete, not failed.
    f.complete = f.error == 0 && f.bytes.size() >= length;
    return f;
}

// One try of the read order; nullopt when the counters did not agree.
std::optional<PoleLinesRead> TryPoleLines(con::RangeReader& file) {
    PoleLinesRead r;
    Fetch first = FetchRange(file, kCounterOffset, kCounterLength);
    Fetch lines = first.complete ? FetchRange(file, kLine1Offset, kLinesLength) : Fetch{};
    Fetch again = lines.complete ? FetchRange(file, kCounterOffset, kCounterLength) : Fetch{};
    // Checked in read order, so the first read that failed or came back short decides the outcome;
    // skipped fetches are never reached.
    for (const Fetch* f : {&first, &lines, &again}) {
        if (f->error) {
            r.outcome = PoleLinesRead::Failed;
            r.error = f->error;
            return r;
        }
        if (!f->complete) {
            r.outcome = PoleLinesRead::Short;
            return r;
        }
    }
    // The lines fetch is complete here, so it holds at least 60 bytes and the decode has a value.
    r.lines = *DecodePoleLines(lines.bytes);
    // A counter that differs before or after the lines means the bytes may mix two items, so
    // nullopt asks for another try.
    if (*DecodePoleCounter(first.bytes) != r.lines.PoleCounter ||
        *DecodePoleCounter(again.bytes) != r.lines.PoleCounter)
        return std::nullopt;
    r.outcome = PoleLinesRead::Lines;
    r.bytes = std::move(lines.bytes);
    // A read may return more than asked; only records 1-3 are kept.
    r.bytes.resize(kLinesLength);
    return r;
}

}  // namespace

std::optional<int> DecodePoleCounter(std::string_view two_bytes) {
    if (two_bytes.size() < size_t(kCounterLength)) return std::nullopt;
    return Int16At(two_bytes, 1);
}

std::optional<PoleLines> DecodePoleLines(std::string_view bytes) {
    if (bytes.size() < size_t(kLinesLength)) return std::nullopt;
    PoleLines lines;
    lines.PoleLine1 = std::string(bytes.substr(kLine1Offset, kRecordLength));
    lines.PoleLine2 = std::string(bytes.substr(kLine2Offset, kRecordLength));
    lines.HighlightCode = uint8_t(bytes[kHighlightOffset]);
    // At(58) = 59, the 1-based position of the counter's low byte.
    lines.PoleCounter = Int16At(bytes, At(kCounterOffset));
    return lines;
}

PoleTotals DecodePoleTotals(std::string_view record4) {
    std::string r(record4.substr(0, kTotalsLength));
    // A short record is padded with zero bytes, so every field reads in range.
    r.resize(kTotalsLength, '\0');
    PoleTotals t;
    // Rebased on record 4: for example, the net amount at offset 62 is position 3.
    t.DecimalMode = Int16At(r, At(kDecimalModeOffset, kTotalsOffset));
    t.NetAmount = Int32At(r, At(kNetOffset, kTotalsOffset));
    t.TaxAmount = Int32At(r, At(kTaxOffset, kTotalsOffset));
    t.TotalAmount = Int32At(r, At(kTotalOffset, kTotalsOffset));
    t.ShowTotals = r[kShowTotalsOffset - kTotalsOffset];
    return t;
}

std::string EncodePoleLines(const PoleLines& lines) {
    std::string bytes = LineField(lines.PoleLine1) + LineField(lines.PoleLine2);
    // The two 20-byte lines give 40 bytes; zero bytes fill record 3 before the highlight and
    // counter are set.
    bytes.resize(kLinesLength, '\0');
    bytes[kHighlightOffset] = char(lines.HighlightCode & 0xFF);
    PutInt16(bytes, At(kCounterOffset), lines.PoleCounter);
    return bytes;
}

std::string EncodePoleTotals(const PoleTotals& totals) {
    std::string r(kTotalsLength, '\0');
    PutInt16(r, At(kDecimalModeOffset, kTotalsOffset), totals.DecimalMode);
    PutInt32(r, At(kNetOffset, kTotalsOffset), totals.NetAmount);
    PutInt32(r, At(kTaxOffset, kTotalsOffset), totals.TaxAmount);
    PutInt32(r, At(kTotalOffset, kTotalsOffset), totals.TotalAmount);
    r[kShowTotalsOffset - kTotalsOffset] = totals.ShowTotals;
    return r;
}

std::string EncodePoleFile(const PoleLines& lines, const PoleTotals& totals) {
    return EncodePoleLines(lines) + EncodePoleTotals(totals);
}

PoleLinesRead ReadPoleLines(con::RangeReader& file, const std::function<void()>& between_tries) {
    for (int attempt = 1; attempt <= kReadTries; ++attempt) {
        // The hook runs only between tries, never before the first.
        if (attempt > 1 && between_tries) between_tries();
        if (std::optional<PoleLinesRead> r = TryPoleLines(file)) return *r;
    }
    // Reached only when every try saw the counters disagree; Short and Failed results return from
    // inside the loop.
    PoleLinesRead unsettled;
    unsettled.outcome = PoleLinesRead::Unsettled;
    return unsettled;
}

}  // namespace common

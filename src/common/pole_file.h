// POLE.DAT, the file in which a register keeps what its customer pole display shows: the two
// lines of the item last rung up (records 1 and 2), the highlight code and change counter
// (record 3) and the sale's totals (record 4). 20-byte records, integers signed little-endian.
// The one codec of the format: byte-buffer decoders and encoders, and the read order that
// every reader of the file uses.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/range_reader.h"

namespace common::pole {  // 0-based file offsets
inline constexpr int kRecordLength = 20;
inline constexpr long long kLine1Offset = 0, kLine2Offset = 20, kRecord3Offset = 40;
inline constexpr long long kHighlightOffset = 55;  // record 3 byte 16
inline constexpr long long kCounterOffset = 58;    // record 3 bytes 19-20, int16 LE
inline constexpr int kCounterLength = 2;
inline constexpr int kLinesLength = 60;         // records 1-3
inline constexpr long long kTotalsOffset = 60;  // record 4 = bytes 60-79
inline constexpr int kTotalsLength = 20;
inline constexpr long long kDecimalModeOffset = 60, kNetOffset = 62, kTaxOffset = 66,
                           kTotalOffset = 70, kShowTotalsOffset = 74;
inline constexpr char kShowTotalsOn = '1', kShowTotalsShown = ' ';
inline constexpr int kWholeUnitsMode = 100;
inline constexpr int kReadTries = 3;
}  // namespace common::pole

namespace common {

struct PoleLines {
    std::string PoleLine1, PoleLine2;  // 20 bytes each as stored (zero bytes kept)
    int HighlightCode = 0;             // 0-255
    int PoleCounter = 0;               // signed 16-bit, widened
    bool operator==(const PoleLines&) const = default;
};

struct PoleTotals {
    int DecimalMode = 0;  // signed 16-bit
    int32_t NetAmount = 0, TaxAmount = 0, TotalAmount = 0;
    char ShowTotals = 0;  // byte 15 as stored
    bool operator==(const PoleTotals&) const = default;
};

std::optional<int> DecodePoleCounter(std::string_view two_bytes);  // fewer than 2: no value
std::optional<PoleLines> DecodePoleLines(
    std::string_view bytes);                            // file bytes 1-60; fewer: no value
PoleTotals DecodePoleTotals(std::string_view record4);  // short: zero bytes, as a record file reads
// 60 bytes; lines cut/padded with blanks to 20; record 3 zero but byte 16 and 19-20.
std::string EncodePoleLines(const PoleLines& lines);
std::string EncodePoleTotals(const PoleTotals& totals);  // 20 bytes, 16-20 zero
std::string EncodePoleFile(const PoleLines& lines, const PoleTotals& totals);  // 80 bytes

struct PoleLinesRead {
    enum Outcome { Lines, Short, Unsettled, Failed } outcome = Failed;
    int error = 0;      // Failed: console error number of the read
    std::string bytes;  // Lines: the 60 bytes
    PoleLines lines;    // Lines: decoded
};

// The read order every reader uses, so that a pair is never taken under another item's
// counter nor mixed from two items: counter (2 bytes at 58), bytes 1-60 in one read, counter
// again; kept when both counters equal the counter inside the 60 bytes. Up to kReadTries
// tries, `between_tries` before each retry. Short: a read came back shorter than asked (a
// file under 60 bytes: no change this pass). Unsettled: the counters never agreed. Failed:
// stops at the first error.
PoleLinesRead ReadPoleLines(con::RangeReader& file,
                            const std::function<void()>& between_tries = {});

}  // namespace common

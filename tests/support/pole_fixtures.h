// POLE.DAT as a register writes it, on the codec's encoders: whole images for tests, and the
// in-place item write that tools/polesim rings up with. No GoogleTest here: tools link it.
// Failures throw std::runtime_error, as the other fixture writers do.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/pole_file.h"

namespace testing_support {

// Lines cut or padded with blanks to 20 bytes, as they decode again.
common::PoleLines pole_lines(std::string line1, std::string line2, int counter, int highlight = 0);
common::PoleTotals pole_totals(int32_t net, int32_t tax, int32_t total, char show = '1',
                               int decimal_mode = 0);

struct PoleFileImage {
    common::PoleLines lines;
    common::PoleTotals totals;
    long length = 80;  // 59, 40, 0 cut it; more pads with zero bytes
};
std::string pole_file_bytes(const PoleFileImage& spec);
// Replaces the file's bytes (in place: a reader holding it open sees the new bytes).
void write_pole_file(const std::string& host_path, const PoleFileImage& spec);
// In place, as the register writes: record 1, record 2, record 3 bytes 16-20 in one write,
// then record 4 when given. Creates a missing file, never truncates.
void ring_pole_item(const std::string& host_path, const common::PoleLines& lines,
                    const std::optional<common::PoleTotals>& totals = std::nullopt);

// The sale tools/polesim rings up: the price of its k-th item (from 1) in cents, its tax (7 %,
// rounded), and the sale's totals after its first `items` items.
int32_t polesim_price(long k);
int32_t polesim_tax(int32_t price);
common::PoleTotals polesim_totals(long items);

}  // namespace testing_support

/*
 * Makes order-store images whose 40-byte records are each numbered, or that are filled with a
 * repeating byte pattern.
 */
#include "support/fixtures_order_store.h"

#include <cstdio>

namespace testing_support {

std::string marked_store_record(long r) {
    char mark[16];
    // Record 12 reads R0000012, followed by 32 spaces.
    std::snprintf(mark, sizeof mark, "R%07ld", r);
    std::string record = mark;
    record.resize(40, ' ');
    return record;
}

std::string old_layout_store_bytes(long bytes) {
    std::string out;
    out.reserve(size_t(bytes) + 40);
    // Adds whole records until the size reaches bytes, then cuts. So 100 bytes hold two records
    // and the first 20 bytes of a third.
    for (long r = 1; long(out.size()) < bytes; ++r) out += marked_store_record(r);
    out.resize(size_t(bytes));
    return out;
}

std::string damaged_store_bytes(long bytes) {
    std::string out(size_t(bytes), '\0');
    for (size_t i = 0; i < out.size(); ++i) out[i] = char("19\xff 2\x01"[i % 6]);
    return out;
}

}  // namespace testing_support

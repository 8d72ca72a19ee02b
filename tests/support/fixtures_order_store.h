// Kitchen order stores (store name + ".KT2", 40-byte records) as earlier versions or
// damage leave them.
#pragma once

#include <string>

namespace testing_support {

// Record r of a marked store: "R" and r in 7 digits, then spaces to 40 bytes, so a test
// can see where each record went.
std::string marked_store_record(long r);
// A store of the old layout (65 records a slot) of `bytes` bytes, every record marked.
std::string old_layout_store_bytes(long bytes);
// A damaged store: `bytes` bytes of a pattern that is no store layout.
std::string damaged_store_bytes(long bytes);

}  // namespace testing_support

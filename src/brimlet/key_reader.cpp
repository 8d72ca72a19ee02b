#include "brimlet/key_reader.h"

#include <cstdint>

#include "common/shared.h"

namespace brimlet {

namespace {
// Each wait on the queue ends after this long and starts again; the queue wakes it at once
// for a key.
constexpr double kWaitSlice = 1.0;
}  // namespace

int PoleKeyCode(const con::KeyString& key) {
    if (key.empty()) return 0;
    int code = 0;
    const auto first = static_cast<uint8_t>(key[0]);
    if (key == "." || key == "#") code = first;
    if (first <= ' ') code = first;
    if (key.size() == 2) code = static_cast<uint8_t>(key[1]);
    if (key.size() == 1 && key[0] >= '1' && key[0] <= '9') code = key[0] - '0';
    return code;
}

void GetKey() {
    common::Shared& sh = common::shared();
    sh.KeyCode = 0;
    con::KeyString key;
    while (key.empty()) key = con::wait_key(kWaitSlice);
    sh.KeyCode = PoleKeyCode(key);
}

}  // namespace brimlet

// brimlet's key reader: the codes it leaves for each kind of key.
#include "brimlet/key_reader.h"

#include "brimlet_fixture.h"
#include "common/shared.h"

namespace brimlet_test {
namespace {

// Digits 1 to 9 give their own value, while 0, '+', '-', letters and byte 0x80 give 0. Tab, space,
// '.', '#' and control characters keep their byte value. Extended keys give their scan code, and
// an empty key gives 0.
TEST(PoleKeyCodeTest, TheCodesOfTheKeys) {
    struct Case {
        con::KeyString key;
        int code;
    };
    const Case cases[] = {
        {"\t", 9},
        {" ", 32},
        {"0", 0},
        {"+", 0},
        {"-", 0},
        {".", 46},
        {"#", 35},
        {"1", 1},
        {"9", 9},
        {"a", 0},
        {"Z", 0},
        {"\x80", 0},
        {"\r", 13},
        {"\x1b", 27},
        {"\b", 8},
        {"\x01", 1},
        {"\x1a", 26},
        {con::ext_key(59), 59},
        {con::ext_key(60), 60},
        {con::ext_key(133), 133},
        {con::ext_key(134), 134},
        {con::ext_key(120), 120},
        {con::ext_key(131), 131},
        {con::ext_key(115), 115},
        {con::ext_key(141), 141},
        {con::ext_key(15), 15},
        {"", 0},
    };
    // The expected code is streamed with a failed check, so the failing case can be found.
    for (const Case& c : cases) EXPECT_EQ(brimlet::PoleKeyCode(c.key), c.code) << c.code;
}

class GetKeyTest : public BrimletTest {};

// Each GetKey call takes one key and leaves its code in common::shared().KeyCode. The six keys
// typed ahead come first, then F11 (133), Alt+1 (120), Ctrl+Left (115) and Ctrl+Up (141).
TEST_F(GetKeyTest, KeysAreTakenOneAtATimeOldestFirst) {
    std::vector<int> codes;
    ASSERT_EQ(run("{AHEAD {TAB} 0+.#}{F11}{ALT+1}{CTRL+LEFT}{CTRL+UP}",
                  [&] {
                      for (int i = 0; i < 10; ++i) {
                          brimlet::GetKey();
                          codes.push_back(common::shared().KeyCode);
                      }
                  }),
              0);
    EXPECT_EQ(codes, (std::vector<int>{9, 32, 0, 0, 46, 35, 133, 120, 115, 141}));
}

}  // namespace
}  // namespace brimlet_test

// The order store's records and the steps that read and write slots.
#include <gtest/gtest.h>

#include <string>

#include "kitchen/order_store.h"
#include "kitchen/state.h"
#include "kitchen_fixture.h"
#include "support/fixtures.h"

namespace {

using kitchen::DecodeSlotHeader;
using testing_support::read_file;
using testing_support::write_file;

std::string Header(char state, int top, int cursor) {
    std::string r(40, ' ');
    r[0] = state;
    r[1] = static_cast<char>(top);
    r[2] = static_cast<char>(cursor);
    return r;
}

TEST(SlotHeaderTest, DecodesStateAndClampsTheViewBytes) {
    struct Case {
        std::string record;
        int state, top, cursor;
    };
    const Case cases[] = {
        {Header('1', 5, 7), 1, 5, 7},
        {Header('2', 182, 200), 2, 182, 200},
        {Header('1', 183, 201), 1, 182, 200},   // stored out of range
        {Header('1', 255, 255), 1, 182, 200},
        {Header('0', 0, 0), 0, 1, 1},           // zero bytes
        {Header(' ', 50, 32), 0, 50, 32},       // a space state counts as 0
        {std::string(40, '\0'), 0, 1, 1},       // past the end of the file
        {Header('X', 1, 1), 0, 1, 1},
    };
    for (const auto& c : cases) {
        const auto h = DecodeSlotHeader(c.record);
        EXPECT_EQ(h.state, c.state);
        EXPECT_EQ(h.top_line, c.top);
        EXPECT_EQ(h.cursor_line, c.cursor);
    }
}

TEST(SlotHeaderTest, RecordImages) {
    EXPECT_EQ(kitchen::CreatedHeaderRecord(), std::string("0\x01\x01") + std::string(37, ' '));
    EXPECT_EQ(kitchen::FiledHeaderRecord(), std::string("1\x01\x01") + std::string(37, ' '));
}

TEST(OrderLineTest, FiledLineRecord) {
    EXPECT_EQ(kitchen::FiledLineRecord("TRANS 00012   PARK 0007"),
              "TRANS 00012   PARK 0007" + std::string(12, ' ') + "1    ");
    EXPECT_EQ(kitchen::FiledLineRecord(""), std::string(35, ' ') + "0    ");
    EXPECT_EQ(kitchen::FiledLineRecord("   "), std::string(35, ' ') + "0    ");
    const std::string long_text(40, 'A');
    EXPECT_EQ(kitchen::FiledLineRecord(long_text), std::string(35, 'A') + "1    ");
    // A zero byte is no space: the line counts as holding text.
    EXPECT_EQ(kitchen::FiledLineRecord(std::string(1, '\0'))[35], '1');
}

TEST(OrderLineTest, DigitValue) {
    EXPECT_EQ(kitchen::DigitValue('0'), 0);
    EXPECT_EQ(kitchen::DigitValue('2'), 2);
    EXPECT_EQ(kitchen::DigitValue('9'), 9);
    EXPECT_EQ(kitchen::DigitValue(' '), 0);
    EXPECT_EQ(kitchen::DigitValue('\0'), 0);
    EXPECT_EQ(kitchen::DigitValue('A'), 0);
}

using OrderStoreTest = kitchen_test::KitchenTest;

TEST_F(OrderStoreTest, CreatedStoreBytes) {
    ASSERT_EQ(run("", [] { kitchen::OpenOrderStore(); }), 0);
    const std::string bytes = read_file(store_path());
    ASSERT_EQ(bytes.size(), 1326640u);
    for (int s = 1; s <= 160; ++s) {
        const size_t at = size_t(kitchen::SlotHeaderRecord(s) - 1) * 40;
        EXPECT_EQ(bytes.substr(at, 40), kitchen::CreatedHeaderRecord()) << "slot " << s;
    }
    // Everything but the 160 headers is spaces.
    std::string rest = bytes;
    for (int s = 1; s <= 160; ++s)
        rest.replace(size_t(kitchen::SlotHeaderRecord(s) - 1) * 40, 40, std::string(40, ' '));
    EXPECT_EQ(rest, std::string(1326640, ' '));
    for (int s = 0; s <= 160; ++s) EXPECT_EQ(kitchen::state().SlotStates[size_t(s)], 0);
}

}  // namespace

// The order store's records and the steps that read and write slots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kitchen/order_store.h"
#include "kitchen/order_store_setup.h"
#include "kitchen/state.h"
#include "import_fixture.h"
#include "support/fixtures.h"

namespace {

using kitchen::DecodeSlotHeader;
using testing_support::read_file;
using testing_support::write_file;

// Builds a 40-byte header record: the state character at byte 0, the top line at byte 1 and the
// cursor line at byte 2 as raw byte values, and spaces for the rest.
std::string Header(char state, int top, int cursor) {
    std::string r(40, ' ');
    r[0] = state;
    r[1] = static_cast<char>(top);
    r[2] = static_cast<char>(cursor);
    return r;
}

// Top is clamped into 1..182 and cursor into 1..200. Stored 183 and 201 come back as 182 and 200,
// and zero bytes come back as 1. A space, 'X' or a zero byte in the state position decodes as
// state 0.
TEST(SlotHeaderTest, DecodesStateAndClampsTheViewBytes) {
    struct Case {
        std::string record;
        int state, top, cursor;
    };
    const Case cases[] = {
        {Header('1', 5, 7), 1, 5, 7},         {Header('2', 182, 200), 2, 182, 200},
        {Header('1', 183, 201), 1, 182, 200},                                // stored out of range
        {Header('1', 255, 255), 1, 182, 200}, {Header('0', 0, 0), 0, 1, 1},  // zero bytes
        {Header(' ', 50, 32), 0, 50, 32},  // a space state counts as 0
        {std::string(40, '\0'), 0, 1, 1},  // past the end of the file
        {Header('X', 1, 1), 0, 1, 1},
    };
    for (const auto& c : cases) {
        const auto h = DecodeSlotHeader(c.record);
        EXPECT_EQ(h.state, c.state);
        EXPECT_EQ(h.top_line, c.top);
        EXPECT_EQ(h.cursor_line, c.cursor);
    }
}

// A freshly created slot header has state '0' and a filed one '1'. Both set the view to top 1 and
// cursor 1 and pad with spaces to 40 bytes.
TEST(SlotHeaderTest, RecordImages) {
    EXPECT_EQ(kitchen::CreatedHeaderRecord(), std::string("0\x01\x01") + std::string(37, ' '));
    EXPECT_EQ(kitchen::FiledHeaderRecord(), std::string("1\x01\x01") + std::string(37, ' '));
}

// A line record is the text cut or padded to 35 bytes, then one status digit, then four spaces.
// The digit is '1' when the text has any character other than a space, else '0'; forty 'A's keep
// only 35 of them, with status '1'.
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

// Only '0'..'9' give a value. Any other byte, including a space or a zero byte, gives 0.
TEST(OrderLineTest, DigitValue) {
    EXPECT_EQ(kitchen::DigitValue('0'), 0);
    EXPECT_EQ(kitchen::DigitValue('2'), 2);
    EXPECT_EQ(kitchen::DigitValue('9'), 9);
    EXPECT_EQ(kitchen::DigitValue(' '), 0);
    EXPECT_EQ(kitchen::DigitValue('\0'), 0);
    EXPECT_EQ(kitchen::DigitValue('A'), 0);
}

using OrderStoreTest = kitchen_test::KitchenTest;

// With no store file present, the open builds one. Each of the 160 slot headers is a created
// header, every other byte is a space, and every slot state in memory is 0.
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

// The import fixture, plus a helper that files an order straight into a slot and marks that slot's
// in-memory state as 1, so the slot steps below see it in use.
class SlotStepsTest : public kitchen_test::ImportTest {
protected:
    // An order in slot s whose lines 1..n read "LINE k" (status 1) and whose header view
    // is top 1, cursor 1.
    void file_order(int s, const std::string& trans, int n) {
        // Index 0 is unused. Indices 1..3 are the order's heading lines and 4..3+n its item lines,
        // so the vector needs 4 + n entries.
        std::vector<std::string> lines(size_t(4 + n));
        lines[1] = "TRANS " + trans;
        lines[2] = "CUSTOMER";
        lines[3] = "     TIME IN 10:00:00";
        for (int k = 1; k <= n; ++k) lines[size_t(3 + k)] = "LINE " + std::to_string(k);
        run("", [&] {
            kitchen::OpenStoreFile();
            kitchen::WriteFiledOrder(s, lines);
            kitchen::CloseStoreFile();
        });
        // WriteFiledOrder writes only the records. The in-memory state is set here so later steps
        // treat the slot as filled.
        kitchen::state().SlotStates[size_t(s)] = 1;
    }
};

using kitchen::state;

TEST_F(SlotStepsTest, ReadSlotGivesTextsAndStatusesAsStored) {
    file_order(3, "00007", 4);
    kitchen::SlotContents c;
    run("", [&] { c = kitchen::ReadSlot(3); });
    EXPECT_EQ(c.header.state, 1);
    EXPECT_EQ(c.text[1], "TRANS 00007" + std::string(24, ' '));
    EXPECT_EQ(c.text[4], "LINE 1" + std::string(29, ' '));
    EXPECT_EQ(c.text[8], std::string(35, ' '));
    EXPECT_EQ(c.status[1], 1);
    EXPECT_EQ(c.status[4], 1);
    EXPECT_EQ(c.status[5], 0);
}

TEST_F(SlotStepsTest, HeaderAndStatusWritesChangeOnlyTheirBytes) {
    file_order(2, "00001", 3);
    // Indexed 1..kOrderLines with index 0 unused. The array is value-initialised, so any line not
    // set below is written with status 0.
    std::array<int, kitchen::kOrderLines + 1> status{};
    status[1] = 2;
    status[2] = 1;
    run("", [&] {
        kitchen::WriteSlotView(2, 17, 42);
        kitchen::WriteSlotState(2, 2);
        kitchen::WriteLineStatuses(2, status);
    });
    std::string header = kitchen::FiledHeaderRecord();
    header[0] = '2';
    header[1] = char(17);
    header[2] = char(42);
    EXPECT_EQ(record(kitchen::SlotHeaderRecord(2)), header);
    EXPECT_EQ(record(kitchen::OrderLineRecord(2, 1)), "LINE 1" + std::string(29, ' ') + "2    ");
    EXPECT_EQ(record(kitchen::OrderLineRecord(2, 3)), "LINE 3" + std::string(29, ' ') + "0    ");
    EXPECT_EQ(record(kitchen::OrderLineRecord(2, 200)), std::string(35, ' ') + "0    ");
}

TEST_F(SlotStepsTest, RemovingAnOrderMovesTheFollowingOnesDown) {
    for (int s = 1; s <= 5; ++s) file_order(s, std::to_string(s), s);
    run("", [] { kitchen::MoveSlotsDown(2); });
    EXPECT_EQ(trans_in_slots(6), (std::vector<std::string>{"1", "3", "4", "5", "", ""}));
    EXPECT_EQ(trimmed_text(4, 4 + 4), "LINE 5");  // the slot's lines came with it
    const auto& st = state().SlotStates;
    EXPECT_EQ((std::vector<int>{st[1], st[2], st[3], st[4], st[5]}),
              (std::vector<int>{1, 1, 1, 1, 0}));
    EXPECT_EQ(record(kitchen::SlotHeaderRecord(5)), kitchen::CreatedHeaderRecord());
}

// With all 160 slots filled, removing slot 1 leaves 159 in use and clears the state of slot 160,
// whose records are copied from beyond the slots.
TEST_F(SlotStepsTest, RemovingWithEverySlotInUseEmptiesSlot160) {
    put_slots(1, 160, 1, "TRANS X");
    run("", [] { kitchen::MoveSlotsDown(1); });
    EXPECT_EQ(state().SlotStates[159], 1);
    EXPECT_EQ(state().SlotStates[160], 0);
    // Slot 160 took the records after it: spaces while the file has them, then zeros.
    EXPECT_EQ(record(kitchen::SlotHeaderRecord(160)), std::string(40, ' '));
    EXPECT_EQ(record(kitchen::SlotTextRecord(160, 203)), std::string(40, '\0'));
}

// Removing slot 2 when slot 3 is also empty leaves the store file byte for byte as before, and
// slot 1's state is untouched.
TEST_F(SlotStepsTest, RemovingAnEmptySlotBeforeAnEmptySlotChangesNothingVisible) {
    file_order(1, "1", 1);
    const std::string before = store();
    run("", [] { kitchen::MoveSlotsDown(2); });
    EXPECT_EQ(store(), before);
    EXPECT_EQ(state().SlotStates[1], 1);
}

}  // namespace

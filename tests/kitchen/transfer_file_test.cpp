// The transfer-file reader: quantity texts, kept items, order lines, the end of the file,
// and what a file that may still grow gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kitchen/transfer_file.h"
#include "support/fixtures_transfer.h"

namespace {

using kitchen::ParseTransferRecords;
using kitchen::QuantityText;
using testing_support::transfer_file_bytes;
using testing_support::transfer_item;
using testing_support::TransferItem;
using testing_support::TransferOrder;

// Kitchen codes 1 to 5, both ends included: KeptItemTest keeps codes 3 and 5 under it and drops 0
// and 6.
const common::CodeRange kKitchen1{1, 5};

// QuantityText takes thousandths and gives a text of seven characters: 1500 becomes 1.500, while a
// whole 2000 drops the fraction and is padded with blanks; the later rows pin negative values,
// fractions of a thousandth and values too large for the field.
TEST(QuantityTextTest, Table) {
    struct Case {
        double v;
        const char* text;
    };
    const Case cases[] = {
        {2000, "  2    "},     {1500, "  1.500"},    {50, "  0.050"},     {5, "  0.005"},
        {1250, "  1.250"},     {1000000, "100    "}, {0, "  0    "},      {999.6, "  0    "},
        {99999999, "100.999"}, {1999.6, "  1    "},  {2500.5, "  2.500"}, {2501.5, "  2.502"},
        {-500, " -0.500"},     {-1500, " -1.500"},   {-2000, " -2    "},  {-1000000, "-10    "},
        {-0.4, "  0    "},     {-1.5, " -0.002"},    {1e300, "900    "},  {-1e300, "-90    "},
    };
    // The streamed value names the failing row, since several rows expect the same text.
    for (const auto& c : cases) EXPECT_EQ(QuantityText(c.v), c.text) << c.v;
}

// The width holds even for values that no longer fit, so each item line keeps its columns, as the
// 35-character item line in OrderLinesTest shows.
TEST(QuantityTextTest, AlwaysSevenCharacters) {
    for (double v : {0.0, 1.0, 12345678.0, 1e13, -1e13, -999.0, 123.456})
        EXPECT_EQ(QuantityText(v).size(), 7u) << v;
}

// Builds the raw item record with the fixture, so KeptItem sees the same bytes a transfer file
// would hold.
std::string Item(const TransferItem& item) { return testing_support::transfer_item_record(item); }

TEST(KeptItemTest, ThreeRules) {
    TransferItem in_range = transfer_item("BURGER", 1000, 3);
    EXPECT_TRUE(kitchen::KeptItem(Item(in_range), kKitchen1));
    EXPECT_FALSE(kitchen::KeptItem(Item(transfer_item("BURGER", 1000, 6)), kKitchen1));
    EXPECT_TRUE(kitchen::KeptItem(Item(transfer_item("BURGER", 1000, 5)), kKitchen1));
    EXPECT_FALSE(kitchen::KeptItem(Item(transfer_item("BURGER", 1000, 0)), kKitchen1));
    // A range of 0 to 0 admits kitchen 0, and a reversed range such as 5 to 1 rejects even code 3,
    // which lies between its ends.
    EXPECT_TRUE(kitchen::KeptItem(Item(transfer_item("X", 1000, 0)), common::CodeRange{0, 0}));
    EXPECT_FALSE(kitchen::KeptItem(Item(in_range), common::CodeRange{5, 1}));

    TransferItem zero_sixth = in_range;
    // A zero byte at index 5 of the code drops an item that is otherwise in range and has a
    // quantity.
    zero_sixth.code[5] = '\0';
    EXPECT_FALSE(kitchen::KeptItem(Item(zero_sixth), kKitchen1));
    EXPECT_FALSE(kitchen::KeptItem(std::string(80, '\0'), common::CodeRange{0, 0}));

    // Quantity 0 is kept while the description holds more than blanks; zero bytes count.
    EXPECT_TRUE(kitchen::KeptItem(Item(transfer_item("NOTE", 0, 1)), kKitchen1));
    EXPECT_FALSE(kitchen::KeptItem(Item(transfer_item("", 0, 1)), kKitchen1));
    EXPECT_FALSE(kitchen::KeptItem(Item(transfer_item("   ", 0, 1)), kKitchen1));
    EXPECT_TRUE(kitchen::KeptItem(Item(transfer_item(std::string(1, '\0'), 0, 1)), kKitchen1));
    // With a nonzero quantity, an empty description is still kept.
    EXPECT_TRUE(kitchen::KeptItem(Item(transfer_item("", 5, 1)), kKitchen1));
}

TEST(OrderLinesTest, HeadingAndItemTexts) {
    TransferOrder order{"00042", "SMITH", "0007", {transfer_item("CHEESEBURGER", 2000, 1)}};
    // The flags say that record 1 is to be skipped and that the bytes are the whole file; the
    // growing-file tests below turn each one off.
    const auto parse =
        ParseTransferRecords(transfer_file_bytes({order}), kKitchen1, "13:05:09", true, true);
    ASSERT_EQ(parse.orders.size(), 1u);
    const auto& lines = parse.orders[0].lines;
    EXPECT_EQ(lines[1], "TRANS 00042   PARK 0007");
    // The name is padded with blanks to 25 characters.
    EXPECT_EQ(lines[2], "SMITH" + std::string(20, ' '));
    EXPECT_EQ(lines[3], "     TIME IN 13:05:09");
    // Seven quantity characters, a blank, then the description padded so that the line is 35
    // characters.
    EXPECT_EQ(lines[4], "  2     CHEESEBURGER" + std::string(14, ' ') + " ");
    EXPECT_EQ(lines[4].size(), 35u);
    EXPECT_EQ(lines.size(), 5u);
}

TEST(OrderLinesTest, QuantityFieldsAsStored) {
    // Zero-padded, blank-padded and bare forms of the stored field all read as 1250 thousandths.
    for (const char* field : {"1250", "0000000001250", "         1250", " 1250"}) {
        TransferItem item = transfer_item("FRIES", 0, 1);
        item.quantity = field;
        const auto parse =
            ParseTransferRecords(transfer_file_bytes({TransferOrder{"1", "", "", {item}}}),
                                 kKitchen1, "10:00:00", true, true);
        ASSERT_EQ(parse.orders.size(), 1u) << field;
        EXPECT_EQ(parse.orders[0].lines[4].substr(0, 7), "  1.250") << field;
    }
}

struct ParseCase {
    const char* name;
    std::vector<TransferOrder> orders;
    std::vector<int> kept_items;  // items of each order taken, in file order
};

// An order with no kept items gives no order at all: the other-kitchen order and the empty order
// add nothing to kept_items.
TEST(ParseTransferRecordsTest, WholeFileTable) {
    const TransferItem a = transfer_item("A", 1000, 1), other = transfer_item("B", 1000, 7);
    TransferOrder no_end{"3", "", "", {a, a}, false};
    // Its transaction text starts with the five stars of the end-mark code used in
    // AnEndMarkInItemPlaceEndsTheOrder, yet in header place it still opens an order.
    TransferOrder header_like{"*****", "", "", {a}};
    const std::vector<ParseCase> cases = {
        {"empty", {}, {}},
        {"one order", {{"1", "", "", {a}}}, {1}},
        {"another kitchen only", {{"1", "", "", {other, other}}, {"2", "", "", {a}}}, {1}},
        {"last order without end mark", {{"1", "", "", {a}}, no_end}, {1, 2}},
        {"a header is always a header", {header_like}, {1}},
        {"no items", {{"1", "", "", {}}}, {}},
        {"mixed", {{"1", "", "", {a, other, a}}}, {2}},
    };
    for (const auto& c : cases) {
        const auto parse =
            ParseTransferRecords(transfer_file_bytes(c.orders), kKitchen1, "10:00:00", true, true);
        std::vector<int> kept;
        // items counts the kept items of an order, not its records.
        for (const auto& o : parse.orders) kept.push_back(o.items);
        EXPECT_EQ(kept, c.kept_items) << c.name;
    }
}

TEST(ParseTransferRecordsTest, RecordOneIsNeverRead) {
    const std::string record1 = testing_support::transfer_header_record({"9", "", "", {}});
    std::string bytes = testing_support::transfer_item_record(transfer_item("X", 1000, 1));
    bytes += testing_support::transfer_end_record();
    // An item in record 1 place is skipped; the next record is the first header.
    const auto parse = ParseTransferRecords(record1 + bytes, kKitchen1, "10:00:00", true, true);
    // The item record read as a header is followed straight by the end mark, so that order keeps
    // nothing and is dropped.
    EXPECT_TRUE(parse.orders.empty());
}

TEST(ParseTransferRecordsTest, AnEndMarkInItemPlaceEndsTheOrder) {
    TransferOrder first{"1", "", "", {transfer_item("A", 1000, 1)}};
    TransferItem mark = transfer_item("LOOKS LIKE AN ITEM", 1000, 1);
    // A code starting with five stars marks the end even in item place, whatever the rest of the
    // record holds.
    mark.code = "*****XXXXXXXXX";
    first.items.push_back(mark);
    // With no real end mark after it, only the star code closes order 1, so order 2's header is
    // read as a header and not as an item.
    first.end_mark = false;
    TransferOrder second{"2", "", "", {transfer_item("B", 1000, 1)}};
    const auto parse = ParseTransferRecords(transfer_file_bytes({first, second}), kKitchen1,
                                            "10:00:00", true, true);
    ASSERT_EQ(parse.orders.size(), 2u);
    EXPECT_EQ(parse.orders[0].items, 1);
    EXPECT_EQ(parse.orders[1].lines[1].substr(0, 11), "TRANS 2    ");
}

TEST(ParseTransferRecordsTest, At200ItemsTheRestIsDropped) {
    TransferOrder big{"1", "", "", {}};
    for (int i = 1; i <= 202; ++i)
        big.items.push_back(transfer_item("ITEM " + std::to_string(i), 1000, 1));
    const auto parse =
        ParseTransferRecords(transfer_file_bytes({big}), kKitchen1, "10:00:00", true, true);
    ASSERT_EQ(parse.orders.size(), 1u);
    EXPECT_EQ(parse.orders[0].items, 200);
    // Four heading lines plus 200 item lines, so index 203 is item 200; items 201 and 202 leave no
    // line.
    ASSERT_EQ(parse.orders[0].lines.size(), 204u);
    EXPECT_NE(parse.orders[0].lines[203].find("ITEM 200 "), std::string::npos);
    // AsPrintLines gives a line past the parsed ones, and that line is blank.
    EXPECT_EQ(kitchen::AsPrintLines(parse.orders[0])[204], "");
}

TEST(ParseTransferRecordsTest, AShortLastRecordCountsOnlyInTheFinalState) {
    TransferOrder order{
        "1", "", "", {transfer_item("A", 1000, 1), transfer_item("B", 1000, 1)}, false};
    std::string bytes = transfer_file_bytes({order});
    bytes.resize(bytes.size() - 40);  // the second item cut in half: kitchen code lost
    // The range admits kitchen 0, so the zero-filled rest of the cut record counts as an item in
    // the final state.
    const common::CodeRange with_zero{0, 5};
    const auto growing = ParseTransferRecords(bytes, with_zero, "10:00:00", true, false);
    // A file that may still grow yields no order that lacks its end mark, so the header and item A
    // are left for a later read.
    EXPECT_TRUE(growing.orders.empty());
    EXPECT_EQ(growing.records_used, 1);  // record 1 only
    const auto whole = ParseTransferRecords(bytes, with_zero, "10:00:00", true, true);
    ASSERT_EQ(whole.orders.size(), 1u);
    EXPECT_EQ(whole.orders[0].items, 2);
    // Record 1, the header, item A and the cut item B: the part record counts only once the bytes
    // are final.
    EXPECT_EQ(whole.records_used, 4);
}

TEST(ParseTransferRecordsTest, AGrowingFileGivesOnlyClosedOrders) {
    const TransferItem a = transfer_item("A", 1000, 1);
    TransferOrder closed{"1", "", "", {a}};
    TransferOrder open{"2", "", "", {a, a}, false};
    const std::string bytes = transfer_file_bytes({closed, open});
    const auto parse = ParseTransferRecords(bytes, kKitchen1, "10:00:00", true, false);
    ASSERT_EQ(parse.orders.size(), 1u);
    EXPECT_EQ(parse.records_used, 4);  // record 1, header, item, end mark
    // Records count from 0 with record 1 at index 0, so the header is at 1 and end_record lies one
    // past the end mark, equal to records_used.
    EXPECT_EQ(parse.orders[0].first_record, 1);
    EXPECT_EQ(parse.orders[0].end_record, 4);

    // The rest parsed later, once it is known to be all: no record 1 to skip.
    const auto rest = ParseTransferRecords(std::string_view(bytes).substr(4 * 80), kKitchen1,
                                           "10:00:00", false, true);
    ASSERT_EQ(rest.orders.size(), 1u);
    EXPECT_EQ(rest.orders[0].items, 2);
    // With nothing skipped, the open order's header is the first record, and the header plus two
    // items make three records used.
    EXPECT_EQ(rest.orders[0].first_record, 0);
    EXPECT_EQ(rest.records_used, 3);
}

}  // namespace

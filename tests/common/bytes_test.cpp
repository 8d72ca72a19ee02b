// The byte codec: 1-based places, little-endian numbers, zero bytes past a record's end.
#include "common/bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Places count from 1 and numbers are little-endian: Int16At at place 1 reads 01 02 as 0x0201, and
// Int32At at place 2 reads 02 03 04 05 as 0x05040302. FieldAt stops at the record's end, so width
// 10 from place 4 of five bytes gives two bytes.
TEST(Bytes, PlacesCountFromOne) {
    const std::string record("\x01\x02\x03\x04\x05", 5);
    EXPECT_EQ(common::ByteAt(record, 1), 1);
    EXPECT_EQ(common::ByteAt(record, 5), 5);
    EXPECT_EQ(common::BytesAt(record, 2, 3), std::string("\x02\x03\x04", 3));
    EXPECT_EQ(common::FieldAt(record, 4, 10), std::string_view("\x04\x05", 2));
    EXPECT_EQ(common::Int16At(record, 1), 0x0201);
    EXPECT_EQ(common::Int32At(record, 2), 0x05040302);
}

// Place 0 and any place past the end read as 0, so BytesAt pads with zero bytes, while Int16At
// keeps the sign of FF FF as -1.
TEST(Bytes, ReadsPastTheEndGiveZeroBytes) {
    const std::string record("\xFF\xFF", 2);
    EXPECT_EQ(common::ByteAt(record, 0), 0);
    EXPECT_EQ(common::ByteAt(record, 3), 0);
    EXPECT_EQ(common::BytesAt(record, 2, 3), std::string("\xFF\0\0", 3));
    EXPECT_EQ(common::Int32At(record, 1), 0xFFFF);  // the missing high bytes are zero
    EXPECT_EQ(common::Int16At(record, 1), -1);
    EXPECT_TRUE(common::FieldAt(record, 3, 4).empty());
    EXPECT_EQ(common::DoubleAt("", 1), 0.0);
}

TEST(Bytes, WritesExtendTheRecordAndReadBack) {
    std::string record;
    common::PutInt32At(record, 3, -2);
    EXPECT_EQ(record, std::string("\0\0\xFE\xFF\xFF\xFF", 6));
    common::PutDoubleAt(record, 7, 12345678901234.0);
    EXPECT_EQ(record.size(), 14u);
    EXPECT_EQ(common::DoubleAt(record, 7), 12345678901234.0);
    EXPECT_EQ(common::Int32At(record, 3), -2);
    common::PutTextAt(record, 2, "ABCDEF", 3);  // cut to its width
    // Place 5 keeps the FF of the -2 written at place 3, because the cut text touches only places
    // 2 to 4.
    EXPECT_EQ(common::BytesAt(record, 1, 5), std::string("\0ABC\xFF", 5));
    common::PutTextAt(record, 15, "X", 3);  // padded with spaces
    EXPECT_EQ(record.substr(14), "X  ");
    common::PutByteAt(record, 1, 200);
    EXPECT_EQ(common::ByteAt(record, 1), 200);
}

}  // namespace

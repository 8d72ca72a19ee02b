// The printer port text taken apart into the port screen's rows and built again.
#include <gtest/gtest.h>

#include "kitchen/port_string.h"

namespace {

using namespace kitchen;

// Rows 1..6 of the screen hold device, speed, parity, data bits, stop bits and mode. A choice is a
// 1-based index into its row, and 0 means none.
PortItems items() {
    PortItems it;
    it[1] = {"LPT1:", "LPT2:", "COM1:", "COM2:", "FILE:"};
    it[2] = {"75", "110", "150", "300", "600", "1200", "1800", "2400", "9600"};
    it[3] = {"PE", "N", "E", "O", "S", "M"};
    it[4] = {"5", "6", "7", "8"};
    it[5] = {"1", "1.5", "2"};
    it[6] = {"   ", "ASC", "BIN"};
    return it;
}

// Element 0 of the choices is unused. A serial device appends its fields after the colon, so
// {3,9,2,4,1,2} gives COM1:9600,N,8,1,ASC. An unchosen field stays empty between commas, and
// trailing empty fields are dropped, as is the blank mode '   '.
TEST(PortString, RebuildFromChoices) {
    struct Case {
        PortChoices choices;
        std::string port;
    };
    const Case cases[] = {
        {{0, 2, 9, 2, 4, 1, 2}, "LPT2:"},
        {{0, 3, 9, 2, 4, 1, 2}, "COM1:9600,N,8,1,ASC"},
        {{0, 4, 6, 3, 3, 1, 1}, "COM2:1200,E,7,1"},
        {{0, 3, 9, 0, 4, 0, 0}, "COM1:9600,,8"},
        {{0, 3, 0, 0, 0, 0, 0}, "COM1:"},
        {{0, 3, 9, 1, 4, 2, 2}, "COM1:9600,PE,8,1.5,ASC"},
        {{0, 5, 9, 2, 4, 1, 2}, "FILE:"},
        {{0, 0, 9, 2, 4, 1, 2}, ""},  // no device: no serial fields either
    };
    for (const Case& c : cases) EXPECT_EQ(RebuildPort(c.choices, items()), c.port) << c.port;
}

TEST(PortString, ParseAndRebuildUnchanged) {
    for (const char* port : {"COM1:9600,N,8,1,ASC", "COM1:9600,N,8,1", "COM1:9600,,8",
                             "COM2:1200,E,7,1", "LPT1:", "FILE:", ""})
        EXPECT_EQ(RebuildPort(ChoicesOf(port, items()), items()), port) << port;
}

// Matching is exact, so 'lpt1:' and ' N' match nothing and stay 0. A speed after LPT1: is still
// chosen but not written back, and fields past the sixth are ignored.
TEST(PortString, UnmatchedFieldsStayUnchosen) {
    const PortChoices lower = ChoicesOf("lpt1:", items());
    EXPECT_EQ(lower[1], 0);
    EXPECT_EQ(RebuildPort(lower, items()), "");

    const PortChoices lpt_speed = ChoicesOf("LPT1:9600", items());
    EXPECT_EQ(lpt_speed[1], 1);
    EXPECT_EQ(lpt_speed[2], 9);  // kept for a switch to a serial port
    EXPECT_EQ(RebuildPort(lpt_speed, items()), "LPT1:");

    const PortChoices odd = ChoicesOf("COM1:9600, N,8,1,ASC,X,Y", items());
    EXPECT_EQ(odd[3], 0);
    EXPECT_EQ(odd[6], 2);
    EXPECT_EQ(RebuildPort(odd, items()), "COM1:9600,,8,1,ASC");
}

// The device text through its colon goes in element 1, and the comma fields go in 2..6. The empty
// text between the colon and the first comma is field 2, and any field not present is empty.
TEST(PortString, SplitTakesTheDeviceAndCommaFields) {
    const PortTexts t = SplitPort("COM1:,E,,2");
    EXPECT_EQ(t[1], "COM1:");
    EXPECT_EQ(t[2], "");
    EXPECT_EQ(t[3], "E");
    EXPECT_EQ(t[4], "");
    EXPECT_EQ(t[5], "2");
    EXPECT_EQ(t[6], "");
}

}  // namespace

// The serial settings of a printer port text and the line settings they give.
#include <gtest/gtest.h>

#include "console/printer_termios.h"

namespace {

using con::SerialLine;

// Each text must parse or fail as a whole; has_value() of the result is compared with the expected
// flag, and a failing text is printed beside the mismatch.
TEST(PrinterTermios, SettingsTextsThatParseOrNot) {
    struct Case {
        const char* text;
        bool valid;
    };
    // Items may be left empty or dropped from the end, but a trailing comma, a leading space, a
    // lower-case letter, an unknown value or a sixth item makes the whole text fail.
    const Case cases[] = {
        {"", true},
        {"9600,N,8,1,ASC", true},
        {"1200,E,7,1", true},
        {"9600,,8", true},
        {"9600,PE,8,1.5,ASC", true},
        {"75,M,5,2,BIN", true},
        {",,,,", false},  // a comma at the end is never built
        {"9600,", false},
        {"19200", false},   // not an item of the speed list
        {"9600,n", false},  // items keep their case
        {"9600,N,9", false},
        {"9600,N,8,1,ASC,X", false},
        {" 9600", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(con::parse_serial_settings(c.text).has_value(), c.valid) << c.text;
}

TEST(PrinterTermios, MissingItemsAre9600N81) {
    // Four empty items before ASC parse, unlike ",,,," above, and each empty item takes its
    // default.
    const SerialLine line = *con::parse_serial_settings(",,,,ASC");
    EXPECT_EQ(line.speed, speed_t(B9600));
    EXPECT_EQ(line.parity, 'N');
    EXPECT_EQ(line.data_bits, 8);
    EXPECT_FALSE(line.two_stop);
}

termios applied(const char* text, bool rtscts = false, bool xonxoff = false) {
    SerialLine line = *con::parse_serial_settings(text);
    line.rtscts = rtscts;
    line.xonxoff = xonxoff;
    // The termios starts with output processing, parity, two stop bits, seven data bits, CR
    // mapping, XON and canonical echo set, so the checks below show which flags apply_serial_line
    // clears rather than merely never sets.
    termios t{};
    t.c_oflag = OPOST | ONLCR;  // a line as a console leaves it
    t.c_cflag = PARENB | CSTOPB | CS7;
    t.c_iflag = ICRNL | IXON;
    t.c_lflag = ICANON | ECHO;
    con::apply_serial_line(line, t);
    return t;
}

TEST(PrinterTermios, LineSettingsOfEachItem) {
    struct Case {
        const char* text;
        tcflag_t size, parity, stop;
        bool inpck;
        speed_t speed;
    };
    // S and M both use CMSPAR and differ only in PARODD, 1.5 stop bits come out as CSTOPB, and PE
    // sets INPCK while leaving no parity bits in c_cflag.
    const Case cases[] = {
        {"", CS8, 0, 0, false, B9600},
        {"1200,E,7,1", CS7, PARENB, 0, false, B1200},
        {"300,O,6,2", CS6, PARENB | PARODD, CSTOPB, false, B300},
        {"110,S,5,1.5", CS5, PARENB | CMSPAR, CSTOPB, false, B110},
        {"2400,M,8", CS8, PARENB | CMSPAR | PARODD, 0, false, B2400},
        {"75,PE", CS8, 0, 0, true, B75},
        {"9600,N,8,1,BIN", CS8, 0, 0, false, B9600},
    };
    for (const Case& c : cases) {
        const termios t = applied(c.text);
        EXPECT_EQ(t.c_cflag & CSIZE, c.size) << c.text;
        EXPECT_EQ(t.c_cflag & (PARENB | PARODD | CMSPAR), c.parity) << c.text;
        EXPECT_EQ(t.c_cflag & CSTOPB, c.stop) << c.text;
        EXPECT_EQ((t.c_iflag & INPCK) != 0, c.inpck) << c.text;
        EXPECT_EQ(cfgetospeed(&t), c.speed) << c.text;
        EXPECT_EQ(cfgetispeed(&t), c.speed) << c.text;
        EXPECT_EQ(t.c_oflag & OPOST, 0u) << c.text;  // bytes go out unchanged
        EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD), tcflag_t(CLOCAL | CREAD)) << c.text;
        EXPECT_EQ(t.c_cflag & CRTSCTS, 0u) << c.text;
        EXPECT_EQ(t.c_iflag & IXON, 0u) << c.text;
    }
}

// Each flag turns on only its own kind: RTS/CTS sets CRTSCTS without IXON, XON/XOFF sets IXON
// without CRTSCTS.
TEST(PrinterTermios, FlowControlOnlyOnRequest) {
    EXPECT_NE(applied("9600", true, false).c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(applied("9600", true, false).c_iflag & IXON, 0u);
    EXPECT_NE(applied("9600", false, true).c_iflag & IXON, 0u);
    EXPECT_EQ(applied("9600", false, true).c_cflag & CRTSCTS, 0u);
}

}  // namespace

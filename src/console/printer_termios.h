// The serial settings of a printer port text ("COM1:9600,N,8,1,ASC") and the line settings
// a serial device gets from them. Pure: nothing here opens or changes a device.
#pragma once

#include <termios.h>

#include <optional>
#include <string_view>

namespace con {

struct SerialLine {
    speed_t speed = B9600;
    char parity = 'N';      // 'N', 'E', 'O', 'S' (space), 'M' (mark), 'P' (check only)
    int data_bits = 8;      // 5-8
    bool two_stop = false;  // "2" and "1.5"
    bool rtscts = false;    // hardware flow control (asked for in the device table)
    bool xonxoff = false;   // software flow control (asked for in the device table)
};

// The settings after "COM1:" / "COM2:": up to five comma-separated places, speed, parity,
// data bits, stop bits, mode, each empty or one of its items ("75".."9600"; "PE", "N", "E",
// "O", "S", "M"; "5".."8"; "1", "1.5", "2"; "ASC", "BIN"); no comma at the end. A missing
// item takes 9600 N 8 1. Anything else: nothing.
std::optional<SerialLine> parse_serial_settings(std::string_view settings);

// The raw-output line of `line` on top of `t`: no output processing, CLOCAL | CREAD, the
// speed both ways, parity, data bits, stop bits and flow control as given. Modes ASC and
// BIN pass the bytes unchanged alike.
void apply_serial_line(const SerialLine& line, termios& t);

}  // namespace con

/*
 * Turns the serial settings text after "COM1:" into a SerialLine and then writes that line into a
 * termios. parse_serial_settings splits the text at commas and hands each place, by position, to
 * its own taker, which either fills its field or rejects the whole text. apply_serial_line clears
 * every flag it manages before setting the requested ones, so earlier settings in the termios do
 * not leak through.
 */
#include "console/printer_termios.h"

#include <array>
#include <string>
#include <vector>

namespace con {

namespace {

struct SpeedItem {
    std::string_view text;
    speed_t speed;
};
// Speeds match by exact text: "9600" is accepted and "09600" is not.
constexpr std::array<SpeedItem, 9> kSpeeds{{{"75", B75},
                                            {"110", B110},
                                            {"150", B150},
                                            {"300", B300},
                                            {"600", B600},
                                            {"1200", B1200},
                                            {"1800", B1800},
                                            {"2400", B2400},
                                            {"9600", B9600}}};

// Keeps empty parts: "9600,,8" gives "9600", "" and "8".
std::vector<std::string_view> split_commas(std::string_view s) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        size_t comma = s.find(',', start);
        if (comma == std::string_view::npos) {
            parts.push_back(s.substr(start));
            return parts;
        }
        parts.push_back(s.substr(start, comma - start));
        start = comma + 1;
    }
}

bool take_speed(std::string_view item, SerialLine& line) {
    for (const SpeedItem& s : kSpeeds) {
        if (s.text == item) {
            line.speed = s.speed;
            return true;
        }
    }
    return false;
}

bool take_parity(std::string_view item, SerialLine& line) {
    // "PE" is stored as 'P', parity checking only.
    if (item == "PE") {
        line.parity = 'P';
        return true;
    }
    if (item.size() == 1 && std::string_view("NEOSM").find(item[0]) != std::string_view::npos) {
        line.parity = item[0];
        return true;
    }
    return false;
}

bool take_data_bits(std::string_view item, SerialLine& line) {
    if (item.size() != 1 || item[0] < '5' || item[0] > '8') return false;
    line.data_bits = item[0] - '0';
    return true;
}

bool take_stop_bits(std::string_view item, SerialLine& line) {
    if (item != "1" && item != "1.5" && item != "2") return false;
    // termios has only one- or two-stop-bit settings, so "1.5" is treated as two.
    line.two_stop = item != "1";
    return true;
}

// The mode is only checked; it changes nothing in the line.
bool take_mode(std::string_view item, SerialLine&) { return item == "ASC" || item == "BIN"; }

}  // namespace

std::optional<SerialLine> parse_serial_settings(std::string_view settings) {
    SerialLine line;
    if (settings.empty()) return line;
    // A trailing comma is rejected here, because splitting would turn it into an empty, and so
    // accepted, last place.
    if (settings.back() == ',') return std::nullopt;
    const std::vector<std::string_view> parts = split_commas(settings);
    using Take = bool (*)(std::string_view, SerialLine&);
    constexpr std::array<Take, 5> kTakes{take_speed, take_parity, take_data_bits, take_stop_bits,
                                         take_mode};
    if (parts.size() > kTakes.size()) return std::nullopt;
    // Places are positional and an empty one keeps its default: "1200,,7" gives 1200 baud, parity
    // N, 7 data bits, one stop bit.
    for (size_t i = 0; i < parts.size(); ++i) {
        if (!parts[i].empty() && !kTakes[i](parts[i], line)) return std::nullopt;
    }
    return line;
}

void apply_serial_line(const SerialLine& line, termios& t) {
    // Raw output: no post-processing, no input translation, no canonical mode or signals.
    t.c_oflag &= ~tcflag_t(OPOST);
    t.c_iflag &= ~tcflag_t(IXON | IXOFF | IXANY | INPCK | ISTRIP | ICRNL | INLCR | IGNCR);
    t.c_lflag &= ~tcflag_t(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
    t.c_cflag &= ~tcflag_t(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    t.c_cflag |= CLOCAL | CREAD;
    switch (line.data_bits) {
        case 5: t.c_cflag |= CS5; break;
        case 6: t.c_cflag |= CS6; break;
        case 7: t.c_cflag |= CS7; break;
        default: t.c_cflag |= CS8; break;
    }
    switch (line.parity) {
        case 'E': t.c_cflag |= PARENB; break;
        case 'O': t.c_cflag |= PARENB | PARODD; break;
        case 'S': t.c_cflag |= PARENB | CMSPAR; break;
        case 'M': t.c_cflag |= PARENB | CMSPAR | PARODD; break;
        // 'P' enables input parity checking only; PARENB stays clear, so no parity bit is added to
        // what is sent.
        case 'P': t.c_iflag |= INPCK; break;
        default: break;
    }
    if (line.two_stop) t.c_cflag |= CSTOPB;
    if (line.rtscts) t.c_cflag |= CRTSCTS;
    if (line.xonxoff) t.c_iflag |= IXON;
    cfsetispeed(&t, line.speed);
    cfsetospeed(&t, line.speed);
}

}  // namespace con

// Printer ports under a file number: "LPT1:", "LPT2:" (parallel printers, lp or usblp) and
// "COM1:" / "COM2:" with serial settings (serial lines). The devices come from
// CONSOLE_PRINTERS ("LPT1=/dev/usb/lp0;COM1=/dev/ttyUSB0,rtscts"); without an entry, LPT1
// is /dev/usb/lp0 when it exists, else /dev/lp0, LPT2 /dev/usb/lp1 else /dev/lp1, COM1
// /dev/ttyS0 and COM2 /dev/ttyS1 (looked up at each open). A regular file named in the
// table is appended to (tests).
//
// Nothing here ever waits without end: a step that makes no progress for the printer
// time-out (CONSOLE_PRINTER_TIMEOUT seconds, 10 by default) fails with error 24, so a dead
// printer never freezes the station. Failures go through raise_error() like every file
// operation, so the armed handler decides what happens next.
#pragma once

#include <string>
#include <string_view>

namespace con {

// Whether `port` is one of the five device forms: "LPT1:", "LPT2:", or "COM1:" / "COM2:"
// followed by serial settings (printer_termios.h).
bool printer_port_valid(std::string_view port);

// Opens `port` for output under `number` (1-255, not open as a file or printer). Any text
// that is not a device form fails with error 52 and touches nothing. The device is opened
// write-only, never created or emptied; a serial line gets its settings; a parallel
// printer is told to fail its writes at once when it is off line.
bool printer_open(int number, const std::string& port);
bool printer_is_open(int number);
// Writes all of `bytes` (one line, code string or form feed), waiting while the device
// takes them and failing after the time-out without progress (error 24) or on a device
// error.
bool printer_write(int number, std::string_view bytes);
// Waits until everything written has left (within the time-out from the last progress),
// then closes. A drain without progress fails with error 24 and the port stays open.
bool printer_close(int number);
// Closes at once, throwing away what has not left yet; never waits (a serial line that
// still holds output is closed by the queue of its device's folder, folder_queue.h).
// Raises nothing.
void printer_discard(int number);

// The status byte of the parallel printer of "LPT1:" / "LPT2:" (through its open port
// when it is open under a number); 0 for any other port, a device without status, or a
// failed call. Raises nothing.
int printer_status(std::string_view port);

}  // namespace con

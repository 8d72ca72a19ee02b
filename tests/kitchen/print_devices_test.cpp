// Receipts on real devices: a FIFO as a parallel printer (no status: the dialog first), a
// stalled printer, a missing device and a port text that names a file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "kitchen/print_order.h"
#include "print_fixture.h"

namespace {

using kitchen::PrintLines;
using kitchen_test::PrintTest;

// Prints to real files and FIFOs named through CONSOLE_PRINTERS. The destructor undoes this so
// later tests see no printer mapping or time-out.
class PrintDevices : public PrintTest {
protected:
    PrintDevices() {
        // With no status source set, the printer status comes from the device itself.
        kitchen::SetPrinterStatusSource(nullptr);  // the device's own status
        kitchen::state().KitchenOptions[kitchen::opt::PaperKind] = 1;
    }
    ~PrintDevices() override {
        if (reader_ >= 0) close(reader_);
        unsetenv("CONSOLE_PRINTERS");
        unsetenv("CONSOLE_PRINTER_TIMEOUT");
    }
    // The read end is opened non-blocking so the open does not wait for a writer and a drain stops
    // when the pipe is empty. With small set, the pipe holds only 4096 bytes, so a long receipt
    // fills it and the writer stalls.
    std::string fifo(bool small) {
        const std::string path = prog() / "lp0";
        EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
        reader_ = open(path.c_str(), O_RDONLY | O_NONBLOCK);
        if (small) fcntl(reader_, F_SETPIPE_SZ, 4096);
        setenv("CONSOLE_PRINTERS", ("LPT1=" + path).c_str(), 1);
        return path;
    }
    std::string drain_fifo() {
        std::string got;
        char buf[4096];
        ssize_t n;
        while ((n = ::read(reader_, buf, sizeof buf)) > 0) got.append(buf, size_t(n));
        return got;
    }
    static PrintLines order(int count) {
        PrintLines lines{};
        for (int i = 1; i <= count; ++i)
            lines[static_cast<size_t>(i)] = "  LINE " + std::to_string(i) + std::string(25, '.');
        return lines;
    }
    int print(PrintLines lines, const std::string& keys) {
        return run(keys, [&] { kitchen::PrintOrder(lines); });
    }
    // Counts each three tones as one dialog.
    size_t dialogs() { return h().tones().size() / 3; }
    int reader_ = -1;
};

// A FIFO gives no printer status, so the dialog comes up once before printing and the keys 3 and
// Enter answer it. All three lines reach the pipe, each ending in a newline.
TEST_F(PrintDevices, FifoPrinterHasNoStatusSoTheTrapMustGoOff) {
    fifo(false);
    EXPECT_EQ(print(order(3), "3{ENTER}"), 0);
    EXPECT_EQ(dialogs(), 1u);
    EXPECT_NE(con::screen().row_text(3, 3).find(" 0 "), std::string::npos);
    const std::string got = drain_fifo();
    EXPECT_EQ(got.substr(0, 11), "  LINE 1...");
    EXPECT_EQ(std::count(got.begin(), got.end(), '\n'), 3);
}

// Real time: the printer time-out runs on the wall clock.
TEST_F(PrintDevices, StalledPrinterBringsTheDialogAndTheRestGoesIntoNull) {
    // 205 lines of 35 bytes make 7175 bytes, more than the 4096-byte pipe holds. With a 0.3-second
    // time-out, the stall brings one dialog, sets ErrorFlag to 1 and sends the rest into the NULL
    // file, ending with the last line, while the pipe keeps what was written before the stall.
    fifo(true);
    setenv("CONSOLE_PRINTER_TIMEOUT", "0.3", 1);
    kitchen::state().QuickPrinterTrap = 1;
    EXPECT_EQ(print(order(205), "2{ENTER}"), 0);
    EXPECT_EQ(dialogs(), 1u);
    EXPECT_EQ(common::shared().ErrorFlag, 1);
    const std::string null = testing_support::read_file(prog() / "NULL");
    ASSERT_FALSE(null.empty());
    const std::string last = "  LINE 205" + std::string(25, '.') + "\r\n";
    ASSERT_GE(null.size(), last.size());
    EXPECT_EQ(null.substr(null.size() - last.size()), last);
    EXPECT_GT(drain_fifo().size(), 0u);
}

TEST_F(PrintDevices, MissingDeviceOrFileNamingPortCreatesAndChangesNothing) {
    // A device path that does not exist, a port naming a file, a relative path to it and an empty
    // port each send the receipt to NULL. Two lines of 33 characters plus CR LF make 70 bytes, and
    // neither the device path nor KITCHEN.DAT is created or changed.
    testing_support::write_file(prog() / "KITCHEN.DAT", "settings");
    kitchen::state().QuickPrinterTrap = 1;
    setenv("CONSOLE_PRINTERS", ("LPT1=" + (prog() / "nodev")).c_str(), 1);
    for (const char* port : {"LPT1:", "KITCHEN.DAT", "..\\KITCHEN.DAT", ""}) {
        kitchen::state().PrinterPort = port;
        std::filesystem::remove(prog() / "NULL");
        EXPECT_EQ(print(order(2), "2{ENTER}"), 0) << port;
        EXPECT_EQ(testing_support::read_file(prog() / "NULL").size(), 2u * 35u) << port;
    }
    EXPECT_FALSE(std::filesystem::exists(prog() / "nodev"));
    EXPECT_EQ(testing_support::read_file(prog() / "KITCHEN.DAT"), "settings");
}

}  // namespace

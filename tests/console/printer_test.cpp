// Printer ports on real devices: a pseudo-terminal as a serial port, FIFOs and files as
// parallel printers, a missing device, and texts that are no device.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "console/errors.h"
#include "console/files.h"
#include "console/printer.h"
#include "fs_fixture.h"

namespace {

using namespace con;

class PrinterPort : public fs_test::FsTest {
protected:
    // Number 4 is discarded even when a test stopped with it open, and both variables are unset,
    // so the next test starts with no device table and no time-out setting.
    void TearDown() override {
        printer_discard(4);
        unsetenv("CONSOLE_PRINTERS");
        unsetenv("CONSOLE_PRINTER_TIMEOUT");
        if (master_ >= 0) close(master_);
        if (reader_ >= 0) close(reader_);
        FsTest::TearDown();
    }
    // Entries take the form PORT=path, and each call replaces the whole table.
    void devices(const std::string& table) { setenv("CONSOLE_PRINTERS", table.c_str(), 1); }

    // A pseudo-terminal pair; returns the slave's name.
    std::string open_pty() {
        // The master end reads what the port sends to the slave; grantpt and unlockpt must run
        // before the slave can be opened.
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        EXPECT_GE(master_, 0);
        grantpt(master_);
        unlockpt(master_);
        return ptsname(master_);
    }
    std::string read_master(size_t want) {
        std::string got;
        char buf[256];
        // Each read waits at most two seconds; on a time-out or end of file the loop stops early,
        // so the result can be shorter than want and the caller's comparison shows what went
        // missing.
        while (got.size() < want) {
            pollfd pfd{master_, POLLIN, 0};
            if (poll(&pfd, 1, 2000) != 1) break;
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0) break;
            got.append(buf, size_t(n));
        }
        return got;
    }
    // A FIFO with a reader that never reads (its buffer as small as the kernel allows).
    std::string stalled_fifo() {
        const std::string path = at("lp0");
        EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
        // Opening the read end without blocking keeps open from waiting for a writer, and
        // shrinking the pipe to 4096 bytes lets a large write fill it quickly.
        reader_ = open(path.c_str(), O_RDONLY | O_NONBLOCK);
        fcntl(reader_, F_SETPIPE_SZ, 4096);
        return path;
    }

    int master_ = -1;
    int reader_ = -1;
};

TEST_F(PrinterPort, OnlyTheFiveDeviceFormsOpenAndNothingIsTouched) {
    // None of these texts is a port form: lower case, settings with no port, settings on an LPT
    // port, a trailing comma, other names and plain file names each fail with BadFileNameOrNumber,
    // and WORK stays empty, so LPTFILE is never created.
    devices("LPT1=" + at("WORK/LPTFILE"));
    for (const char* text : {"", "lpt1:", "9600,", "LPT1:9600", "COM1:9600,",
                             "FILE:", "RECEIPT.TXT", "LPT3:", "COM3:", "..\\KITCHEN.DAT"}) {
        errors.clear();
        EXPECT_FALSE(printer_open(4, text)) << text;
        EXPECT_EQ(errors, std::vector<int>{err::BadFileNameOrNumber}) << text;
        EXPECT_FALSE(printer_is_open(4));
    }
    EXPECT_EQ(names_in("WORK"), std::vector<std::string>{});
    for (const char* text : {"LPT1:", "LPT2:", "COM1:", "COM2:9600,N,8,1,ASC", "COM1:9600,,8"})
        EXPECT_TRUE(printer_port_valid(text)) << text;
}

TEST_F(PrinterPort, MissingDeviceFailsAndCreatesNothing) {
    // A device missing from disk gives FileNotFound, is not created by the open, and reads as
    // status 0.
    devices("LPT1=" + at("WORK/none"));
    EXPECT_FALSE(printer_open(4, "LPT1:"));
    EXPECT_EQ(errors, std::vector<int>{err::FileNotFound});
    EXPECT_FALSE(exists("WORK/none"));
    EXPECT_EQ(printer_status("LPT1:"), 0);
}

TEST_F(PrinterPort, FileInTheTableIsAppendedToAndHasNoStatus) {
    write("WORK/LPT", "old");
    devices("LPT2=" + at("WORK/LPT"));
    ASSERT_TRUE(printer_open(4, "LPT2:"));
    EXPECT_EQ(printer_status("LPT2:"), 0);
    ASSERT_TRUE(printer_write(4, "abc\r\n"));
    ASSERT_TRUE(printer_close(4));
    // The device file is opened for appending, so the old bytes stay in front of the new ones.
    EXPECT_EQ(read("WORK/LPT"), "oldabc\r\n");
    EXPECT_TRUE(errors.empty());
}

TEST_F(PrinterPort, NumberTakenByAFileOrAPortIsRefused) {
    devices("LPT1=" + at("WORK/LPT"));
    write("WORK/LPT", "");
    // Number 4 held first by a data file, then by a port, refuses another open with
    // FileAlreadyOpen each time.
    ASSERT_TRUE(file_open(4, "X.DAT", OpenMode::Output));
    EXPECT_FALSE(printer_open(4, "LPT1:"));
    file_close(4);
    ASSERT_TRUE(printer_open(4, "LPT1:"));
    EXPECT_FALSE(printer_open(4, "LPT1:"));
    EXPECT_EQ(errors, (std::vector<int>{err::FileAlreadyOpen, err::FileAlreadyOpen}));
}

TEST_F(PrinterPort, SerialPortGetsItsLineAndTheBytesUnchanged) {
    const std::string slave = open_pty();
    devices("COM1=" + slave);
    ASSERT_TRUE(printer_open(4, "COM1:9600,N,8,1,ASC"));
    // The receipt mixes CR LF, a lone LF and an escape byte; with OPOST cleared on the slave they
    // must reach the master byte for byte.
    const std::string receipt = "TRANS 1234A\r\n\n  1   RICE\r\n\x1b i\r\n";
    ASSERT_TRUE(printer_write(4, receipt));

    const int probe = open(slave.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(probe, 0);
    termios t{};
    ASSERT_EQ(tcgetattr(probe, &t), 0);
    close(probe);
    EXPECT_EQ(cfgetospeed(&t), speed_t(B9600));
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_NE(t.c_cflag & CLOCAL, 0u);

    EXPECT_EQ(read_master(receipt.size()), receipt);
    ASSERT_TRUE(printer_close(4));
    EXPECT_FALSE(printer_is_open(4));
    EXPECT_EQ(printer_status("COM1:"), 0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(PrinterPort, FifoWithoutReaderFailsToOpen) {
    const std::string path = at("lp0");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    devices("LPT1=" + path);
    // With no reader on the FIFO the open returns false instead of waiting, with one error whose
    // kind is not checked.
    EXPECT_FALSE(printer_open(4, "LPT1:"));
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_FALSE(printer_is_open(4));
}

TEST_F(PrinterPort, FifoWhoseReaderWentAwayFailsTheWrite) {
    devices("LPT1=" + stalled_fifo());
    ASSERT_TRUE(printer_open(4, "LPT1:"));
    // The reader goes away only after the open succeeded, so the failure shows up on the write.
    close(reader_);
    reader_ = -1;
    EXPECT_FALSE(printer_write(4, "lost\r\n"));
    EXPECT_EQ(errors.size(), 1u);
    printer_discard(4);
    EXPECT_FALSE(printer_is_open(4));
}

// Real time: the time-out runs on the wall clock.
TEST_F(PrinterPort, StalledPrinterFailsTheStepAfterTheTimeOut) {
    devices("LPT1=" + stalled_fifo());
    // The short first write fits in the 4096-byte pipe; the 256 KiB write can never drain because
    // the reader never reads, so after 0.3 seconds it fails with DeviceTimeout.
    setenv("CONSOLE_PRINTER_TIMEOUT", "0.3", 1);
    ASSERT_TRUE(printer_open(4, "LPT1:"));
    EXPECT_TRUE(printer_write(4, "fits\r\n"));
    EXPECT_FALSE(printer_write(4, std::string(256 * 1024, 'x')));
    EXPECT_EQ(errors, std::vector<int>{err::DeviceTimeout});
    printer_discard(4);
    EXPECT_FALSE(printer_is_open(4));
}

}  // namespace

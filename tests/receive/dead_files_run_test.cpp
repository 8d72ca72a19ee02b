// The built receive program copying the stock table from a drive whose .CAT is no regular
// file (a FIFO that never answers, a device that never ends): the copy is refused at once
// with its message, the working folder's files stay as they were and the station goes on.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/fixtures.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::write_file;

// Both tables built here differ only in the item's description, so a copy from the drive would
// change the working folder's MAIN.TBL bytes and the checks at the end would see it.
testing_support::StockTableImage Table(const std::string& description) {
    testing_support::StockTableImage table;
    table.size_code = 11;
    table.items = {testing_support::stock_item(1, 42, description, 199)};
    return table;
}

// Each case pairs a label, shown by SCOPED_TRACE when a check fails, with a maker that puts a file
// that is not regular at the given path.
struct SpecialFile {
    const char* what;
    std::function<void(const std::string& path)> make;
};

TEST(DeadFiles, ADriveCatalogueThatIsNoRegularFileIsRefusedAndTheTablesStay) {
    // The FIFO is never opened by a writer, so an open for reading would wait for ever; the device
    // case is a link to /dev/zero, which never reaches its end.
    const SpecialFile cases[] = {
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0666), 0); }},
        {"a device", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }},
    };
    for (const SpecialFile& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case gets its own temporary folder and a freshly installed program, so nothing
        // left by the FIFO case can touch the device case.
        testing_support::TempFolder folder;
        ASSERT_NE(testing_support::install_program("receive", folder.path()), "");
        const std::string drive = folder / "drive";
        fs::create_directory(drive);
        testing_support::write_store_file(folder / "MAIN.POS", {});
        testing_support::write_stock_table(folder.path(), "MAIN", Table("OLD WIDGET"));
        write_file(folder / "MAIN.CAT", "the old catalogue");
        testing_support::write_stock_table(drive, "MAIN", Table("NEW WIDGET"));
        // The drive's table and index are written first and stay regular; only its MAIN.CAT is
        // special.
        c.make(drive + "/MAIN.CAT");
        // The working table and index as they were before the run, compared byte for byte
        // afterwards.
        const std::string tables[] = {read_file(folder / "MAIN.TBL"),
                                      read_file(folder / "MAIN.IDX")};

        const std::string script = folder / "keys.txt";
        const std::string screen = folder / "screen.txt";
        // The refusal must appear within 3 seconds of answering drive B, so a program that blocks
        // on the FIFO or keeps reading the device fails here rather than at the 30-second limit.
        write_file(script,
                   "x{ENTER}{UNTIL \"FILE STATUS\" 10}5{ENTER}{UNTIL \"copied from.\" 10}B{ENTER}"
                   "{UNTIL \"The file MAIN.CAT was not copied.\" 3}{SNAP}x"
                   "{UNTIL \"FILE STATUS\" 10}8{ENTER}{UNTIL \"Goodbye.\" 10}x");
        const int status = testing_support::run_process(
            folder / "receive", {}, folder.path(),
            {"CONSOLE_KEYS=" + script, "CONSOLE_SCREEN=" + screen,
             "CONSOLE_CLOCK=12-15-2026 09:05:00", "CONSOLE_DRIVES=B=" + drive},
            30);
        const std::string screens = read_file(screen);
        ASSERT_EQ(status, 0) << screens;
        EXPECT_NE(screens.find("The file MAIN.CAT was not copied."), std::string::npos);
        EXPECT_EQ(read_file(folder / "MAIN.TBL"), tables[0]);
        EXPECT_EQ(read_file(folder / "MAIN.IDX"), tables[1]);
        EXPECT_EQ(read_file(folder / "MAIN.CAT"), "the old catalogue");
        // A name starting with ".~" counts as a scratch file left behind in the working folder.
        for (const auto& e : fs::directory_iterator(folder.path()))
            EXPECT_NE(e.path().filename().string().rfind(".~", 0), 0u) << e.path();
    }
}

}  // namespace

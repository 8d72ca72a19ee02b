// The current-drive probe: the drive of the working folder read from a directory listing.
#include "common/current_drive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/console.h"
#include "support/fixtures.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::write_file;

class CurrentDriveTest : public ::testing::Test {
protected:
    // The working folder is process-wide, so the destructor puts back the one in force before the
    // test.
    CurrentDriveTest() : old_cwd_(fs::current_path()) {}
    ~CurrentDriveTest() override { fs::current_path(old_cwd_); }

    // Makes folder_/sub the working folder, with `letter` mapped onto folder_.
    void work_in(const std::string& sub, char letter) {
        // The letter is mapped onto the temporary folder itself, so the listing's header reads the
        // letter followed by \sub.
        fs::create_directories(folder_ / sub);
        fs::current_path(folder_ / sub);
        con::map_drive(letter, folder_.path());
    }
    std::string probe() {
        // Starting from "unset" shows that the probe wrote drive even when the answer is empty.
        std::string drive = "unset";
        EXPECT_EQ(h_.run([&] { common::GetCurrentDrive(drive); }), 0);
        return drive;
    }

    testing_support::Harness h_;
    testing_support::TempFolder folder_;
    fs::path old_cwd_;
};

TEST_F(CurrentDriveTest, DriveOfTheListingsHeaderLine) {
    // The drive is the line up to and including its first colon, and empty when there is none:
    // ":at the start" gives ":" and "x: and y:" gives "x:".
    const std::pair<const char*, const char*> cases[] = {
        {" Directory of C:\\POS", "C:"},
        {" Directory of F:\\STORE", "F:"},
        {"no colon here", ""},
        {":at the start", ":"},
        {"x: and y:", "x:"},
        {"", ""},
    };
    for (const auto& [line, drive] : cases)
        EXPECT_EQ(common::DriveOfListingLine(line), drive) << line;
}

TEST_F(CurrentDriveTest, WorkingFolderOnDriveC) {
    work_in("POS", 'C');
    EXPECT_EQ(probe(), "C:");
    // The listing goes to TEMP.DAT in the working folder with DOS line ends, and the probe leaves
    // no error handler armed.
    const std::string listing = read_file((folder_ / "POS/TEMP.DAT"));
    EXPECT_NE(listing.find("Directory of C:\\POS\r\n"), std::string::npos);
    EXPECT_FALSE(con::handler_armed());
}

TEST_F(CurrentDriveTest, WorkingFolderOnAMappedNetworkDrive) {
    work_in("STORE", 'F');
    EXPECT_EQ(probe(), "F:");
}

TEST_F(CurrentDriveTest, AFileOfTheProbedNameChangesNothing) {
    work_in("POS", 'C');
    // A file named like the probe's is simply listed, in the listing's name and extension columns.
    write_file(folder_ / "POS/ESRG31.341", "x");
    EXPECT_EQ(probe(), "C:");
    EXPECT_NE(read_file(folder_ / "POS/TEMP.DAT").find("ESRG31   341"), std::string::npos);
}

TEST_F(CurrentDriveTest, AnEarlierListingIsReplacedAndTheNewOneStays) {
    work_in("POS", 'C');
    write_file(folder_ / "POS/TEMP.DAT", " Directory of Q:\\OLD\r\n");
    EXPECT_EQ(probe(), "C:");
    EXPECT_EQ(read_file(folder_ / "POS/TEMP.DAT").find("Q:"), std::string::npos);
}

TEST_F(CurrentDriveTest, AnotherStationsListingWrittenBeforeTheReadIsNotTaken) {
    work_in("POS", 'F');
    write_file(folder_ / "POS/MYSTORE.POS", "");
    // A second station of the folder lists its stores into TEMP.DAT just after our listing.
    con::set_listing_written_hook([] {
        con::set_listing_written_hook({});
        con::shell_dir("*.POS", "TEMP.DAT", true);
    });
    EXPECT_EQ(probe(), "F:");
    EXPECT_EQ(read_file(folder_ / "POS/TEMP.DAT"), "MYSTORE.POS\r\n");
}

TEST_F(CurrentDriveTest, ClearsTheScreen) {
    work_in("POS", 'C');
    con::locate_cursor(5, 5);
    con::print_text("old text");
    probe();
    EXPECT_FALSE(h_.shows("old text"));
}

TEST_F(CurrentDriveTest, AListingThatCannotBeWrittenGivesNoDriveAndNoErrorBox) {
    work_in("POS", 'C');
    // A folder at the listing's path makes the write fail: the probe answers empty, with no error
    // box and no handler left armed.
    fs::create_directory(folder_ / "POS/TEMP.DAT");  // a folder in the listing's place
    EXPECT_EQ(probe(), "");
    EXPECT_FALSE(h_.shows("Unhandled Error"));
    EXPECT_FALSE(con::handler_armed());
}

TEST_F(CurrentDriveTest, FailuresGoToTheHandlerTheCallerArmed) {
    work_in("POS", 'C');
    fs::create_directory(folder_ / "POS/TEMP.DAT");
    std::vector<int> errors;
    std::string drive = "unset";
    bool still_armed = false;
    // When the caller has armed its own handler, the failure reaches it once and the probe leaves
    // it armed.
    h_.run([&] {
        con::arm_handler([&](int code) { errors.push_back(code); });
        common::GetCurrentDrive(drive);
        still_armed = con::handler_armed();
        con::disarm_handler();
    });
    EXPECT_EQ(drive, "");
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_TRUE(still_armed);
}

}  // namespace

// Copying the page file to a drive and erasing it.
#include <unistd.h>

#include <filesystem>

#include "console/dospath.h"
#include "page_fixture.h"
#include "receive/steps.h"

namespace page_test {
namespace {

namespace fs = std::filesystem;

// The copy works on the working folder (no data folder) and a drive B mapped to a folder.
class CopyFileTest : public PageFileTest {
protected:
    // Drive B is a folder under data_. The empty DataPath makes the copy take its page file from
    // the working folder.
    CopyFileTest() {
        fs::create_directory(drive_);
        con::map_drive('B', drive_);
        common::shared().DataPath = "";
    }

    // Runs the copy; notes what the screen showed before each key.
    void copy(const std::string& keys) {
        shown_.clear();
        // Screens are appended so that messages replaced by later screens are still found.
        h().on_key([&](size_t) { shown_ += h().screen(); });
        EXPECT_EQ(run(keys, [] { receive::CopyFileToDrive(); }), 0);
    }
    bool showed(const std::string& text) const { return shown_.find(text) != std::string::npos; }

    const std::string drive_ = data_ / "driveb";
    // 1584 filler bytes, so the copy's result can be compared byte for byte.
    const std::string bytes_ = std::string(1584, 'p');
    std::string shown_;
};

TEST_F(CopyFileTest, CopiesThePageFileToTheDrivesRoot) {
    write_file(work("MYSTORE.RCV"), bytes_);
    copy("b{ENTER}x");
    EXPECT_EQ(read_file(drive_ + "/MYSTORE.RCV"), bytes_);
    EXPECT_TRUE(showed("Enter the drive letter of the drive you want the file"));
    EXPECT_TRUE(showed("MYSTORE.RCV copied to."));
    EXPECT_TRUE(showed("File has been copied."));
    EXPECT_FALSE(showed("DISK ERROR"));
    // The copy leaves no A.TMP scratch file on the drive.
    EXPECT_FALSE(testing_support::file_present(drive_ + "/A.TMP"));
    // NewDrive takes the typed letter with a colon, while DataDrive stays at C:.
    EXPECT_EQ(common::shared().NewDrive, "B:");
    EXPECT_EQ(common::shared().DataDrive, "C:");
}

TEST_F(CopyFileTest, AScratchFileOfAnotherStationOnTheDriveIsLeftAsItIs) {
    write_file(work("MYSTORE.RCV"), bytes_);
    // An A.TMP already present is neither overwritten nor removed, and no A001.TMP is made beside
    // it.
    write_file(drive_ + "/A.TMP", "someone's");
    copy("b{ENTER}x");
    EXPECT_EQ(read_file(drive_ + "/MYSTORE.RCV"), bytes_);
    EXPECT_EQ(read_file(drive_ + "/A.TMP"), "someone's");
    EXPECT_FALSE(testing_support::file_present(drive_ + "/A001.TMP"));
    EXPECT_TRUE(showed("File has been copied."));
}

TEST_F(CopyFileTest, EscapeTouchesNothing) {
    write_file(work("MYSTORE.RCV"), bytes_);
    copy("{ESC}");
    EXPECT_FALSE(testing_support::file_present(drive_ + "/MYSTORE.RCV"));
    // ESC before any letter leaves NewDrive empty.
    EXPECT_EQ(common::shared().NewDrive, "");
}

TEST_F(CopyFileTest, NoPageFileIsReportedBeforeAnyProbe) {
    // With no page file the message comes before drive Q is probed, so no disk error appears for
    // it.
    copy("q{ENTER}x");
    EXPECT_TRUE(showed("There is no file to copy."));
    EXPECT_FALSE(showed("DISK ERROR"));
}

TEST_F(CopyFileTest, DriveThatIsNotThereRaisesTheDialogNamingIt) {
    write_file(work("MYSTORE.RCV"), bytes_);
    // Q is not mapped, so the probe fails. The 2 and ESC are the replies given after the dialog,
    // and NewDrive still records Q:.
    copy("q{ENTER}2{ESC}");
    EXPECT_TRUE(showed("DISK ERROR"));
    EXPECT_TRUE(showed("(Q:)"));
    EXPECT_FALSE(showed("File has been copied."));
    EXPECT_EQ(common::shared().NewDrive, "Q:");
    EXPECT_EQ(common::shared().DataDrive, "C:");
}

TEST_F(CopyFileTest, EmptyOrNonLetterDriveFailsTheProbe) {
    write_file(work("MYSTORE.RCV"), bytes_);
    // An empty entry and a digit each fail the probe the same way an unmapped letter does.
    copy("{ENTER}2{ESC}");
    EXPECT_TRUE(showed("DISK ERROR"));
    copy("1{ENTER}2{ESC}");
    EXPECT_TRUE(showed("DISK ERROR"));
    EXPECT_FALSE(showed("File has been copied."));
}

TEST_F(CopyFileTest, FailedCopyShowsTheDialogInsteadOfCopied) {
    write_file(work("MYSTORE.RCV"), bytes_);
    // A folder of the page file's name on the drive makes the copy fail.
    fs::create_directory(drive_ + "/MYSTORE.RCV");  // the copy cannot replace a folder
    copy("b{ENTER}2");
    EXPECT_TRUE(showed("DISK ERROR"));
    EXPECT_FALSE(showed("File has been copied."));
    // The success message appears neither during the run nor on the final screen.
    EXPECT_FALSE(h().shows("File has been copied."));
}

using EraseFileTest = PageFileTest;

TEST_F(EraseFileTest, TheWordErasedInAnyCaseDeletesThePageFile) {
    write_file(page_path(), std::string(1584, 'p'));
    // The lower-case word is accepted, and both the page file and its lock file are gone.
    EXPECT_EQ(run("erase{ENTER}", [] { receive::EraseFile(); }), 0);
    EXPECT_FALSE(testing_support::file_present(page_path()));
    EXPECT_FALSE(lock_file_present());
}

TEST_F(EraseFileTest, AnyOtherWordIsRefusedAndEscapeKeepsTheFile) {
    write_file(page_path(), std::string(1584, 'p'));
    // ERAS is refused with one error sound (1500 then 1000); ESC then leaves with the file intact.
    EXPECT_EQ(run("ERAS{ENTER}{ESC}", [] { receive::EraseFile(); }), 0);
    EXPECT_EQ(h().tones(), (std::vector<double>{1500, 1000}));
    EXPECT_EQ(read_file(page_path()), std::string(1584, 'p'));
}

TEST_F(EraseFileTest, MissingFileIsLeftMissing) {
    // Erasing an absent page file ends normally and leaves no lock file.
    EXPECT_EQ(run("ERASE{ENTER}", [] { receive::EraseFile(); }), 0);
    EXPECT_FALSE(testing_support::file_present(page_path()));
    EXPECT_FALSE(lock_file_present());
}

TEST_F(EraseFileTest, InventoryEraseThenCheckGivesAFreshCountFile) {
    set_mode(true);
    std::string bytes = count_file();
    // Byte 104 is set nonzero so the count file made afresh can be told from the old one.
    bytes[104] = 1;
    write_file(page_path(), bytes);
    EXPECT_EQ(run("ERASE{ENTER}x",
                  [] {
                      receive::EraseFile();
                      receive::CheckPageFile();
                  }),
              0);
    // After the erase, CheckPageFile makes a new count file of 722304 bytes with byte 104 back at
    // 0, no pages and SlipEntered[5] at 0.
    EXPECT_EQ(page_bytes().size(), 722304u);
    EXPECT_EQ(page_bytes()[104], 0);
    EXPECT_EQ(receive::state().PagesInFile, 0);
    EXPECT_EQ(receive::state().SlipEntered[5], 0);
}

}  // namespace
}  // namespace page_test

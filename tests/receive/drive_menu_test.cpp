// The drive menu of the store choice and the copy of a stock table from another drive.
#include "receive/drive_menu.h"

#include <algorithm>

#include "common/stocktable.h"
#include "console/errors.h"
#include "receive/stock_index.h"
#include "stock_access_fixture.h"

namespace stock_access_test {
namespace {

using testing_support::stock_item;
using testing_support::StockTableImage;

// Adds a second drive, B, to the stock access fixture. It is backed by a subfolder of the test
// folder, so tests can put a store's files on another drive and check what is copied from it or
// probed there.
class DriveMenuTest : public StockAccessTest {
protected:
    // The folder must exist before it is mapped. Otherwise drive B would not answer, and the probe
    // and copy tests would hit the disk-error dialog.
    DriveMenuTest() {
        fs::create_directory(drive_b_);
        map_drive('B', drive_b_);
    }

    // Runs the menu with `reason`; returns what it left there (-1 when the program ended).
    int menu(const std::string& keys, int reason = 0) {
        // The lambda captures r by reference, so the choice the menu leaves in it can be read
        // after run. When the run ends the program instead of returning (item 4 or ESC), returned_
        // is false and -1 is reported instead.
        int r = reason;
        run(keys, [&] { receive::StockTableDriveMenu(r); });
        return returned_ ? r : -1;
    }
    void copy(const std::string& keys, const std::string& name = "MYSTORE") {
        // The copy works on the store named in DataFileName, so the name must be set before the
        // run. "*" lets the copy take whichever table the drive lists.
        common::shared().DataFileName = name;
        run(keys, [] { receive::CopyStockTableFromDrive(); });
        // Every copy test also checks that the copy returned and left no error handler armed,
        // whatever path it took.
        EXPECT_TRUE(returned_) << keys;
        EXPECT_FALSE(con::handler_armed()) << keys;
    }
    // A store's three files on drive B.
    void tables_on_b(const std::string& name = "MYSTORE") {
        // Each file's bytes start with the store name. A test can then tell which store's file
        // ended up in the working folder, and whether it is the new or the old one.
        write_file(drive_b_ + "/" + name + ".IDX", name + " new index");
        write_file(drive_b_ + "/" + name + ".TBL", name + " new table");
        write_file(drive_b_ + "/" + name + ".CAT", name + " new categories");
    }
    // Known old contents in the working folder show whether a failed or partial copy replaced
    // them.
    void old_tables_in_work() {
        write_file(work("MYSTORE.IDX"), "old index");
        write_file(work("MYSTORE.TBL"), "old table");
        write_file(work("MYSTORE.CAT"), "old categories");
    }
    // The bytes of `name` in the working folder.
    std::string work_file(const std::string& name) const { return read_file(work(name)); }
    // Directory order is unspecified, so the names are sorted to make the comparisons with fixed
    // lists stable.
    static std::vector<std::string> files_in(const std::string& folder) {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    }
    using Names = std::vector<std::string>;

    // This is built from the base fixture's folder_, which is set up before this member, so the
    // constructor body can use it.
    const std::string drive_b_ = folder_ / "driveb";
};

// ---- the menu ---------------------------------------------------------------------------

TEST_F(DriveMenuTest, ShowsTheHelpForTheReasonAndTheFourItems) {
    // With reason 0, ENTER on the highlighted first item returns 1. Item 1 shows the current
    // drive, C:.
    EXPECT_EQ(menu("{ENTER}", 0), 1);
    EXPECT_TRUE(showed("The stock table file that you want is not on this drive."));
    EXPECT_EQ(text_at(17, 22, 30), " 1. Try this drive again.  C: ");
    EXPECT_EQ(text_at(19, 23, 26), "2. Enter new drive letter.");
    EXPECT_EQ(text_at(21, 23, 34), "3. Copy all .TBL files from drive.");
    EXPECT_EQ(text_at(23, 23, 16), "4. Exit program.");
    // Rows 3 to 12 of column 77 hold the right edge of the help box.
    for (int row = 3; row <= 12; ++row) EXPECT_EQ(text_at(row, 77, 1), "║") << row;

    // The screen and state are cleared so the reason-1 text is not mixed with the reason-0 one.
    restart();
    EXPECT_EQ(menu("{ENTER}", 1), 1);
    EXPECT_EQ(text_at(4, 6, 54), "              There are no stock tables on this drive.");
}

TEST_F(DriveMenuTest, ExitAndEscapeEndTheProgram) {
    EXPECT_EQ(menu("4{ENTER}"), -1);
    EXPECT_TRUE(h().shows("Goodbye."));
    restart();
    EXPECT_EQ(menu("{ESC}"), -1);
}

// With a data folder set, item 2 is drawn blank. DOWN from item 1 lands on item 3, whose drive
// prompt the ESC then cancels, so the menu leaves 3.
TEST_F(DriveMenuTest, WithADataFolderItemTwoIsAGap) {
    common::shared().DataPath = "F:\\POS\\";
    EXPECT_EQ(menu("{DOWN}{ENTER}{ESC}"), 3);  // the arrow skips item 2
    EXPECT_EQ(text_at(19, 22, 30), std::string(30, ' '));
    restart();
    common::shared().DataPath = "F:\\POS\\";
    // Typing 2 when item 2 is a gap only sounds an error, and the later ENTER takes item 1.
    EXPECT_EQ(menu("2{ENTER}"), 1);
    EXPECT_EQ(error_sounds(), 1);
}

TEST_F(DriveMenuTest, ANewDriveIsProbedAndKept) {
    // Picking drive B ends the menu with 2. B: becomes the data drive, while NewDrive still reads
    // C:.
    EXPECT_EQ(menu("2{ENTER}B{ENTER}"), 2);
    auto& sh = common::shared();
    EXPECT_EQ(sh.DataDrive, "B:");
    EXPECT_EQ(sh.NewDrive, "C:");
    // The drive is probed by creating an empty file of that name. The probe file is the only thing
    // written to B.
    EXPECT_EQ(files_in(drive_b_), Names{"LKUHLKH.SDR"});
    EXPECT_EQ(read_file(drive_b_ + "/LKUHLKH.SDR"), "");
    EXPECT_TRUE(dialogs_.empty());
    EXPECT_TRUE(showed("Enter new drive letter"));
    EXPECT_TRUE(showed("[ESC] = Cancel"));
}

TEST_F(DriveMenuTest, AProbeFileThatIsThereAlreadyIsLeftAsItIs) {
    // If the probe file is already there, its contents are kept and no second copy appears.
    write_file(drive_b_ + "/LKUHLKH.SDR", "not ours");
    EXPECT_EQ(menu("2{ENTER}B{ENTER}"), 2);
    EXPECT_EQ(read_file(drive_b_ + "/LKUHLKH.SDR"), "not ours");
    EXPECT_EQ(files_in(drive_b_), Names{"LKUHLKH.SDR"});
}

TEST_F(DriveMenuTest, TheSameLetterOrEscapeGoesBackToTheMenuWithoutAProbe) {
    auto& sh = common::shared();
    // ENTER with no letter keeps C:, so nothing is probed and the menu comes back for item 1.
    EXPECT_EQ(menu("2{ENTER}{ENTER}1{ENTER}"), 1);
    EXPECT_EQ(sh.NewDrive, "C:");
    EXPECT_EQ(sh.DataDrive, "C:");
    EXPECT_FALSE(file_present(work("LKUHLKH.SDR")));

    restart();
    // After ESC, the typed B: stays in NewDrive but not in DataDrive, and drive B gets no probe
    // file.
    EXPECT_EQ(menu("2{ENTER}B{ESC}1{ENTER}"), 1);
    EXPECT_EQ(sh.NewDrive, "B:");
    EXPECT_EQ(sh.DataDrive, "C:");
    EXPECT_TRUE(files_in(drive_b_).empty());
    EXPECT_TRUE(dialogs_.empty());
}

TEST_F(DriveMenuTest, ADriveThatDoesNotAnswerCanBeGivenUp) {
    // Q is not mapped, so the probe fails. Choice 2 in the disk-error dialog gives up and returns
    // to the menu.
    choices_ = {2};
    EXPECT_EQ(menu("2{ENTER}Q{ENTER}1{ENTER}"), 1);
    ASSERT_EQ(dialogs_.size(), 1u);
    EXPECT_EQ(dialogs_[0].drive, "Q:");  // the dialog names the typed drive
    EXPECT_EQ(common::shared().DataDrive, "C:");
    EXPECT_FALSE(con::handler_armed());
}

TEST_F(DriveMenuTest, ProblemFixedProbesAgain) {
    fs::create_directory(folder_ / "driveq");
    choices_ = {1};
    // Choice 1 retries. Mapping Q while the dialog is open lets the retried probe succeed.
    on_dialog_ = [this] { con::map_drive('Q', folder_ / "driveq"); };
    EXPECT_EQ(menu("2{ENTER}Q{ENTER}"), 2);
    EXPECT_EQ(dialogs_.size(), 1u);
    EXPECT_TRUE(file_present(folder_ / "driveq/LKUHLKH.SDR"));
    EXPECT_EQ(common::shared().DataDrive, "Q:");
}

TEST_F(DriveMenuTest, OnlyALetterIsADrive) {
    choices_ = {2};
    // A digit is refused as a bad file name. The dialog still names what was typed, as "5:".
    EXPECT_EQ(menu("2{ENTER}5{ENTER}1{ENTER}"), 1);
    ASSERT_EQ(dialogs_.size(), 1u);
    EXPECT_EQ(dialogs_[0].code, con::err::BadFileName);
    EXPECT_EQ(dialogs_[0].drive, "5:");
}

TEST_F(DriveMenuTest, ItemThreeCopiesTheTableListedOnTheDrive) {
    tables_on_b();
    // After B, ENTER starts the copy. The x dismisses the "copied" message, and the menu leaves 3.
    EXPECT_EQ(menu("3{ENTER}B{ENTER}x"), 3);
    EXPECT_EQ(common::shared().DataFileName, "MYSTORE");
    EXPECT_EQ(work_file("MYSTORE.IDX"), "MYSTORE new index");
    EXPECT_EQ(work_file("MYSTORE.TBL"), "MYSTORE new table");
    EXPECT_EQ(work_file("MYSTORE.CAT"), "MYSTORE new categories");
    EXPECT_TRUE(showed("Files have been copied."));
    EXPECT_TRUE(showed("*.TBL and *.IDX copied from."));
    EXPECT_EQ(text_at(10, 26, 28), "*.TBL and *.IDX copied from.");
}

// ---- the copy ------------------------------------------------------------------------------

TEST_F(DriveMenuTest, TheLastListedTableWinsAndTheScratchFilesGo) {
    tables_on_b("AAA");
    tables_on_b("ZZZ");
    // With "*", every table on B is listed and the last one, ZZZ, is taken. Only ZZZ's files are
    // copied.
    copy("B{ENTER}x", "*");
    EXPECT_EQ(common::shared().DataFileName, "ZZZ");
    EXPECT_EQ(work_file("ZZZ.TBL"), "ZZZ new table");
    EXPECT_FALSE(file_present(work("AAA.TBL")));
    // B still holds exactly the six store files, so whatever the listing wrote there is gone.
    EXPECT_EQ(files_in(drive_b_),
              (Names{"AAA.CAT", "AAA.IDX", "AAA.TBL", "ZZZ.CAT", "ZZZ.IDX", "ZZZ.TBL"}));
    EXPECT_EQ(common::shared().DataDrive, "C:");
}

TEST_F(DriveMenuTest, AMissingFileIsReportedAndTheLetterAskedAgain) {
    struct Case {
        std::vector<std::string> on_b;
        std::string name, message;
    };
    // The index is checked before the table. With no files at all, the name "*" appears unchanged
    // in the message.
    const Case cases[] = {
        {{"MYSTORE.TBL"}, "MYSTORE", "The file MYSTORE.IDX is not on the disk."},
        {{"MYSTORE.IDX"}, "MYSTORE", "The file MYSTORE.TBL is not on the disk."},
        {{}, "*", "The file *.IDX is not on the disk."},
    };
    for (const Case& c : cases) {
        restart();
        fs::remove_all(drive_b_);
        fs::create_directory(drive_b_);
        for (const std::string& f : c.on_b) write_file(drive_b_ + "/" + f, "x");
        // The x dismisses the error and the letter is asked again; ESC then leaves the copy.
        copy("B{ENTER}x{ESC}", c.name);
        EXPECT_TRUE(showed(c.message)) << c.message;
        EXPECT_EQ(error_sounds(), 1) << c.message;
        EXPECT_FALSE(showed("Files have been copied.")) << c.message;
        EXPECT_FALSE(file_present(work("MYSTORE.TBL"))) << c.message;
        EXPECT_FALSE(file_present(work("MYSTORE.IDX"))) << c.message;
    }
}

TEST_F(DriveMenuTest, EscapeCopiesNothingAndProbesNothing) {
    tables_on_b();
    // ESC at the letter prompt copies nothing, writes nothing on B and opens no dialog.
    copy("{ESC}");
    EXPECT_FALSE(file_present(work("MYSTORE.TBL")));
    EXPECT_EQ(files_in(drive_b_).size(), 3u);
    EXPECT_TRUE(dialogs_.empty());
}

TEST_F(DriveMenuTest, AMissingCategoryFileIsNotReported) {
    tables_on_b();
    fs::remove(drive_b_ + "/MYSTORE.CAT");
    // The category file is optional: leaving it out raises no error sound.
    copy("B{ENTER}x");
    EXPECT_TRUE(showed("Files have been copied."));
    EXPECT_EQ(error_sounds(), 0);
    EXPECT_EQ(work_file("MYSTORE.TBL"), "MYSTORE new table");
}

TEST_F(DriveMenuTest, ACopyThatFailsHalfWayLeavesTheOldFile) {
    old_tables_in_work();
    tables_on_b();
    // A table that opens but cannot be read.
    fs::remove(drive_b_ + "/MYSTORE.TBL");
    // The link opens, but a read from the start of /proc/self/mem fails, so the copy of this file
    // breaks partway through.
    fs::create_symlink("/proc/self/mem", drive_b_ + "/MYSTORE.TBL");
    copy("B{ENTER}x");
    EXPECT_EQ(work_file("MYSTORE.TBL"), "old table");
    // All three old files stay, and the working folder holds no leftover partial files.
    EXPECT_EQ(work_file("MYSTORE.IDX"), "old index");  // never a new index beside an old table
    EXPECT_TRUE(showed("The file MYSTORE.TBL was not copied."));
    EXPECT_FALSE(showed("Files have been copied."));
    EXPECT_EQ(error_sounds(), 1);
    EXPECT_EQ(files_in(work_), (Names{"MYSTORE.CAT", "MYSTORE.IDX", "MYSTORE.TBL"}));
}

TEST_F(DriveMenuTest, AnyFileThatFailsKeepsEveryOldFile) {
    // Each of the three files fails in turn. The old set must survive whichever one breaks.
    for (const std::string failing : {".IDX", ".TBL", ".CAT"}) {
        restart();
        fs::remove_all(drive_b_);
        fs::create_directory(drive_b_);
        old_tables_in_work();
        tables_on_b();
        fs::remove(drive_b_ + "/MYSTORE" + failing);
        fs::create_symlink("/proc/self/mem", drive_b_ + "/MYSTORE" + failing);  // unreadable
        copy("B{ENTER}x");
        EXPECT_EQ(work_file("MYSTORE.IDX"), "old index") << failing;
        EXPECT_EQ(work_file("MYSTORE.TBL"), "old table") << failing;
        EXPECT_EQ(work_file("MYSTORE.CAT"), "old categories") << failing;
        EXPECT_TRUE(showed("The file MYSTORE" + failing + " was not copied.")) << failing;
        EXPECT_EQ(files_in(work_), (Names{"MYSTORE.CAT", "MYSTORE.IDX", "MYSTORE.TBL"}));
    }
}

TEST_F(DriveMenuTest, WithoutACategoryFileOnTheSourceTheOldOneStays) {
    old_tables_in_work();
    tables_on_b();
    fs::remove(drive_b_ + "/MYSTORE.CAT");
    copy("B{ENTER}x");
    EXPECT_TRUE(showed("Files have been copied."));
    EXPECT_EQ(work_file("MYSTORE.IDX"), "MYSTORE new index");
    EXPECT_EQ(work_file("MYSTORE.TBL"), "MYSTORE new table");
    // The new index and table arrive, while the old category file stays because the source has
    // none.
    EXPECT_EQ(work_file("MYSTORE.CAT"), "old categories");
    EXPECT_EQ(files_in(work_), (Names{"MYSTORE.CAT", "MYSTORE.IDX", "MYSTORE.TBL"}));
}

TEST_F(DriveMenuTest, FilesCopiedOntoThemselvesStayWhole) {
    old_tables_in_work();
    // Mapping W to the working folder makes source and destination the same files, which must stay
    // whole.
    con::map_drive('W', work_);
    copy("W{ENTER}x");
    EXPECT_EQ(work_file("MYSTORE.TBL"), "old table");
    EXPECT_EQ(work_file("MYSTORE.IDX"), "old index");
    EXPECT_EQ(work_file("MYSTORE.CAT"), "old categories");
    EXPECT_TRUE(showed("Files have been copied."));
    EXPECT_EQ(files_in(work_), (Names{"MYSTORE.CAT", "MYSTORE.IDX", "MYSTORE.TBL"}));
}

TEST_F(DriveMenuTest, TheSourceProbeLeavesOtherFilesAlone) {
    tables_on_b();
    // A file on the source drive that is not part of the store is left as it was.
    write_file(drive_b_ + "/A.TMP", "someone's");
    copy("B{ENTER}x");
    EXPECT_EQ(read_file(drive_b_ + "/A.TMP"), "someone's");
    EXPECT_EQ(files_in(drive_b_).size(), 4u);
}

TEST_F(DriveMenuTest, ASourceDriveThatDoesNotAnswerGoesBackToTheField) {
    choices_ = {2};
    // A dead source drive opens the dialog, choice 2 returns to the letter field, and ESC leaves.
    // The data drive stays C:.
    copy("Q{ENTER}{ESC}");
    ASSERT_EQ(dialogs_.size(), 1u);
    EXPECT_EQ(dialogs_[0].drive, "Q:");
    EXPECT_EQ(common::shared().DataDrive, "C:");
}

TEST_F(DriveMenuTest, ALoadedTableAndIndexAreReadAgainAfterTheCopy) {
    StockTableImage old_spec;
    old_spec.size_code = 11;
    old_spec.items = {stock_item(5, 555, "OLD")};
    testing_support::write_stock_table(work_, "MYSTORE", old_spec);
    StockTableImage new_spec;
    new_spec.size_code = 12;
    new_spec.items = {stock_item(1500, 777, "NEW")};
    testing_support::write_stock_table(drive_b_, "MYSTORE", new_spec);

    auto& stock = common::stock();
    int found_before = -1, found_after = -1;
    common::shared().DataFileName = "MYSTORE";
    h().keys("B{ENTER}x");
    // The table and index are loaded from the old copy first, so the lookup after the copy shows
    // whether they were read again.
    h().run([&] {
        common::OpenStockTable();
        receive::LoadIndex(stock.StockIndexText);
        found_before = common::FindStockRecord(555);
        receive::CopyStockTableFromDrive();
        found_after = common::FindStockRecord(777);
    });
    EXPECT_EQ(found_before, 5);
    EXPECT_EQ(stock.StockSlots, 2000);
    EXPECT_EQ(stock.StockIndexText.size(), 2020u);
    // Stock 777 at record 1500 exists only in the new table. The old one held 555 at record 5.
    EXPECT_EQ(found_after, 1500);
}

}  // namespace
}  // namespace stock_access_test

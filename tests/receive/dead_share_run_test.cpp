// The built receive program with the store's data folder, or a drive, on a share that stops
// answering: each open there gives up within its bound, the station shows the failure and
// takes the next key, and once the share answers again the work is done once and no lock or
// scratch file stays.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "receive/page_file.h"
#include "support/dead_share_run.h"
#include "support/fixtures.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;

constexpr long kPageRecordBytes = 792;

testing_support::StockTableImage Table(const std::string& description) {
    testing_support::StockTableImage table;
    table.size_code = 11;
    table.items = {testing_support::stock_item(1, 42, description, 199)};
    return table;
}

// The installed receive in the working folder with the store MAIN. With a data folder, that
// is SHARE (a link to the dead share) and holds the store's stock table and index; without
// one they are in the working folder, and the share is drive B: holding another copy.
class ReceiveOnADeadShare : public testing_support::ProgramOnADeadShare {
protected:
    ReceiveOnADeadShare() : ProgramOnADeadShare("receive", "SHARE") {}
    void LayOut(bool data_folder) {
        testing_support::StoreFileImage store;
        if (data_folder) {
            store.data_folder = "SHARE";
            testing_support::write_stock_table(backing_, "MAIN", Table("BLUE WIDGET"));
        } else {
            testing_support::write_stock_table(folder_.path(), "MAIN", Table("OLD WIDGET"));
            testing_support::write_stock_table(backing_, "MAIN", Table("NEW WIDGET"));
        }
        testing_support::write_store_file(folder_ / "MAIN.POS", store);
    }
    int Run(const std::string& keys, testing_support::ShareTimes times,
            const std::vector<std::string>& args = {}) {
        return ProgramOnADeadShare::Run(keys, times, {"CONSOLE_DRIVES=B=" + share_->path()}, args);
    }
    // The share's folder holds `names` and, at most, anchors of the update locks.
    void ExpectShareHolds(std::vector<std::string> names) const {
        std::sort(names.begin(), names.end());
        EXPECT_EQ(ShareFiles(), names);
    }
};

constexpr char kToTheMenu[] = "x{ENTER}{UNTIL \"FILE STATUS\" 10}";
constexpr char kToTheEnd[] = "{UNTIL \"FILE STATUS\" 10}8{ENTER}{UNTIL \"Goodbye.\" 10}x";
constexpr char kPage[] = "3{ENTER}acme supply{ENTER}1234{ENTER}1{TAB}42{ENTER}5{ENTER}";

TEST_F(ReceiveOnADeadShare, APageSaveGivesTheDiskErrorAndSavesOnceWhenTheShareIsBack) {
    LayOut(true);
    // Snapshot 1: the page typed, the share goes; 2: the dialog, the share comes back.
    const int status = Run(std::string(kToTheMenu) + kPage +
                               "{SNAP}{WAIT 1}{F3}{UNTIL \"DISK ERROR\" 3}{SNAP}{WAIT 2}"
                               "1{UNTIL \"PAGE SAVED\" 10}{SNAP}x{ESC}{ESC}x" +
                               kToTheEnd,
                           {.block_at = 1, .unblock_at = 2});
    ASSERT_EQ(status, 0) << screens;
    EXPECT_TRUE(Shows(2, "DISK ERROR")) << screens;
    EXPECT_TRUE(Shows(3, "PAGE SAVED")) << screens;
    // The header and the one page: saved once, and no lock file left.
    EXPECT_EQ(fs::file_size(backing_ + "/MAIN.RCV"), 2u * kPageRecordBytes);
    ExpectShareHolds({"MAIN.IDX", "MAIN.RCV", "MAIN.TBL"});
}

// The share stops answering right after the save has made its lock file (the looks at names
// still answer): the key waits one bound, not one for the anchor and one for the lock file.
TEST_F(ReceiveOnADeadShare, APageSaveWhoseShareStopsAfterItsLockFileWaitsOneBound) {
    LayOut(true);
    // Snapshot 1: the page typed, the share is to stop; 2: the dialog, the share comes back.
    const int status = Run(std::string(kToTheMenu) + kPage +
                               "{SNAP}{WAIT 1}{F3}{UNTIL \"DISK ERROR\" 5}{SNAP}{WAIT 2}"
                               "1{UNTIL \"PAGE SAVED\" 10}x{ESC}{ESC}x" +
                               kToTheEnd,
                           testing_support::kStopsRightAfterALockFile);
    ASSERT_EQ(status, 0) << screens;
    ExpectAtMostOneBoundAfter(1, 1.0);
    EXPECT_EQ(fs::file_size(backing_ + "/MAIN.RCV"), 2u * kPageRecordBytes);
    ExpectShareHolds({"MAIN.IDX", "MAIN.RCV", "MAIN.TBL"});
}

TEST_F(ReceiveOnADeadShare, TheCountFileReadGivesTheErrorBoxAndTheStationGoesOn) {
    LayOut(true);
    // The count file is made at the start; the share goes at the reminder, so the status
    // check's read of it gives the error box. Once the share is back, the file is whole.
    const int status =
        Run("x{ENTER}{UNTIL \"You must remember\" 10}{SNAP}{WAIT 1}x"
            "{UNTIL \"Unhandled Error #71\" 3}{SNAP}{WAIT 2}y{UNTIL \"Error #52\" 3}y"
            "{UNTIL \"Error #52\" 3}y{UNTIL \"Error #52\" 3}y"
            "{UNTIL \"FILE STATUS\" 10}{SNAP}8{ENTER}{UNTIL \"Goodbye.\" 10}x",
            {.block_at = 1, .unblock_at = 2}, {"INV"});
    ASSERT_EQ(status, 0) << screens;
    EXPECT_TRUE(Shows(2, "OPEN SHARE\\MAIN.INV")) << screens;
    EXPECT_TRUE(Shows(2, "Disk not ready")) << screens;
    ExpectShareHolds({"MAIN.IDX", "MAIN.INV", "MAIN.TBL"});
    EXPECT_EQ(fs::file_size(backing_ + "/MAIN.INV"), 912u * kPageRecordBytes);
}

TEST_F(ReceiveOnADeadShare, TheStockIndexIsMissingWhileTheShareIsDeadAndReadAfter) {
    LayOut(true);
    // The index check's message; a key goes back to the store choice, which finds the store's
    // files once the share is back.
    const int status =
        Run("x{ENTER}{UNTIL \"There is no file MAIN.IDX\" 3}{SNAP}{WAIT 2}x"
            "{UNTIL \"Use arrow keys\" 3}{ENTER}" +
                std::string(kToTheEnd),
            {.block_at = 0, .unblock_at = 1});
    ASSERT_EQ(status, 0) << screens;
    ExpectShareHolds({"MAIN.IDX", "MAIN.TBL"});
}

// The store's data folder dead from the start: each key is answered within 3 seconds (the
// store file's data folder swept, then the index looked for: one bound between them).
TEST_F(ReceiveOnADeadShare, AtTheStartWithTheFolderDeadEachKeyIsAnsweredWithinThreeSeconds) {
    LayOut(true);
    const int status =
        Run("{SNAP}x{SNAP}{ENTER}{UNTIL \"There is no file MAIN.IDX\" 10}{SNAP}{WAIT 2}x"
            "{UNTIL \"Use arrow keys\" 10}{ENTER}" +
                std::string(kToTheEnd),
            {.block_at = 0, .unblock_at = 3});
    ASSERT_EQ(status, 0) << screens;
    EXPECT_TRUE(Shows(3, "There is no file MAIN.IDX")) << screens;
    ExpectEachSnapshotWithin(3.0, 3);
    ExpectShareHolds({"MAIN.IDX", "MAIN.TBL"});
}

TEST_F(ReceiveOnADeadShare, ACopyOfTheStockTableFromADeadDriveWaitsForTheDriveAndCopiesOnce) {
    LayOut(false);
    const std::string old_table = read_file(folder_ / "MAIN.TBL");
    const int status = Run(std::string(kToTheMenu) +
                               "5{ENTER}{UNTIL \"copied from.\" 10}{SNAP}{WAIT 1}B{ENTER}"
                               "{UNTIL \"DISK ERROR\" 3}{SNAP}"
                               // The working folder's table is untouched while the drive is dead.
                               "{WAIT 2}1{UNTIL \"Files have been copied.\" 10}{SNAP}x" +
                               kToTheEnd,
                           {.block_at = 1, .unblock_at = 2});
    ASSERT_EQ(status, 0) << screens;
    EXPECT_TRUE(Shows(2, "DISK ERROR")) << screens;
    EXPECT_NE(old_table, read_file(backing_ + "/MAIN.TBL"));
    EXPECT_EQ(read_file(folder_ / "MAIN.TBL"), read_file(backing_ + "/MAIN.TBL"));
    ExpectShareHolds({"MAIN.IDX", "MAIN.TBL"});  // the scratch file of the probe is gone
}

TEST_F(ReceiveOnADeadShare, ACopyOfThePageFileToADeadDriveWaitsForTheDriveAndCopiesOnce) {
    LayOut(false);
    const int status =
        Run(std::string(kToTheMenu) + kPage + "{F3}{UNTIL \"PAGE SAVED\" 10}x{ESC}{ESC}x" +
                "{UNTIL \"FILE STATUS\" 10}4{ENTER}{UNTIL \"copied to.\" 10}{SNAP}{WAIT 1}B{ENTER}"
                "{UNTIL \"DISK ERROR\" 3}{SNAP}{WAIT 2}1{UNTIL \"File has been copied.\" 10}"
                "{SNAP}xx" +
                kToTheEnd,
            {.block_at = 1, .unblock_at = 2});
    ASSERT_EQ(status, 0) << screens;
    EXPECT_TRUE(Shows(2, "DISK ERROR")) << screens;
    EXPECT_EQ(read_file(backing_ + "/MAIN.RCV"), read_file(folder_ / "MAIN.RCV"));
    EXPECT_EQ(fs::file_size(folder_ / "MAIN.RCV"), 2u * kPageRecordBytes);
    ExpectShareHolds({"MAIN.IDX", "MAIN.RCV", "MAIN.TBL"});
}

// The page editor on a new page whose line 1 (42, 5 pieces) is typed, on line 2's stock
// number, with the table holding 42 and 43.
class PageEditorOnADeadShare : public ReceiveOnADeadShare {
protected:
    void LayOutTwoItems() {
        LayOut(true);
        testing_support::StockTableImage table = Table("BLUE WIDGET");
        testing_support::StockItem gadget = testing_support::stock_item(2, 43, "RED GADGET", 250);
        gadget.vendor_stock = "KE-GADGET-7";
        table.items.push_back(gadget);
        testing_support::write_stock_table(backing_, "MAIN", table);
    }
    // The saved page's lines 1 and 2: stock numbers and pieces.
    void ExpectSavedLines(double second_stock, int second_pieces) const {
        const std::string file = read_file(backing_ + "/MAIN.RCV");
        ASSERT_EQ(file.size(), 2u * kPageRecordBytes);
        receive::LineStocks stock{};
        receive::LinePiecesArray pieces{};
        receive::GetPageLines(file.substr(kPageRecordBytes), stock, pieces);
        EXPECT_EQ(stock[1], 42);
        EXPECT_EQ(pieces[1], 5000);
        EXPECT_EQ(stock[2], second_stock);
        EXPECT_EQ(pieces[2], second_pieces);
    }
};

constexpr char kLineOneTyped[] =
    "3{ENTER}acme supply{ENTER}1234{ENTER}1{TAB}42{ENTER}5{ENTER}{UNTIL \"BLUE WIDGET\" 5}";
// Line 2's pieces, the page saved, and the end.
constexpr char kLineTwoDone[] = "3{ENTER}{F3}{UNTIL \"PAGE SAVED\" 10}x{ESC}{ESC}x";

// The vendor stock number look-up while the share does not answer: its scan gives the
// console's box within one bound, and at once while that read is still out, then the search
// text again; a key every second is answered. The share back, the scan finds the item, and
// the page typed before is saved with it.
TEST_F(PageEditorOnADeadShare, TheVendorLookUpGivesTheErrorBoxAndFindsTheItemOnceItAnswers) {
    LayOutTwoItems();
    // 1: the share goes; 2: the scan's box; 3: the box at once; 4: the search text, the
    // share comes back; 5: the hit.
    const int status = Run(std::string(kToTheMenu) + kLineOneTyped +
                               "{SNAP}{WAIT 1}*gadget{ENTER}{UNTIL \"Unhandled Error #71\" 4}{SNAP}"
                               "{WAIT 1}y{WAIT 1}{ENTER}{UNTIL \"Unhandled Error #71\" 4}{SNAP}"
                               "{WAIT 1}y{UNTIL \"[F1]=View table\" 3}{SNAP}"
                               "{WAIT 2}{ENTER}{UNTIL \"1 Correct item\" 5}{SNAP}1{ENTER}" +
                               kLineTwoDone + kToTheEnd,
                           {.block_at = 1, .unblock_at = 4});
    ASSERT_EQ(status, 0) << screens;
    EXPECT_TRUE(Shows(2, "GET SHARE")) << screens;
    EXPECT_TRUE(Shows(2, "Disk not ready")) << screens;
    ExpectAtMostOneBoundAfter(1, 1.0);
    ExpectAtMostOneBoundAfter(2, 2.0);
    EXPECT_FALSE(Shows(4, "NOT FOUND")) << screens;
    EXPECT_TRUE(Shows(5, "RED GADGET")) << screens;
    ExpectSavedLines(43, 3000);
}

// A stock number typed while the share does not answer: its check gives the console's box
// within one bound, and at once while that read is still out, never "INVALID STOCK
// NUMBER"; the number stays in its field, and once the share answers it is found and the
// page is saved with it.
TEST_F(PageEditorOnADeadShare, AStockNumberCheckedOnADeadShareGivesTheErrorBoxAndIsKept) {
    LayOutTwoItems();
    // 1: the share goes; 2: the check's box; 3: the box at once, the share comes back; 4: the
    // number found.
    const int status = Run(std::string(kToTheMenu) + kLineOneTyped +
                               "{SNAP}{WAIT 1}43{ENTER}{UNTIL \"Unhandled Error #71\" 4}{SNAP}"
                               "{WAIT 1}y{WAIT 1}{ENTER}{UNTIL \"Unhandled Error #71\" 4}{SNAP}"
                               "{WAIT 2}y{WAIT 1}{ENTER}{UNTIL \"RED GADGET\" 5}{SNAP}" +
                               kLineTwoDone + kToTheEnd,
                           {.block_at = 1, .unblock_at = 3});
    ASSERT_EQ(status, 0) << screens;
    EXPECT_TRUE(Shows(2, "GET SHARE")) << screens;
    ExpectAtMostOneBoundAfter(1, 1.0);
    ExpectAtMostOneBoundAfter(2, 2.0);
    EXPECT_EQ(screens.find("INVALID STOCK NUMBER"), std::string::npos) << screens;
    ExpectSavedLines(43, 3000);
}

// A share that answers every request 0.4 s late is slow, not dead (a read of the table makes
// some six requests, together longer than the bound): from the main menu on, the page editor opens on the table, a stock number typed is checked (the
// table's first read there resolves its name too), the vendor stock number look-up finds its
// item and the viewer opens on the table, each without the console's box, and the look-up
// puts its item on the line.
TEST_F(PageEditorOnADeadShare, OnAShareThatAnswersEachRequestLateTheLookUpsAndTheViewerAnswer) {
    LayOutTwoItems();
    // 1: the share slows; 2: 42 checked; 3: 43 checked; 4: the look-up's hit; 5: line 3
    // holds it; 6: the viewer.
    const int status = Run(std::string(kToTheMenu) +
                               "{SNAP}3{ENTER}acme supply{ENTER}1234{ENTER}1{TAB}42{ENTER}5{ENTER}"
                               "{UNTIL \"BLUE WIDGET\" 20}{SNAP}43{ENTER}{UNTIL \"RED GADGET\" 20}"
                               "{SNAP}3{ENTER}*gadget{ENTER}{UNTIL \"1 Correct item\" 20}{SNAP}"
                               "1{ENTER}{SNAP}2{ENTER}{F1}{UNTIL \"[F1]=Search\" 20}{SNAP}",
                           {.blocks_itself = true, .slow_at = 1, .delay = 0.4});
    ASSERT_EQ(status, 3) << screens;  // the script runs out in the viewer
    EXPECT_EQ(screens.find("Unhandled Error"), std::string::npos) << screens;
    EXPECT_EQ(screens.find("INVALID STOCK NUMBER"), std::string::npos) << screens;
    EXPECT_TRUE(Shows(2, "BLUE WIDGET")) << screens;
    EXPECT_TRUE(Shows(3, "RED GADGET")) << screens;
    EXPECT_TRUE(Shows(4, "1 Correct item")) << screens;
    const std::vector<std::string> snaps = testing_support::snapshots(screens);
    ASSERT_GE(snaps.size(), 6u) << screens;
    // Lines 2 and 3 both hold the gadget now.
    size_t gadgets = 0;
    for (size_t at = snaps[4].find("RED GADGET"); at != std::string::npos;
         at = snaps[4].find("RED GADGET", at + 1))
        ++gadgets;
    EXPECT_EQ(gadgets, 2u) << snaps[4];
    EXPECT_TRUE(Shows(6, "BLUE WIDGET")) << screens;
    EXPECT_TRUE(Shows(6, "RED GADGET")) << screens;
}

}  // namespace

// The viewer opened from the main menu on a share that answers every request 0.4 s late,
// its next page of the list read: no DISK ERROR, the table shown.
TEST_F(ReceiveOnADeadShare, OnAShareThatAnswersEachRequestLateTheViewerOpensAndPagesOn) {
    LayOut(true);
    // 1: the share slows; 2: the viewer open; 3: [PgDn] read.
    const int status = Run(std::string(kToTheMenu) +
                               "{SNAP}2{ENTER}{UNTIL \"[F1]=Search\" 30}{SNAP}"
                               "{PGDN}{SNAP}",
                           {.blocks_itself = true, .slow_at = 1, .delay = 0.4});
    ASSERT_EQ(status, 3) << screens;
    EXPECT_EQ(screens.find("DISK ERROR"), std::string::npos) << screens;
    EXPECT_TRUE(Shows(2, "BLUE WIDGET")) << screens;
}

TEST_F(ReceiveOnADeadShare, TheViewerAndItsSearchGiveTheDiskErrorAndGoOnWhenTheShareIsBack) {
    LayOut(true);
    // 1: the viewer open, the share goes; 2: [PgDn]'s dialog; 3: the search's dialog, the
    // share comes back; 4: the list read again; 5: the search's hit.
    const int status =
        Run(std::string(kToTheMenu) +
                "2{ENTER}{UNTIL \"[F1]=Search\" 10}{SNAP}{WAIT 1}"
                "{PGDN}{UNTIL \"DISK ERROR\" 3}{SNAP}2"
                "{F1}{UNTIL \"DISK ERROR\" 3}2{UNTIL \"Repeat search\" 3}"
                "2widget{ENTER}{UNTIL \"DISK ERROR\" 3}{SNAP}{WAIT 2}2"
                "{UNTIL \"Repeat search\" 3}{ESC}{HOME}{UNTIL \"BLUE WIDGET\" 3}{SNAP}"
                "{F1}{UNTIL \"Repeat search\" 3}2widget{ENTER}"
                "{UNTIL \"Repeat search\" 3}{SNAP}{ESC}{ESC}" +
                kToTheEnd,
            {.block_at = 1, .unblock_at = 3});
    ASSERT_EQ(status, 0) << screens;
    EXPECT_TRUE(Shows(1, "BLUE WIDGET")) << screens;
    EXPECT_TRUE(Shows(2, "DISK ERROR")) << screens;
    EXPECT_TRUE(Shows(3, "DISK ERROR")) << screens;
    EXPECT_TRUE(Shows(4, "BLUE WIDGET")) << screens;
    EXPECT_TRUE(Shows(5, "BLUE WIDGET")) << screens;
    ExpectShareHolds({"MAIN.IDX", "MAIN.TBL"});
}

// receive's main flow: mode choice, store file, index check, stock table set-up, the FILE
// STATUS screen and main menu, the ending, and start-up through the hand-off file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "main_flow_fixture.h"

namespace {

using namespace main_flow_test;

// ---- mode choice ------------------------------------------------------------------------

TEST_F(MainFlowTest, ModeChoice) {
    // Each case sets ModeNumber before ChooseMode reads the command line. The expected flags show
    // the rule: a nonzero ModeNumber decides alone, with 1 giving inventory even with "inv" and 2
    // giving receiving. With 0, the upper-case letters INV anywhere in the command line (INV, /x
    // INVENTORY, aINVb) select inventory, while inv and Inv do not.
    struct Case {
        const char* command_line;
        int mode_number;
        int inventory;
    };
    for (const Case& c : {Case{"", 0, 0}, Case{"INV", 0, 1}, Case{"/x INVENTORY", 0, 1},
                          Case{"aINVb", 0, 1}, Case{"inv", 0, 0}, Case{"Inv", 0, 0}, Case{"", 1, 1},
                          Case{"", 2, 0}, Case{"inv", 1, 1}}) {
        receive::state().ModeNumber = c.mode_number;
        receive::ChooseMode(c.command_line);
        const auto& st = receive::state();
        EXPECT_EQ(st.InventoryMode, c.inventory) << c.command_line << " " << c.mode_number;
        // The mode word and the page-file extension follow InventoryMode alone, so both are
        // checked against the same expected flag.
        EXPECT_EQ(st.ModeWord, c.inventory ? "Inventory" : "Receiving");
        EXPECT_EQ(receive::state().PageExtension, c.inventory ? ".INV" : ".RCV");
    }
}

// ---- store file -------------------------------------------------------------------------

TEST_F(MainFlowTest, DisplayModeCodes) {
    // The display-mode code in the store file decides the look. Code 0 sets mono with foreground
    // 7. Code 2 sets mono with foreground 15 and palette entry 7 to 63. Codes 1, 3 and 255 leave
    // the preset colour mode and foreground 12 as they were.
    struct Case {
        int code;
        int colour;
        int mono;
        int palette7;
    };
    // Read once, before any case runs, so cases that leave the palette alone can be compared with
    // the reset value.
    const int default7 = con::screen().palette_value(7);
    for (const Case& c : {Case{0, 0, 7, default7}, Case{1, 1, 12, default7}, Case{2, 0, 15, 63},
                          Case{3, 1, 12, default7}, Case{255, 1, 12, default7}}) {
        // Reset on every pass so the 63 written for code 2 cannot carry into the cases after it.
        con::screen().palette_reset();
        testing_support::StoreFileImage spec;
        spec.display_mode = c.code;
        testing_support::write_store_file(work("MYSTORE.POS"), spec);
        // Preset to colour with foreground 12, values that neither code 0 nor code 2 writes, so an
        // untouched result is told apart from a written one.
        common::shared().ColorMode = 1;
        common::shared().MonoForeground = 12;
        common::shared().DataFileName = "MYSTORE";
        run("", [] { receive::ReadStoreFile(); });
        EXPECT_EQ(common::shared().ColorMode, c.colour) << c.code;
        EXPECT_EQ(common::shared().MonoForeground, c.mono) << c.code;
        EXPECT_EQ(con::screen().palette_value(7), c.palette7) << c.code;
        // Whatever the code, ReadStoreFile returns with no console error handler left armed.
        EXPECT_FALSE(con::handler_armed());
    }
}

TEST_F(MainFlowTest, DataFolderOfTheStoreFile) {
    struct Case {
        std::string field;
        bool unwritten;
        std::string path, drive;
    };
    for (const Case& c : {Case{"  F:\\POS\\  ", false, "F:\\POS\\", "F:"},
                          Case{"F:\\POS", false, "F:\\POS\\", "F:"}, Case{"F:", false, "F:", "F:"},
                          Case{"\\\\SERVER\\POS", false, "\\\\SERVER\\POS\\", "C:"},
                          Case{"G:DATA", false, "G:DATA\\", "G:"}, Case{"", false, "", "C:"},
                          Case{"", true, "", "C:"}}) {
        testing_support::StoreFileImage spec;
        spec.data_folder = c.field;
        spec.data_folder_unwritten = c.unwritten;
        testing_support::write_store_file(work("MYSTORE.POS"), spec);
        // Reset on every pass so each case starts from an empty path and drive C:, the values the
        // share and empty-field cases expect to find kept.
        common::shared().DataPath.clear();
        common::shared().DataDrive = "C:";
        common::shared().DataFileName = "MYSTORE";
        run("", [] { receive::ReadStoreFile(); });
        EXPECT_EQ(common::shared().DataPath, c.path) << c.field;
        EXPECT_EQ(common::shared().DataDrive, c.drive) << c.field;
    }
}

TEST_F(MainFlowTest, AZeroByteAnywhereInTheFolderFieldMeansNoFolder) {
    std::string bytes = testing_support::store_file_bytes({});
    const std::string field = "F:\\POS\\" + std::string(33, ' ');
    bytes.replace(7 * 80, 40, field);
    // The zero byte sits at offset 30 of the field, well after the folder text, yet DataPath still
    // comes out empty. A zero byte anywhere in the field discards the whole folder.
    bytes[7 * 80 + 30] = '\0';
    write_file(work("MYSTORE.POS"), bytes);
    common::shared().DataFileName = "MYSTORE";
    run("", [] { receive::ReadStoreFile(); });
    EXPECT_EQ(common::shared().DataPath, "");
}

// With no NOSTORE.POS, ReadStoreFile keeps the colour, folder and drive as they were, creates no
// file and ends without the unhandled-error screen.
TEST_F(MainFlowTest, AMissingStoreFileKeepsTheLookAndTheFolder) {
    auto& sh = common::shared();
    sh.ColorMode = 0;
    sh.MonoForeground = 7;
    sh.DataFileName = "NOSTORE";
    run("", [] { receive::ReadStoreFile(); });
    EXPECT_EQ(sh.ColorMode, 0);
    EXPECT_EQ(sh.DataPath, "");
    EXPECT_EQ(sh.DataDrive, "C:");
    EXPECT_FALSE(file_present(work("NOSTORE.POS")));
    EXPECT_FALSE(h().shows("Unhandled"));
}

// ---- index check and stock table ---------------------------------------------------------

TEST_F(MainFlowTest, AMissingIndexIsReportedAndWaitsForAKey) {
    // WriteStore is not called, so MYSTORE.IDX is absent from the working folder.
    UseStore("MYSTORE");
    bool ok = true;
    std::string shown;
    // The screen is copied as each key is read, so shown holds what was visible while the message
    // waited for the single x.
    h().on_key([&](size_t) { shown = h().screen(); });
    EXPECT_EQ(run("x", [&] { ok = receive::IndexCheck(); }), 0);
    EXPECT_FALSE(ok);
    EXPECT_NE(shown.find("There is no file MYSTORE.IDX on drive C:   Cannot continue."),
              std::string::npos);
    EXPECT_NE(shown.find("Press any key."), std::string::npos);
    // Exactly one key is read: the message takes one key and IndexCheck then returns false.
    EXPECT_EQ(h().keys_given(), 1u);
    EXPECT_FALSE(file_present(work("MYSTORE.IDX")));
}

// Size code 11 sets up a table of 1000 slots; the one-key reminder runs first.
TEST_F(MainFlowTest, TheReminderAndTheStockTableSetUp) {
    WriteStore({}, 11);
    UseStore("MYSTORE");
    bool ok = false;
    run("", [&] { ok = receive::IndexCheck(); });
    ASSERT_TRUE(ok);
    EXPECT_EQ(run("", [] { receive::ReminderAndStockTable(); }), 0);
    EXPECT_TRUE(h().shows("You must remember that until you use the register program"));
    EXPECT_TRUE(h().shows("Press any key"));
    EXPECT_EQ(common::stock().StockSlots, 1000);
    const std::string& index = common::stock().StockIndexText;
    // The index text is one byte per slot followed by 20 spaces: 1000 + 20 = 1020 bytes.
    ASSERT_EQ(index.size(), 1020u);
    // Item 1, stock number 42, sits at byte 0 and holds StockHash(42), so slot n is byte n - 1.
    EXPECT_EQ(static_cast<unsigned char>(index[0]), common::StockHash(42));
    EXPECT_EQ(index.substr(1000), std::string(20, ' '));
    // After set-up, files 1 and 2 are both closed and no error handler is left armed.
    EXPECT_FALSE(con::file_is_open(1));
    EXPECT_FALSE(con::file_is_open(2));
    EXPECT_FALSE(con::handler_armed());
    // The empty box on rows 20-24 is cleared again; no key was awaited.
    EXPECT_EQ(h().row(21).find_first_not_of(' '), std::string::npos);
    EXPECT_EQ(h().tones().size(), 6u);
}

TEST_F(MainFlowTest, AStockTableThatCannotBeOpenedShowsTheDiskErrorDialog) {
    WriteStore();
    fs::remove(work("MYSTORE.TBL"));
    // A folder with the table's name keeps the name present but makes the open fail.
    fs::create_directory(work("MYSTORE.TBL"));  // a folder: the open fails
    UseStore("MYSTORE");
    // Zeroed so that a value still 0 afterwards shows the table header was never read.
    common::stock().StockSlots = 0;
    int dialogs = 0;
    // Counts the keys read while DISK ERROR is on screen; the 2 keys of the script are the replies
    // to the dialog.
    h().on_key([&](size_t) { dialogs += h().shows("DISK ERROR") ? 1 : 0; });
    EXPECT_EQ(run("222", [] { receive::ReminderAndStockTable(); }), 0);
    EXPECT_GE(dialogs, 1);
    EXPECT_EQ(common::stock().StockSlots, 0);  // the header was not read
}

// ---- FILE STATUS screen and main menu ----------------------------------------------------

TEST_F(MainFlowTest, TheFileStatusScreen) {
    UseStore("MYSTORE");
    auto& st = receive::state();
    // PagesInFile and the creation text are set before the screen runs; PageCount afterwards shows
    // that FileStatusScreen copies PagesInFile into it.
    st.PagesInFile = 3;
    st.FileCreatedText = "12-14-2026  9:05a";
    Menu("7{ENTER}{ESC}");
    // After the instructions the screen is drawn afresh by the next step; draw it again.
    run("", [] { receive::FileStatusScreen(); });
    EXPECT_EQ(h().row_bytes(20).substr(32, 11), "FILE STATUS");
    EXPECT_EQ(h().row_bytes(21).substr(24, 22), "File name: MYSTORE.RCV");
    EXPECT_EQ(h().row_bytes(22).substr(21, 31), "File created: 12-14-2026  9:05a");
    // The page count is followed by blanks, so a longer earlier count cannot show through.
    EXPECT_EQ(h().row_bytes(23).substr(20, 18), "Pages in file: 3  ");
    EXPECT_EQ(st.PageCount, 3);
    EXPECT_EQ(h().row_bytes(2).substr(21, 20), " 1. View file only. ");
    EXPECT_EQ(h().row_bytes(16).substr(21, 17), " 8. End program. ");
    // A fresh draw highlights item 1 only.
    EXPECT_EQ(HighlightedItems(), std::vector<int>{1});
}

TEST_F(MainFlowTest, WithADataFolderItemsFourAndFiveAreBlankAndUnreachable) {
    UseStore("MYSTORE");
    // A non-empty DataPath is what blanks items 4 and 5 and makes them unreachable.
    common::shared().DataPath = work_.string() + "/";
    std::vector<std::vector<int>> highlights;
    h().on_key([&](size_t) { highlights.push_back(HighlightedItems()); });
    // Down from 3 goes to 6; Up from 6 back to 3; the digits 4 and 5 sound.
    EXPECT_EQ(run("3{DOWN}{UP}45", [] { receive::FileStatusScreen(); }), 3);  // ends in the menu
    EXPECT_EQ(h().row_bytes(8).substr(21, 30).find_first_not_of(' '), std::string::npos);
    EXPECT_EQ(h().row_bytes(10).substr(21, 30).find_first_not_of(' '), std::string::npos);
    // Five keys give five snapshots. Each is taken as a key is read and so shows the effect of the
    // key before it: index 1 after 3, index 2 after Down, index 3 after Up, index 4 after the
    // refused 4. The final screen shows the effect of the refused 5.
    ASSERT_EQ(highlights.size(), 5u);
    EXPECT_EQ(highlights[1], std::vector<int>{3});
    EXPECT_EQ(highlights[2], std::vector<int>{6});
    EXPECT_EQ(highlights[3], std::vector<int>{3});
    EXPECT_EQ(highlights[4], std::vector<int>{3});
    EXPECT_EQ(HighlightedItems(), std::vector<int>{3});
    // Four tones are the two error sounds of the refused digits.
    EXPECT_EQ(h().tones().size(), 4u);  // two error sounds
}

TEST_F(MainFlowTest, WithoutADataFolderAllEightItemsAreOffered) {
    UseStore("MYSTORE");
    // Without a data folder the digit 4 moves the highlight to item 4 and the script then ends in
    // the menu.
    EXPECT_EQ(run("4", [] { receive::FileStatusScreen(); }), 3);
    EXPECT_EQ(h().row_bytes(8).substr(21, 24), " 4. Copy file to drive. ");
    EXPECT_EQ(h().row_bytes(10).substr(21, 33), " 5. Copy stock table from drive. ");
    EXPECT_EQ(HighlightedItems(), std::vector<int>{4});
}

TEST_F(MainFlowTest, EscapeKeepsTheMenuWithNoItemHighlighted) {
    UseStore("MYSTORE");
    std::vector<std::vector<int>> highlights;
    h().on_key([&](size_t) { highlights.push_back(HighlightedItems()); });
    // ESC, ENTER (nothing chosen), Down (item 1), Up from nothing, then 7 and F1.
    EXPECT_EQ(Menu("{ESC}{ENTER}{DOWN}{ESC}{UP}7{F1}{ESC}"), Step::FileStatus);
    ASSERT_GE(highlights.size(), 7u);
    // ESC clears the highlight and stays in the menu; it does not leave it.
    EXPECT_EQ(highlights[1], std::vector<int>{});   // after ESC
    EXPECT_EQ(highlights[2], std::vector<int>{});   // after ENTER: the menu again
    EXPECT_EQ(highlights[3], std::vector<int>{1});  // Down
    // Up from no highlight lands on item 1, the first item, instead of wrapping round to item 8.
    EXPECT_EQ(highlights[5], std::vector<int>{1});  // Up stays within the items
    EXPECT_EQ(h().keys_given(), 8u);                // F1 chose item 7, ESC left the pager
}

TEST_F(MainFlowTest, ItemOneAndThreeInReceivingMode) {
    UseStore("MYSTORE");
    // With no pages, item 1 is refused with one error sound (tones 1500 then 1000). The digit 3
    // followed by ENTER then reaches the page list.
    receive::state().PagesInFile = 0;
    // Item 1 with no pages only sounds; item 3 opens the page list.
    EXPECT_EQ(Menu("{ENTER}3{ENTER}"), Step::PageList);
    EXPECT_EQ(h().tones(), (std::vector<double>{1500, 1000}));
    receive::state().PagesInFile = 2;
    // Once pages exist, ENTER on the default item 1 goes straight to the page list.
    EXPECT_EQ(Menu("{ENTER}"), Step::PageList);
}

TEST_F(MainFlowTest, ItemsOneAndThreeInInventoryModeOpenTheMap) {
    UseStore("MYSTORE", true);
    // In inventory mode items 1 and 3 both lead to the count-slip map, and no page count is set
    // first.
    EXPECT_EQ(Menu("{ENTER}"), Step::CountSlipMap);
    EXPECT_EQ(Menu("3{ENTER}"), Step::CountSlipMap);
}

TEST_F(MainFlowTest, ItemEightWithoutReturnNumberSaysGoodbye) {
    UseStore("MYSTORE");
    bool goodbye = false;
    // The goodbye text is caught while a key is awaited, because the ending may clear the screen
    // afterwards.
    h().on_key([&](size_t) { goodbye = goodbye || h().shows("Goodbye."); });
    EXPECT_EQ(run("8{ENTER}x", [] { receive::FileStatusScreen(); }), 0);
    EXPECT_TRUE(goodbye);
    // With no return number, no hand-off file is written and no program is named to run next.
    EXPECT_FALSE(file_present(work("QUORRAL.DAT")));
    EXPECT_TRUE(h().exit_info().exec_program.empty());
}

TEST_F(MainFlowTest, ItemEightWithReturnNumberHandsBackToQuorral) {
    const std::string program = work("QUORRAL");
    // An executable file in the working folder is needed before the program can be named as the
    // one to run next.
    write_file(program, "#!/bin/sh\n");
    ::chmod(program.c_str(), 0755);
    UseStore("MYSTORE");
    receive::state().PassBackNumber = 12;
    receive::state().ReturnNumber = 1;
    EXPECT_EQ(run("8{ENTER}", [] { receive::FileStatusScreen(); }), 0);
    // The hand-off file holds the quoted store name, PassBackNumber 12 and ReturnNumber 1,
    // separated by commas and ended by CR LF.
    EXPECT_EQ(read_file(work("QUORRAL.DAT")), "\"MYSTORE\",12,1\r\n");
    EXPECT_EQ(fs::path(h().exit_info().exec_program).filename(), "QUORRAL");
}

TEST_F(MainFlowTest, ItemFiveReadsTheCopiedStockTableAgain) {
    // The 1000-slot table is loaded first, so growing to 2000 slots proves item 5 reads the copied
    // table again.
    WriteStore({}, 11);
    UseStore("MYSTORE");
    run("", [] {
        receive::IndexCheck();
        receive::ReminderAndStockTable();
    });
    ASSERT_EQ(common::stock().StockSlots, 1000);
    // Drive B holds a larger table of the same store.
    const std::string drive = work("driveb");
    fs::create_directory(drive);
    testing_support::StockTableImage bigger;
    bigger.size_code = 12;
    bigger.items = {testing_support::stock_item(1500, 777, "GREEN WIDGET", 100)};
    testing_support::write_stock_table(drive, "MYSTORE", bigger);
    // Drive B is mapped only for the menu run and unmapped straight after, so no later test sees
    // it.
    con::map_drive('B', drive);
    const Step next = Menu("5{ENTER}b{ENTER}x");
    con::map_drive('B', "");
    EXPECT_EQ(next, Step::CheckPageFile);
    EXPECT_EQ(common::stock().StockSlots, 2000);
    EXPECT_EQ(common::stock().StockIndexText.size(), 2020u);
    // Item 1500 with stock number 777 sits at byte 1499 of the new 2020-byte index (2000 + 20).
    EXPECT_EQ(static_cast<unsigned char>(common::stock().StockIndexText[1499]),
              common::StockHash(777));
}

// ---- the whole start-up ----------------------------------------------------------------------

// A hand-off file naming a store whose index is missing: the message, then the picker,
// shown even for the only store of the folder.
TEST_F(MainFlowTest, AHandOffStoreWithoutIndexLeadsToThePicker) {
    // INVENTOR.DAT names the store GONE, which has no index; its second field becomes ModeNumber
    // 1, as checked further down.
    WriteStore();
    write_file(work("INVENTOR.DAT"), "\"GONE\",1,0,0\r\n");
    std::string shown;
    // The screens are appended, not replaced, so the missing-index message is still found after
    // the picker has drawn over it.
    h().on_key([&](size_t) { shown += h().screen(); });
    // Banner, welcome, the missing-index message, the picker, then the key that closes the
    // reminder once the new count file exists; the script ends in the main menu.
    const int status = run("x{ENTER}x{ENTER}x", [] { receive::MainFlow(""); });
    EXPECT_EQ(status, 3);
    EXPECT_NE(shown.find("There is no file GONE.IDX on drive"), std::string::npos);
    const auto& sh = common::shared();
    EXPECT_EQ(sh.DataFileName, "MYSTORE");
    EXPECT_EQ(receive::state().InventoryMode, 1);  // ModeNumber 1
    EXPECT_EQ(receive::state().PageFileName, "MYSTORE.INV");
    // Start-up consumes the hand-off file, so it is gone afterwards.
    EXPECT_FALSE(file_present(work("INVENTOR.DAT")));
    EXPECT_TRUE(h().shows("FILE STATUS"));
    EXPECT_EQ(common::stock().StockSlots, 1000);
    // In inventory mode start-up ends with a new count file MYSTORE.INV in the working folder.
    EXPECT_EQ(testing_support::file_present(work("MYSTORE.INV")), true);
}

TEST_F(MainFlowTest, EscapeOnTheWelcomeScreenEnds) {
    // ESC on the welcome screen ends with status 0 and no restart request.
    const int status = run("x{ESC}x", [] { receive::MainFlow(""); });
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(h().exit_info().restart);
}

}  // namespace

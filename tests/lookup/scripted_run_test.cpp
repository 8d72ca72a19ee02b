// One whole run of the built lookup program on a new station, driven by a key script: the
// register folder, a line of instructions, a password, a price check, a gift card, a wrong
// and then the right password, the end. LOOKUP.DAT, the store's .LKP and the screens it
// showed are checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "support/fixtures.h"
#include "support/fixtures_lookup.h"
#include "support/other_station.h"
#include "support/program_run.h"
#include "shop_files.h"

namespace lookup_test {
namespace {

namespace fs = std::filesystem;
using testing_support::BuiltProgramsFolder;
using testing_support::read_file;
using testing_support::RunProgram;
using testing_support::write_file;

class ScriptedRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string built = BuiltProgramsFolder() + "/lookup";
        ASSERT_TRUE(fs::exists(built)) << built;
        program_ = folder_ / "lookup";
        fs::copy_file(built, program_);
        const std::string data = folder_ / "DATA";
        fs::create_directory(data);
        testing_support::StockItem widget = testing_support::stock_item(3, 42, "BLUE WIDGET", 1234);
        widget.quantity = 5250;
        widget.sale_price = 999;
        WriteShopFiles(data, {testing_support::stock_item(1, 7, "RED WIDGET", 250), widget},
                       {{"CARD1", 2500}, {"CARD2", 4075}});
    }

    testing_support::TempFolder folder_;
    std::string program_;
};

TEST_F(ScriptedRunTest, ANewStationIsSetUpAndLooksUpAPriceAndACard) {
    const std::string keys = folder_ / "keys.txt";
    const std::string screen = folder_ / "screen.txt";
    write_file(keys,
               "x{ENTER}"                                 // banner, welcome screen
               "{UNTIL \"6. Quit program.\" 10}2{ENTER}"  // register folder
               "{UNTIL \"FILENAME:\" 10}data{ENTER}shop{TAB}"
               "{UNTIL \"6. Quit program.\" 10}5{ENTER}"  // instructions
               "{UNTIL \"Press any key.\" 10}x"
               "{UNTIL \"INSTRUCTION SET 1\" 10}Type the stock number.{ESC}"
               "{UNTIL \"6. Quit program.\" 10}3{ENTER}"  // password
               "{UNTIL \"PASSWORD:\" 10}abc-1{TAB}"
               "{UNTIL \"6. Quit program.\" 10}1{ENTER}"             // lookup screen
               "{UNTIL \"STOCK NUMBER\" 10}42{ENTER}{SNAP}"          // a price check
               "{F1}{UNTIL \"GIFT CARD ID\" 10}card2{ENTER}{SNAP}x"  // a gift card
               "{ESC}{UNTIL \"Enter password\" 10}abc-2{ENTER}"      // wrong password
               "{UNTIL \"STOCK NUMBER\" 10}{ESC}{UNTIL \"Enter password\" 10}{SNAP}abc-1{ENTER}"
               "{UNTIL \"6. Quit program.\" 10}6{ENTER}"  // the end
               "{UNTIL \"Goodbye.\" 10}x");
    const int status = RunProgram(program_, {"CONSOLE_KEYS=" + keys, "CONSOLE_SCREEN=" + screen,
                                             "CONSOLE_CLOCK=12-15-2026 09:05:00"});
    const std::string snaps = read_file(screen);
    ASSERT_EQ(status, 0) << snaps;

    std::string settings(60, '\0');
    settings.replace(0, 48, std::string("DATA\\") + std::string(35, ' ') + "SHOP    ");
    EXPECT_EQ(read_file(folder_ / "LOOKUP.DAT"), settings);

    std::string lkp(80, '\0');
    lkp.replace(48, 8, "ABC-1   ");
    std::string line = "Type the stock number.";
    line.resize(80, ' ');
    lkp += line + std::string(29 * 80, ' ');
    EXPECT_EQ(read_file(folder_ / "DATA/SHOP.LKP"), lkp);

    // The price check, the card's balance and the password field with stars only.
    EXPECT_NE(snaps.find("DESCRIPTION: BLUE WIDGET"), std::string::npos);
    EXPECT_NE(snaps.find("REGULAR PRICE:       12.34"), std::string::npos);
    EXPECT_NE(snaps.find("SALE PRICE:        9.99"), std::string::npos);
    EXPECT_NE(snaps.find("QUANTITY IN STOCK:     5.250"), std::string::npos);
    EXPECT_NE(snaps.find("BALANCE"), std::string::npos);
    EXPECT_NE(snaps.find("40.75"), std::string::npos);
    EXPECT_NE(snaps.find("Type the stock number."), std::string::npos);
    EXPECT_EQ(snaps.find("ABC-1"), std::string::npos);
    EXPECT_EQ(snaps.find("abc-2"), std::string::npos);

    // The station wrote only its own files: no lock left, no folder or register file made.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder_ / "DATA"))
        if (!testing_support::is_lock_anchor(e.path().filename()))
            names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{"SHOP", "SHOP.IDX", "SHOP.LKP", "SHOP.POS", "SHOP.TBL"}));
}

}  // namespace
}  // namespace lookup_test

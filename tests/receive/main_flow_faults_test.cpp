// Whole runs of receive's main flow through faults of the data folder: a folder that goes
// away in the middle of the work and comes back.
#include <gtest/gtest.h>

#include <string>

#include "main_flow_fixture.h"
#include "receive/page_file.h"

namespace {

using namespace main_flow_test;

// The store MYSTORE with its stock table in the data folder F:\DATA\.
class DataFolderFaultTest : public MainFlowTest {
protected:
    DataFolderFaultTest() {
        con::map_drive('F', work_.string());
        fs::create_directory(data_);
        testing_support::StockTableImage table;
        table.size_code = 11;
        table.items = {testing_support::stock_item(1, 42, "BLUE WIDGET", 199)};
        testing_support::write_stock_table(data_, "MYSTORE", table);
        testing_support::StoreFileImage store;
        store.data_folder = "F:\\DATA\\";
        testing_support::write_store_file(work("MYSTORE.POS"), store);
    }

    const std::string data_ = work("DATA");
};

// The save finds the data folder gone: choice 2 keeps the page in the editor, whose stock
// table cannot be opened either (choice 2 again). The check of the stock number tries the
// table again: refused while the folder is still gone, taken once it is back, and then the
// page is saved.
TEST_F(DataFolderFaultTest, AKeptPageIsCheckedAndSavedOnceTheFolderIsBack) {
    const std::string keys =
        "x{ENTER}"                // banner, welcome: the only store
        "3{ENTER}"                // main menu: enter pieces
        "v{ENTER}1{ENTER}1{TAB}"  // page header
        "42{ENTER}5{ENTER}"       // line 1
        "{F3}"                    // 15: the save, with the folder gone
        "2"                       // 16: stop the save
        "2"                       // 17: stop the editor's opening of the table
        "{ENTER}2"                // 18, 19: line 1 checked, the table still gone
        "{ENTER}{ENTER}"          // 20, 21: line 1 again, the folder back
        "{F3}x";                  // 22, 23: the save, PAGE SAVED
    int dialogs = 0;
    bool refused_while_gone = false, refused_when_back = false, saved = false;
    h().on_key([&](size_t index) {
        if (index == 15) fs::rename(data_, data_ + ".OFF");
        if (index == 16 || index == 17 || index == 19) dialogs += h().shows("DISK ERROR");
        if (index == 20) {
            refused_while_gone = h().shows("INVALID STOCK NUMBER");
            fs::rename(data_ + ".OFF", data_);
        }
        if (index >= 21) refused_when_back = refused_when_back || h().shows("INVALID STOCK");
        if (index == 23) saved = h().shows("PAGE SAVED");
    });
    EXPECT_EQ(run(keys, [] { receive::MainFlow(""); }), 3);
    EXPECT_EQ(dialogs, 3);
    EXPECT_TRUE(refused_while_gone);
    EXPECT_FALSE(refused_when_back);
    EXPECT_TRUE(saved);

    const std::string bytes = read_file(data_ + "/MYSTORE.RCV");
    ASSERT_EQ(bytes.size(), 2u * receive::kPageRecordBytes);
    receive::LineStocks stock{};
    receive::LinePiecesArray pieces{};
    receive::GetPageLines(bytes.substr(receive::kPageRecordBytes), stock, pieces);
    EXPECT_EQ(stock[1], 42);
    EXPECT_EQ(pieces[1], 5000);
}

}  // namespace

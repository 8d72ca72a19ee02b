// The fixture of receive's main-flow tests, on the program-test base: a fresh working folder
// that is the program's own folder, fresh program state and receive's options, on a
// headless console.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/profile.h"
#include "common/shared.h"
#include "common/stocktable.h"
#include "console/console.h"
#include "receive/main_flow.h"
#include "receive/receive_main.h"
#include "receive/state.h"
#include "receive/steps.h"
#include "support/fixtures.h"
#include "support/harness.h"
#include "support/program_test.h"

namespace main_flow_test {

namespace fs = std::filesystem;
using receive::Step;
using testing_support::file_present;
using testing_support::read_file;
using testing_support::write_file;

// The working folder is the program's own folder, where receive finds its store files;
// DataDrive is the drive of that folder.
class MainFlowTest : public testing_support::ProgramTest {
protected:
    MainFlowTest() { restart(); }

    // A fresh console and program state (restart()); the folder and its files stay.
    void set_program() override {
        con::set_program_path(work_.string(), "receive");
        receive::SetUpProgram();
        common::shared().DataDrive = "C:";
    }
    // The store MYSTORE: stock table and index with a few items, and a store file.
    void WriteStore(const testing_support::StoreFileImage& store = {}, int size_code = 11) {
        testing_support::StockTableImage table;
        table.size_code = size_code;
        table.items = {testing_support::stock_item(1, 42, "BLUE WIDGET", 199),
                       testing_support::stock_item(2, 4711, "RED WIDGET", 250)};
        testing_support::write_stock_table(work_.string(), "MYSTORE", table);
        testing_support::write_store_file(work("MYSTORE.POS"), store);
    }
    void UseStore(const std::string& name, bool inventory = false) {
        auto& sh = common::shared();
        sh.DataFileName = name;
        receive::ChooseMode(inventory ? "INV" : "");
        receive::state().PageFileName = name + receive::state().PageExtension;
    }
    // Runs the FILE STATUS screen with `keys` and returns the step it hands on to.
    Step Menu(const std::string& keys) {
        Step next = Step::FileStatus;
        EXPECT_EQ(run(keys, [&] { next = receive::FileStatusScreen(); }), 0);
        return next;
    }
    // Main-menu rows (2, 4 ... 16) that show the highlight (15 on 3).
    std::vector<int> HighlightedItems() const {
        std::vector<int> items;
        for (int i = 1; i <= 8; ++i)
            if (h().attr(2 * i, 22) == 0x3F) items.push_back(i);
        return items;
    }
};

}  // namespace main_flow_test

// The fixture of receive's main-flow tests: a fresh working folder that is the program's
// own folder, fresh program state and receive's options, on a headless console.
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
#include "support/program_folder.h"

namespace main_flow_test {

namespace fs = std::filesystem;
using receive::Step;
using testing_support::file_present;
using testing_support::read_file;
using testing_support::write_file;

// The working folder is a fresh temporary folder (the program's own folder, where receive
// finds its store files); DataDrive is the drive of that folder.
class MainFlowTest : public ::testing::Test {
protected:
    MainFlowTest() : h_(std::make_unique<testing_support::Harness>()) { Reset(); }
    ~MainFlowTest() override {
        h_.reset();
        Reset();
        // Other suites run without receive's handler and options.
        common::set_disk_error_handler(nullptr);
        common::profile() = {};
    }
    static void Reset() {
        common::shared() = {};
        common::stock() = {};
        receive::state() = {};
        receive::SetUpProgram();
        common::shared().DataDrive = "C:";
    }

    int Run(const std::string& keys, const std::function<void()>& body) {
        h_->keys(keys);
        return h_->run(body);
    }
    // The store MYSTORE: stock table and index with a few items, and a store file.
    void WriteStore(const testing_support::StoreFileImage& store = {}, int size_code = 11) {
        testing_support::StockTableImage table;
        table.size_code = size_code;
        table.items = {testing_support::stock_item(1, 42, "BLUE WIDGET", 199),
                       testing_support::stock_item(2, 4711, "RED WIDGET", 250)};
        testing_support::write_stock_table(folder_.path(), "MYSTORE", table);
        testing_support::write_store_file(folder_ / "MYSTORE.POS", store);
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
        EXPECT_EQ(Run(keys, [&] { next = receive::FileStatusScreen(); }), 0);
        return next;
    }
    // Main-menu rows (2, 4 ... 16) that show the highlight (15 on 3).
    std::vector<int> HighlightedItems() const {
        std::vector<int> items;
        for (int i = 1; i <= 8; ++i)
            if (h_->attr(2 * i, 22) == 0x3F) items.push_back(i);
        return items;
    }

    testing_support::Harness& h() { return *h_; }
    testing_support::TempFolder folder_;

private:
    std::unique_ptr<testing_support::Harness> h_;
    // After the harness, whose reset forgets the program path.
    testing_support::ProgramFolder here_{folder_.path(), "receive"};
};

}  // namespace main_flow_test

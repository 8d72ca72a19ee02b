// Fixture of the stock table viewer's tests, on the program-test base: a headless console on
// a virtual clock, receive's options and texts, and a data folder (also mapped as drive G:)
// holding the store MYSTORE's stock table, index and store file.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/profile.h"
#include "common/shared.h"
#include "common/stocktable.h"
#include "console/console.h"
#include "receive/receive_texts.h"
#include "receive/stock_viewer.h"
#include "support/fixtures.h"
#include "support/harness.h"
#include "support/program_test.h"

namespace viewer_test {

using testing_support::stock_item;
using testing_support::StockItem;
using testing_support::StockTableImage;
using testing_support::StoreFileImage;

class ViewerTest : public testing_support::ProgramTest {
protected:
    ViewerTest() { restart(); }

    // A fresh console and program state (restart()); the data folder and its files stay.
    void set_program() override {
        common::set_disk_error_handler([this](int code) { dialogs.push_back(code); });
        con::map_drive('G', dir.path());
        auto& sh = common::shared();
        sh.DataPath = dir.data_path();
        sh.DataDrive = "G:";
        sh.DataFileName = "MYSTORE";
        receive::LoadReceiveTexts();
    }

    // Writes the table and its index, and loads the index as the main flow does.
    void write_table(const StockTableImage& spec) {
        testing_support::write_stock_table(dir.path(), "MYSTORE", spec);
        common::stock().StockIndexText =
            testing_support::stock_index_bytes(spec) + std::string(20, ' ');
    }
    void write_store(const StoreFileImage& spec) {
        testing_support::write_store_file(dir / "MYSTORE.POS", spec);
    }
    // A store file with a few names and rates.
    static StoreFileImage usual_store() {
        StoreFileImage s;
        s.tax_rates[0] = 7250;  // rate 1
        s.tax_rates[1] = 8000;  // rate 2
        s.category_names[0] = "NONE";
        s.category_names[3] = "HARDWARE";
        s.category_names[4] = "GARDENING SUPPL";  // 14 characters kept, 13 shown
        s.vendor_names[0] = "NOBODY";
        s.vendor_names[7] = "ACME TOOLS CO.";
        return s;
    }

    // Runs the viewer with `keys`; the harness status (3 when the script ran out while the
    // viewer waited for a key, the screen then as the last key left it).
    // `after` runs right after the viewer returned, while its files are still open.
    int view(const std::string& keys, const std::function<void()>& after = {}) {
        result = -1;
        return run(keys, [&] {
            receive::StockTableViewer(result, common::stock().StockIndexText);
            if (after) after();
        });
    }

    // The slot counter in row 1, columns 3-7, as a number.
    int counter() const { return std::stoi(h().row_bytes(1).substr(2, 5)); }
    // The list row drawn in the highlight colours (0 when none).
    int highlighted_row() const {
        int found = 0;
        for (int r = 1; r <= 15; ++r)
            if (h().bg(r + 3, 20) == 5) found = found == 0 ? r : -1;
        return found;
    }
    // The stock number text shown on list row r, blanks removed.
    std::string row_number(int r) const {
        std::string t = text_at(r + 3, 1, 14);
        t.erase(0, t.find_first_not_of(' '));
        return t;
    }

    testing_support::TempFolder dir;
    std::vector<int> dialogs;
    double result = -1;
};

}  // namespace viewer_test

// The folder of a scripted run of the built kitchen program, on the program-test base: the
// program installed in the working folder, a store file and three orders waiting in its
// data folder DATA, with KITCHEN.DAT pointing at them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kitchen/order_store.h"
#include "kitchen/transfer_file.h"
#include "support/fixtures.h"
#include "support/fixtures_kitchen.h"
#include "support/fixtures_transfer.h"
#include "support/program_run.h"
#include "support/program_test.h"

namespace kitchen_test {

namespace fs = std::filesystem;
using testing_support::transfer_item;
using testing_support::TransferOrder;

inline std::string Padded(const std::string& text, size_t width) {
    std::string out = text.substr(0, width);
    out.resize(width, ' ');
    return out;
}

// Compares two files' bytes one by one, reporting each differing byte by its 1-based place;
// `context` (the run's screens) goes with a difference in length.
inline void ExpectSameBytes(const std::string& got, const std::string& want,
                            const std::string& context) {
    ASSERT_EQ(got.size(), want.size()) << context;
    for (size_t at = 0; at < want.size(); ++at)
        EXPECT_EQ(int(static_cast<unsigned char>(got[at])),
                  int(static_cast<unsigned char>(want[at])))
            << "byte " << at + 1;
}

class KitchenScriptedRun : public testing_support::ProgramRunTest {
protected:
    KitchenScriptedRun() : ProgramRunTest("kitchen", {"DATA"}) {}

    void SetUp() override {
        ProgramRunTest::SetUp();
        if (HasFatalFailure()) return;
        testing_support::write_kitchen_settings(
            work_.string(), testing_support::kitchen_settings("DATA\\", "SHOP", 1));
        testing_support::StoreFileImage store;
        store.kitchen1_first = 1;
        store.kitchen1_last = 5;
        testing_support::write_store_file(work("DATA/SHOP.POS"), store);
        orders_ = {{"10001",
                    "TABLE 4",
                    "0001",
                    {transfer_item("BURGER", 2000), transfer_item("FRIES", 1000)}},
                   {"10002", "SMITH", "0002", {transfer_item("SALAD", 1000)}},
                   {"10003",
                    "TAKE OUT",
                    "0003",
                    {transfer_item("WINGS", 12000), transfer_item("SODA", 1000, 7)}}};
        testing_support::append_transfer_orders(work("DATA/SHOP.KIT"), orders_);
    }

    // The slot image the import writes for an order (its kept items), with `time_line`.
    static std::string FiledSlot(const TransferOrder& o, const std::string& time_line,
                                 const std::string& statuses) {
        std::string slot = kitchen::FiledHeaderRecord() + std::string(40, ' ');
        std::vector<std::string> lines = {"TRANS " + o.trans + "   PARK " + o.park,
                                          Padded(o.customer, 25), time_line};
        for (const auto& item : o.items)
            if (item.kitchen_code <= 5)
                lines.push_back(kitchen::QuantityText(std::stod(item.quantity)) + " " +
                                Padded(item.description, 26) + " ");
        for (size_t k = 0; k < 203; ++k) {
            std::string rec = kitchen::FiledLineRecord(k < lines.size() ? lines[k] : "");
            if (k >= 3 && k - 3 < statuses.size()) rec[35] = statuses[k - 3];
            slot += rec;
        }
        return slot;
    }

    std::vector<TransferOrder> orders_;
};

}  // namespace kitchen_test

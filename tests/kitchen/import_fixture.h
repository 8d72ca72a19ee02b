// Fixture of the import tests: the kitchen fixture with a created order store, and helpers
// to write transfer files and to look at the store's slots.
#pragma once

#include <string>
#include <vector>

#include "kitchen/transfer_take.h"
#include "kitchen/order_import.h"
#include "kitchen/order_store.h"
#include "kitchen/order_store_setup.h"
#include "kitchen/state.h"
#include "kitchen/transfer_probe.h"
#include "kitchen_fixture.h"
#include "support/fixtures.h"
#include "support/fixtures_transfer.h"

namespace kitchen_test {

class ImportTest : public KitchenTest {
protected:
    // A probe waits for its answer as long as it takes here: a busy machine may be slow to
    // run the probe's worker, and these tests look at what a pass does with the answer.
    ImportTest() {
        kitchen::SetTransferProbeBudget(10);
        run("", [] { kitchen::OpenOrderStore(); });
    }
    void set_program() override {
        KitchenTest::set_program();
        kitchen::SetTransferProbeBudget(10);
    }

    // A fresh program state and a newly created store.
    void fresh_store() {
        std::filesystem::remove(store_path());
        restart("12-15-2026 10:00:00");
        run("", [] { kitchen::OpenOrderStore(); });
    }

    void write_transfer(const std::vector<testing_support::TransferOrder>& orders,
                        int kitchen = 1) {
        testing_support::write_file(transfer_path(kitchen),
                                    testing_support::transfer_file_bytes(orders));
    }
    int import() {
        return run("", [] { kitchen::ImportOrders(); });
    }

    std::string store() const { return testing_support::read_file(store_path()); }
    std::string record(long r) const { return record_in(store(), r); }
    static std::string record_in(const std::string& all, long r) {
        std::string out(40, '\0');
        const size_t at = size_t(r - 1) * 40;
        for (size_t i = 0; i < 40 && at + i < all.size(); ++i) out[i] = all[at + i];
        return out;
    }
    // Bytes 1-35 of text k (1-3 heading, 4-203 order lines) of slot s.
    std::string slot_text(int s, int k) const {
        return record(kitchen::SlotTextRecord(s, k)).substr(0, 35);
    }
    std::string trimmed_text(int s, int k) const {
        std::string t = slot_text(s, k);
        while (!t.empty() && t.back() == ' ') t.pop_back();
        return t;
    }
    // Slots first..last as orders: their state and first heading line in the store, and in
    // memory as the start-up loads them.
    void put_slots(int first, int last, int state, const std::string& heading = "") {
        std::string all = store();
        std::string header = kitchen::CreatedHeaderRecord();
        header[0] = char('0' + state);
        for (int s = first; s <= last; ++s) {
            all.replace(size_t(kitchen::SlotHeaderRecord(s) - 1) * 40, 40, header);
            all.replace(size_t(kitchen::SlotTextRecord(s, 1) - 1) * 40, 40,
                        kitchen::FiledLineRecord(heading));
            kitchen::state().SlotStates[size_t(s)] = state;
            kitchen::state().SlotHeadingBlank[size_t(s)] = kitchen::BlankLineText(heading);
        }
        testing_support::write_file(store_path(), all);
    }
    void put_slot(int s, int state, const std::string& heading = "") {
        put_slots(s, s, state, heading);
    }
    // The transaction numbers filed in slots 1..last ("" for a slot with a blank heading).
    std::vector<std::string> trans_in_slots(int last) const {
        const std::string all = store();
        std::vector<std::string> out;
        for (int s = 1; s <= last; ++s) {
            const std::string h = record_in(all, kitchen::SlotTextRecord(s, 1)).substr(0, 35);
            out.push_back(h.rfind("TRANS ", 0) == 0 ? trimmed(h.substr(6, 5)) : "");
        }
        return out;
    }
    static std::string trimmed(std::string t) {
        while (!t.empty() && t.back() == ' ') t.pop_back();
        return t;
    }
    bool lock_left() const {
        return testing_support::file_present(data() / (std::string("_ILLSIDE") + ".KIT"));
    }
    // Whether orders the station took from the transfer file but could not file wait in its
    // own file of it (the file of the name then is another one, or none).
    static bool orders_wait_in_own_file() {
        return kitchen::OwedToTransferFile().what == kitchen::Owed::Aside;
    }
};

// An order with `items` kept items of kitchen 1.
inline testing_support::TransferOrder Order(const std::string& trans, int items = 1) {
    testing_support::TransferOrder o{trans, "CUSTOMER " + trans, "0001", {}};
    for (int i = 1; i <= items; ++i)
        o.items.push_back(testing_support::transfer_item("ITEM " + std::to_string(i), 1000, 1));
    return o;
}

}  // namespace kitchen_test

// Fixture of the kitchen's tests, on the program-test base: a headless console on a virtual
// clock, the program state reset through the registry, the kitchen's Profile, texts and key-wait hooks, a program
// folder as the working folder and a data folder as DataPath with the store HILLSIDE
// (kitchen 1 takes the codes 1-5 from HILLSIDE.KIT; kitchen 2 the codes 6-9).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/shared.h"
#include "console/state_registry.h"
#include "kitchen/key_wait_hooks.h"
#include "kitchen/kitchen_texts.h"
#include "kitchen/profile.h"
#include "kitchen/state.h"
#include "support/fixtures.h"
#include "support/harness.h"
#include "support/program_test.h"

namespace kitchen_test {

inline constexpr char kStore[] = "HILLSIDE";

class KitchenTest : public testing_support::ProgramTest {
protected:
    KitchenTest() : ProgramTest({}) { restart(); }
    ~KitchenTest() override { hooks_.reset(); }

    // A fresh console and program state (restart(), restart(clock)); the folders and their
    // files stay.
    void set_program() override {
        hooks_.reset();
        std::filesystem::current_path(prog_.path());
        auto& sh = common::shared();
        sh.ColorMode = 1;
        sh.MonoForeground = 15;
        sh.DataPath = data_.data_path();
        sh.DataFileName = kStore;
        auto& st = kitchen::state();
        st.KitchenCodeRange = {1, 5};
        st.TransferExtension = ".KIT";
        common::profile() = kitchen::KitchenProfile();
        kitchen::LoadKitchenTexts();
        hooks_.emplace();
        testing_support::StoreFileImage store;
        store.kitchen1_first = 1;
        store.kitchen1_last = 5;
        store.kitchen2_first = 6;
        store.kitchen2_last = 9;
        testing_support::write_store_file(data_ / (std::string(kStore) + ".POS"), store);
    }

    const testing_support::TempFolder& prog() const { return prog_; }
    const testing_support::TempFolder& data() const { return data_; }
    // Host paths of the order store and of the transfer file of kitchen 1 or 2.
    std::string store_path() const { return prog_ / (std::string(kStore) + ".KT2"); }
    std::string transfer_path(int kitchen = 1) const {
        return data_ / (std::string(kStore) + (kitchen == 2 ? ".KT1" : ".KIT"));
    }

private:
    testing_support::TempFolder prog_;
    testing_support::TempFolder data_;
    std::optional<kitchen::KitchenWaitHooks> hooks_;
};

}  // namespace kitchen_test

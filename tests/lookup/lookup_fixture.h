// Fixture of lookup's tests: a headless console on a virtual clock, the station's forms and
// text block, fresh state, and a working folder of its own (the process's current folder
// for the test) with the register's data folder DATA inside it and the store SHOP.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/datafile.h"
#include "common/shared.h"
#include "console/console.h"
#include "lookup/profile.h"
#include "lookup/texts.h"
#include "support/fixtures.h"
#include "support/fixtures_lookup.h"
#include "support/harness.h"
#include "support/other_station.h"
#include "support/program_test.h"

namespace lookup_test {

namespace fs = std::filesystem;
using testing_support::file_present;
using testing_support::read_file;
using testing_support::write_file;

inline constexpr char kStore[] = "SHOP";
inline constexpr char kDataPath[] = "DATA\\";

class LookupTest : public testing_support::ProgramTest {
protected:
    LookupTest() : ProgramTest({"DATA"}) { restart(); }

    void set_program() override {
        common::profile() = lookup::LookupProfile();
        common::stock_options() = lookup::LookupStockOptions();
        // The register's files on a share that may not answer: opens bounded in time.
        common::SetDataFileReads(common::DataFileReads::Bounded);
        lookup::LoadLookupTexts();
    }
    // The register folder and store name set, as the lookup screen leaves them.
    static void use_store() {
        common::shared().DataPath = kDataPath;
        common::shared().DataFileName = kStore;
    }

    // Host paths in the data folder.
    std::string data(const std::string& name) const { return (work_ / "DATA" / name).string(); }
    std::string data_folder() const { return (work_ / "DATA").string(); }

    void write_settings(const testing_support::LookupSettingsImage& spec) {
        write_file(work("LOOKUP.DAT"), testing_support::lookup_settings_bytes(spec));
    }
    // LOOKUP.DAT naming DATA\ and SHOP in `mode`.
    void write_station(int mode = 1) { write_settings({kDataPath, kStore, mode}); }
    void write_lookup_file(const testing_support::LookupFileImage& spec) {
        write_file(data(std::string(kStore) + ".LKP"), testing_support::lookup_file_bytes(spec));
    }
    void write_store(const testing_support::StoreFileImage& store,
                     const testing_support::StockTableImage& table) {
        testing_support::write_store_file(data(std::string(kStore) + ".POS"), store);
        testing_support::write_stock_table(data_folder(), kStore, table);
    }

    // The names in the data folder (but for the update lock's anchor files).
    std::vector<std::string> data_files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(work_ / "DATA"))
            if (!testing_support::is_lock_anchor(e.path().filename().string()))
                names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

}  // namespace lookup_test

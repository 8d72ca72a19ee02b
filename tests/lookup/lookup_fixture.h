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

#include "common/shared.h"
#include "console/console.h"
#include "lookup/profile.h"
#include "lookup/texts.h"
#include "support/fixtures.h"
#include "support/fixtures_lookup.h"
#include "support/harness.h"

namespace lookup_test {

namespace fs = std::filesystem;
using testing_support::file_present;
using testing_support::read_file;
using testing_support::write_file;

inline constexpr char kStore[] = "SHOP";
inline constexpr char kDataPath[] = "DATA\\";

class LookupTest : public ::testing::Test {
protected:
    LookupTest() {
        fs::create_directories(work_ / "DATA");
        old_cwd_ = fs::current_path();
        fs::current_path(work_);
        con::reload_drive_table();
        restart();
    }
    ~LookupTest() override {
        h_.reset();
        con::reset_program_state();
        fs::current_path(old_cwd_);
        con::reload_drive_table();
    }

    // A fresh console and program state; the folders and their files stay.
    void restart() {
        h_.reset();
        h_ = std::make_unique<testing_support::Harness>("12-15-2026 10:00:00");
        con::reset_program_state();
        lookup::SetLookupProfile();
        lookup::LoadLookupTexts();
    }
    // The register folder and store name set, as the lookup screen leaves them.
    static void use_store() {
        common::shared().DataPath = kDataPath;
        common::shared().DataFileName = kStore;
    }

    testing_support::Harness& h() { return *h_; }
    int run(const std::string& keys, const std::function<void()>& body) {
        h_->keys(keys);
        return h_->run(body);
    }

    // Host paths in the working folder and in the data folder.
    std::string work(const std::string& name) const { return (work_ / name).string(); }
    std::string data(const std::string& name) const { return (work_ / "DATA" / name).string(); }
    std::string data_folder() const { return (work_ / "DATA").string(); }

    void write_settings(const testing_support::LookupSettingsSpec& spec) {
        write_file(work("LOOKUP.DAT"), testing_support::lookup_settings_bytes(spec));
    }
    // LOOKUP.DAT naming DATA\ and SHOP in `mode`.
    void write_station(int mode = 1) { write_settings({kDataPath, kStore, mode}); }
    void write_lookup_file(const testing_support::LookupFileSpec& spec) {
        write_file(data(std::string(kStore) + ".LKP"), testing_support::lookup_file_bytes(spec));
    }
    void write_store(const testing_support::StoreFileSpec& store,
                     const testing_support::StockTableSpec& table) {
        testing_support::write_store_file(data(std::string(kStore) + ".POS"), store);
        testing_support::write_stock_table(data_folder(), kStore, table);
    }

    // A rectangle of cells of the shown page as UTF-8.
    std::string text_at(int row, int col, int width) const {
        return con::cp437_to_utf8(
            h_->row_bytes(row).substr(static_cast<size_t>(col - 1), static_cast<size_t>(width)));
    }
    int beeps() const {
        int n = 0;
        for (const con::SoundEvent& e : h_->sounds()) n += e.beep ? 1 : 0;
        return n;
    }
    // The names in the data folder.
    std::vector<std::string> data_files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(work_ / "DATA"))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    testing_support::TempFolder folder_;

private:
    fs::path work_ = fs::path(folder_.path()) / "WORK";
    fs::path old_cwd_;
    std::unique_ptr<testing_support::Harness> h_;
};

}  // namespace lookup_test

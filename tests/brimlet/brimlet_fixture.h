// Fixture of brimlet's tests: a headless console on a virtual clock, the pole display's
// forms and text block, fresh state, and a working folder of its own (the process's current
// folder for the test) with a register folder REG inside it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "brimlet/profile.h"
#include "brimlet/texts.h"
#include "console/console.h"
#include "support/fixtures.h"
#include "support/fixtures_brimlet.h"
#include "support/harness.h"
#include "support/pole_fixtures.h"

namespace brimlet_test {

namespace fs = std::filesystem;
using testing_support::file_present;
using testing_support::read_file;
using testing_support::write_file;

// Sets or unsets one environment variable while it lives, then puts it back.
class EnvironmentValue {
public:
    EnvironmentValue(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        put(value);
    }
    ~EnvironmentValue() { put(old_); }
    EnvironmentValue(const EnvironmentValue&) = delete;
    EnvironmentValue& operator=(const EnvironmentValue&) = delete;

private:
    void put(const std::optional<std::string>& value) {
        if (value) setenv(name_, value->c_str(), 1);
        else unsetenv(name_);
    }
    const char* name_;
    std::optional<std::string> old_;
};

class BrimletTest : public ::testing::Test {
protected:
    BrimletTest() {
        fs::create_directories(work_ / "REG");
        old_cwd_ = fs::current_path();
        fs::current_path(work_);
        con::reload_drive_table();
        restart();
    }
    ~BrimletTest() override {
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
        brimlet::SetBrimletProfile();
        brimlet::LoadBrimletTexts();
    }

    testing_support::Harness& h() { return *h_; }
    int run(const std::string& keys, const std::function<void()>& body) {
        h_->keys(keys);
        return h_->run(body);
    }

    std::string work(const std::string& name) const { return (work_ / name).string(); }
    std::string reg(const std::string& name) const { return (work_ / "REG" / name).string(); }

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

    // No font folder the faces can come from: CONSOLE_FONTS names an empty folder.
    void without_fonts() {
        fs::create_directories(folder_.path() + "/NOFONTS");
        fonts_.emplace("CONSOLE_FONTS", folder_.path() + "/NOFONTS");
    }

    testing_support::TempFolder folder_;

private:
    // The faces come from the system's font folders (Linux has no SYSTEMROOT).
    EnvironmentValue system_root_{"SYSTEMROOT", std::nullopt};
    std::optional<EnvironmentValue> fonts_{std::in_place, "CONSOLE_FONTS", std::nullopt};
    fs::path work_ = fs::path(folder_.path()) / "WORK";
    fs::path old_cwd_;
    std::unique_ptr<testing_support::Harness> h_;
};

}  // namespace brimlet_test

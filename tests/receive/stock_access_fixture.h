// Fixture of the store list, vendor look-up and drive menu tests, on the program-test base:
// a headless console on a virtual clock, receive's text block, fresh program state, a
// working folder of its own (the process's current folder for the test) and a disk-error
// handler that records each dialog and answers with scripted choices.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/profile.h"
#include "common/shared.h"
#include "common/stocktable.h"
#include "console/console.h"
#include "receive/receive_texts.h"
#include "support/fixtures.h"
#include "support/harness.h"
#include "support/program_test.h"

namespace stock_access_test {

namespace fs = std::filesystem;
using testing_support::file_present;
using testing_support::read_file;
using testing_support::write_file;

class StockAccessTest : public testing_support::ProgramTest {
protected:
    struct Dialog {
        int code;
        std::string drive;  // DataDrive while the dialog was up
    };

    StockAccessTest() { restart(); }

    // A fresh console and program state (restart()); the folders and their files stay, and
    // so do the drives mapped by map_drive.
    void set_program() override {
        for (const auto& [letter, folder] : drives_) con::map_drive(letter, folder);
        common::shared().DataDrive = "C:";
        receive::LoadReceiveTexts();
        common::set_disk_error_handler([this](int code) {
            dialogs_.push_back({code, common::shared().DataDrive});
            const int choice = choices_.empty() ? 2 : choices_.front();
            if (!choices_.empty()) choices_.pop_front();
            if (on_dialog_) on_dialog_();
            common::shared().ErrorFlag = choice;
        });
        dialogs_.clear();
        choices_.clear();
        shown_.clear();
    }
    // Maps drive `letter` onto `folder` for the whole test.
    void map_drive(char letter, const std::string& folder) {
        drives_.emplace_back(letter, folder);
        con::map_drive(letter, folder);
    }

    // Runs `body` with the key script `keys`, noting the screen before each key; the status
    // of Harness::run. `returned` tells whether the body came back (no program end).
    int run(const std::string& keys, const std::function<void()>& body) {
        shown_.clear();
        returned_ = false;
        h().on_key([this](size_t) { shown_ += h().screen() + "\n"; });
        return ProgramTest::run(keys, [&] {
            body();
            returned_ = true;
        });
    }
    bool showed(const std::string& text) const {
        return shown_.find(text) != std::string::npos || h().shows(text);
    }
    // The two error-sound tones per refusal.
    int error_sounds() const {
        int n = 0;
        for (double f : h().tones())
            if (f == 1500) ++n;
        return n;
    }

    std::vector<Dialog> dialogs_;
    std::deque<int> choices_;
    std::function<void()> on_dialog_;
    std::string shown_;
    bool returned_ = false;

private:
    std::vector<std::pair<char, std::string>> drives_;
};

}  // namespace stock_access_test

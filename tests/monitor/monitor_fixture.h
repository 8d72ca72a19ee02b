// Fixture of the monitor's tests: a headless console on a virtual clock, the monitor's forms
// and text block, fresh state, and a working folder of its own (the process's current folder
// for the test) with register folders REG1 to REG6 inside it, mapped as drive F.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "console/console.h"
#include "console/dospath.h"
#include "monitor/profile.h"
#include "monitor/register_reads.h"
#include "monitor/state.h"
#include "monitor/texts.h"
#include "support/fixtures.h"
#include "support/fixtures_monitor.h"
#include "support/harness.h"
#include "support/pole_fixtures.h"

namespace monitor_test {

namespace fs = std::filesystem;
using testing_support::file_present;
using testing_support::read_file;
using testing_support::write_file;

class MonitorTest : public ::testing::Test {
protected:
    // The virtual clock at `clock`, or the real program clock when `real_clock` is set.
    explicit MonitorTest(const std::string& clock = "12-15-2026 10:00:00", bool real_clock = false)
        : clock_(clock), real_clock_(real_clock) {
        for (int r = 1; r <= 6; ++r) fs::create_directories(work_ / reg(r));
        old_cwd_ = fs::current_path();
        fs::current_path(work_);
        restart();
    }
    ~MonitorTest() override {
        h_.reset();
        con::reset_program_state();
        fs::current_path(old_cwd_);
        con::reload_drive_table();
    }

    // A fresh console and program state; the folders and their files stay.
    void restart() {
        h_.reset();
        h_ = real_clock_ ? std::make_unique<testing_support::Harness>(testing_support::kRealClock)
                         : std::make_unique<testing_support::Harness>(clock_);
        con::reset_program_state();
        con::map_drive('F', work_.string());
        monitor::SetMonitorProfile();
        monitor::LoadMonitorTexts();
        monitor::SetPassBudget(2.0);  // a loaded machine must not turn a local read into no change
    }

    static std::string reg(int r) { return "REG" + std::to_string(r); }
    // The DOS folder of register r as a panel follows it.
    static std::string folder(int r) { return "F:\\" + reg(r) + "\\"; }
    std::string work(const std::string& name) const { return (work_ / name).string(); }
    std::string pole(int r) const { return (work_ / reg(r) / "POLE.DAT").string(); }

    void ring(int r, const std::string& line1, const std::string& line2, int counter,
              int highlight = 0) {
        testing_support::write_pole_file(
            pole(r), {testing_support::pole_lines(line1, line2, counter, highlight), {}});
    }
    // Panels 1-6 following registers 1-6.
    static void follow_all() {
        for (int p = 1; p <= 6; ++p) monitor::state().WindowPaths[p] = folder(p);
    }

    testing_support::Harness& h() { return *h_; }
    int run(const std::string& keys, const std::function<void()>& body) {
        h_->keys(keys);
        return h_->run(body);
    }
    std::string text_at(int row, int col, int width) const {
        return con::cp437_to_utf8(
            h_->row_bytes(row).substr(static_cast<size_t>(col - 1), static_cast<size_t>(width)));
    }
    int beeps() const {
        int n = 0;
        for (const con::SoundEvent& e : h_->sounds()) n += e.beep ? 1 : 0;
        return n;
    }
    const std::string& line(int panel, int place) const {
        return monitor::state().HistoryLines[panel][place];
    }

    testing_support::TempFolder folder_;

private:
    std::string clock_;
    bool real_clock_ = false;
    fs::path work_ = fs::path(folder_.path()) / "WORK";
    fs::path old_cwd_;
    std::unique_ptr<testing_support::Harness> h_;
};

}  // namespace monitor_test

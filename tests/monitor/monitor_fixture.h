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
#include "support/program_test.h"
#include "support/pole_fixtures.h"

namespace monitor_test {

namespace fs = std::filesystem;
using testing_support::file_present;
using testing_support::read_file;
using testing_support::write_file;

class MonitorTest : public testing_support::ProgramTest {
protected:
    // The virtual clock at `clock`, or the real program clock when `real_clock` is set.
    explicit MonitorTest(const std::string& clock = "12-15-2026 10:00:00", bool real_clock = false)
        : ProgramTest({reg(1), reg(2), reg(3), reg(4), reg(5), reg(6)}, clock, real_clock) {
        restart();
    }

    void set_program() override {
        con::map_drive('F', work_.string());
        common::profile() = monitor::MonitorProfile();
        monitor::PollingReaderOptions() = monitor::PollingReaderDialect();
        monitor::LoadMonitorTexts();
        monitor::SetPassBudget(2.0);  // a loaded machine must not turn a local read into no change
    }

    static std::string reg(int r) { return "REG" + std::to_string(r); }
    // The DOS folder of register r as a panel follows it.
    static std::string folder(int r) { return "F:\\" + reg(r) + "\\"; }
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

    const std::string& line(int panel, int place) const {
        return monitor::state().HistoryLines[panel][place];
    }
};

}  // namespace monitor_test

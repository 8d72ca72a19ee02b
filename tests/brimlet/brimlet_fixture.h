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
#include "support/program_test.h"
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

class BrimletTest : public testing_support::ProgramTest {
protected:
    BrimletTest() : ProgramTest({"REG"}) { restart(); }

    void set_program() override {
        common::profile() = brimlet::BrimletProfile();
        brimlet::LoadBrimletTexts();
    }

    std::string reg(const std::string& name) const { return (work_ / "REG" / name).string(); }

    // No font folder the faces can come from: CONSOLE_FONTS names an empty folder.
    void without_fonts() {
        fs::create_directories(folder_.path() + "/NOFONTS");
        fonts_.emplace("CONSOLE_FONTS", folder_.path() + "/NOFONTS");
    }

private:
    // The faces come from the system's font folders (Linux has no SYSTEMROOT).
    EnvironmentValue system_root_{"SYSTEMROOT", std::nullopt};
    std::optional<EnvironmentValue> fonts_{std::in_place, "CONSOLE_FONTS", std::nullopt};
};

}  // namespace brimlet_test

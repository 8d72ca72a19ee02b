// The ground of a program's screen tests: a working folder WORK of the test's own (the
// process's current folder while the test runs), what lives for a whole process reset as a
// new process starts, a headless console made afresh by
// restart() with the program's forms and texts (set_program()), and readers of the shown
// cells and the beeps.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/harness.h"

namespace testing_support {

class ProgramTest : public ::testing::Test {
protected:
    // The working folder with `subfolders` inside it; the console on a virtual clock at
    // `clock`, or on the real program clock when `real_clock` is set. The fixture's
    // constructor calls restart().
    explicit ProgramTest(const std::vector<std::string>& subfolders,
                         const std::string& clock = "12-15-2026 10:00:00", bool real_clock = false);
    ~ProgramTest() override;

    // A fresh console and program state, then set_program(); the folders and their files stay.
    void restart();
    // The same, with the virtual clock at `clock` from now on.
    void restart(const std::string& clock) {
        clock_ = clock;
        restart();
    }
    // The program's forms, texts and anything else each fresh start needs.
    virtual void set_program() = 0;

    Harness& h() { return *h_; }
    int run(const std::string& keys, const std::function<void()>& body);
    // A host path in the working folder.
    std::string work(const std::string& name) const { return (work_ / name).string(); }
    // A rectangle of cells of the shown page as UTF-8.
    std::string text_at(int row, int col, int width) const;
    int beeps() const;

    TempFolder folder_;
    const std::filesystem::path work_ = std::filesystem::path(folder_.path()) / "WORK";

private:
    std::string clock_;
    bool real_clock_;
    std::filesystem::path old_cwd_;
    std::unique_ptr<Harness> h_;
};

}  // namespace testing_support

// The ground of the program tests.
//   - WorkFolderTest: a folder of the test's own with a working folder WORK inside it, the
//     process's current folder while the test runs;
//   - ProgramTest: on it, what lives for a whole process reset as a new process starts, a
//     headless console made afresh by restart() with the program's forms and texts
//     (set_program()), and readers of the shown cells and the beeps;
//   - ProgramRunTest: on it, a built program installed in WORK, for runs of the real
//     program as a process (tests/support/process.h, kill_run.h).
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

class WorkFolderTest : public ::testing::Test {
protected:
    // The working folder with `subfolders` inside it.
    explicit WorkFolderTest(const std::vector<std::string>& subfolders = {});
    ~WorkFolderTest() override;

    // A host path in the working folder.
    std::string work(const std::string& name) const { return (work_ / name).string(); }

    TempFolder folder_;
    const std::filesystem::path work_ = std::filesystem::path(folder_.path()) / "WORK";

private:
    std::filesystem::path old_cwd_;
};

class ProgramTest : public WorkFolderTest {
protected:
    // The working folder with `subfolders` inside it; the console on a virtual clock at
    // `clock`, or on the real program clock when `real_clock` is set. The fixture's own
    // constructor calls restart() (set_program() is not called from this one).
    explicit ProgramTest(const std::vector<std::string>& subfolders = {},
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
    const Harness& h() const { return *h_; }
    int run(const std::string& keys, const std::function<void()>& body);
    // A rectangle of cells of the shown page as UTF-8.
    std::string text_at(int row, int col, int width) const;
    int beeps() const;

private:
    std::string clock_;
    bool real_clock_;
    std::unique_ptr<Harness> h_;
};

class ProgramRunTest : public WorkFolderTest {
protected:
    // `program` (a built program's name) is installed in the working folder by SetUp.
    explicit ProgramRunTest(std::string program, const std::vector<std::string>& subfolders = {})
        : WorkFolderTest(subfolders), name_(std::move(program)) {}

    // Installs the program; a fixture's own SetUp calls this first.
    void SetUp() override;

    // The installed program's host path.
    std::string program_;

private:
    std::string name_;
};

}  // namespace testing_support

// A fresh temporary folder for file tests: drive C: maps onto it, the working folder is its
// WORK subfolder, and every error raised is recorded instead of shown.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/dospath.h"
#include "console/errors.h"
#include "console/files.h"

namespace fs_test {

class FsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Host path of `rel` below the temporary folder.
    std::string at(const std::string& rel) const { return root + "/" + rel; }
    void write(const std::string& rel, const std::string& bytes) const;
    std::string read(const std::string& rel) const;
    bool exists(const std::string& rel) const;
    void make_folder(const std::string& rel) const;
    // Names in a host folder, sorted.
    std::vector<std::string> names_in(const std::string& rel) const;
    // A FIFO at `rel`: an open of it for reading waits for a writer, which the tear-down
    // brings, so that a call stuck on it returns.
    void make_fifo(const std::string& rel);

    std::string root;         // the temporary folder (canonical)
    std::vector<int> errors;  // codes raised, in order

private:
    std::string old_cwd_;
    std::vector<std::string> fifos_;
};

// The real seconds `f` takes.
double seconds_of(const std::function<void()>& f);

}  // namespace fs_test

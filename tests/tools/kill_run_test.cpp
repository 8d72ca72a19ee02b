// The kill runs that the crash tests make: a program stopped before its nth write.
#include "support/kill_run.h"

#include <gtest/gtest.h>

#include "support/fixtures.h"

namespace {

using testing_support::KillRun;

TEST(SupportKillRun, StopsTheProgramBeforeItsNthWriteAndCountsTheRunsToItsEnd) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    testing_support::TempFolder dir;
    const std::string out = dir / "out.txt";
    const std::vector<std::string> args{"-c", "echo a > out.txt; echo b >> out.txt"};
    std::vector<std::string> seen;
    const int killed = testing_support::kill_before_each_call(
        [&](int n) {
            testing_support::write_file(out, "");
            return testing_support::run_killed_before("write", n, "/bin/sh", args, dir.path());
        },
        [&](int) { seen.push_back(testing_support::read_file(out)); });
    EXPECT_EQ(killed, 2);
    EXPECT_EQ(seen, (std::vector<std::string>{"", "a\n", "a\nb\n"}));
}

// Each write fails once in turn while the shell goes on: the run counts the writes made, and a
// path filter leaves the calls on other files alone.
TEST(SupportFailRun, FailsTheNthCallOnceAndLetsTheProgramGoOn) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    testing_support::TempFolder dir;
    const std::string out = dir / "out.txt";
    const std::vector<std::string> args{"-c",
                                        "echo a > out.txt; echo b >> out.txt; echo c > other.txt"};
    std::vector<std::string> seen;
    const int failed = testing_support::fail_each_call(
        [&](int n) {
            testing_support::write_file(out, "");
            return testing_support::run_failing_once({"write", "ENOSPC"}, n, "/bin/sh", args,
                                                     dir.path(), {}, 60, out);
        },
        [&](int) { seen.push_back(testing_support::read_file(out)); });
    EXPECT_EQ(failed, 2);
    EXPECT_EQ(seen, (std::vector<std::string>{"b\n", "a\n"}));
    EXPECT_EQ(testing_support::read_file(dir / "other.txt"), "c\n");
}

}  // namespace

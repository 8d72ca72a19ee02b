// The kill runs that the crash tests make: a program stopped before its nth write.
#include "support/kill_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "support/fixtures.h"
#include "support/process.h"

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

// The creates and the closes of written files are picked out by their arguments: the shell's
// redirect to /dev/null and its read of a.txt are no such calls. Killed before the nth, the
// run leaves the files made before it; a create that fails makes no file and the shell goes
// on; a close that fails has closed the file, whose bytes are there.
TEST(SupportKillRun, PicksTheCreatesAndTheClosesOfWrittenFilesInTheRunsFolder) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    testing_support::TempFolder dir;
    const std::vector<std::string> args{
        "-c", "echo x > /dev/null; echo a > a.txt; cat a.txt > /dev/null; echo b > b.txt"};
    const auto files = [&] {
        return testing_support::read_file(dir / "a.txt") + "|" +
               testing_support::read_file(dir / "b.txt");
    };
    const auto clear = [&] {
        std::filesystem::remove(dir / "a.txt");
        std::filesystem::remove(dir / "b.txt");
    };
    struct Case {
        const char* call;
        std::vector<std::string> killed;  // the files after each kill run, and after the whole
        std::vector<std::string> failed;  // the files after each fail run
    };
    const Case cases[] = {
        {testing_support::kOpenCreate, {"|", "a\n|", "a\n|b\n"}, {"|b\n", "a\n|"}},
        // The shell writes through a copy of the descriptor, made before it closes the one
        // it opened: killed before that close, the file is empty.
        {testing_support::kCloseWritten, {"|", "a\n|", "a\n|b\n"}, {"a\n|b\n", "a\n|b\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        std::vector<std::string> seen;
        const int killed = testing_support::kill_before_each_call(
            [&](int n) {
                clear();
                return testing_support::run_killed_before(c.call, n, "/bin/sh", args, dir.path());
            },
            [&](int) { seen.push_back(files()); });
        EXPECT_EQ(killed, 2);
        EXPECT_EQ(seen, c.killed);
        seen.clear();
        const int failed = testing_support::fail_each_call(
            [&](int n) {
                clear();
                return testing_support::run_failing_once({c.call, "EIO"}, n, "/bin/sh", args,
                                                         dir.path());
            },
            [&](int) { seen.push_back(files()); });
        EXPECT_EQ(failed, 2);
        EXPECT_EQ(seen, c.failed);
    }
}

// The program that a traced run makes, looked for from the moment strace starts: never one
// of the children strace forks first to try what it may trace, and found once it runs.
TEST(SupportTracedChild, IsTheTracedProgramFromTheStartOfStrace) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    testing_support::TempFolder dir;
    const std::filesystem::path sleep = std::filesystem::canonical("/bin/sleep");
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        testing_support::Process strace(
            "/usr/bin/strace", {"-qq", "-f", "-o", "/dev/null", "-e", "trace=rename", sleep, "5"},
            dir.path());
        ASSERT_TRUE(strace.started());
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        pid_t found = -1;
        while (found <= 0 && std::chrono::steady_clock::now() < end)
            found = testing_support::traced_child(strace.pid());
        ASSERT_GT(found, 0);
        std::error_code ec;
        EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(found) + "/exe", ec),
                  sleep);
    }
}

}  // namespace

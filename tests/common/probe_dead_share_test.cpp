// The scratch-file probe of a folder whose delete fails or is slow: the probe answers within
// the bound, and the file it made is deleted at the next chance (the next call on its folder,
// or the program's exit), so that a folder no clean-up looks at keeps none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/kill_run.h"
#include "support/process.h"

namespace {

using testing_support::file_present;
using testing_support::read_file;
using testing_support::TempFolder;

// Runs the probe worker (tests/support/workers/probe_worker.cpp) on `folders`, the first call
// of each delete of the first folder's probe file (its rename to a name of the worker's own)
// under strace's `injection`. The worker's log.
std::string RunProbes(const TempFolder& work, const std::vector<std::string>& folders,
                      const std::string& injection) {
    const std::string log = work / "probes.log";
    std::vector<std::string> args = {"-qq",
                                     "-f",
                                     "-E",
                                     "ASAN_OPTIONS=detect_leaks=0",
                                     "-o",
                                     "/dev/null",
                                     "-P",
                                     folders.front() + "/QWERTY.DAT",
                                     "-e",
                                     "trace=renameat",
                                     "-e",
                                     "inject=renameat:" + injection,
                                     testing_support::built_programs_folder() + "/probe_worker",
                                     log};
    args.insert(args.end(), folders.begin(), folders.end());
    testing_support::Process traced("/usr/bin/strace", args, work.path(), {"CONSOLE=headless"});
    EXPECT_EQ(traced.end_status(60), 0);
    return read_file(log);
}

// "probe K: T ms, first folder: X" -> T.
long ProbeMilliseconds(const std::string& log, int k) {
    const std::string start = "probe " + std::to_string(k) + ": ";
    const size_t at = log.find(start);
    return at == std::string::npos ? -1 : std::stol(log.substr(at + start.size()));
}

// What the log says of the first folder after each probe, and "exit".
std::vector<std::string> States(const std::string& log) {
    std::vector<std::string> states;
    for (size_t at = 0; at < log.size();) {
        size_t end = log.find('\n', at);
        if (end == std::string::npos) end = log.size();
        const std::string line = log.substr(at, end - at);
        const size_t colon = line.rfind(": ");
        states.push_back(line == "exit" ? line : line.substr(colon + 2));
        at = end + 1;
    }
    return states;
}

// A probe of another folder leaves it; the next probe of its own folder deletes it first.
TEST(ProbeDeadShare, AProbeWhoseDeleteFailsIsDeletedAtTheNextCallOnItsFolder) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    const TempFolder work, old_folder, new_folder;
    const std::string log = RunProbes(
        work, {old_folder.path(), new_folder.path(), old_folder.path()}, "error=EIO:when=1");
    EXPECT_EQ(States(log), (std::vector<std::string>{"held", "held", "clear", "exit"})) << log;
    EXPECT_FALSE(file_present(old_folder / "QWERTY.DAT"));
    EXPECT_FALSE(file_present(new_folder / "QWERTY.DAT"));
}

// The probe of another folder that follows leaves it; the exit deletes it (each folder's
// queue has a thread of its own: strace counts each thread's renames apart).
TEST(ProbeDeadShare, AProbeWhoseDeleteFailsIsDeletedAtTheExit) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    const TempFolder work, old_folder, new_folder;
    const std::string log =
        RunProbes(work, {old_folder.path(), new_folder.path()}, "error=EIO:when=1");
    EXPECT_EQ(States(log), (std::vector<std::string>{"held", "held", "exit"})) << log;
    EXPECT_FALSE(file_present(old_folder / "QWERTY.DAT"));
    EXPECT_FALSE(file_present(new_folder / "QWERTY.DAT"));
}

// A delete that the share holds up 3 s: the probe answers within its bound (2 s) and the next
// probe, in another folder, at once.
TEST(ProbeDeadShare, ASlowDeleteHoldsTheProbeUpForOneBoundAtMost) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    const TempFolder work, slow_folder, other_folder;
    const std::string log =
        RunProbes(work, {slow_folder.path(), other_folder.path()}, "delay_enter=3000000:when=1");
    EXPECT_GE(ProbeMilliseconds(log, 1), 1900) << log;
    EXPECT_LT(ProbeMilliseconds(log, 1), 3000) << log;
    EXPECT_LT(ProbeMilliseconds(log, 2), 1000) << log;
    EXPECT_FALSE(file_present(other_folder / "QWERTY.DAT"));
}

}  // namespace

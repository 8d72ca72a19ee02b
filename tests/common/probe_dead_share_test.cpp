// The scratch-file probe of a folder whose delete is slow: the probe answers within the bound.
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

// Runs the probe worker (tests/support/workers/probe_worker.cpp) on `folders`, its unlinks of
// the first folder's probe file under strace's `injection`. The worker's log.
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
                                     "trace=unlink",
                                     "-e",
                                     "inject=unlink:" + injection,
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

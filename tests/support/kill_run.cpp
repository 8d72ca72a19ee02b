/*
 * Runs a program under strace, or under the built call cutter, so that the program is either
 * killed before its nth call of a chosen kind or sees that call fail with a given error. Each run
 * reports how it ended. The sweep functions repeat such runs for n = 1, 2, … and call a check
 * after each, stopping once a run completes without the cut. SWEEP_SHARD splits the calls to sweep
 * among parallel parts, and swept judges the number of runs. kill_runs_possible and
 * unaimed_fail_runs_possible say whether these runs can be made at all on this machine.
 */
#include "support/kill_run.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>

#include "support/installed.h"
#include "support/process.h"

namespace testing_support {

namespace {

const char* const kStrace = "/usr/bin/strace";
// LeakSanitizer cannot work under ptrace: a sanitized program traced here leaves its leak
// check to its runs outside strace.
const char* const kNoLeakCheck = "ASAN_OPTIONS=detect_leaks=0";

// The cutter is looked for among the programs built with the tests.
std::string call_cutter() { return built_programs_folder() + "/call_cutter"; }

// The call cutter's words for a run of `program` with the nth picked `call` cut (`how`:
// "--kill", or "--error" and the error's name), its files those under `under`.
std::vector<std::string> cutter_words(const std::string& call, int n,
                                      const std::vector<std::string>& how,
                                      const std::vector<std::string>& under, const std::string& log,
                                      const std::string& program,
                                      const std::vector<std::string>& args) {
    // For example, kOpenCreate, n=1, "--kill", under "/" and /bin/true give: --cut, the call,
    // --nth 1, --kill, --under /, --, /bin/true. The log option is left out when log is empty.
    std::vector<std::string> words{"--cut", call, "--nth", std::to_string(n)};
    words.insert(words.end(), how.begin(), how.end());
    if (!log.empty()) words.insert(words.end(), {"--log", log});
    for (const std::string& u : under) {
        // A path that starts with '!' is excluded with --except. Any other path is included with
        // --under.
        if (u.rfind('!', 0) == 0) words.insert(words.end(), {"--except", u.substr(1)});
        else words.insert(words.end(), {"--under", u});
    }
    // "--" ends the cutter's own options, so the program's arguments pass through unread.
    words.push_back("--");
    words.push_back(program);
    words.insert(words.end(), args.begin(), args.end());
    return words;
}

std::string read_and_remove(const char* name) {
    std::ifstream in(name);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The file is removed once read, so no temporary log is left behind.
    unlink(name);
    return text;
}

}  // namespace

// Only these two call kinds go through the call cutter. Every other kind is injected by strace
// directly.
bool picked_call(const std::string& call) { return call == kOpenCreate || call == kCloseWritten; }

bool kill_runs_possible() {
    // scripts/setup installs strace: under CI a missing one is a missing install step, not a
    // skip. Whether it may trace is up to the machine.
    const bool installed = access(kStrace, X_OK) == 0;
    // The install check runs on every call, so under CI a missing strace fails each test that
    // asks.
    if (!installed && ci_run())
        ADD_FAILURE() << "strace is missing; scripts/setup installs it (CI=true: not a skip)";
    // Computed once per process: strace must be able to trace /bin/true within 30 seconds. The
    // captured installed value is the one from the first call.
    static const bool possible = [installed] {
        if (!installed) return false;
        return run_process(kStrace, {"-qq", "-o", "/dev/null", "-e", "trace=none", "/bin/true"},
                           "/", {}, 30) == 0;
    }();
    // When strace cannot trace, the cutter is never tried and no failure is added for it.
    if (!possible) return false;
    // The call cutter is built with the tests and traces wherever strace can: a missing or
    // failing one is a fault.
    static const bool cutter = [] {
        // The cutter is tried once, on /bin/true, killing its first open-create under "/". Any
        // nonzero status counts as not working, and the failure is reported only once.
        const bool works =
            run_process(call_cutter(),
                        cutter_words(kOpenCreate, 1, {"--kill"}, {"/"}, "", "/bin/true", {}), "/",
                        {}, 30) == 0;
        if (!works) ADD_FAILURE() << call_cutter() << " is missing or cannot trace here";
        return works;
    }();
    return cutter;
}

// Under AddressSanitizer these runs are never possible. Otherwise they follow kill_runs_possible.
bool unaimed_fail_runs_possible() {
#if defined(__SANITIZE_ADDRESS__)
    return false;
#else
    return kill_runs_possible();
#endif
}

KillOutcome run_killed_before(const std::string& call, int n, const std::string& program,
                              const std::vector<std::string>& args, const std::string& folder,
                              const std::vector<std::string>& env, double seconds,
                              const std::vector<std::string>& also_under) {
    // For picked calls, the cutter limits the cut to calls on paths under folder and under
    // also_under.
    if (picked_call(call)) {
        std::vector<std::string> under{folder};
        under.insert(under.end(), also_under.begin(), also_under.end());
        Process p(call_cutter(), cutter_words(call, n, {"--kill"}, under, "", program, args),
                  folder, env);
        int status = -1;
        // A default outcome means the run could not start or did not end within seconds.
        if (!p.started() || !p.wait(seconds, status)) return {};
        // The cutter ends itself by the signal that ended the program.
        if (status < 0) return {KillRun::Killed, -1};
        // Ended means the program ran to its end with this status: it made fewer than n such calls
        // among those counted.
        return {KillRun::Ended, status};
    }
    // -f follows child processes, -E gives the traced program the leak-check setting, and -o
    // /dev/null discards the trace. The nth call of this kind counts no matter which file it
    // touches, and also_under is not used on this path.
    std::vector<std::string> words{
        "-qq",  "-f",
        "-E",   kNoLeakCheck,
        "-o",   "/dev/null",
        "-e",   "trace=" + call,
        "-e",   "inject=" + call + ":signal=KILL:when=" + std::to_string(n),
        program};
    words.insert(words.end(), args.begin(), args.end());
    Process p(kStrace, words, folder, env);
    int status = -1;
    if (!p.started() || !p.wait(seconds, status)) return {};
    // strace ends itself by the signal that ended the program.
    if (status < 0) return {KillRun::Killed, -1};
    return {KillRun::Ended, status};
}

int run_with_failing_call(const std::string& call, const std::string& error,
                          const std::string& program, const std::vector<std::string>& args,
                          const std::string& folder, const std::vector<std::string>& env,
                          double seconds) {
    // No when is given, so every call of this kind fails, not just one. The program's status is
    // returned as run_process gives it.
    std::vector<std::string> words{"-qq",  "-f",
                                   "-E",   kNoLeakCheck,
                                   "-o",   "/dev/null",
                                   "-e",   "trace=" + call,
                                   "-e",   "inject=" + call + ":error=" + error,
                                   program};
    words.insert(words.end(), args.begin(), args.end());
    return run_process(kStrace, words, folder, env, seconds);
}

FailOutcome run_failing_once(const FailedCall& failed, int n, const std::string& program,
                             const std::vector<std::string>& args, const std::string& folder,
                             const std::vector<std::string>& env, double seconds,
                             const std::string& path) {
    return run_failing_each_once({failed}, n, program, args, folder, env, seconds, path);
}

FailOutcome run_failing_once(const FailedCall& failed, int n, const std::string& program,
                             const std::vector<std::string>& args, const std::string& folder,
                             const std::vector<std::string>& env, double seconds,
                             const std::vector<std::string>& paths) {
    return run_failing_each_once({failed}, n, program, args, folder, env, seconds, paths);
}

// An empty path means no path limit: the list of paths stays empty.
FailOutcome run_failing_each_once(const std::vector<FailedCall>& failed, int n,
                                  const std::string& program, const std::vector<std::string>& args,
                                  const std::string& folder, const std::vector<std::string>& env,
                                  double seconds, const std::string& path) {
    return run_failing_each_once(failed, n, program, args, folder, env, seconds,
                                 path.empty() ? std::vector<std::string>{} : std::vector{path});
}

FailOutcome run_failing_each_once(const std::vector<FailedCall>& failed, int n,
                                  const std::string& program, const std::vector<std::string>& args,
                                  const std::string& folder, const std::vector<std::string>& env,
                                  double seconds, const std::vector<std::string>& paths) {
    // strace's own log of the traced calls tells whether the injections were made: a run with
    // fewer than n such calls ends without one.
    char log_name[] = "/tmp/fail_run.XXXXXX";
    // Only the name is needed, so the file is closed at once and left for strace or the cutter to
    // write.
    const int log_fd = mkstemp(log_name);
    if (log_fd < 0) return {};
    close(log_fd);
    // The cutter handles exactly one picked call. A picked call mixed with other calls gets a
    // default outcome without any run.
    const bool picked = failed.size() == 1 && picked_call(failed[0].call);
    for (const FailedCall& f : failed)
        if (!picked && picked_call(f.call)) {
            unlink(log_name);
            return {};
        }
    if (picked) {
        // With no paths, the cut is limited to calls under folder.
        const std::vector<std::string> under = paths.empty() ? std::vector{folder} : paths;
        Process p(call_cutter(),
                  cutter_words(failed[0].call, n, {"--error", failed[0].error}, under, log_name,
                               program, args),
                  folder, env);
        int status = -1;
        const bool ended = p.started() && p.wait(seconds, status);
        // The log is read and removed before the outcome is judged, so it is cleaned up even when
        // the run did not end.
        const std::string cut = read_and_remove(log_name);
        if (!ended || status < 0) return {};
        // A non-empty cut log means the nth call was reached and failed. An empty log means the
        // program made fewer than n such calls.
        return {cut.empty() ? FailRun::Ended : FailRun::Failed, status};
    }
    std::vector<std::string> words{"-qq", "-f", "-E", kNoLeakCheck, "-o", log_name};
    // Each -P limits tracing, and so the counting of calls, to calls on that path.
    for (const std::string& path : paths) words.insert(words.end(), {"-P", path});
    std::string traced;
    for (const FailedCall& f : failed) traced += (traced.empty() ? "" : ",") + f.call;
    words.insert(words.end(), {"-e", "trace=" + traced});
    for (const FailedCall& f : failed)
        words.insert(words.end(), {"-e", "inject=" + f.call + ":error=" + f.error + ":when=" +
                                             (f.when.empty() ? std::to_string(n) : f.when)});
    words.push_back(program);
    words.insert(words.end(), args.begin(), args.end());
    Process p(kStrace, words, folder, env);
    int status = -1;
    const bool ended = p.started() && p.wait(seconds, status);
    const std::string log = read_and_remove(log_name);
    if (!ended || status < 0) return {};
    size_t injected = 0;
    for (size_t at = log.find("(INJECTED)"); at != std::string::npos;
         at = log.find("(INJECTED)", at + 1))
        ++injected;
    // Every call given must have been injected at least once. With two calls and only one
    // "(INJECTED)" in the log, the run counts as Ended.
    return {injected >= failed.size() ? FailRun::Failed : FailRun::Ended, status};
}

namespace {

// SWEEP_SHARD's K and N (0 and 1 without it, or when it does not read as a part).
std::pair<size_t, size_t> sweep_part() {
    // Read once. For example, "1/4" gives (1, 4). Missing text, text that does not parse, N of 0
    // or K ≥ N all give (0, 1), a single part that holds every place.
    static const std::pair<size_t, size_t> part = [] {
        const char* text = std::getenv("SWEEP_SHARD");
        size_t k = 0, n = 0;
        if (!text || std::sscanf(text, "%zu/%zu", &k, &n) != 2 || n == 0 || k >= n)
            return std::pair<size_t, size_t>{0, 1};
        return std::pair<size_t, size_t>{k, n};
    }();
    return part;
}

}  // namespace

bool in_sweep_part(size_t place) {
    const auto [k, n] = sweep_part();
    // With 4 parts, part 1 takes places 1, 5, 9 and so on.
    return place % n == k;
}

bool swept(int runs) {
    const char* record = std::getenv("SWEEP_RUNS");
    // Without a record file, or without parts, at least one run is needed to pass.
    if (record == nullptr || *record == '\0' || sweep_part().second == 1) return runs > 0;
    // A part alone may make no run: the parts are judged together after the last
    // (tests/sweep_together.cmake).
    std::ofstream(record, std::ios::trunc) << runs << "\n";
    return runs >= 0;
}

int fail_each_call(const std::function<FailOutcome(int n)>& run,
                   const std::function<void(int n)>& check, int limit) {
    // n counts up from 1 until a run makes fewer than n calls.
    for (int n = 1; n <= limit; ++n) {
        const FailOutcome outcome = run(n);
        if (outcome.run == FailRun::Broken) return -1;
        // n-1 runs had a failed call. For example, a program with three such calls fails at n=1-3
        // and ends at n=4, which gives 3. check is not called for the run that ended.
        if (outcome.run == FailRun::Ended) return n - 1;
        check(n);
    }
    // Reaching limit without a run that ended is treated as a broken sweep, the same as a broken
    // run.
    return -1;
}

int fail_each_file_write(const std::function<FailOutcome(const FailedCall& failed, int n)>& run,
                         const std::function<void(const FailedCall& failed, int n)>& check,
                         int limit) {
    int failed_runs = 0;
    for (size_t place = 0; place < kFailedFileWrites.size(); ++place) {
        // Only this part's places are swept, so the total counts only this part's runs.
        if (!in_sweep_part(place)) continue;
        const FailedCall& failed = kFailedFileWrites[place];
        const int runs = fail_each_call([&](int n) { return run(failed, n); },
                                        [&](int n) { check(failed, n); }, limit);
        // Any broken sweep makes the whole result -1, and the calls after it are not tried.
        if (runs < 0) return -1;
        failed_runs += runs;
    }
    return failed_runs;
}

int kill_before_each_call(const std::function<KillOutcome(int n)>& run,
                          const std::function<void(int n)>& check, int limit) {
    for (int n = 1; n <= limit; ++n) {
        const KillOutcome outcome = run(n);
        if (outcome.run == KillRun::Failed) return -1;
        // check runs before the Ended test, so unlike fail_each_call the final, uncut run is
        // checked too.
        check(n);
        // n-1 runs were killed before a call, and run n finished.
        if (outcome.run == KillRun::Ended) return n - 1;
    }
    return -1;
}

int kill_before_each_file_write(
    const std::function<KillOutcome(const std::string& call, int n)>& run,
    const std::function<void(const std::string& call, int n)>& check, int limit) {
    int killed = 0;
    for (size_t place = 0; place < kFileWriteCalls.size(); ++place) {
        if (!in_sweep_part(place)) continue;
        const std::string& call = kFileWriteCalls[place];
        const int runs = kill_before_each_call([&](int n) { return run(call, n); },
                                               [&](int n) { check(call, n); }, limit);
        // As with failed writes, one broken sweep makes the whole result -1.
        if (runs < 0) return -1;
        killed += runs;
    }
    return killed;
}

}  // namespace testing_support

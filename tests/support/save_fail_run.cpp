#include "support/save_fail_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "support/fixtures.h"
#include "support/kill_run.h"
#include "support/process.h"

namespace testing_support {

namespace {

constexpr char kClock[] = "CONSOLE_CLOCK=12-15-2026 09:05:00";
// The headless exit status of a key script whose {UNTIL} did not see its text in time.
constexpr int kUntilTimedOut = 4;
// The console's box of an error no handler takes.
constexpr char kUnhandledError[] = "Unhandled Error #";
// Where the box keys go: the fail run's key script ends at the last of them, so that the
// run stops at the result of the save, whichever it is.
constexpr char kSaveEnd[] = "\x01save-end\x01";

// The number of saves in the save's key script (the places of its box keys).
size_t saves_in(const SaveKillRun& save) {
    const std::string keys = save.keys(kSaveEnd);
    size_t count = 0;
    for (size_t at = keys.find(kSaveEnd); at != std::string::npos; at = keys.find(kSaveEnd, at + 1))
        ++count;
    return count;
}

// The save's key script up to the result of its kth save (from 1), the box keys of earlier
// saves left out.
std::string keys_to_the_save(const SaveKillRun& save, size_t k) {
    std::string keys = save.keys(kSaveEnd);
    size_t at = 0;
    for (size_t i = 0; i < k; ++i) at = keys.find(kSaveEnd, i == 0 ? 0 : at + 1);
    keys.erase(at);
    while ((at = keys.find(kSaveEnd)) != std::string::npos) keys.erase(at, sizeof kSaveEnd - 1);
    return keys;
}

class SaveFailRun {
public:
    SaveFailRun(const SaveKillRun& save, const SaveFailChecks& checks)
        : save_(save), checks_(checks) {
        for (size_t k = 1; k <= saves_in(save); ++k) {
            to_save_.push_back(base_ / ("to-save-" + std::to_string(k) + ".txt"));
            write_file(to_save_.back(), keys_to_the_save(save, k));
        }
        write_file(whole_, save.keys(""));
        write_file(retried_, save.keys(checks.retry));
    }

    // Lays the folder out afresh and makes the run with the nth call of `call` failing,
    // with the keys of `keys`.
    FailOutcome run(const FailedCall& call, int n, const std::string& keys) {
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directory(folder_);
        program_ = install_program(save_.program, folder_);
        if (program_.empty()) return FailOutcome{};
        save_.lay_out(folder_);
        std::filesystem::remove(screens_);
        std::vector<std::string> paths;
        for (const std::string& name : checks_.paths)
            paths.push_back(name.empty() ? folder_ : folder_ + "/" + name);
        return run_failing_once(call, n, program_, {}, folder_,
                                {"CONSOLE_KEYS=" + keys, "CONSOLE_SCREEN=" + screens_, kClock}, 60,
                                paths);
    }
    // The run with the nth call failing, ended at the result of the first save that shows
    // the error, or else at the result of the last save.
    FailOutcome run_to_the_save(const FailedCall& call, int n) {
        FailOutcome outcome;
        for (const std::string& keys : to_save_) {
            outcome = run(call, n, keys);
            const std::string shown = read_file(screens_);
            if (shown.find(checks_.error) != std::string::npos || refused(shown)) break;
        }
        return outcome;
    }

    // Checks what the run to the save left, and what the user's new try then leaves.
    void check(const FailedCall& call, int n, const FailOutcome& outcome) {
        const std::string at = call.call + " " + call.error + " #" + std::to_string(n);
        const std::string now = read_file(file()), shown = read_file(screens_);
        EXPECT_TRUE(now == save_.before || now == save_.after)
            << save_.file << " after " << at << ": " << now.size() << " bytes";
        // The failed call may be the write of the last snapshot itself, after the save: the
        // run then ends for want of it, and the screen is not known.
        const bool snapshot_lost = shown.empty() && outcome.status == 1;
        const bool refused_input = refused(shown);
        const bool told = shown.find(checks_.error) != std::string::npos || refused_input;
        // A call failed before the save (a start-up's open of a file it creates when
        // missing): its error box, or the refusal, stands where the keys wait for the save's
        // screen in vain. The user starts again.
        const bool met_before = outcome.status == kUntilTimedOut &&
                                (told || shown.find(kUnhandledError) != std::string::npos);
        if (refused_input || met_before) {
            EXPECT_TRUE(now == save_.before) << at << ": a save not made changed the file";
        }
        if (!snapshot_lost && !met_before) {
            EXPECT_EQ(outcome.status, 3) << at << ": did not go on to the save's result\n" << shown;
            if (now != save_.after || call.call == "fsync") {
                EXPECT_TRUE(told) << at << ": the save failed without a word\n" << shown;
            }
        }
        if (told && !refused_input && !met_before && !checks_.retry.empty()) {
            // The same failure, and the user's answer at the error.
            const FailOutcome again = run(call, n, retried_);
            EXPECT_EQ(again.run, FailRun::Failed) << at;
            EXPECT_EQ(again.status, 0) << at << ": the retry\n" << read_file(screens_);
        } else if (now != save_.after) {
            EXPECT_EQ(run_process(program_, {}, folder_, {"CONSOLE_KEYS=" + whole_, kClock}, 60), 0)
                << at << ": the save made anew";
        }
        const std::string left = read_file(file());
        EXPECT_TRUE(left == save_.after) << at << ": " << left.size() << " bytes after the new try";
    }

private:
    std::string file() const { return folder_ + "/" + save_.file; }
    bool refused(const std::string& shown) const {
        for (const std::string& refusal : save_.refusals)
            if (shown.find(refusal) != std::string::npos) return true;
        return false;
    }

    const SaveKillRun& save_;
    const SaveFailChecks& checks_;
    TempFolder base_;
    std::vector<std::string> to_save_;  // the key scripts to the result of each save
    const std::string whole_ = base_ / "whole.txt";
    const std::string retried_ = base_ / "retried.txt", screens_ = base_ / "screens.txt";
    const std::string folder_ = base_ / "station";
    std::string program_;
};

}  // namespace

void expect_saves_survive_failed_calls(const std::vector<SaveKillRun>& saves,
                                       const SaveFailChecks& checks) {
    for (const SaveKillRun& save : saves) {
        SCOPED_TRACE(save.what);
        SaveFailRun runs(save, checks);
        FailOutcome last;
        const int failed = fail_each_file_write(
            [&](const FailedCall& call, int n) { return last = runs.run_to_the_save(call, n); },
            [&](const FailedCall& call, int n) { runs.check(call, n, last); }, checks.limit);
        EXPECT_TRUE(swept(failed)) << "no call failed, or a run broke";
    }
}

}  // namespace testing_support

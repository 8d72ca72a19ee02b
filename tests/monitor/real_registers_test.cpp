// The monitor beside real writers on the real clock: tools/polesim ringing up items into the
// registers' pole files while the main flow watches them, the read order against a writer that
// rings as fast as a register can, and registers that do not answer.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <sstream>
#include <vector>

#include "common/keyreader.h"
#include "common/pole_file.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "console/files.h"
#include "console/range_reader.h"
#include "monitor/monitor_main.h"
#include "monitor/polling_reader.h"
#include "monitor/register_reads.h"
#include "monitor/state.h"
#include "monitor_fixture.h"
#include "support/process.h"


namespace monitor_test {
namespace {

using monitor::state;

// The logged items of each folder in order: line 1 and line 2, trailing blanks dropped.
using Pair = std::pair<std::string, std::string>;
std::map<std::string, std::vector<Pair>> logged_items(const std::string& log) {
    std::map<std::string, std::vector<Pair>> items;
    std::stringstream in(log);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> f;
        std::stringstream fields(line);
        for (std::string field; std::getline(fields, field, '\t');) f.push_back(field);
        if (f.size() < 4) continue;
        items[f[0]].push_back({common::TrimTrailingBlanks(f[2]), common::TrimTrailingBlanks(f[3])});
    }
    return items;
}

std::vector<Pair> history_pairs(int panel) {
    std::vector<Pair> pairs;
    const auto& lines = state().HistoryLines[panel];
    for (int k = 1; k + 1 <= monitor::kPlaces && !lines[k].empty(); k += 2)
        pairs.push_back({common::TrimTrailingBlanks(lines[k].substr(0, 20)),
                         common::TrimTrailingBlanks(lines[k + 1].substr(0, 20))});
    return pairs;
}

class MonitorRealRegisters : public MonitorTest {
protected:
    MonitorRealRegisters() : MonitorTest("", true) {}
    std::string host(int r) const { return work(reg(r)); }
};

TEST_F(MonitorRealRegisters, SixRegistersRingWhileTheMonitorWatches) {
    testing_support::MonitorSettingsImage spec;
    for (int r = 1; r <= 6; ++r) spec.records[static_cast<size_t>(16 + r)] = folder(r);
    testing_support::write_monitor_settings(work("DOVRANE.DAT"), spec);
    std::unique_ptr<testing_support::Process> sim;
    // Each item stays 1 s, five of the monitor's passes: a pass may come late on a busy
    // machine, and an item shorter than the time between two passes goes unseen.
    h().on_key([&](size_t k) {
        if (k == 4) {  // the help page: the monitor screen comes next
            std::vector<std::string> args = {"--items", "8", "--every", "1000-1000"};
            for (int r = 1; r <= 6; ++r) args.push_back(host(r));
            sim = std::make_unique<testing_support::Process>(
                POLESIM_PROGRAM, args, work(""), std::vector<std::string>{}, work("polesim.log"));
        }
    });
    // The monitor screen until each panel shows its register's last item.
    std::string until_last;
    for (int r = 1; r <= 6; ++r) until_last += "{UNTIL \"" + reg(r) + " #8\" 20}";
    ASSERT_EQ(
        run("x{ENTER}{ESC}{ESC}x" + until_last + "{ESC}{ESC}x", [] { monitor::monitor_main(); }),
        0);
    ASSERT_TRUE(sim);
    ASSERT_EQ(sim->end_status(), 0);
    const auto items = logged_items(read_file(work("polesim.log")));
    for (int p = 1; p <= 6; ++p) {
        const auto it = items.find(host(p));
        ASSERT_NE(it, items.end()) << host(p);
        EXPECT_EQ(it->second.size(), 8u);
        EXPECT_EQ(history_pairs(p), it->second) << "panel " << p;
    }
}

TEST_F(MonitorRealRegisters, TheReadOrderNeverTakesAPairUnderAnotherItem) {
    testing_support::Process sim(POLESIM_PROGRAM, {"--items", "1000", "--every", "2-5", host(1)},
                                 work(""), {}, work("polesim.log"));
    while (!fs::exists(pole(1))) usleep(1000);
    ASSERT_TRUE(con::file_open(1, pole(1), con::OpenMode::Random, 20, con::Access::Read));
    con::NumberRangeReader file(1);
    std::map<int, common::PoleLines> seen;
    long literal_mismatches = 0;
    while (sim.running()) {
        const common::PoleLinesRead r = common::ReadPoleLines(file);
        if (r.outcome == common::PoleLinesRead::Lines) seen.emplace(r.lines.PoleCounter, r.lines);
        // The three records read one after the other, as the literal order has it.
        std::string r1, r2, r3;
        file.read(0, 20, r1);
        file.read(20, 20, r2);
        file.read(40, 20, r3);
        if (auto lines = common::DecodePoleLines(r1 + r2 + r3)) {
            const std::string tag = "#" + std::to_string(lines->PoleCounter);
            if (lines->PoleLine1.find(tag) == std::string::npos ||
                lines->PoleLine2.find(tag) == std::string::npos)
                ++literal_mismatches;
        }
    }
    con::file_close(1);
    const auto items = logged_items(read_file(work("polesim.log")));
    const std::vector<Pair>& logged = items.at(host(1));
    ASSERT_EQ(logged.size(), 1000u);
    ASSERT_GT(seen.size(), 100u);
    // A kept pair is the item of its counter. The one exception no reader can detect: the
    // next item begun, its counter not yet written, when the writer was held up between its
    // writes (a loaded machine): both its lines written, or its first line only (the second
    // still this item's); it is counted, never a pair of any other items.
    long next_item_begun = 0;
    for (const auto& [counter, lines] : seen) {
        ASSERT_GE(counter, 1);
        ASSERT_LE(counter, 1000);
        const Pair got{common::TrimTrailingBlanks(lines.PoleLine1),
                       common::TrimTrailingBlanks(lines.PoleLine2)};
        const auto begun = [&](const Pair& next, const Pair& now) {
            return got == next || got == Pair{next.first, now.second};
        };
        if (counter < 1000 &&
            begun(logged[static_cast<size_t>(counter)], logged[static_cast<size_t>(counter - 1)])) {
            ++next_item_begun;
            continue;
        }
        EXPECT_EQ(got, logged[static_cast<size_t>(counter - 1)]) << counter;
    }
    RecordProperty("next_item_begun_during_the_read", static_cast<int>(next_item_begun));
    EXPECT_LT(next_item_begun, static_cast<long>(seen.size() / 10));
    RecordProperty("literal_order_mismatches", static_cast<int>(literal_mismatches));
    EXPECT_GT(literal_mismatches, 0) << "the literal order should have been caught out";
}

TEST_F(MonitorRealRegisters, RegistersThatDoNotAnswerHoldUpNothing) {
    monitor::SetPassBudget(0.050);
    ASSERT_EQ(mkfifo(pole(1).c_str(), 0644), 0);  // its open never returns, like a dead share
    state().WindowPaths[1] = folder(1);
    state().WindowPaths[2] = "F:\\MISSING\\";
    state().WindowPaths[3] = "Q:\\POS\\";
    for (int p = 4; p <= 6; ++p) {
        state().WindowPaths[p] = folder(p);
        ring(p, "ITEM OF " + reg(p), "1.00", 7);
    }
    // The live registers' items are taken (on a loaded machine a local read may miss the
    // 50 ms of a pass: it is then taken by a later pass).
    auto live_taken = [this] {
        return !line(4, 1).empty() && !line(5, 1).empty() && !line(6, 1).empty();
    };
    for (int tries = 0; tries < 20 && !live_taken(); ++tries)
        run("{WAIT 0.3}", [] { monitor::ReadKeyWhilePolling(); });
    for (int p = 1; p <= 6; ++p) EXPECT_EQ(line(p, 1).empty(), p <= 3) << p;
    // A key is answered at once while the dead register's read is still out.
    std::chrono::steady_clock::time_point given;
    h().on_key([&](size_t) { given = std::chrono::steady_clock::now(); });
    ASSERT_EQ(run("{WAIT 0.5}7", [] { monitor::ReadKeyWhilePolling(); }), 0);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - given).count();
    EXPECT_EQ(common::shared().KeyCode, 7);
    EXPECT_LT(seconds, 0.5);
    // Let the stuck worker's open return, so that it ends.
    const int writer = open(pole(1).c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) close(writer);
}

}  // namespace
}  // namespace monitor_test

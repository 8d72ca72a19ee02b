// A power cut at every point of a take whose change lands late: the station and the data
// folder lie on a share that keeps only what was synced (the dead share under its strict and
// its mild durability), the rename of the transfer file aside (strace holds it up 7 seconds)
// or the delete of the station's own file (the share holds it up 7 seconds) lands after the
// station gave it up, and a register that takes the update lock over writes order 7 (synced)
// meanwhile. The power goes just as one request of the station reaches the share, counted
// from the first request on the lock file until the late change has landed and the journal
// is gone. The station started again on what the share kept files orders 1-7 once each, in
// the register's order, and leaves no transfer file, station file, lock file or journal.
//
// One run without a cut records the station's requests through the window; the runs with a
// cut then cut at points of it. In CI, at the first request of each kind (the share's names
// of its requests: getattr, open, read, write, fsync, rename, unlink, ...); with
// POWER_CUT_POINTS=all at every request of the window (scripts/kitchen_power_cut_points), or
// at the listed ones ("12,40").
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "filed_orders.h"
#include "stations.h"
#include "support/dead_share.h"
#include "support/dead_share_run.h"
#include "support/fixtures.h"
#include "support/fixtures_transfer.h"
#include "support/kill_run.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using kitchen_process::FiledOrders;
using kitchen_process::Numbers;
using kitchen_process::WaitFor;
using testing_support::DeadShare;
using testing_support::Process;
using testing_support::TempFolder;

constexpr long kWaiting = 6, kRegistered = kWaiting + 1;
constexpr char kAside[] = "data/.~SHOP.KIT.*.taken";
// The keys of the station started again: those of a station that waits in its order screen.
constexpr char kRestartKeys[] =
    "{UNTIL \"Press any key.\" 40}x{UNTIL \"[ENTER] to start.\" 40}{ENTER}";

// The files of the data folder's backing the station may leave: its own (taken aside) files.
// None while the folder is not there (a power cut under way puts it back).
std::vector<std::string> StationFiles(const fs::path& folder) {
    std::vector<std::string> out;
    std::error_code error;
    for (const auto& e : fs::directory_iterator(folder, error)) {
        const std::string name = e.path().filename();
        if (name.rfind(".~SHOP.KIT.", 0) == 0) out.push_back(name);
    }
    return out;
}

// Whether a file of `folder` holds the heading of the register's order.
bool HoldsRegistered(const fs::path& folder) {
    const std::string heading = "ORDER 0000" + std::to_string(kRegistered);
    for (const auto& e : fs::directory_iterator(folder))
        if (e.is_regular_file() &&
            testing_support::read_file(e.path()).find(heading) != std::string::npos)
            return true;
    return false;
}

// Whether the process `pid` (no child of this one) has ended: gone, or a zombie.
bool Ended(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat)) return true;
    const size_t name_end = stat.rfind(')');
    return name_end == std::string::npos || stat.compare(name_end, 3, ") Z") == 0 ||
           stat.compare(name_end, 3, ") X") == 0;
}

// The names and lengths of the files of `folder`: "SHOP.KIT 1200, _HOP.KIT 40".
std::string Listing(const fs::path& folder) {
    std::string out;
    std::error_code error;
    for (const auto& e : fs::directory_iterator(folder, error)) {
        if (!out.empty()) out += ", ";
        out += e.path().filename().string();
        if (e.is_regular_file(error)) out += " " + std::to_string(e.file_size(error));
    }
    return out;
}

// The last snapshot in the headless console's snapshot file `screen`.
std::string LastSnapshot(const std::string& screen) {
    const std::vector<std::string> shown =
        testing_support::snapshots(fs::exists(screen) ? testing_support::read_file(screen) : "");
    return shown.empty() ? "(no snapshot)" : shown.back();
}

// The station's requests through the window, by number (from 1): what each was.
struct Requests {
    std::vector<std::string> kinds;  // kinds[i]: request i + 1 ("rename")
    std::vector<std::string> lines;  // as the share logged them
    bool cut = false;                // the log ends with the cut
};

Requests ReadRequests(const std::string& log) {
    Requests out;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (line == "cut") {
            out.cut = true;
            continue;
        }
        std::istringstream words(line);
        int n = 0;
        std::string kind;
        if (words >> n >> kind) {
            out.kinds.push_back(kind);
            out.lines.push_back(line);
        }
    }
    return out;
}

// Which change of the take lands late: the rename aside or the delete of the station's file.
enum class Late { Rename, Delete };
struct Case {
    const char* name;
    testing_support::Durability durability;
    Late late;
    int place;  // 0-3: which kinds of request its sample cuts at
};

// What one run found: the requests of the window (up to the cut), and what went wrong.
struct Outcome {
    Requests requests;
    std::vector<std::string> faults;
};

class TakePowerCutProcessTest : public ::testing::TestWithParam<Case> {
protected:
    // One run of the take, the power cut at the station's request `cut_at` (0: none).
    Outcome Run(int cut_at);
    // The cut points of a window of `requests`: POWER_CUT_POINTS's, else the sample.
    std::vector<int> CutPoints(const Requests& requests);
};

Outcome TakePowerCutProcessTest::Run(int cut_at) {
    Outcome out;
    auto fault = [&](const std::string& what) { out.faults.push_back(what); };
    TempFolder backing, logs;
    const fs::path station_backing = backing / "station", data_backing = backing / "data";
    fs::create_directories(station_backing);
    fs::create_directories(data_backing);
    kitchen_process::MakeStation(station_backing.string(), kitchen_process::kWaitingStationKeys);
    kitchen_process::MakeShop(data_backing.string());
    kitchen_process::AppendWaitingOrders(data_backing / "SHOP.KIT", kWaiting);

    DeadShare share(backing.path(), GetParam().durability);
    if (!share.mounted()) {
        fault("skip");
        return out;
    }
    const std::string station = share.path() + "/station", data = share.path() + "/data";
    const std::string transfer = data + "/SHOP.KIT", log = logs / "requests.log";
    share.cut_power_at_request(cut_at, log, "data/_HOP.KIT");
    std::unique_ptr<Process> first;
    if (GetParam().late == Late::Rename) {
        // strace's path filter matches a rename by either of its names.
        first = kitchen_process::TracedStation(station, data, transfer, "rename,renameat,renameat2",
                                               "delay_enter=7000000");
    } else {
        share.hold_request("unlink", kAside, 7);
        first = std::make_unique<Process>(station + "/kitchen", std::vector<std::string>{}, station,
                                          kitchen_process::StationEnvironment(station, data));
    }
    if (!first->started()) {
        fault("the station did not start");
        return out;
    }
    auto cut = [&] { return ReadRequests(log).cut; };
    // The register comes once the station holds the lock, and takes it over after its 5 s.
    std::unique_ptr<Process> registers;
    if (!WaitFor(60, [&] { return fs::exists(data_backing / "_HOP.KIT") || cut(); })) {
        fault("no take began");
        return out;
    }
    if (!cut())
        registers = std::make_unique<Process>(
            REGISTER_ORDERS_TOOL,
            std::vector<std::string>{data, "SHOP", "--first", std::to_string(kRegistered),
                                     "--count", "1", "--seed", "3", "--sync"},
            backing.path());
    // The window ends at the cut, or once the late change has landed, the register is done
    // and the station has settled its take.
    auto settled = [&] {
        return (!registers || !registers->running()) && !fs::exists(data_backing / "SHOP.KIT") &&
               !fs::exists(data_backing / "_HOP.KIT") && StationFiles(data_backing).empty() &&
               !fs::exists(station_backing / "SHOP.KTJ") &&
               FiledOrders(station_backing / "SHOP.KT2").size() == size_t(kRegistered);
    };
    if (!WaitFor(90, [&] { return cut() || settled(); })) fault("the window did not end");
    out.requests = ReadRequests(log);
    if (cut_at == 0) {
        // The run without a cut: the window is what the station asked until it settled.
        if (registers && registers->end_status(10) != 0) fault("the register failed");
        if (FiledOrders(station_backing / "SHOP.KT2") != Numbers(1, kRegistered))
            fault("without a cut: " +
                  testing::PrintToString(FiledOrders(station_backing / "SHOP.KT2")));
        first->kill();
        return out;
    }
    if (!out.requests.cut) return out;  // this run's window was shorter: no cut
    // The power is gone: the station and the register end with it. The station under strace
    // outlives strace a moment, in a request the share holds: the power comes back once it has
    // ended, so that no request of it lands after the cut.
    const pid_t traced =
        GetParam().late == Late::Rename ? kitchen_process::TracedChild(first->pid()) : pid_t(0);
    first->kill();
    if (registers) registers->kill();
    if (traced > 0 && !WaitFor(30, [&] { return Ended(traced); }))
        fault("the station did not end with the power");
    share.unblock();
    // The share's power-cut model puts files back without their modes: the program's own is
    // as it was.
    fs::permissions(station_backing / "kitchen", fs::perms::owner_all, fs::perm_options::add);
    // A register whose order the cut took rings it up again.
    const std::string journal = fs::exists(station_backing / "SHOP.KTJ")
                                    ? testing_support::read_file(station_backing / "SHOP.KTJ")
                                    : "";
    const std::vector<long> filed = FiledOrders(station_backing / "SHOP.KT2");
    const bool kept =
        HoldsRegistered(data_backing) || (std::count(filed.begin(), filed.end(), kRegistered) > 0 &&
                                          journal.find("mark intent") == std::string::npos);
    if (!kept)
        testing_support::append_transfer_orders(
            transfer, {{"0000" + std::to_string(kRegistered),
                        "ORDER 0000" + std::to_string(kRegistered),
                        "0001",
                        {testing_support::transfer_item("CHEESEBURGER", 1000, 1)}}});

    // The restarted station snaps its screen every second into a host file, so that a run
    // that files nothing shows where the station stands.
    std::string keys = kRestartKeys;
    for (int i = 0; i < 120; ++i) keys += "{WAIT 1}{SNAP}";
    const std::string screen = logs / "screen.txt";
    testing_support::write_file(logs / "keys.txt", keys);
    Process again(station + "/kitchen", {}, station,
                  {"CONSOLE_KEYS=" + (logs / "keys.txt"), "CONSOLE_DRIVES=C=/;F=" + data,
                   "CONSOLE_SCREEN=" + screen});
    if (!again.started()) {
        fault("the station did not start again");
        return out;
    }
    auto ended = [&] {
        return FiledOrders(station_backing / "SHOP.KT2").size() >= size_t(kRegistered) &&
               !fs::exists(data_backing / "SHOP.KIT") && !fs::exists(data_backing / "_HOP.KIT") &&
               StationFiles(data_backing).empty() && !fs::exists(station_backing / "SHOP.KTJ");
    };
    // A lock file the cut kept is taken over after its 5 s; a loaded machine takes longer.
    const bool settled_again = WaitFor(90, ended);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // a pass under way ends
    const bool still_running = again.running();
    ::kill(again.pid(), SIGTERM);
    const int status = again.end_status(30);
    if (status != 0) fault("the station did not end well");
    if (!settled_again)
        fault("after 90 s: " + std::string(still_running ? "running" : "ended") + ", status " +
              std::to_string(status) + "; the data folder: " + Listing(data_backing) +
              "; the journal: " +
              (fs::exists(station_backing / "SHOP.KTJ")
                   ? testing_support::read_file(station_backing / "SHOP.KTJ")
                   : std::string("none")) +
              "; the screen:\n" + LastSnapshot(screen));

    const std::vector<long> now = FiledOrders(station_backing / "SHOP.KT2");
    if (now != Numbers(1, kRegistered)) fault("filed " + testing::PrintToString(now));
    for (const char* left : {"SHOP.KIT", "_HOP.KIT"})
        if (fs::exists(data_backing / left)) fault(std::string(left) + " left");
    if (!StationFiles(data_backing).empty())
        fault("left " + testing::PrintToString(StationFiles(data_backing)));
    if (fs::exists(station_backing / "SHOP.KTJ")) fault("journal left");
    return out;
}

std::vector<int> TakePowerCutProcessTest::CutPoints(const Requests& requests) {
    const int window = int(requests.kinds.size());
    std::vector<int> points;
    const char* asked = std::getenv("POWER_CUT_POINTS");
    const std::string listed = asked ? asked : "";
    if (listed == "all") {
        // POWER_CUT_SHARD=K/N: the points n with n % N == K - 1 (runs side by side).
        const char* shard = std::getenv("POWER_CUT_SHARD");
        int k = 1, parts = 1;
        if (shard && std::sscanf(shard, "%d/%d", &k, &parts) != 2) k = parts = 1;
        for (int n = 1; n <= window; ++n)
            if (parts < 1 || n % parts == (k - 1) % parts) points.push_back(n);
        return points;
    }
    if (!listed.empty()) {
        std::istringstream in(listed);
        for (std::string n; std::getline(in, n, ',');) points.push_back(std::atoi(n.c_str()));
        return points;
    }
    // The late change itself and the request after it; then, so that the four cases
    // together meet each kind, the first request of every fourth kind, from this case's place.
    const std::string late =
        GetParam().late == Late::Rename ? " rename /data/SHOP.KIT" : " unlink /data/.~SHOP.KIT.";
    for (int n = 1; n <= window; ++n)
        if (requests.lines[size_t(n - 1)].find(late) != std::string::npos) {
            points.push_back(n);
            if (n < window) points.push_back(n + 1);
            break;
        }
    std::vector<std::string> kinds;
    for (int n = 1; n <= window; ++n) {
        const std::string& kind = requests.kinds[size_t(n - 1)];
        if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) continue;
        if (int(kinds.size()) % 4 == GetParam().place) points.push_back(n);
        kinds.push_back(kind);
    }
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

TEST_P(TakePowerCutProcessTest, EveryOrderFiledOnceInTheRegistersOrder) {
    if (GetParam().late == Late::Rename && !testing_support::kill_runs_possible())
        GTEST_SKIP() << "strace cannot trace here";
    const Outcome recorded = Run(0);
    if (recorded.faults == std::vector<std::string>{"skip"})
        GTEST_SKIP() << testing_support::dead_share_skip_reason();
    ASSERT_TRUE(recorded.faults.empty()) << testing::PrintToString(recorded.faults);
    const int window = int(recorded.requests.kinds.size());
    ASSERT_GT(window, 0);
    int cuts = 0, failed = 0, past = 0;
    for (int n : CutPoints(recorded.requests)) {
        Outcome outcome = Run(n);
        // A share that did not mount (a loaded machine) mounts at the next try.
        for (int tries = 1; tries < 3 && outcome.faults == std::vector<std::string>{"skip"};
             ++tries)
            outcome = Run(n);
        if (!outcome.requests.cut && outcome.faults.empty()) {
            ++past;  // the window of this run ended before request n
            continue;
        }
        ++cuts;
        const std::string at = n <= window ? recorded.requests.lines[size_t(n - 1)] : "?";
        const std::string met = outcome.requests.kinds.size() >= size_t(n)
                                    ? outcome.requests.lines[size_t(n - 1)]
                                    : "?";
        if (!outcome.faults.empty()) ++failed;
        std::string faults;
        for (const std::string& f : outcome.faults) faults += "\n" + f;
        EXPECT_TRUE(outcome.faults.empty())
            << "cut at request " << n << " (recorded: " << at << "; met: " << met << "):" << faults;
    }
    std::printf("%s: %d requests in the window, %d past its end, %d cut points, %d failed\n",
                GetParam().name, window, past, cuts, failed);
    EXPECT_GT(cuts, 0);
    RecordProperty("window", window);
    RecordProperty("cuts", cuts);
    RecordProperty("failed", failed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TakePowerCutProcessTest,
    ::testing::Values(Case{"RenameStrict", testing_support::Durability::Strict, Late::Rename, 0},
                      Case{"RenameMild", testing_support::Durability::Mild, Late::Rename, 1},
                      Case{"DeleteStrict", testing_support::Durability::Strict, Late::Delete, 2},
                      Case{"DeleteMild", testing_support::Durability::Mild, Late::Delete, 3}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

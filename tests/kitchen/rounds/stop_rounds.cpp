// Rounds of two kitchen stations of one kitchen, a data folder with 60 waiting orders and a
// register that honours the update lock and takes it over after 5 seconds, appending 12
// orders one every INTERVAL seconds (0.7; at 0.3 all of them come while station 1 is stopped): station 1 is stopped (SIGSTOP) for 10 seconds at a random
// moment of its pass once its journal appears. REGISTERS says how the register writes:
// "plain" (each order in one write), "parts" (each order's header, items and end mark one
// write each, 0.5 seconds apart), "hold" (plain, and a second register that appends 3 orders
// and holds a lock it took over 8.5 seconds), "dies" (plain, and a second register killed
// part-way through its second order once the first is done, its lock file left: in the middle
// of a record in odd rounds, between two records in even ones; once the stations have taken
// its file, a third appends 2 orders).
// After each round every order must stand in exactly one store once, whole under its own
// heading, or still wait in the transfer file, none filed in part (a part taken as an
// order), with no lock file and no journal left (the order a register was killed in stands
// with what it wrote of it: its header and first item, or, cut inside that item, nowhere).
// Prints one line a round and the figures of all rounds, the longest wait of a register for
// the lock and the longest key wait of station 2 (from one of its screens to the next, each
// a key 0.5 seconds after the last) among them; the status is the number of rounds that
// failed. Run by scripts/kitchen_stop_rounds (not by CI: each round takes about 20 seconds of
// real clock).
//   kitchen_stop_rounds [ROUNDS] [SEED] [INTERVAL] [REGISTERS]
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <atomic>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "../process/filed_orders.h"
#include "../process/stations.h"
#include "support/fixtures.h"
#include "support/fixtures_transfer.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using kitchen_process::WaitFor;
using testing_support::Process;
using testing_support::TempFolder;

constexpr long kWaiting = 60, kAppended = 12, kHeld = 3, kDying = 2, kAfter = 2;

const char* const kKeys = kitchen_process::kWaitingStationKeys;

// Station 2's keys: a snapshot of its screen every half second for 60 seconds.
std::string SnappingKeys() {
    std::string keys = "{UNTIL \"Press any key.\" 40}x{UNTIL \"[ENTER] to start.\" 40}{ENTER}";
    for (int n = 0; n < 120; ++n) keys += "{WAIT 0.5}{SNAP}";
    return keys + "{WAIT 120}";
}

struct Figures {
    bool passed = false;
    bool stopped_in_pass = false;  // the lock file was there when station 1 stopped
    long filed1 = 0, filed2 = 0, left = 0, twice = 0, lost = 0, parts = 0, broken = 0;
    double longest_wait = 0;      // of a register for the lock, seconds
    double longest_key_wait = 0;  // of station 2, seconds
};

// Notes, every 10 ms, when the screen file `screen` gained a snapshot; the longest time
// between two snapshots less the half second the keys wait is the longest key wait.
class SnapWatch {
public:
    explicit SnapWatch(std::string screen)
        : screen_(std::move(screen)), thread_([this] { Watch(); }) {}
    ~SnapWatch() {
        stop_ = true;
        thread_.join();
    }
    double LongestKeyWait() const { return std::max(0.0, longest_ - 0.5); }

private:
    void Watch() {
        size_t seen = 0;
        std::chrono::steady_clock::time_point last{};
        while (!stop_) {
            const std::string all = testing_support::read_file(screen_);
            size_t count = 0;
            for (size_t at = all.find("--- snap "); at != std::string::npos;
                 at = all.find("--- snap ", at + 1))
                ++count;
            const auto now = std::chrono::steady_clock::now();
            if (count > seen) {
                if (seen > 0)
                    longest_ =
                        std::max(longest_, std::chrono::duration<double>(now - last).count());
                seen = count;
                last = now;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    std::string screen_;
    std::atomic<bool> stop_{false};
    double longest_ = 0;
    std::thread thread_;
};

// The register's orders that must stand whole (transaction number -> item lines).
kitchen_process::OrderItems Expected(const std::string& mode, const std::string& dies) {
    kitchen_process::OrderItems expected;
    const auto add = [&](long first, long count) {
        expected.merge(kitchen_process::OrdersOfTheRegister(
            {"--first", std::to_string(first), "--count", std::to_string(count), "--seed", "1"}));
    };
    add(kWaiting + 1, kAppended);
    if (mode == "dies") {
        add(kWaiting + kAppended + 1, kDying);
        add(kWaiting + kAppended + kDying + 1, kAfter);
        const long cut = kWaiting + kAppended + kDying;
        if (dies == "between") expected[cut].resize(1);
        else expected.erase(cut);
    }
    return expected;
}

double WaitIn(const std::string& log) {
    const std::string text = testing_support::read_file(log);
    return text.empty() ? 0.0 : std::atof(text.c_str());
}

Figures Round(std::mt19937& random, const std::string& interval, const std::string& mode,
              int round) {
    Figures f;
    TempFolder data, station1, station2;
    kitchen_process::MakeShop(data);
    kitchen_process::MakeStation(station1, kKeys);
    kitchen_process::MakeStation(station2, SnappingKeys());
    const std::string dies = round % 2 == 1 ? "mid-record" : "between";
    const std::string transfer = data / "SHOP.KIT";
    kitchen_process::AppendWaitingOrders(transfer, kWaiting);

    Process first(station1 / "kitchen", {}, station1.path(),
                  kitchen_process::StationEnvironment(station1, data));
    // Its journal appears with the first round of its pass; the stop comes 0-12 ms later
    // (the pass lasts a few tens of ms).
    const auto start = std::chrono::steady_clock::now();
    while (!fs::exists(station1 / "SHOP.KTJ") &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(40))
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<int>(0, 12000)(random)));
    ::kill(first.pid(), SIGSTOP);
    f.stopped_in_pass = fs::exists(data / "_HOP.KIT");

    std::vector<std::string> args = {data.path(),  "SHOP",
                                     "--count",    std::to_string(kAppended),
                                     "--first",    std::to_string(kWaiting + 1),
                                     "--interval", interval,
                                     "--wait-log", data / "wait1.txt"};
    if (mode == "parts") args.insert(args.end(), {"--parts", "0.5"});
    Process registers(REGISTER_ORDERS_TOOL, args, data.path());
    std::unique_ptr<Process> holding;
    const long total = kWaiting + kAppended + (mode == "hold" ? kHeld : 0) +
                       (mode == "dies" ? kDying + kAfter : 0);
    // The order the dying register is killed in, when it is cut inside its first item: it
    // stands nowhere.
    const long nowhere = mode == "dies" && dies == "mid-record" ? kWaiting + kAppended + kDying : 0;
    if (mode == "hold")
        holding = std::make_unique<Process>(
            REGISTER_ORDERS_TOOL,
            std::vector<std::string>{data.path(), "SHOP", "--count", std::to_string(kHeld),
                                     "--burst", std::to_string(kHeld), "--first",
                                     std::to_string(kWaiting + kAppended + 1), "--hold-taken-over",
                                     "8.5", "--wait-log", data / "wait2.txt"},
            data.path());
    std::vector<std::string> env2 = kitchen_process::StationEnvironment(station2, data);
    env2.push_back("CONSOLE_SCREEN=" + (station2 / "screen.txt"));
    Process second(station2 / "kitchen", {}, station2.path(), env2);
    SnapWatch snaps(station2 / "screen.txt");
    std::this_thread::sleep_for(std::chrono::seconds(10));
    ::kill(first.pid(), SIGCONT);
    int registered = registers.end_status(60);
    if (mode == "hold" && holding->end_status(60) != 0) registered = 1;
    if (mode == "dies") {
        // Once the register is done: one killed part-way (its lock file left), and once the
        // stations have taken its file, one that appends whole orders.
        Process dying(REGISTER_ORDERS_TOOL,
                      {data.path(), "SHOP", "--count", std::to_string(kDying), "--first",
                       std::to_string(kWaiting + kAppended + 1), "--dies", dies},
                      data.path());
        dying.end_status(60);  // killed by its own hand
        WaitFor(40, [&] { return !fs::exists(transfer); });
        Process again(
            REGISTER_ORDERS_TOOL,
            {data.path(), "SHOP", "--count", std::to_string(kAfter), "--first",
             std::to_string(kWaiting + kAppended + kDying + 1), "--wait-log", data / "wait3.txt"},
            data.path());
        if (again.end_status(60) != 0) registered = 1;
    }
    f.longest_wait = std::max(
        {WaitIn(data / "wait1.txt"), WaitIn(data / "wait2.txt"), WaitIn(data / "wait3.txt")});
    WaitFor(40, [&] { return !fs::exists(transfer); });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // a pass under way ends
    ::kill(first.pid(), SIGTERM);
    ::kill(second.pid(), SIGTERM);
    const int status1 = first.end_status(30), status2 = second.end_status(30);
    f.longest_key_wait = snaps.LongestKeyWait();

    const std::vector<long> filed1 = kitchen_process::FiledOrders(station1 / "SHOP.KT2");
    const std::vector<long> filed2 = kitchen_process::FiledOrders(station2 / "SHOP.KT2");
    const std::vector<long> left = kitchen_process::OrdersLeftIn(transfer);
    f.filed1 = long(filed1.size());
    f.filed2 = long(filed2.size());
    f.left = long(left.size());
    std::vector<int> times(size_t(total + 1), 0);
    for (const auto* place : {&filed1, &filed2, &left})
        for (long n : *place) {
            if (n >= 1 && n <= total) ++times[size_t(n)];
            else ++f.parts;  // a part of an order taken as one
        }
    for (long n = 1; n <= total; ++n) {
        if (times[size_t(n)] == 0 && n != nowhere) ++f.lost;
        if (times[size_t(n)] > 1) f.twice += times[size_t(n)] - 1;
        if (n == nowhere && times[size_t(n)] > 0) ++f.parts;
    }
    // The register's orders whole under their own headings, wherever they stand.
    const kitchen_process::OrderItems found = kitchen_process::FiledItems(station1 / "SHOP.KT2");
    const kitchen_process::OrderItems found2 = kitchen_process::FiledItems(station2 / "SHOP.KT2");
    const kitchen_process::OrderItems waiting =
        fs::exists(transfer) ? kitchen_process::ItemsOf(testing_support::read_file(transfer))
                             : kitchen_process::OrderItems{};
    for (const auto& [n, items] : Expected(mode, dies)) {
        for (const auto* place : {&found, &found2, &waiting}) {
            const auto it = place->find(n);
            if (it != place->end() && it->second != items) ++f.broken;
        }
    }
    f.passed = f.lost == 0 && f.twice == 0 && f.parts == 0 && f.broken == 0 && registered == 0 &&
               status1 == 0 && status2 == 0 && !fs::exists(data / "_HOP.KIT") &&
               !fs::exists(station1 / "SHOP.KTJ") && !fs::exists(station2 / "SHOP.KTJ");
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 10;
    const unsigned seed =
        argc > 2 && std::atol(argv[2]) > 0 ? unsigned(std::atol(argv[2])) : std::random_device()();
    const std::string interval = argc > 3 ? argv[3] : "0.7";
    const std::string mode = argc > 4 ? argv[4] : "plain";
    std::mt19937 random(seed);
    std::printf("kitchen_stop_rounds: %d rounds, seed %u, an order every %s s, registers %s\n",
                rounds, seed, interval.c_str(), mode.c_str());
    int failed = 0, in_pass = 0;
    long twice = 0, lost = 0, parts = 0, broken = 0;
    double longest_wait = 0, longest_key_wait = 0;
    for (int r = 1; r <= rounds; ++r) {
        const Figures f = Round(random, interval, mode, r);
        std::printf(
            "round %2d: %s  stopped %s  filed %ld + %ld, left %ld, filed twice %ld, lost %ld, "
            "parts as orders %ld, not whole %ld, longest lock wait %.1f s, longest key wait "
            "%.1f s\n",
            r, f.passed ? "ok    " : "FAILED", f.stopped_in_pass ? "in its pass " : "after it    ",
            f.filed1, f.filed2, f.left, f.twice, f.lost, f.parts, f.broken, f.longest_wait,
            f.longest_key_wait);
        std::fflush(stdout);
        failed += f.passed ? 0 : 1;
        in_pass += f.stopped_in_pass ? 1 : 0;
        twice += f.twice;
        lost += f.lost;
        parts += f.parts;
        broken += f.broken;
        longest_wait = std::max(longest_wait, f.longest_wait);
        longest_key_wait = std::max(longest_key_wait, f.longest_key_wait);
    }
    std::printf(
        "kitchen_stop_rounds: %d of %d rounds failed (%d stopped in the pass); %ld orders "
        "filed twice, %ld lost, %ld parts filed as orders, %ld not whole; longest lock wait "
        "%.1f s, longest key wait %.1f s\n",
        failed, rounds, in_pass, twice, lost, parts, broken, longest_wait, longest_key_wait);
    return failed;
}

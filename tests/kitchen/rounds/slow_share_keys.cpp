// One kitchen station whose data folder is a share that answers every request DELAY seconds
// late (0.1), never dead. Once the order screen shows, its key script waits a second and takes
// a snapshot, 25 times: a snapshot is taken when the program next looks at its keys, so the
// time from one to the next, less the second, is how long a key typed then waits. After the
// third, a transfer file of ORDERS orders (2) comes into the data folder (put in place whole,
// as by a register's rename), and the station takes it meanwhile.
// Prints the longest key wait, the round trips to the share from the file's arrival to the
// end of the take (its last order shown, the file and its lock gone), counted by what they are for (the probe, the update lock,
// the take's open and reads, its looks, the delete, the release), and the share's log of them
// into LOG when given. The status is 1 when the orders did not show or were not filed once.
// Run by scripts/kitchen_slow_share_keys (not by CI: a run takes about 40 seconds of real
// clock).
//   kitchen_slow_share_keys [DELAY] [ORDERS] [LOG]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/dead_share.h"
#include "support/fixtures.h"
#include "support/fixtures_kitchen.h"
#include "support/fixtures_transfer.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

constexpr int kKeys = 25;      // snapshots of the order screen, one a second
constexpr int kFileAtKey = 3;  // the transfer file comes after this many of them

size_t Count(const std::string& bytes, const std::string& text) {
    size_t n = 0;
    for (size_t at = bytes.find(text); at != std::string::npos; at = bytes.find(text, at + 1)) ++n;
    return n;
}

std::string Transaction(int n) { return std::to_string(10000 + n); }

// One request of the share's log: its operation and the name it is on (the share's root "/").
struct Request {
    std::string op, path;
};

std::vector<Request> ReadLog(const std::string& log) {
    std::vector<Request> out;
    std::istringstream in(testing_support::read_file(log));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string at;
        Request r;
        words >> at >> r.op;
        std::getline(words >> std::ws, r.path);
        out.push_back(r);
    }
    return out;
}

// What a request is for, by the file it is on and what came before it: the requests before
// the first one on the lock file are the probe's look; from there to the open of the transfer
// file under the lock, the update lock's (the lock file, its anchor, the folder's listings,
// temporaries); then the take's, its looks at the transfer file and the lock file counted
// apart from its open, reads and length; from the transfer file's unlink (or a rename onto it)
// the delete's, and from the next request on the lock file or its anchor the release's. The
// journal and the order store are in the station's own folder: no request of the share.
std::vector<std::pair<std::string, int>> Phases(const std::vector<Request>& log,
                                                const std::string& file, const std::string& lock) {
    enum Phase { Probe, Lock, Read, Looks, Delete, Release, kPhases };
    static const char* const kNames[] = {"probe", "lock", "read", "looks", "delete", "release"};
    int counts[kPhases] = {};
    Phase at = Probe;
    for (const Request& r : log) {
        const bool of_file = r.path == "/" + file;
        const bool of_lock = r.path.find(lock) != std::string::npos;  // the lock file, its anchor
        if (at == Probe && of_lock) at = Lock;
        if (at == Lock && of_file && r.op == "open") at = Read;
        if (at == Read && (r.op == "unlink" || r.op == "rename") &&
            r.path.find(file) != std::string::npos)
            at = Delete;
        if (at == Delete && of_lock) at = Release;
        ++counts[at == Read && r.op == "getattr" ? Looks : at];
    }
    std::vector<std::pair<std::string, int>> out;
    for (int p = 0; p < kPhases; ++p) out.emplace_back(kNames[p], counts[p]);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const double delay = argc > 1 ? std::atof(argv[1]) : 0.1;
    const int orders = argc > 2 ? std::atoi(argv[2]) : 2;
    const std::string log_copy = argc > 3 ? argv[3] : "";

    TempFolder folder;
    if (testing_support::install_program("kitchen", folder.path()).empty()) {
        std::fprintf(stderr, "no built kitchen program\n");
        return 2;
    }
    const std::string backing = folder / "backing";
    fs::create_directory(backing);
    testing_support::DeadShare share(backing);
    if (!share.mounted()) {
        std::fprintf(stderr, "%s\n", testing_support::dead_share_skip_reason().c_str());
        return 2;
    }
    fs::create_directory_symlink(share.path(), folder / "DATA");
    testing_support::write_kitchen_settings(folder.path(),
                                            testing_support::kitchen_settings("DATA\\", "SHOP", 1));
    testing_support::StoreFileImage store;
    store.kitchen1_first = 1;
    store.kitchen1_last = 5;
    testing_support::write_store_file(backing + "/SHOP.POS", store);
    // The update lock's anchor that the first take on the share made (it is never deleted).
    testing_support::write_file(backing + "/.anchor._HOP.KIT", "");
    std::vector<testing_support::TransferOrder> waiting;
    for (int n = 1; n <= orders; ++n)
        waiting.push_back({Transaction(n),
                           "TABLE " + std::to_string(n),
                           "0001",
                           {testing_support::transfer_item("BURGER", 2000)}});
    const std::string made = folder / "SHOP.KIT.new";
    testing_support::append_transfer_orders(made, waiting);
    share.set_delay(delay);

    std::string keys =
        "{UNTIL \"Press any key.\" 60}x{UNTIL \"[ENTER] to start.\" 60}{ENTER}"
        "{UNTIL \"ACTIVE\" 60}{SNAP}";
    for (int n = 0; n < kKeys; ++n) keys += "{WAIT 1}{SNAP}";
    keys += "{ESC}{UNTIL \"Restart program.\" 60}1x";
    const std::string script = folder / "keys.txt", screen = folder / "screen.txt";
    const std::string log = folder / "requests.txt";
    testing_support::write_file(script, keys);
    testing_support::write_file(screen, "");

    testing_support::Process run(folder / "kitchen", {}, folder.path(),
                                 {"CONSOLE_KEYS=" + script, "CONSOLE_SCREEN=" + screen});
    const std::string last = "TRANS " + Transaction(orders);
    std::vector<double> snap_at;
    bool placed = false, logging = false;
    int status = -1, shown_at = 0;
    const auto start = std::chrono::steady_clock::now();
    const auto seconds = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    while (!run.wait(0.01, status)) {
        if (seconds() > 180) {
            run.kill();
            break;
        }
        const std::string all = testing_support::read_file(screen);
        const size_t count = Count(all, "--- snap ");
        while (snap_at.size() < count) snap_at.push_back(seconds());
        if (!placed && count >= 1 + kFileAtKey) {
            share.log_requests(log);
            logging = true;
            fs::rename(made, backing + "/SHOP.KIT");
            placed = true;
        }
        // The take has ended once its orders show and the transfer file and its lock are gone
        // (the screen may show the orders while the take still deletes and releases).
        if (logging && all.find(last) != std::string::npos && !fs::exists(backing + "/SHOP.KIT") &&
            !fs::exists(backing + "/_HOP.KIT")) {
            share.log_requests("");
            logging = false;
            shown_at = static_cast<int>(count);
        }
    }
    if (logging) share.log_requests("");

    double longest = 0;
    size_t longest_at = 0;
    for (size_t n = 1; n < snap_at.size() && n <= size_t(kKeys); ++n)
        if (snap_at[n] - snap_at[n - 1] - 1.0 > longest) {
            longest = snap_at[n] - snap_at[n - 1] - 1.0;
            longest_at = n + 1;
        }
    const std::vector<Request> requests = ReadLog(log);
    if (!log_copy.empty()) fs::copy_file(log, log_copy, fs::copy_options::overwrite_existing);

    const std::string filed = testing_support::read_file(folder / "SHOP.KT2");
    bool once = shown_at > 0;
    for (int n = 1; n <= orders; ++n) once = once && Count(filed, "TRANS " + Transaction(n)) == 1;
    std::printf("share answering each request %.2f s late, %d orders: ", delay, orders);
    std::printf("longest key wait %.1f s (snapshot %zu); ", std::max(0.0, longest), longest_at);
    std::printf("%zu requests until the take had ended (snapshot %d)\n", requests.size(), shown_at);
    for (const auto& [phase, n] : Phases(requests, "SHOP.KIT", "_HOP.KIT"))
        std::printf("  %-8s %d\n", phase.c_str(), n);
    if (!once) std::printf("the orders were not filed once (exit status %d)\n", status);
    return once ? 0 : 1;
}

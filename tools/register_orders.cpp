// Plays the register's part for the kitchen: appends food orders to the store's kitchen
// transfer file in the data folder, under the update lock, as the register program does.
//   register_orders FOLDER STORE [--kitchen2] [--count N] [--first N] [--interval S]
//                   [--burst N] [--hold S] [--hold-every K] [--seed N] [--parts S]
//                   [--hold-taken-over S] [--wait-log FILE] [--reopen] [--stall S]
//                   [--dies mid-record|between] [--sync]
// Each order is a header (transaction number, customer, park number), one to four items
// with at least one for each kitchen (kitchen 1 takes codes 1-5, kitchen 2 codes 6-9) and
// an end mark. --kitchen2 writes STORE.KT1 instead of STORE.KIT. Every --interval seconds a
// burst of --burst orders is appended in one hold of the lock; every --hold-every-th burst
// keeps the lock --hold seconds longer. A missing file is started with record 1. --parts
// writes each order in parts, --parts seconds apart within one hold of the lock: its header,
// each item and its end mark, one write each. --hold-taken-over keeps a lock that the tool
// took over (after its 5 seconds of waiting) that many seconds from the take-over on, its
// orders written at its start. --wait-log writes the longest wait for the lock (seconds) into
// FILE at the end. --reopen opens the file for each write and closes it after (with --parts,
// each record in an open-write-close of its own), as a register that does not keep it open.
// --stall writes the first order of each burst whole in one write and then waits S seconds
// within the hold of the lock, as a register whose cashier is called away between two orders:
// long enough, and a station takes the lock over while the register goes on writing after it.
// --dies cuts the last order short and ends the tool at once, as if it were killed, its lock
// file left: mid-record after its header and the first half of its first item, between
// after its header and first item (no end mark). --sync syncs the file after each write, so
// that what the register wrote outlives a power cut of the share once the sync answered.
// The lock is taken as a register takes it, through the lock file alone (no anchor of the
// suite's stations): made when there is none, waited for while it is there, and written over
// once the wait has lasted 5 seconds, so a station that is alive but slow loses it too.
// Transaction numbers run from --first (default 1); the customer is "ORDER" and the number.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/datafile.h"
#include "common/shared.h"
#include "console/files.h"
#include "console/runtime.h"
#include "support/fixtures_transfer.h"

namespace {

using testing_support::TransferOrder;

constexpr int kMaxTries = 250;  // 5 seconds of failed appends end the tool

struct Options {
    std::string folder, store;
    bool kitchen2 = false;
    long count = 1, first = 1, burst = 1, hold_every = 5;
    double interval = 0, hold = 0, parts = 0, hold_taken_over = 0, stall = 0;
    unsigned seed = 1;
    std::string wait_log;
    bool reopen = false, sync = false;
    std::string dies;  // "", "mid-record" or "between"
};

double longest_wait = 0;  // seconds, over all bursts

const char* const kDishes[] = {"CHEESEBURGER", "FRIES",       "CHICKEN WRAP", "GARDEN SALAD",
                               "TOMATO SOUP",  "ONION RINGS", "FISH TACOS",   "MILKSHAKE",
                               "APPLE PIE",    "COFFEE"};

bool ParseOptions(int argc, char** argv, Options& o) {
    if (argc < 3) return false;
    o.folder = std::filesystem::absolute(argv[1]).string();
    o.store = argv[2];
    for (int i = 3; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--kitchen2" || a == "--reopen" || a == "--sync") {
            (a == "--kitchen2" ? o.kitchen2 : a == "--reopen" ? o.reopen : o.sync) = true;
            continue;
        }
        if (!(v = value())) return false;
        if (a == "--count") o.count = std::atol(v);
        else if (a == "--first") o.first = std::atol(v);
        else if (a == "--interval") o.interval = std::atof(v);
        else if (a == "--burst") o.burst = std::max(1L, std::atol(v));
        else if (a == "--hold") o.hold = std::atof(v);
        else if (a == "--hold-every") o.hold_every = std::max(1L, std::atol(v));
        else if (a == "--seed") o.seed = unsigned(std::atol(v));
        else if (a == "--parts") o.parts = std::atof(v);
        else if (a == "--hold-taken-over") o.hold_taken_over = std::atof(v);
        else if (a == "--stall") o.stall = std::atof(v);
        else if (a == "--wait-log") o.wait_log = v;
        else if (a == "--dies") o.dies = v;
        else return false;
    }
    return !o.store.empty() && (o.dies.empty() || o.dies == "mid-record" || o.dies == "between");
}

TransferOrder MakeOrder(long number, std::mt19937& random) {
    std::uniform_int_distribution<int> dish(0, 9), quantity(1, 4), extra(0, 2), code(1, 9);
    char trans[8], park[8];
    std::snprintf(trans, sizeof trans, "%05ld", number % 100000);
    std::snprintf(park, sizeof park, "%04d", int(number % 10000));
    TransferOrder order{trans, "ORDER " + std::string(trans), park, {}};
    auto item = [&](int kitchen_code) {
        order.items.push_back(testing_support::transfer_item(
            kDishes[dish(random)], quantity(random) * 1000L, kitchen_code));
    };
    item(1 + code(random) % 5);  // kitchen 1
    item(6 + code(random) % 4);  // kitchen 2
    for (int i = extra(random); i > 0; --i) item(code(random));
    return order;
}

// The register's update lock on `lock` (under the silent handler): the lock file made when
// there is none; while it is there, waited for, and after 5 seconds of waiting written over
// in place (`taken_over` set). False when it could be neither made nor written.
bool TakeRegisterLock(const std::string& lock, bool& taken_over) {
    const auto start = std::chrono::steady_clock::now();
    const auto wait = std::chrono::duration<double>(common::kLockWaitSeconds);
    taken_over = false;
    for (;;) {
        bool existed = false;
        if (con::file_create_exclusive(lock, common::kLockContent, &existed)) return true;
        if (!existed) return false;
        if (std::chrono::steady_clock::now() - start >= wait) {
            taken_over =
                con::file_open(2, lock, con::OpenMode::Output) && con::file_print(2, "\"STOP\"");
            con::file_close(2);
            return taken_over;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void Pause(double seconds) {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// The records of an order; with `dies`, those of the order cut short.
std::vector<std::string> Records(const TransferOrder& order, const std::string& dies) {
    std::vector<std::string> records = testing_support::transfer_records(order);
    if (dies.empty()) return records;
    records.resize(2);  // the header and the first item
    if (dies == "mid-record") records[1].resize(records[1].size() / 2);
    return records;
}

// The writes of a burst: all its records in one, or with `parts` each order's header, items
// and end mark one by one, `parts` seconds apart. `dies`: its last order cut short. With
// `stall`, the first order is one write, and the rest begins at `stall_at`.
std::vector<std::string> Writes(const std::vector<TransferOrder>& orders, double parts,
                                const std::string& dies, bool stall, size_t& stall_at) {
    std::vector<std::string> writes(1);
    stall_at = 0;
    for (size_t i = 0; i < orders.size(); ++i) {
        if (i == 1 && stall) {
            writes.emplace_back();
            stall_at = writes.size() - 1;
        }
        for (const auto& r : Records(orders[i], i + 1 == orders.size() ? dies : "")) {
            if (parts > 0 && !writes.back().empty() && !(stall && i == 0)) writes.emplace_back();
            writes.back() += r;
        }
    }
    return writes;
}

// Opens the transfer file as file 1; the record its next write goes to.
bool OpenTransfer(const std::string& path, long& next) {
    const bool open = con::file_open(1, path, con::OpenMode::Random, 80, con::Access::ReadWrite);
    next = open ? con::record_count(1) + 1 : 1;
    return open;
}

// Writes `bytes` at record `next`; a write into a new file puts record 1 first. Bytes that are
// no whole record (a register killed in the middle of a write) are written as they stand.
bool WriteAt(long& next, std::string bytes) {
    if (next == 1) bytes.insert(0, testing_support::transfer_record_1());
    const bool whole = bytes.size() % 80 == 0;
    const bool written = whole ? con::write_records(1, next, bytes)
                               : con::file_write_at(1, (next - 1) * 80LL, bytes);
    next += long(bytes.size() / 80);
    return written;
}

// Appends the orders in one hold of the update lock; false when the lock or a write failed.
// `dies`: the last of them is cut short and the tool is killed after it.
bool AppendBurst(const std::vector<TransferOrder>& orders, const std::string& extension,
                 double hold, const Options& o, const std::string& dies = "") {
    common::arm_silent_handler();
    auto& sh = common::shared();
    const std::string lock = common::LockFilePath(extension, "");
    bool taken_over = false;
    const auto asked = std::chrono::steady_clock::now();
    if (!TakeRegisterLock(lock, taken_over)) {
        common::disarm_handlers();
        return false;
    }
    const auto locked_at = std::chrono::steady_clock::now();
    longest_wait = std::max(longest_wait, std::chrono::duration<double>(locked_at - asked).count());
    sh.ErrorFlag = 0;
    const std::string path = common::DataFilePath(extension, "");
    long next = 1;
    bool written = o.reopen || OpenTransfer(path, next);
    size_t stall_at = 0;
    const std::vector<std::string> writes =
        Writes(orders, o.parts, dies, o.stall > 0 && orders.size() > 1, stall_at);
    for (size_t w = 0; w < writes.size() && written; ++w) {
        if (w > 0) Pause(w == stall_at ? o.stall : o.parts);
        if (o.reopen && !OpenTransfer(path, next)) written = false;
        written = written && sh.ErrorFlag == 0 && WriteAt(next, writes[w]);
        written = written && (!o.sync || con::file_sync(1));
        if (o.reopen) con::file_close(1);
    }
    if (!dies.empty()) {
        con::file_close(1);
        std::raise(SIGKILL);
    }
    Pause(hold);
    if (taken_over)
        Pause(o.hold_taken_over -
              std::chrono::duration<double>(std::chrono::steady_clock::now() - locked_at).count());
    con::file_close(1);
    con::file_delete(lock);  // as the register does: whoever's file it is by now
    common::disarm_handlers();
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseOptions(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: register_orders FOLDER STORE [--kitchen2] [--count N] [--first N]\n"
                     "       [--interval S] [--burst N] [--hold S] [--hold-every K] [--seed N]\n"
                     "       [--parts S] [--hold-taken-over S] [--wait-log FILE] [--reopen]\n"
                     "       [--stall S]\n"
                     "       [--dies mid-record|between] [--sync]\n");
        return 2;
    }
    int failed_bursts = 0;
    const int status = con::run_program([&] {
        auto& sh = common::shared();
        sh.DataPath = o.folder + "/";
        sh.DataFileName = o.store;
        const std::string extension = o.kitchen2 ? ".KT1" : ".KIT";
        std::mt19937 random(o.seed);
        long burst_number = 0;
        for (long n = o.first; n < o.first + o.count;) {
            std::vector<TransferOrder> orders;
            for (; n < o.first + o.count && long(orders.size()) < o.burst; ++n)
                orders.push_back(MakeOrder(n, random));
            const double hold = ++burst_number % o.hold_every == 0 ? o.hold : 0;
            const std::string dies = n == o.first + o.count ? o.dies : "";
            int tries = 0;
            while (!AppendBurst(orders, extension, hold, o, dies)) {
                ++failed_bursts;
                if (++tries == kMaxTries) con::end_program_now(1);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            if (o.interval > 0 && n < o.first + o.count)
                std::this_thread::sleep_for(std::chrono::duration<double>(o.interval));
        }
    });
    if (failed_bursts > 0)
        std::fprintf(stderr, "register_orders: %d bursts retried\n", failed_bursts);
    if (!o.wait_log.empty()) {
        if (std::FILE* f = std::fopen(o.wait_log.c_str(), "w")) {
            std::fprintf(f, "%.3f\n", longest_wait);
            std::fclose(f);
        }
    }
    return status;
}

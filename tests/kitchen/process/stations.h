// Kitchen stations of one kitchen for the process tests: the built program in a folder of its
// own, its settings naming the data folder through drive F, the store SHOP in the data folder
// with kitchen #1's codes 1-5, the environment that runs a station on its key script, and two
// stations started.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/fixtures.h"
#include "support/fixtures_kitchen.h"
#include "support/fixtures_transfer.h"
#include "support/process.h"
#include "support/program_run.h"

namespace kitchen_process {

// The store file SHOP.POS in the folder `data`.
inline void MakeShop(const std::string& data) {
    testing_support::StoreFileImage shop;
    shop.kitchen1_first = 1;
    shop.kitchen1_last = 5;
    testing_support::write_store_file(data + "/SHOP.POS", shop);
}
inline void MakeShop(const testing_support::TempFolder& data) { MakeShop(data.path()); }

// A station in the folder `station` that types `keys`.
inline void MakeStation(const std::string& station, const std::string& keys) {
    std::filesystem::copy_file(testing_support::BuiltProgramsFolder() + "/kitchen",
                               station + "/kitchen");
    testing_support::write_kitchen_settings(station,
                                            testing_support::kitchen_settings("F:\\", "SHOP", 1));
    testing_support::write_file(station + "/keys.txt", keys);
}
inline void MakeStation(const testing_support::TempFolder& station, const std::string& keys) {
    MakeStation(station.path(), keys);
}

// The station in the folder `station` set up to print only, its receipts printed to `port`.
inline void SetPrintOnly(const std::string& station, const std::string& port) {
    testing_support::KitchenSettingsImage settings =
        testing_support::kitchen_settings("F:\\", "SHOP", 1);
    settings.options[1] = 1;  // receipts printed
    settings.options[2] = 1;  // print only
    settings.printer_port = port;
    testing_support::write_kitchen_settings(station, settings);
}

// The environment of a run of the station in the folder `station` against the data folder
// `data`.
inline std::vector<std::string> StationEnvironment(const std::string& station,
                                                   const std::string& data) {
    return {"CONSOLE_KEYS=" + station + "/keys.txt", "CONSOLE_DRIVES=C=/;F=" + data};
}
inline std::vector<std::string> StationEnvironment(const testing_support::TempFolder& station,
                                                   const testing_support::TempFolder& data) {
    return StationEnvironment(station.path(), data.path());
}

// The station in the folder `station` started against `data`, with `env` besides.
inline std::unique_ptr<testing_support::Process> StartStation(
    const testing_support::TempFolder& station, const testing_support::TempFolder& data,
    std::vector<std::string> env = {}) {
    std::vector<std::string> all = StationEnvironment(station, data);
    all.insert(all.end(), env.begin(), env.end());
    return std::make_unique<testing_support::Process>(
        station / "kitchen", std::vector<std::string>{}, station.path(), all);
}

// Ends each station (SIGTERM) once a pass under way is over; whether each ended well.
inline bool EndStations(const std::vector<testing_support::Process*>& stations) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (testing_support::Process* p : stations) ::kill(p->pid(), SIGTERM);
    bool ended = true;
    for (testing_support::Process* p : stations) ended = p->end_status(30) == 0 && ended;
    return ended;
}

// Two stations of the data folder `data`, both typing `keys`, started.
struct TwoStations {
    TwoStations(const testing_support::TempFolder& data, const std::string& keys) {
        MakeStation(station1, keys);
        MakeStation(station2, keys);
        kitchen1 = std::make_unique<testing_support::Process>(
            station1 / "kitchen", std::vector<std::string>{}, station1.path(),
            StationEnvironment(station1, data));
        kitchen2 = std::make_unique<testing_support::Process>(
            station2 / "kitchen", std::vector<std::string>{}, station2.path(),
            StationEnvironment(station2, data));
    }
    bool started() const { return kitchen1->started() && kitchen2->started(); }

    testing_support::TempFolder station1, station2;
    std::unique_ptr<testing_support::Process> kitchen1, kitchen2;
};

// The station in the folder `station` run under strace with `injection` on its calls `call`
// on the file `path` (strace's -P), e.g. "delay_enter=10000000:when=1".
inline std::unique_ptr<testing_support::Process> TracedStation(const std::string& station,
                                                               const std::string& data,
                                                               const std::string& path,
                                                               const std::string& call,
                                                               const std::string& injection) {
    return std::make_unique<testing_support::Process>(
        "/usr/bin/strace",
        std::vector<std::string>{"-qq", "-f", "-E", "ASAN_OPTIONS=detect_leaks=0", "-o",
                                 "/dev/null", "-P", path, "-e", "trace=" + call, "-e",
                                 "inject=" + call + ":" + injection, station + "/kitchen"},
        station, StationEnvironment(station, data));
}
inline std::unique_ptr<testing_support::Process> TracedStation(
    const testing_support::TempFolder& station, const testing_support::TempFolder& data,
    const std::string& path, const std::string& call, const std::string& injection) {
    return TracedStation(station.path(), data.path(), path, call, injection);
}

// The traced program: the child of strace.
inline pid_t TracedChild(pid_t strace) { return testing_support::traced_child(strace); }

// The threads of `pid` but `pid` itself.
inline std::vector<std::string> OtherThreads(pid_t pid) {
    std::vector<std::string> threads;
    for (const auto& e :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task"))
        if (e.path().filename() != std::to_string(pid)) threads.push_back(e.path().filename());
    return threads;
}

// Whether the thread `thread` has a tracer.
inline bool Traced(const std::string& thread) {
    std::ifstream in("/proc/" + thread + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("TracerPid:", 0) == 0) return std::stol(line.substr(10)) != 0;
    return false;
}

// Whether every thread of the process `pid` has a tracer.
inline bool EveryThreadTraced(pid_t pid) {
    std::error_code error;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error))
        if (!Traced(task.path().filename())) return false;
    return !error;
}

// The keys of a station that starts and then waits in its order screen.
inline constexpr char kWaitingStationKeys[] =
    "{UNTIL \"Press any key.\" 40}x{UNTIL \"[ENTER] to start.\" 40}{ENTER}{WAIT 120}";

// The keys of a station that starts, files orders 00001 and 00002 and is restarted from its
// quit menu at once, then waits in its order screen.
inline constexpr char kRestartedStationKeys[] =
    "{UNTIL \"Press any key.\" 40}x{UNTIL \"[ENTER] to start.\" 40}{ENTER}"
    "{UNTIL \"TRANS 00002\" 60}{ESC}{UNTIL \"Restart program.\" 20}2"
    "{UNTIL \"Press any key.\" 40}x{UNTIL \"[ENTER] to start.\" 40}{ENTER}{WAIT 120}";

// Appends orders 00001 to `count` (one cheeseburger each, park 0001) to the transfer file
// `transfer`, as waiting orders of a register.
inline void AppendWaitingOrders(const std::string& transfer, long count) {
    std::vector<testing_support::TransferOrder> waiting;
    for (long n = 1; n <= count; ++n) {
        char trans[24];
        std::snprintf(trans, sizeof trans, "%05ld", n);
        waiting.push_back({trans,
                           std::string("ORDER ") + trans,
                           "0001",
                           {testing_support::transfer_item("CHEESEBURGER", 1000, 1)}});
    }
    testing_support::append_transfer_orders(transfer, waiting);
}

// Waits at most `seconds` (real time) for `done`; whether it came.
template <class Done>
bool WaitFor(double seconds, Done done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

}  // namespace kitchen_process

// One station that takes the update lock of a shared data file, in one of three ways:
//   lock_worker DATA_FOLDER SECONDS LOG_FILE
//       again and again for SECONDS, or until the file LOG_FILE.stop is there: inside each
//       hold it adds one to a counter in the data file and then notes the hold (start and end
//       on the machine's monotonic clock) in its log, one line per hold;
//   lock_worker DATA_FOLDER once
//       once, over whatever lock file is there, adding one to the counter: a whole program
//       run (CONSOLE=headless; CONSOLE_CLOCK puts it on a virtual clock);
//   lock_worker DATA_FOLDER hold SECONDS LOG_FILE
//       once, as a whole program run: notes "held", pauses SECONDS on the program clock
//       inside the hold, adds one, notes "released" after the release and then waits for a
//       key; its exit hook notes "exit hooks". A lock it does not get: notes "failed", waits
//       for a key and ends with status 1;
//   lock_worker DATA_FOLDER twice LOG_FILE
//       as a whole program run, a hold of MYSTORE.RCV's lock, then one of MYSTORE.KIT's, each
//       adding one; after each notes "left" while the lock file of the first is there, else
//       "gone"; then waits for a key.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "common/datafile.h"
#include "common/shared.h"
#include "console/clock.h"
#include "console/files.h"
#include "console/keyboard.h"
#include "console/runtime.h"

namespace {

int64_t now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void add_one(int file_number) {
    con::get_record(file_number, 1);
    std::string& buffer = con::record_buffer(file_number);
    int64_t counter = 0;
    std::memcpy(&counter, buffer.data(), sizeof counter);
    ++counter;
    std::memcpy(buffer.data(), &counter, sizeof counter);
    con::put_record(file_number, 1);
}

void use_folder(const std::string& folder) {
    common::shared().DataPath = folder;
    common::shared().DataFileName = "MYSTORE";
}

int hold_again_and_again(const std::string& folder, double seconds, const std::string& log_file) {
    std::ofstream log(log_file);
    int failed = 0;
    const int status = con::run_program([&] {
        use_folder(folder);
        std::mt19937 random(static_cast<unsigned>(now_ns()));
        std::uniform_int_distribution<int> gap_us(0, 3000);
        const int64_t end = now_ns() + static_cast<int64_t>(seconds * 1e9);
        const std::string stop_file = log_file + ".stop";
        while (now_ns() < end && !std::filesystem::exists(stop_file)) {
            if (!common::OpenDataFile(1, 16, 4, ".RCV", "")) {
                ++failed;
                continue;
            }
            const int64_t start = now_ns();
            add_one(1);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            const int64_t stop = now_ns();
            common::CloseDataFile(1, ".RCV", "");
            log << start << ' ' << stop << '\n' << std::flush;
            std::this_thread::sleep_for(std::chrono::microseconds(gap_us(random)));
        }
    });
    log.flush();
    if (failed > 0) std::fprintf(stderr, "lock_worker: %d opens failed\n", failed);
    return status != 0 ? status : (failed > 0 ? 1 : 0);
}

// A whole program run of `body`, as the programs start.
int whole_run(int argc, char** argv, const std::function<void()>& body) {
    return con::console_main(argc, argv, "lock_worker", body);
}

void note(const std::string& log_file, const std::string& line) {
    std::ofstream(log_file, std::ios::app) << line << '\n';
}

}  // namespace

int main(int argc, char** argv) {
    const std::string way = argc >= 3 ? argv[2] : "";
    if (argc == 3 && way == "once") {
        const std::string folder = argv[1];
        return whole_run(argc, argv, [&] {
            use_folder(folder);
            if (!common::OpenDataFile(1, 16, 4, ".RCV", "")) con::end_program_now(1);
            add_one(1);
            common::CloseDataFile(1, ".RCV", "");
        });
    }
    if (argc == 5 && way == "hold") {
        const std::string folder = argv[1], log_file = argv[4];
        const double seconds = std::atof(argv[3]);
        return whole_run(argc, argv, [&] {
            use_folder(folder);
            con::on_program_exit([&] { note(log_file, "exit hooks"); });
            if (!common::OpenDataFile(1, 16, 4, ".RCV", "")) {
                note(log_file, "failed");
                con::wait_key();
                con::end_program_now(1);
            }
            note(log_file, "held");
            con::sleep_seconds(seconds);
            add_one(1);
            common::CloseDataFile(1, ".RCV", "");
            note(log_file, "released");
            con::wait_key();
            note(log_file, "key");
        });
    }
    if (argc == 4 && way == "twice") {
        const std::string folder = argv[1], log_file = argv[3];
        return whole_run(argc, argv, [&] {
            use_folder(folder);
            const std::string first_lock = common::LockFilePath(".RCV", "");
            for (const char* extension : {".RCV", ".KIT"}) {
                if (!common::OpenDataFile(1, 16, 4, extension, "")) con::end_program_now(1);
                add_one(1);
                common::CloseDataFile(1, extension, "");
                note(log_file, con::file_exists(first_lock) ? "left" : "gone");
            }
            con::wait_key();
        });
    }
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: lock_worker DATA_FOLDER SECONDS LOG_FILE\n"
                     "       lock_worker DATA_FOLDER once\n"
                     "       lock_worker DATA_FOLDER hold SECONDS LOG_FILE\n"
                     "       lock_worker DATA_FOLDER twice LOG_FILE\n");
        return 2;
    }
    return hold_again_and_again(argv[1], std::atof(argv[2]), argv[3]);
}

// One station that takes the update lock of a shared data file again and again for a given
// time. Inside each hold it adds one to a counter in the data file and then notes the hold
// (start and end on the machine's monotonic clock) in its log, one line per hold.
//   lock_worker DATA_FOLDER SECONDS LOG_FILE
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "common/datafile.h"
#include "common/shared.h"
#include "console/files.h"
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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: lock_worker DATA_FOLDER SECONDS LOG_FILE\n");
        return 2;
    }
    const std::string folder = argv[1];
    const double seconds = std::atof(argv[2]);
    std::ofstream log(argv[3]);
    int failed = 0;
    const int status = con::run_program([&] {
        common::shared().DataPath = folder;
        common::shared().DataFileName = "MYSTORE";
        std::mt19937 random(static_cast<unsigned>(now_ns()));
        std::uniform_int_distribution<int> gap_us(0, 3000);
        const int64_t end = now_ns() + static_cast<int64_t>(seconds * 1e9);
        while (now_ns() < end) {
            if (!common::OpenDataFile(1, 16, 4, ".RCV", "")) {
                ++failed;
                continue;
            }
            const int64_t start = now_ns();
            add_one(1);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            const int64_t stop = now_ns();
            common::CloseDataFile(1, ".RCV", "");
            log << start << ' ' << stop << '\n';
            std::this_thread::sleep_for(std::chrono::microseconds(gap_us(random)));
        }
    });
    log.flush();
    if (failed > 0) std::fprintf(stderr, "lock_worker: %d opens failed\n", failed);
    return status != 0 ? status : (failed > 0 ? 1 : 0);
}

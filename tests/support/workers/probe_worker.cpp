// A program that probes folders with the shared scratch-file probe, for the tests of a probe
// whose delete fails or is slow (run under strace, which fails or holds up the delete):
//   probe_worker LOG FOLDER...
// probes each FOLDER in turn (ProbeFolder, the scratch file QWERTY.DAT) and then ends, as a
// whole program run (CONSOLE=headless), through its exit hooks. After each probe it appends
// to LOG one line "probe K: T ms, first folder: held | clear" (how long the probe took on the
// real clock, and whether a QWERTY.DAT is in the first FOLDER), and "exit" once its own exit
// hook ran (the deletes still owed are tried after the hooks).
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/probe_file.h"
#include "console/runtime.h"

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::string log = argv[1];
    const std::vector<std::string> folders(argv + 2, argv + argc);
    return con::console_main(argc, argv, "probe_worker", [&] {
        con::on_program_exit([&] { std::ofstream(log, std::ios::app) << "exit\n"; });
        for (size_t k = 0; k < folders.size(); ++k) {
            const auto start = std::chrono::steady_clock::now();
            common::ProbeFolder(folders[k] + "/", "QWERTY.DAT");
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - start)
                                .count();
            const bool held = std::filesystem::exists(folders.front() + "/QWERTY.DAT");
            std::ofstream(log, std::ios::app)
                << "probe " << k + 1 << ": " << ms
                << " ms, first folder: " << (held ? "held" : "clear") << "\n";
        }
    });
}

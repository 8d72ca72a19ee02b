// A start-up sweep of temporaries whose caller goes on while the sweep is still out, for the
// tests of a sweep that runs late (run under strace, which holds one of the sweep's calls up):
//   sweep_worker FOLDER TARGET TEXT
// sweeps FOLDER (a host folder) as receive's temporaries, waiting 0.5 s for it. When the
// sweep has not finished by then, it takes the next key, opens TARGET (a file of FOLDER) by
// the bounded open, saves TEXT into TARGET as another station would (a temporary renamed over
// it, beside the layer), and waits until the sweep is over and its list gone (at most 30 s). It prints one line for each step:
//   sweep in time | sweep out
//   open refused ERROR | open made
//   saved | save failed
//   sweep over | sweep still out
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "console/bounded/layer.h"
#include "console/errors.h"
#include "console/files.h"
#include "console/keyboard.h"
#include "console/temporaries.h"

namespace {

bool save(const std::string& target, const std::string& text) {
    const std::string temporary = target + ".saving";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) return false;
    }
    return std::rename(temporary.c_str(), target.c_str()) == 0;
}

// Whether a list of renames is still in `folder`: the sweep has not finished it.
bool list_left(const std::string& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".ren") return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: sweep_worker FOLDER TARGET TEXT\n");
        return 2;
    }
    const std::string folder = argv[1], target = argv[2], text = argv[3];
    con::set_temporary_owner("receive");
    if (con::sweep_temporaries_within(folder, 0.5)) {
        std::puts("sweep in time");
        return 0;
    }
    std::puts("sweep out");
    // The next key: the folder is no longer known dead for the key that swept it.
    con::keyboard().inkey_string();
    int code = 0;
    con::arm_handler([&](int error) { code = error; });
    if (con::file_open_bounded(1, target, con::OpenMode::Input)) {
        con::file_close(1);
        std::puts("open made");
    } else {
        std::printf("open refused %d\n", code);
    }
    std::puts(save(target, text) ? "saved" : "save failed");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((con::bounded_given_up_on(target) || list_left(folder)) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::puts(con::bounded_given_up_on(target) || list_left(folder) ? "sweep still out"
                                                                    : "sweep over");
    std::fflush(stdout);
    return 0;
}

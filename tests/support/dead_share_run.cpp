#include "support/dead_share_run.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "support/fixtures.h"
#include "support/other_station.h"
#include "support/process.h"

namespace testing_support {

namespace {

// Whether the screen file holds snapshot `n`.
bool has_snapshot(const std::string& screen, int n) {
    return read_file(screen).find("--- snap " + std::to_string(n) + " ---") != std::string::npos;
}

}  // namespace

int run_on_dead_share(const std::string& program, const std::string& folder,
                      const std::string& keys, DeadShare& share, ShareTimes times,
                      std::string& screens, const std::vector<std::string>& env,
                      const std::vector<std::string>& args,
                      const std::function<void()>& before_unblock, double seconds) {
    const std::string script = folder + "/keys.txt";
    const std::string screen = folder + "/screen.txt";
    write_file(script, keys);
    write_file(screen, "");
    if (times.block_at == 0) share.block();
    std::vector<std::string> environment = {"CONSOLE_KEYS=" + script, "CONSOLE_SCREEN=" + screen};
    environment.insert(environment.end(), env.begin(), env.end());
    Process run(program, args, folder, environment);
    bool blocked = times.block_at == 0, unblocked = false;
    int status = -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!run.wait(0.01, status)) {
        if (std::chrono::steady_clock::now() > deadline) {
            run.kill();
            status = -1;
            break;
        }
        if (!blocked && has_snapshot(screen, times.block_at)) {
            share.block();
            blocked = true;
        }
        if (blocked && !unblocked && times.unblock_at > 0 &&
            has_snapshot(screen, times.unblock_at)) {
            if (before_unblock) before_unblock();
            share.unblock();
            unblocked = true;
        }
    }
    share.unblock();
    screens = read_file(screen);
    return status;
}

std::vector<std::string> snapshots(const std::string& screens) {
    std::vector<std::string> out;
    const std::string mark = "--- snap ";
    for (size_t at = screens.find(mark); at != std::string::npos;) {
        const size_t body = screens.find('\n', at);
        const size_t next = screens.find(mark, at + 1);
        if (body != std::string::npos && (next == std::string::npos || body < next))
            out.push_back(screens.substr(
                body + 1, next == std::string::npos ? std::string::npos : next - body - 1));
        at = next;
    }
    return out;
}

void ProgramOnADeadShare::SetUp() {
    ASSERT_NE(install_program(program_, folder_.path()), "");
    std::filesystem::create_directory(backing_);
    share_.emplace(backing_);
    if (!share_->mounted()) GTEST_SKIP() << dead_share_skip_reason();
    std::filesystem::create_directory_symlink(share_->path(), folder_ / link_);
}

int ProgramOnADeadShare::Run(const std::string& keys, ShareTimes times,
                             const std::vector<std::string>& env,
                             const std::vector<std::string>& args,
                             const std::function<void()>& before_unblock) {
    return run_on_dead_share(folder_ / program_, folder_.path(), keys, *share_, times, screens, env,
                             args, before_unblock);
}

bool ProgramOnADeadShare::Shows(size_t n, const std::string& text) const {
    const std::vector<std::string> snaps = snapshots(screens);
    return n >= 1 && n <= snaps.size() && snaps[n - 1].find(text) != std::string::npos;
}

std::vector<std::string> ProgramOnADeadShare::ShareFiles() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(backing_))
        if (!is_lock_anchor(e.path().filename())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace testing_support

#include "support/dead_share_run.h"

#include <chrono>
#include <thread>

#include "support/fixtures.h"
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
                      std::string& screens, const std::vector<std::string>& env, double seconds) {
    const std::string script = folder + "/keys.txt";
    const std::string screen = folder + "/screen.txt";
    write_file(script, keys);
    write_file(screen, "");
    if (times.block_at == 0) share.block();
    std::vector<std::string> environment = {"CONSOLE_KEYS=" + script, "CONSOLE_SCREEN=" + screen};
    environment.insert(environment.end(), env.begin(), env.end());
    Process run(program, {}, folder, environment);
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

}  // namespace testing_support

// Lets a test that runs as root meet file permissions as any other user does: while an
// OrdinaryFileRights lives, every thread of the process has dropped the capabilities that
// override them (as a user on a share meets a folder it may not change). Capabilities belong
// to each thread, and the program's calls are made by threads of its own too (a take in
// turns with the screens, the bounded layer's threads), which earlier tests of the process
// may have started: each thread drops them itself, asked by a signal, and takes them back at
// the end the same way.
#pragma once

#include <linux/capability.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace kitchen_test {

namespace file_rights_detail {

// What the signal asks each thread to put in force, and how many have done it.
inline __user_cap_header_struct asked_header{};
inline __user_cap_data_struct asked[2]{};
inline std::atomic<int> answered{0};
inline std::atomic<int> failed{0};

inline bool SetOwn(__user_cap_data_struct* data) {
    __user_cap_header_struct header = asked_header;
    header.pid = 0;
    return syscall(SYS_capset, &header, data) == 0;
}

inline void OnSignal(int) {
    if (!SetOwn(asked)) failed.fetch_add(1);
    answered.fetch_add(1);
}

// Puts `data` in force on the calling thread and on every other thread of the process; false
// when one could not or did not answer within a few seconds (one blocked on a share that does
// not answer).
inline bool SetOnEveryThread(const __user_cap_data_struct* data) {
    asked[0] = data[0];
    asked[1] = data[1];
    if (!SetOwn(asked)) return false;
    const int signal_number = SIGRTMIN + 5;
    struct sigaction action {
    }, saved{};
    action.sa_handler = OnSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, &saved);
    answered = 0;
    failed = 0;
    int asked_threads = 0;
    const pid_t self = static_cast<pid_t>(syscall(SYS_gettid));
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        const pid_t tid = static_cast<pid_t>(std::atoi(task.path().filename().c_str()));
        if (tid == self || tid <= 0) continue;
        if (syscall(SYS_tgkill, getpid(), tid, signal_number) == 0) ++asked_threads;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (answered.load() < asked_threads && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const bool all = answered.load() >= asked_threads && failed.load() == 0;
    sigaction(signal_number, &saved, nullptr);
    return all;
}

}  // namespace file_rights_detail

class OrdinaryFileRights {
public:
    OrdinaryFileRights() {
        if (geteuid() != 0) {
            active_ = true;
            return;
        }
        file_rights_detail::asked_header.version = _LINUX_CAPABILITY_VERSION_3;
        file_rights_detail::asked_header.pid = 0;
        if (syscall(SYS_capget, &file_rights_detail::asked_header, saved_) != 0) return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            reduced[0].effective &= ~(1u << cap);
        dropped_ = true;
        active_ = file_rights_detail::SetOnEveryThread(reduced);
    }
    ~OrdinaryFileRights() {
        if (dropped_) file_rights_detail::SetOnEveryThread(saved_);
    }
    OrdinaryFileRights(const OrdinaryFileRights&) = delete;
    OrdinaryFileRights& operator=(const OrdinaryFileRights&) = delete;

    // Permissions are in force for every thread.
    bool active() const { return active_; }

private:
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
    bool active_ = false;
};

}  // namespace kitchen_test

// Lets a test that runs as root meet file permissions as any other user does: while an
// OrdinaryFileRights lives, the calling thread has dropped the capabilities that override
// them (as a user on a share meets a folder it may not change).
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kitchen_test {

class OrdinaryFileRights {
public:
    OrdinaryFileRights() {
        if (geteuid() != 0) {
            active_ = true;
            return;
        }
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        if (syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            reduced[0].effective &= ~(1u << cap);
        dropped_ = syscall(SYS_capset, &header_, reduced) == 0;
        active_ = dropped_;
    }
    ~OrdinaryFileRights() {
        if (dropped_) syscall(SYS_capset, &header_, saved_);
    }
    OrdinaryFileRights(const OrdinaryFileRights&) = delete;
    OrdinaryFileRights& operator=(const OrdinaryFileRights&) = delete;

    // Permissions are in force for this thread.
    bool active() const { return active_; }

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
    bool active_ = false;
};

}  // namespace kitchen_test

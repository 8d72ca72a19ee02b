// Another station of the suite holding the anchor of an update lock, as a live station holds
// it: an open-file-description lock on the anchor file's first byte, through an open of its
// own (so it holds against this process too). The anchor file is made empty when missing.
// And the anchor files' names, for tests that list what a run left in a data folder.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

namespace testing_support {

class OtherStation {
public:
    explicit OtherStation(const std::string& anchor) {
        fd_ = open(anchor.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_len = 1;
        held_ = fd_ >= 0 && fcntl(fd_, F_OFD_SETLK, &lock) == 0;
    }
    ~OtherStation() { end(); }
    OtherStation(const OtherStation&) = delete;
    OtherStation& operator=(const OtherStation&) = delete;

    bool holds() const { return held_; }
    // The station ends (or dies): its lock goes with its open.
    void end() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
        held_ = false;
    }

private:
    int fd_ = -1;
    bool held_ = false;
};

// Whether another station could take the anchor now.
inline bool anchor_free(const std::string& anchor) { return OtherStation(anchor).holds(); }

// Whether a name in a data folder is an anchor file, which the update lock makes beside its
// lock file once and leaves in place (a listing of what a run left passes over it).
inline bool is_lock_anchor(const std::string& name) { return name.rfind(".anchor.", 0) == 0; }

// The names in `folder` but for the anchor files.
inline std::set<std::string> names_but_anchors(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (!is_lock_anchor(name)) names.insert(name);
    }
    return names;
}

}  // namespace testing_support

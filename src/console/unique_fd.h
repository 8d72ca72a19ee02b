// An open file descriptor that is closed when its owner lets go of it. A close whose result
// matters (a file just written, a printer port) is made explicitly by close(), which reports
// the error; every other descriptor is closed by the destructor, its result ignored.
#pragma once

namespace con {

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) noexcept : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }

    int get() const noexcept { return fd_; }
    bool is_open() const noexcept { return fd_ >= 0; }
    explicit operator bool() const noexcept { return is_open(); }

    // Gives the descriptor up without closing it.
    int release() noexcept {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes the descriptor held (ignoring the result) and holds `fd` instead.
    void reset(int fd = -1) noexcept;
    // Closes the descriptor now: 0, or the errno of a close that failed (the descriptor is
    // gone either way, EINTR included). Nothing held: 0.
    int close() noexcept;

private:
    int fd_ = -1;
};

}  // namespace con

// Byte ranges of one file behind a small interface, so that a file format's read routine runs
// the same over a file by number, a file opened on a worker thread, or a test's stand-in.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace con {

class RangeReader {
public:
    virtual ~RangeReader() = default;
    // Up to `length` bytes at `offset`, read from the file now (never a cache); fewer at the
    // end. Returns 0 or the console error number.
    virtual int read(long long offset, size_t length, std::string& out) = 0;
    // One write of `bytes` at `offset`; a read-only reader returns err::PathAccess.
    virtual int write(long long offset, std::string_view bytes);
    // The host descriptor it reads through, for the platform layer's own use (the change
    // notices of file_changes.h); -1 where there is none.
    virtual int descriptor() const { return -1; }
};

// Over an open file by number, on the program thread. A failure has also gone through the
// error dispatch (the caller's armed handler ran); read/write return last_error() then.
class NumberRangeReader final : public RangeReader {
public:
    explicit NumberRangeReader(int number);
    int read(long long offset, size_t length, std::string& out) override;  // file_read_at
    int write(long long offset, std::string_view bytes) override;          // file_write_at

private:
    int number_;
};

}  // namespace con

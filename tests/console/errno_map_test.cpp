// What a failed host call is reported as: the program's dialogs and messages depend on the
// error number (a missing file, a full disk, a share that does not answer).
#include <gtest/gtest.h>

#include <cerrno>

#include "console/errors.h"

namespace {

namespace err = con::err;

// One row of the table: a host errno value and the console error number it must map to.
struct ErrnoCase {
    int host;
    int code;
};

class ErrorFromErrno : public ::testing::TestWithParam<ErrnoCase> {};

TEST_P(ErrorFromErrno, MapsTheHostErrorOntoTheConsolesNumber) {
    EXPECT_EQ(con::error_from_errno(GetParam().host), GetParam().code);
}

// The rows group errors by what the user is told. A missing entry is FileNotFound, and refusals,
// including a read-only filesystem, are PermissionDenied. Space and quota limits are DiskFull, and
// unreachable devices and networks are DiskNotReady. Timeouts and EAGAIN are DeviceTimeout. Errno
// 0 and unlisted values fall to DeviceIO.
INSTANTIATE_TEST_SUITE_P(
    Table, ErrorFromErrno,
    ::testing::Values(
        ErrnoCase{ENOENT, err::FileNotFound}, ErrnoCase{ENOTDIR, err::PathNotFound},
        ErrnoCase{EACCES, err::PermissionDenied}, ErrnoCase{EPERM, err::PermissionDenied},
        ErrnoCase{EROFS, err::PermissionDenied}, ErrnoCase{EEXIST, err::FileExists},
        ErrnoCase{ENOSPC, err::DiskFull}, ErrnoCase{EDQUOT, err::DiskFull},
        ErrnoCase{EFBIG, err::DiskFull}, ErrnoCase{ENAMETOOLONG, err::BadFileName},
        ErrnoCase{EILSEQ, err::BadFileName}, ErrnoCase{ELOOP, err::BadFileName},
        ErrnoCase{EBADF, err::BadFileNameOrNumber}, ErrnoCase{EISDIR, err::PathAccess},
        ErrnoCase{ENOTEMPTY, err::PathAccess}, ErrnoCase{EBUSY, err::PathAccess},
        ErrnoCase{ETXTBSY, err::PathAccess}, ErrnoCase{EXDEV, err::PathAccess},
        ErrnoCase{EMFILE, err::PathAccess}, ErrnoCase{ENFILE, err::PathAccess},
        ErrnoCase{ENXIO, err::DiskNotReady}, ErrnoCase{ENODEV, err::DiskNotReady},
        ErrnoCase{ENOMEDIUM, err::DiskNotReady}, ErrnoCase{ESTALE, err::DiskNotReady},
        ErrnoCase{ENETDOWN, err::DiskNotReady}, ErrnoCase{ENETUNREACH, err::DiskNotReady},
        ErrnoCase{EHOSTDOWN, err::DiskNotReady}, ErrnoCase{EHOSTUNREACH, err::DiskNotReady},
        ErrnoCase{ECONNRESET, err::DiskNotReady}, ErrnoCase{ECONNREFUSED, err::DiskNotReady},
        ErrnoCase{ECONNABORTED, err::DiskNotReady}, ErrnoCase{ETIMEDOUT, err::DeviceTimeout},
        ErrnoCase{EAGAIN, err::DeviceTimeout}, ErrnoCase{EINVAL, err::IllegalFunctionCall},
        // Anything else is a device error.
        ErrnoCase{EIO, err::DeviceIO}, ErrnoCase{EPIPE, err::DeviceIO},
        ErrnoCase{0, err::DeviceIO}));

// Number 1 is not one of the console's numbers, so it gets the generic text.
TEST(ErrorMessage, NamesEveryNumberTheConsoleReports) {
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {err::IllegalFunctionCall, "Illegal function call"},
        {err::SubscriptOutOfRange, "Subscript out of range"},
        {err::DivisionByZero, "Division by zero"},
        {err::DeviceTimeout, "Device timeout"},
        {err::DeviceFault, "Device fault"},
        {err::OutOfPaper, "Out of paper"},
        {err::BadFileNameOrNumber, "Bad file name or number"},
        {err::FileNotFound, "File not found"},
        {err::FileAlreadyOpen, "File already open"},
        {err::DeviceIO, "Device I/O error"},
        {err::FileExists, "File already exists"},
        {err::DiskFull, "Disk full"},
        {err::InputPastEnd, "Input past end of file"},
        {err::BadRecordNumber, "Bad record number"},
        {err::BadFileName, "Bad file name"},
        {err::PermissionDenied, "Permission denied"},
        {err::DiskNotReady, "Disk not ready"},
        {err::PathAccess, "Path/File access error"},
        {err::PathNotFound, "Path not found"},
        {1, "Unprintable error"},
    };
    // Streaming the code names the failing row.
    for (const auto& c : cases) EXPECT_EQ(con::error_message(c.code), c.text) << c.code;
}

}  // namespace

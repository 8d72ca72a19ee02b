// Error numbers of the console: their message texts, and the mapping of the host's errno
// values onto them.
#include <cerrno>

#include "console/errors.h"

namespace con {

std::string error_message(int code) {
    switch (code) {
        case err::IllegalFunctionCall: return "Illegal function call";
        case err::SubscriptOutOfRange: return "Subscript out of range";
        case err::DivisionByZero: return "Division by zero";
        case err::DeviceTimeout: return "Device timeout";
        case err::DeviceFault: return "Device fault";
        case err::OutOfPaper: return "Out of paper";
        case err::BadFileNameOrNumber: return "Bad file name or number";
        case err::FileNotFound: return "File not found";
        case err::FileAlreadyOpen: return "File already open";
        case err::DeviceIO: return "Device I/O error";
        case err::FileExists: return "File already exists";
        case err::DiskFull: return "Disk full";
        case err::InputPastEnd: return "Input past end of file";
        case err::BadRecordNumber: return "Bad record number";
        case err::BadFileName: return "Bad file name";
        case err::PermissionDenied: return "Permission denied";
        case err::DiskNotReady: return "Disk not ready";
        case err::PathAccess: return "Path/File access error";
        case err::PathNotFound: return "Path not found";
        default: return "Unprintable error";
    }
}

int error_from_errno(int e) {
    switch (e) {
        case ENOENT: return err::FileNotFound;
        case ENOTDIR: return err::PathNotFound;
        case EACCES:
        case EPERM:
        case EROFS: return err::PermissionDenied;
        case EEXIST: return err::FileExists;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return err::DiskFull;
        case ENAMETOOLONG:
        case EILSEQ:
        case ELOOP: return err::BadFileName;
        case EBADF: return err::BadFileNameOrNumber;
        case EISDIR:
        case ENOTEMPTY:
        case EBUSY:
        case ETXTBSY:
        case EXDEV:
        case EMFILE:
        case ENFILE: return err::PathAccess;
        case ENXIO:
        case ENODEV:
        case ENOMEDIUM:
        case ESTALE:
        case ENETDOWN:
        case ENETUNREACH:
        case EHOSTDOWN:
        case EHOSTUNREACH:
        case ECONNRESET:
        case ECONNREFUSED:
        case ECONNABORTED: return err::DiskNotReady;
        case ETIMEDOUT:
        case EAGAIN: return err::DeviceTimeout;
        case EINVAL: return err::IllegalFunctionCall;
        default: return err::DeviceIO;
    }
}

}  // namespace con

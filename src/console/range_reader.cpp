#include "console/range_reader.h"

#include "console/errors.h"
#include "console/files.h"

namespace con {
namespace {

// The error a failed call raised (never 0, so a caller cannot take a failure for success).
int raised_error() {
    int code = last_error();
    return code ? code : err::DeviceIO;
}

}  // namespace

int RangeReader::write(long long, std::string_view) { return err::PathAccess; }

NumberRangeReader::NumberRangeReader(int number) : number_(number) {}

int NumberRangeReader::read(long long offset, size_t length, std::string& out) {
    return file_read_at(number_, offset, length, out) ? 0 : raised_error();
}

int NumberRangeReader::write(long long offset, std::string_view bytes) {
    return file_write_at(number_, offset, bytes) ? 0 : raised_error();
}

}  // namespace con

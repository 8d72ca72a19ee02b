/*
 * Keeps a map from file number to record length for every file whose open, read or write failed.
 * Each station routine checks it first, so a marked file reads as zero-filled records of that
 * length and skips its writes instead of raising another error. A mark is set on failure, erased
 * by a fresh open of the number and by either close, and cleared when program state is reset.
 */
#include "lookup/station_files.h"

#include <map>

#include "common/datafile.h"
#include "console/errors.h"
#include "console/state_registry.h"

namespace lookup {

namespace {

// Marked file numbers and their record lengths.
std::map<int, int>& marked() {
    static std::map<int, int> m;
    return m;
}

[[maybe_unused]] const bool kStateRegistered =
    con::register_state(con::StateGroup::Program, [] { marked().clear(); });

void mark(int number, int record_length) {
    // A length of 0 or below is stored as 1, so a read of a marked file still returns at least one
    // byte.
    marked()[number] = record_length > 0 ? record_length : 1;
}

}  // namespace

bool OpenStationFile(int number, int record_length, int mode, const std::string& extension,
                     const std::string& base, con::Create create) {
    // Cleared before the open, so a reopened number starts unmarked even after an earlier failure.
    marked().erase(number);
    // A save waits a while for a live station's lock, then fails as an open that failed.
    if (common::OpenDataFile(number, record_length, mode, extension, base, create,
                             common::LiveHolder::WaitMore))
        return true;
    if (mode == 4) ReportQuietFailure("OPEN " + common::DataFilePath(extension, base));
    mark(number, record_length);
    return false;
}

void ReportQuietFailure(const std::string& place) {
    // Falls back to 75 when no error is pending, so the box shows a code even then.
    const int code = con::last_error() != 0 ? con::last_error() : con::err::PathAccess;
    con::raise_error(code, place);
}

bool OpenOwnFile(int number, const std::string& name, int record_length) {
    marked().erase(number);
    if (con::file_open(number, name, con::OpenMode::Random, record_length)) return true;
    mark(number, record_length);
    return false;
}

std::string ReadStationRecord(int number, long record) {
    if (auto it = marked().find(number); it != marked().end())
        return std::string(static_cast<size_t>(it->second), '\0');
    std::string out;
    if (con::read_record(number, record, out)) return out;
    // A file that is not open has no record length to ask for, so the mark uses 1 byte.
    const int length = con::file_is_open(number) ? con::record_length(number) : 1;
    mark(number, length);
    return std::string(static_cast<size_t>(length), '\0');
}

bool WriteStationRecords(int number, long first, std::string_view data) {
    if (marked().count(number) != 0) return false;
    // The write counts only when the sync also succeeds.
    if (con::write_records(number, first, data) && con::file_sync(number)) return true;
    mark(number, con::file_is_open(number) ? con::record_length(number) : 1);
    return false;
}

bool StationFileFailed(int number) { return marked().count(number) != 0; }

void CloseStationFile(int number) {
    marked().erase(number);
    con::file_close(number);
}

void CloseStationDataFile(int number, const std::string& extension, const std::string& base) {
    marked().erase(number);
    common::CloseDataFile(number, extension, base);
}

}  // namespace lookup

// The table of files open by number, shared by the parts of files by number (files.cpp: the
// table and opens; files_records.cpp; files_ranges.cpp; files_text.cpp). Private to them.
#pragma once

#include <sys/types.h>

#include <memory>
#include <mutex>
#include <string>

#include "console/errors.h"
#include "console/files.h"
#include "console/unique_fd.h"

namespace con::file_table {

constexpr size_t kFirstBlock = 16 * 1024;  // read-ahead of a new sequential run
constexpr size_t kMaxBlock = 256 * 1024;   // grows to this while the run goes on
constexpr size_t kTextChunk = 64 * 1024;   // text input and output buffers

struct OpenFile {
    UniqueFd fd;  // none only for a NoCreate record file that did not exist at the open
    OpenMode mode = OpenMode::Input;
    Access access = Access::ReadWrite;
    int reclen = 128;
    std::string host;
    std::string dos;
    std::string record;            // the record buffer
    std::string scratch;           // one record read straight from the file
    bool last_incomplete = false;  // the last record read was past the end or short
    bool created = false;          // this open (or the first write) made the file
    bool folder_synced = false;    // the folder was synced since the file was created
    bool opened_bounded = false;   // opened by file_open_bounded: a close may wait on a share

    // Read-ahead of sequential record reads: bytes [block_start, block_start + block_len).
    // Bytes past block_len are never read, so a new block is not filled first.
    std::unique_ptr<char[]> block;
    size_t block_capacity = 0;
    bool block_valid = false;
    off_t block_start = 0;
    size_t block_len = 0;
    size_t next_block_size = kFirstBlock;
    long last_record = 0;  // last record read, 0 after the open or a write

    // Text input: bytes read from the file, not yet taken.
    std::string in;
    size_t in_pos = 0;
    int in_errno = 0;
    // Text output not yet written.
    std::string out;
};

// Guards the table, every open file in it and the read counter.
std::recursive_mutex& files_mutex();
// The file open under `number`, or nullptr (also for a number out of range). Under the mutex.
OpenFile* find(int number);
// Counts one read system call of files by number. Under the mutex.
void count_read_call();

inline bool writable(const OpenFile& f) { return f.access != Access::Read; }
inline bool readable(const OpenFile& f) { return f.access != Access::Write; }
inline bool is_record_file(const OpenFile& f) { return f.mode == OpenMode::Random; }
inline bool is_text_input(const OpenFile& f) { return f.mode == OpenMode::Input; }
inline bool is_text_output(const OpenFile& f) {
    return f.mode == OpenMode::Output || f.mode == OpenMode::Append;
}

// A NoCreate file that was missing at the open: looks again whether it exists by now.
// Returns false when it still does not exist (or is no regular file).
bool attach_missing(OpenFile& f);
// Ready to write: the read-ahead block dropped, a missing NoCreate file created. False with
// the error number in `code`.
bool attach_for_write(OpenFile& f, int& code);
void drop_block(OpenFile& f);
// pread until `size` bytes or the end of the file, counted; the bytes read, or -1 (errno).
ssize_t read_at(int fd, char* buf, size_t size, off_t offset);
// pwrite of all `size` bytes at `offset`; false with the error number in `code`.
bool write_at(int fd, const char* bytes, size_t size, off_t offset, int& code);
// Up to `length` bytes at `offset` in one pread loop, fewer at the end of the file, "" for a
// missing NoCreate file; never from the read-ahead block, which is dropped, so the next record
// read never takes a block older than this read. False with the error number in `code`.
bool read_fresh(OpenFile& f, long long offset, size_t length, std::string& out, int& code);
// Length in bytes of the file (0 for a missing NoCreate file).
long long length_of(OpenFile& f);
// Writes the pending text output; 0 or the error number.
int flush_text(OpenFile& f);

// The operation text of an error place: "GET #3".
std::string place_of(const char* op, int number);

// Raises `code` (when not 0) at `place`; whether nothing was raised.
inline bool raise_unless_ok(int code, const std::string& place) {
    if (code) raise_error(code, place);
    return code == 0;
}

// Which open files an operation takes; any other open file is error 5.
enum class Takes { AnyFile, RecordFile, TextInput, TextOutput };

inline bool takes_file(Takes takes, const OpenFile& f) {
    switch (takes) {
        case Takes::AnyFile: return true;
        case Takes::RecordFile: return is_record_file(f);
        case Takes::TextInput: return is_text_input(f);
        case Takes::TextOutput: return is_text_output(f);
    }
    return false;
}

// Runs `body(file, code)` on the file open under `number` with the files mutex held: no file
// there is error 52, a file `takes` refuses error 5, a body that fails returns false with its
// error in `code`. The body finishes the file's state; the error is raised at "`op` #n" only
// once the mutex is released, and nothing here touches the file after that. So an armed
// handler may use files by number (close this file, open another), from this thread or
// from another one it waits for.
template <class Body>
bool on_open_file(int number, const char* op, Takes takes, Body&& body) {
    int code = 0;
    {
        std::lock_guard lock(files_mutex());
        OpenFile* f = find(number);
        if (f == nullptr) code = err::BadFileNameOrNumber;
        else if (!takes_file(takes, *f)) code = err::IllegalFunctionCall;
        else if (body(*f, code)) return true;
    }
    raise_error(code, place_of(op, number));
    return false;
}

}  // namespace con::file_table

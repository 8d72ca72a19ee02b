// Files by number: text input (items and lines; line ends CR LF, LF or CR) and text output
// (CR LF), both through a buffer of the open file.
#include <unistd.h>

#include <cerrno>

#include "console/bounded/layer.h"
#include "console/files.h"
#include "console/files_table.h"
#include "console/fs_host.h"

namespace con {

using namespace file_table;

namespace {

// The next byte of text input, or -1 at the end (or on a read error, noted in in_errno).
int peek(OpenFile& f) {
    if (f.in_pos < f.in.size()) return (unsigned char)f.in[f.in_pos];
    f.in.clear();
    f.in_pos = 0;
    f.in.resize(kTextChunk);
    ssize_t n;
    do {
        count_read_call();
        n = host::read(f.fd.get(), f.in.data(), kTextChunk);
    } while (n < 0 && errno == EINTR);
    if (n < 0) f.in_errno = errno;
    f.in.resize(n > 0 ? size_t(n) : 0);
    return n > 0 ? (unsigned char)f.in[0] : -1;
}

void take(OpenFile& f) { ++f.in_pos; }

bool is_line_end(int c) { return c == '\r' || c == '\n'; }

// Takes a line end (CR LF, LF or CR) when one follows.
void take_line_end(OpenFile& f) {
    int c = peek(f);
    if (c == '\r') {
        take(f);
        if (peek(f) == '\n') take(f);
    } else if (c == '\n') {
        take(f);
    }
}

// Takes the comma or line end that ends an item.
void take_item_end(OpenFile& f) {
    if (peek(f) == ',') take(f);
    else take_line_end(f);
}

int text_read_error(OpenFile& f) {
    int e = f.in_errno;
    f.in_errno = 0;
    return e ? error_from_errno(e) : err::InputPastEnd;
}

// Whether a read stops here: a read error was met (also one kept from an end test), or `c`,
// the byte the read is at, is the end. The error (62 at the end) is then in `code`.
bool read_stops(OpenFile& f, int& code, int c = 0) {
    if (!f.in_errno && c >= 0) return false;
    code = text_read_error(f);
    return true;
}

bool read_item(OpenFile& f, std::string& out, int& code) {
    if (read_stops(f, code)) return false;
    int c;
    while ((c = peek(f)) == ' ' || c == '\t' || is_line_end(c)) take(f);
    if (read_stops(f, code, c)) return false;
    std::string item;
    if (c == '"') {
        take(f);
        while ((c = peek(f)) >= 0 && c != '"') {
            item += char(c);
            take(f);
        }
        if (c == '"') take(f);
        while ((c = peek(f)) >= 0 && c != ',' && !is_line_end(c)) take(f);
    } else {
        while ((c = peek(f)) >= 0 && c != ',' && !is_line_end(c)) {
            item += char(c);
            take(f);
        }
        while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.pop_back();
    }
    if (read_stops(f, code)) return false;
    take_item_end(f);
    out = std::move(item);
    return true;
}

bool read_line(OpenFile& f, std::string& out, int& code) {
    if (read_stops(f, code)) return false;
    if (read_stops(f, code, peek(f))) return false;
    int c;
    std::string line;
    while ((c = peek(f)) >= 0 && !is_line_end(c)) {
        line += char(c);
        take(f);
    }
    if (read_stops(f, code)) return false;
    take_line_end(f);
    out = std::move(line);
    return true;
}

}  // namespace

int file_table::flush_text(OpenFile& f) {
    if (f.out.empty()) return 0;
    bool ok = write_fully(f.fd.get(), f.out.data(), f.out.size());
    f.out.clear();
    return ok ? 0 : error_from_errno(errno);
}

bool input_item(int number, std::string& out) {
    return on_open_file(number, "INPUT", Takes::TextInput,
                        [&](OpenFile& f, int& code) { return read_item(f, out, code); });
}

bool line_input(int number, std::string& out) {
    return on_open_file(number, "LINE INPUT", Takes::TextInput,
                        [&](OpenFile& f, int& code) { return read_line(f, out, code); });
}

bool file_print(int number, std::string_view text, bool newline) {
    return on_open_file(number, "PRINT", Takes::TextOutput, [&](OpenFile& f, int& code) {
        f.out.append(text);
        if (newline) f.out.append("\r\n");
        if (f.out.size() >= kTextChunk) code = flush_text(f);
        return code == 0;
    });
}

bool file_eof(int number) {
    bool at_end = true;
    on_open_file(number, "EOF", Takes::AnyFile, [&](OpenFile& f, int&) {
        // A read error counts as the end here and is kept for the next read to report.
        if (is_text_input(f)) at_end = peek(f) < 0;
        else if (is_record_file(f)) at_end = f.last_incomplete;
        return true;
    });
    return at_end;
}

}  // namespace con

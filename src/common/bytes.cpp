/*
 * Reads and writes values at 1-based byte positions in records held as strings. Every multi-byte
 * read gathers its bytes through ByteAt, so bytes past the record's end count as zero. Every write
 * goes through PutByteAt, which first grows the record with zero bytes. Doubles travel as their
 * 8-byte bit pattern, copied with memcpy. RecordAt and RecordIn cut fixed-length records out of a
 * whole file held in memory.
 */
#include "common/bytes.h"

#include <cstring>

namespace common {

namespace {

// Byte first is the least significant: bytes 01 02 at first give 0x0201, 513.
uint64_t little_endian(std::string_view record, int first, int count) {
    uint64_t v = 0;
    for (int i = 0; i < count; ++i)
        v |= static_cast<uint64_t>(ByteAt(record, first + i)) << (8 * i);
    return v;
}

void put_little_endian(std::string& record, int first, int count, uint64_t v) {
    // Writes the low byte first, mirroring little_endian.
    for (int i = 0; i < count; ++i)
        PutByteAt(record, first + i, static_cast<int>((v >> (8 * i)) & 0xFF));
}

}  // namespace

int ByteAt(std::string_view record, int position) {
    if (position < 1 || static_cast<size_t>(position) > record.size()) return 0;
    return static_cast<unsigned char>(record[static_cast<size_t>(position - 1)]);
}

std::string BytesAt(std::string_view record, int first, int count) {
    // A count of 0 or less gives an empty string.
    std::string bytes(static_cast<size_t>(count > 0 ? count : 0), '\0');
    for (int i = 0; i < count; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<char>(ByteAt(record, first + i));
    return bytes;
}

std::string_view FieldAt(std::string_view record, int first, int width) {
    // substr shortens width to what remains, so a field running past the end comes back shorter.
    if (first < 1 || width < 1 || static_cast<size_t>(first) > record.size()) return {};
    return record.substr(static_cast<size_t>(first - 1), static_cast<size_t>(width));
}

std::string RecordAt(std::string_view file, long record, int length) {
    std::string out(static_cast<size_t>(length), '\0');
    if (record < 1 || length < 1) return out;
    // Byte offset of the record: record 3 of 10-byte records starts at offset 20.
    const size_t at = static_cast<size_t>(record - 1) * static_cast<size_t>(length);
    if (at < file.size()) {
        const std::string_view part = file.substr(at, static_cast<size_t>(length));
        // A last record shorter than length keeps zero bytes in its missing tail.
        out.replace(0, part.size(), part);
    }
    return out;
}

std::string_view RecordIn(std::string_view file, long record, int length) {
    if (record < 1 || length < 1) return {};
    const size_t at = static_cast<size_t>(record - 1) * static_cast<size_t>(length);
    // A record starting at or past the file's end gives an empty view.
    if (at >= file.size()) return {};
    return file.substr(at, static_cast<size_t>(length));
}

int16_t Int16At(std::string_view record, int first) {
    // The narrowing cast carries the bit pattern over, so bytes FF FF give -1.
    return static_cast<int16_t>(little_endian(record, first, 2));
}

int32_t Int32At(std::string_view record, int first) {
    return static_cast<int32_t>(little_endian(record, first, 4));
}

double DoubleAt(std::string_view record, int first) {
    const uint64_t u = little_endian(record, first, 8);
    double value;
    // memcpy moves the raw bits into the double without a pointer cast.
    std::memcpy(&value, &u, sizeof value);
    return value;
}

void PutByteAt(std::string& record, int position, int value) {
    // Positions below 1 are ignored; writing at 5 in a 3-byte record first grows it to 5 bytes
    // with zeros.
    if (position < 1) return;
    if (record.size() < static_cast<size_t>(position))
        record.resize(static_cast<size_t>(position), '\0');
    record[static_cast<size_t>(position - 1)] = static_cast<char>(value);
}

void PutInt32At(std::string& record, int first, int32_t value) {
    // The unsigned conversion keeps the two's-complement bits, so -1 writes FF FF FF FF.
    put_little_endian(record, first, 4, static_cast<uint32_t>(value));
}

void PutDoubleAt(std::string& record, int first, double value) {
    uint64_t u;
    std::memcpy(&u, &value, sizeof u);
    put_little_endian(record, first, 8, u);
}

void PutTextAt(std::string& record, int first, std::string_view text, int width) {
    for (int i = 0; i < width; ++i) {
        const size_t at = static_cast<size_t>(i);
        // Text is cut at width and the rest padded with blanks; a width of 0 or less writes
        // nothing.
        PutByteAt(record, first + i, at < text.size() ? static_cast<unsigned char>(text[at]) : ' ');
    }
}

}  // namespace common

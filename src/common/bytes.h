// The byte codec of the suite's record layouts: bytes, little-endian signed integers,
// 8-byte IEEE 754 values and space-padded texts at a place in a record. Places are
// 1-based, as the record layouts are written: byte 1 is a record's first byte. A read
// past the record's end gives zero bytes; a write past it first extends the record with
// zero bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace common {

// Byte `position` as 0-255.
int ByteAt(std::string_view record, int position);
// Bytes first .. first + count - 1, zero bytes beyond the record's end.
std::string BytesAt(std::string_view record, int first, int count);
// The part of bytes first .. first + width - 1 that lies within the record (no copy).
std::string_view FieldAt(std::string_view record, int first, int width);

// Record `record` (from 1) of a file of `length`-byte records held whole as `file`, the
// way a record read gives it: zero bytes for the part beyond the file's end.
std::string RecordAt(std::string_view file, long record, int length);
// The part of that record that lies within `file` (no copy): for decoders whose fields read
// a short record's missing bytes as zeros anyway.
std::string_view RecordIn(std::string_view file, long record, int length);

int16_t Int16At(std::string_view record, int first);
int32_t Int32At(std::string_view record, int first);
double DoubleAt(std::string_view record, int first);

void PutByteAt(std::string& record, int position, int value);
void PutInt32At(std::string& record, int first, int32_t value);
void PutDoubleAt(std::string& record, int first, double value);
// `text` at `first`, space-padded or cut to `width`.
void PutTextAt(std::string& record, int first, std::string_view text, int width);

}  // namespace common

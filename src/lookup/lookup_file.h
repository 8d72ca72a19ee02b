// The store's LookupFile: DataPath + DataFileName + ".LKP", shared by every station of the
// data folder; 80-byte records.
//   record 1, bytes 49-56: the menu password, upper case, space-padded. It is kept in clear
//     text: every station of the folder reads it there, and a hash would neither fit the 8
//     bytes nor keep the format the stations share. Nothing else shows, writes or logs it.
//   records 2-31: the instruction lines, set s (1-3) line l (1-10) in record
//     10 x (s - 1) + l + 1, each space-padded to 80 bytes.
// Bytes the station does not own are written back as read. Both writers take the update
// lock; the password writer writes record 1 only, the instructions writer records 2-31 only.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace lookup {

inline constexpr int kLookupRecordLength = 80;
inline constexpr int kInstructionSets = 3;
inline constexpr int kLinesPerSet = 10;
inline constexpr int kLineWidth = 73;

// Instructions[set 0-2][line 0-9].
using Instructions = std::array<std::array<std::string, kLinesPerSet>, kInstructionSets>;

// The password of record 1: bytes 49-56 without blanks at both ends; "" when they hold a
// zero byte.
std::string PasswordOfRecord(std::string_view record);
void PutPassword(std::string& record, const std::string& password);
// An instruction line of its record: trailing blanks removed; "" when it holds a zero byte.
std::string InstructionLine(std::string_view record);
// Records 2-31 as one block of 30 x 80 bytes.
std::string InstructionRecords(const Instructions& lines);

// What the station reads of the LookupFile.
struct LookupFileText {
    std::string Password;
    Instructions Lines;
    bool operator==(const LookupFileText&) const = default;
};
// Decodes record `record` (its 80 bytes as read; bytes beyond a shorter record count as
// zero bytes) into `out`: record 1 the password, records
// 2-31 the instruction lines; any other record holds nothing the station reads.
void DecodeLookupRecord(long record, std::string_view bytes, LookupFileText& out);
// The password and the lines of the whole file's bytes, as the readers read them: a record
// beyond the end, or the missing part of a short last record, reads as zero bytes.
LookupFileText DecodeLookupFile(std::string_view file);

// Reads record 1 of the store's LookupFile (created when missing): the password.
std::string LoadPassword();
// Reads records 2-31; false when the file could not be opened or read.
bool LoadInstructions(Instructions& lines);
// Reads the password and the instructions at once (the lookup screen's set-up).
void LoadLookupFile(std::string& password, Instructions& lines);
// Under the update lock: record 1 with the password in bytes 49-56, the rest as read.
bool SavePassword(const std::string& password);
// Under the update lock: records 2-31 in one write.
bool SaveInstructions(const Instructions& lines);

}  // namespace lookup

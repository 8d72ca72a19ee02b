#include "lookup/lookup_file.h"

#include "common/bytes.h"
#include "common/screen_text.h"
#include "console/files.h"
#include "lookup/station_files.h"

namespace lookup {

namespace {

constexpr char kExtension[] = ".LKP";
constexpr int kPasswordFirst = 49, kPasswordWidth = 8;
constexpr long kFirstLineRecord = 2;

bool open_for_reading() {
    return OpenStationFile(kFile, kLookupRecordLength, 1, kExtension, "", con::Create::Yes);
}

// Reads records 2-31 of the open file into `lines`; false when a read failed.
bool read_lines(Instructions& lines) {
    long record = kFirstLineRecord;
    for (auto& set : lines)
        for (std::string& line : set) line = InstructionLine(ReadStationRecord(kFile, record++));
    return !StationFileFailed(kFile);
}

}  // namespace

std::string PasswordOfRecord(std::string_view record) {
    const std::string field = common::BytesAt(record, kPasswordFirst, kPasswordWidth);
    if (field.find('\0') != std::string::npos) return {};
    return common::TrimBlanks(field);
}

void PutPassword(std::string& record, const std::string& password) {
    common::PutTextAt(record, kPasswordFirst, password, kPasswordWidth);
}

std::string InstructionLine(std::string_view record) {
    if (record.find('\0') != std::string_view::npos) return {};
    return common::TrimTrailingBlanks(record);
}

std::string InstructionRecords(const Instructions& lines) {
    std::string block;
    block.reserve(static_cast<size_t>(kInstructionSets * kLinesPerSet * kLookupRecordLength));
    for (const auto& set : lines)
        for (const std::string& line : set) {
            std::string record = line.substr(0, kLookupRecordLength);
            record.resize(kLookupRecordLength, ' ');
            block += record;
        }
    return block;
}

std::string LoadPassword() {
    open_for_reading();
    const std::string password = PasswordOfRecord(ReadStationRecord(kFile, 1));
    CloseStationFile(kFile);
    return password;
}

bool LoadInstructions(Instructions& lines) {
    const bool open = open_for_reading();
    const bool read = read_lines(lines);
    CloseStationFile(kFile);
    return open && read;
}

void LoadLookupFile(std::string& password, Instructions& lines) {
    open_for_reading();
    password = PasswordOfRecord(ReadStationRecord(kFile, 1));
    read_lines(lines);
    CloseStationFile(kFile);
}

bool SavePassword(const std::string& password) {
    OpenStationFile(kFile, kLookupRecordLength, 4, kExtension, "", con::Create::Yes);
    std::string record = ReadStationRecord(kFile, 1);
    PutPassword(record, password);
    const bool written = WriteStationRecords(kFile, 1, record);
    CloseStationDataFile(kFile, kExtension, "");
    return written;
}

bool SaveInstructions(const Instructions& lines) {
    OpenStationFile(kFile, kLookupRecordLength, 4, kExtension, "", con::Create::Yes);
    const bool written = WriteStationRecords(kFile, kFirstLineRecord, InstructionRecords(lines));
    CloseStationDataFile(kFile, kExtension, "");
    return written;
}

}  // namespace lookup

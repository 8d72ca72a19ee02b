/*
 * Reads and writes the store's LookupFile (".LKP") of fixed records. Record 1 holds the password
 * at bytes 49-56. Records 2 to kLastLineRecord hold the instruction lines, set by set, ten lines a
 * set. DecodeLookupRecord turns one record's bytes into a LookupFileText; the loaders open the
 * file, read a range of records through it and close. The savers open with mode 4, write one block
 * and close through CloseStationDataFile.
 */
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

// Create::Yes: a missing file is created rather than failing the open.
bool open_for_reading() {
    return OpenStationFile(kFile, kLookupRecordLength, 1, kExtension, "", con::Create::Yes);
}

// With three sets of ten lines: 2 + 30 - 1 = 31.
constexpr long kLastLineRecord = kFirstLineRecord + kInstructionSets * kLinesPerSet - 1;

// Reads records `first` to `last` of the open file into `text`; false when a read failed.
bool read_records(long first, long last, LookupFileText& text) {
    // Failures are not checked per record; StationFileFailed is asked once, after the last read.
    for (long record = first; record <= last; ++record)
        DecodeLookupRecord(record, ReadStationRecord(kFile, record), text);
    return !StationFileFailed(kFile);
}

}  // namespace

std::string PasswordOfRecord(std::string_view record) {
    const std::string field = common::BytesAt(record, kPasswordFirst, kPasswordWidth);
    // A field holding any zero byte, such as one never written, counts as no password.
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

// Each line is cut or padded to one record, in set-then-line order. Record order from 2 matches
// this, so a single write at record 2 stores all thirty lines.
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

void DecodeLookupRecord(long record, std::string_view bytes, LookupFileText& out) {
    if (record == 1) {
        out.Password = PasswordOfRecord(bytes);
    } else if (record >= kFirstLineRecord && record <= kLastLineRecord) {
        const long n = record - kFirstLineRecord;
        // A record shorter than 80 bytes ends in zero bytes: a line only partly written.
        out.Lines[size_t(n / kLinesPerSet)][size_t(n % kLinesPerSet)] =
            bytes.size() < size_t(kLookupRecordLength) ? std::string() : InstructionLine(bytes);
    }
}

LookupFileText DecodeLookupFile(std::string_view file) {
    LookupFileText text;
    for (long record = 1; record <= kLastLineRecord; ++record)
        DecodeLookupRecord(record, common::RecordIn(file, record, kLookupRecordLength), text);
    return text;
}

// Open and read results are not checked; on failure the password stays empty.
std::string LoadPassword() {
    open_for_reading();
    LookupFileText text;
    read_records(1, 1, text);
    CloseStationFile(kFile);
    return text.Password;
}

bool LoadInstructions(Instructions& lines) {
    const bool open = open_for_reading();
    LookupFileText text;
    const bool read = read_records(kFirstLineRecord, kLastLineRecord, text);
    CloseStationFile(kFile);
    // `lines` is assigned even when the open or read failed; only the return value says whether it
    // holds the file.
    lines = text.Lines;
    return open && read;
}

void LoadLookupFile(std::string& password, Instructions& lines) {
    open_for_reading();
    LookupFileText text;
    read_records(1, kLastLineRecord, text);
    CloseStationFile(kFile);
    password = text.Password;
    lines = text.Lines;
}

bool SavePassword(const std::string& password) {
    OpenStationFile(kFile, kLookupRecordLength, 4, kExtension, "", con::Create::Yes);
    // Record 1 is read first, so only its password bytes change and the rest of the record is
    // written back as read.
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

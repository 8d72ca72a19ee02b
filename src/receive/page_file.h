// The page file: the one file receive writes for the register program. Receiving files
// (".RCV") hold a header record and one 792-byte record per page; inventory files (".INV")
// are 912 records from the moment they exist: two header records carrying the count-slip
// flags, then one record per count slip 1-910.
//
// The layout is kept here as small functions over byte buffers, so every reader and writer
// (and the tests) agree on the places. Places below are 1-based byte positions within a
// 792-byte record, read and written with the byte codec (common/bytes.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "receive/state.h"
#include "receive/steps.h"

namespace receive {

constexpr int kPageRecordBytes = 792;
constexpr int kPageLineBytes = 12;
constexpr int kCountFileRecords = 912;  // 2 header records + 910 count slips
constexpr long long kCountFileBytes = 1LL * kPageRecordBytes * kCountFileRecords;  // 722,304
constexpr int kSlipFlagsPerRecord = 500;

// Header record (record 1; in inventory files records 1 and 2 alike).
constexpr int kHeaderDateByte = 1;   // 10 bytes, MM-DD-YYYY
constexpr int kHeaderTimeByte = 13;  // 6 bytes from Clock12Text, then 4 spaces
constexpr int kSlipFlagsByte = 101;  // 500 flag bytes (inventory files)

// Receiving page record.
constexpr int kInvoiceByte = 1;     // 4-byte integer
constexpr int kPageNumberByte = 5;  // 4-byte integer
constexpr int kVendorByte = 9;      // 36 characters
constexpr int kVendorWidth = 36;
constexpr int kSaveDateByte = 45;  // 10 characters
constexpr int kSaveTimeByte = 55;  // 6 characters
constexpr int kLinesByte = 73;     // line X (1-60) from byte 73 + 12 (X - 1)

// A record of exactly 792 bytes: `data` cut or padded with zero bytes.
std::string WholeRecord(std::string data);

// ---- records and their places ------------------------------------------------------------
// 792-byte record of receiving page p, and of count slip n.
inline long ReceivingPageRecord(int page) { return page + 1L; }
inline long CountSlipRecord(int slip) { return slip + 2L; }
// 12-byte record holding line X (1-60) of 792-byte record r.
inline long LineRecordOf(long record, int line) { return 66L * (record - 1) + 6 + line; }

// Pages of a receiving file of `file_bytes` bytes: whole records less the header, never
// below 0.
int ReceivingPagesOf(long long file_bytes);

// ---- header ------------------------------------------------------------------------------
// The header record as the file's creation writes it: the date, the time text and four
// spaces; bytes 11-12 are two spaces in inventory files and zero bytes in receiving files.
// Everything else (the slip flags included) is zero.
std::string PageFileHeaderRecord(bool inventory, const std::string& date, const std::string& time6);
// A whole new count file: two header records (PageFileHeaderRecord of an inventory file),
// then 910 empty slips.
std::string CountFileImage(const std::string& date, const std::string& time6);
// "12-14-2026  9:05a": the header's date and time, each without trailing spaces.
std::string CreationTextOf(std::string_view header_record);

// ---- lines -------------------------------------------------------------------------------
using LineStocks = std::array<double, kLinesPerPage + 1>;
using LinePiecesArray = std::array<int, kLinesPerPage + 1>;
// Lines 1-60 into bytes 73-792 of a page record (empty lines as twelve zero bytes).
void PutPageLines(std::string& record, const LineStocks& stock, const LinePiecesArray& pieces);
// Lines 1-60 out of a page record (a short record reads as empty lines); element 0 is 0.
void GetPageLines(std::string_view record, LineStocks& stock, LinePiecesArray& pieces);
// Loads the page or slip in `record` of the open page file (file 1) into the line arrays,
// with each line's description from the stock table when it is open; closes file 1.
void LoadPageLines(long record, bool table_open);

// ---- receiving page header fields -----------------------------------------------------------
struct PageSummary {
    int32_t invoice = 0;
    int32_t page = 0;
    std::string vendor;  // 36 characters as stored
    std::string date;    // 10 characters as stored
    std::string time;    // 6 characters as stored
};
void PutPageSummary(std::string& record, const PageSummary& s);
PageSummary GetPageSummary(std::string_view record);
// The numeric value of a header number text rounded half to even ("0042" -> 42, "" -> 0),
// kept within a 4-byte integer.
int32_t HeaderNumberValue(const std::string& text);

// ---- slip flags ------------------------------------------------------------------------------
// Header record (1 or 2) and byte of the flag of slip n (1-1000).
inline int SlipFlagRecord(int slip) { return slip <= kSlipFlagsPerRecord ? 1 : 2; }
inline int SlipFlagByte(int slip) {
    return kSlipFlagsByte + (slip <= kSlipFlagsPerRecord ? slip : slip - kSlipFlagsPerRecord) - 1;
}

// ---- the status check's reading ----------------------------------------------------------------
// What the status check takes from the page file.
struct PageFileStatus {
    std::string FileCreatedText;  // CreationTextOf record 1
    int PagesInFile = 0;  // receiving: ReceivingPagesOf the length; inventory: slips entered
    decltype(State::SlipEntered) SlipEntered{};  // inventory: 1 for each slip whose flag is set
};
// The status from records 1 and 2 as read (record 2 counts in inventory files only) and the
// file's length in bytes. A slip's flag is set when its byte is not zero.
PageFileStatus PageFileStatusOf(std::string_view record1, std::string_view record2,
                                long long length, bool inventory);
// The status from the whole file's bytes, as the status check reads them (zero bytes past
// the end).
PageFileStatus DecodePageFileStatus(std::string_view file, bool inventory);

// ---- the file on disk ---------------------------------------------------------------------------
// DataPath + PageFileName.
std::string PageFilePath();

// Creates a missing inventory file in full under the update lock: tests for it again under
// the lock and writes nothing when another station has created it meanwhile. A file shorter
// than its 912 records (a creation cut short) is completed: the records it lacks are
// written, and the header again unless both header records are whole. Shows the small
// progress window and its countdown. Returns false after a failed open or write (a file it
// began is removed again); the caller shows the disk-error dialog.
bool CreateCountFile();

// The page save's work on the file, under one take of the update lock: the header of a new
// receiving file, or the whole count file when an inventory file is missing; the page
// itself as one 792-byte record write (a receiving page with its date and time blank, then
// once that is synced with them, so that only a page on the disk has a date); the count
// slip's flag. Reads CurrentPage, HeaderFields and the line arrays. Draws nothing and shows
// no dialog.
struct PageWrite {
    bool ok = false;
    int records_before = 0;  // complete 792-byte records found under the lock
    long record = 0;         // the record the page was written to
    int pages_after = 0;     // receiving: pages in the file after the write
    // A failed save that could not put back the bytes it wrote over in place, or cut off
    // what it appended: the page file may still hold what it wrote (PutBackFailedSave tries
    // again).
    bool not_put_back = false;
};
PageWrite WriteCurrentPage();

// After a failed save that could not put back the bytes it wrote over in place, or cut off
// the page it appended: puts them back under the update lock where the file still holds that
// save's bytes, and syncs; cuts the page off again (deletes a file the save made) while the
// file is still as the save left it. Returns true when nothing of that save is left in the
// file.
bool PutBackFailedSave();

}  // namespace receive

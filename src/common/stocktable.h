// The register system's stock table (store name + ".TBL") and stock index (".IDX").
//
// The table is a record file of 120-byte records: record 1 is the header, whose byte 9 is
// the size code c (c x 1000 - 10000 item slots), and item slot n is record n + 1. The index
// holds one byte per slot, the StockHash of the slot's stock number; in memory it is
// followed by 20 fill bytes, which take part in searches like any other byte.
//
// The table is open as file number 2; StockFields reads the bound fields of file 2's record
// buffer, so every record read refreshes them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace common {

inline constexpr int kStockFile = 2;
inline constexpr int kStockRecordLength = 120;
inline constexpr int kStockFieldCount = 19;
inline constexpr int kIndexFillBytes = 20;

// Where stock record field k (0-18) lies: its first byte (1-based) and its width. Fields 5
// (category) and 2 (tax) lie before fields 3 and 4.
struct FieldPlace {
    int first = 0;
    int width = 0;
};
FieldPlace StockFieldPlace(int k);

// How a program uses the stock table; each program sets its form once at start-up.
struct StockOptions {
    char IndexFill = ' ';  // the 20 bytes after the index: spaces (receive), zero bytes
    int BoundFields = 13;  // fields bound to the record buffer: 13 (0-12) or all 19
};
StockOptions& stock_options();

// The fields of one stock record's bytes (as read: bytes beyond a shorter record count as
// zeros), by field number. A field that is not bound reads as the empty text, a bound one
// in its full width.
struct StockRecordView {
    std::string_view Bytes;
    int Bound = kStockFieldCount;  // fields 0 .. Bound - 1 are bound

    std::string text(int k) const;
    // Numeric value of a number text field (price 1, tax 2, stock number 8).
    double value(int k) const;
    // A one-byte field read as 0-255 (category 5, vendor 6, three-decimal flags 17, 18).
    int byte_code(int k) const;
    // A 4-byte little-endian signed field (quantity 7, sale price 13).
    int32_t integer(int k) const;
};

// StockFields: the fields of file 2's record buffer, by field number, read as
// StockRecordView reads them; the texts are copies, taken when asked for.
struct StockFieldsView {
    int Bound = 0;  // fields 0 .. Bound - 1 are bound (set by OpenStockTable)

    // The record buffer of file 2 (no bytes while it is closed) with this binding.
    StockRecordView record() const;
    std::string operator[](int k) const { return text(k); }
    std::string text(int k) const { return record().text(k); }
    double value(int k) const { return record().value(k); }
    int byte_code(int k) const { return record().byte_code(k); }
    int32_t integer(int k) const { return record().integer(k); }
};

// The shared variables of the stock table; a test resets them with common::stock() = {}.
struct StockState {
    StockFieldsView StockFields;
    int StockSlots = 0;          // item slots N of the open table (negative: none)
    std::string StockIndexText;  // the index in memory: N index bytes and the fill bytes
    int PriceFactor = 1;         // 1, or 100 when prices are kept in whole units
};
StockState& stock();

// Item slots of a table whose header holds size code `size_code`.
int SlotsFromSizeCode(int size_code);

// Item slots of a table whose header record (record 1, as read) is `header`: from the size
// code in its byte 9 (code 0 when the header is shorter).
int StockSlotsOf(std::string_view header);

// Binds StockFields to file 2's record buffer, in the program's field set.
void BindStockFields();

// Opens the stock table as file 2 under the disk-error handler (DataDrive + name when
// DataPath is empty, else through OpenDataFile mode 1), binds StockFields and sets
// StockSlots from the header. A missing table is not created and gives -10000 slots.
// Returns whether the table is open; no handler is armed on return.
bool OpenStockTable();

// Slot of `stock_number` in the open table, with its record in file 2's buffer, or 0.
// Compares every slot whose index byte matches, in slot order; the first equal stock
// number (by numeric value) wins.
int FindStockRecord(double stock_number);
inline void FindStockRecord(double stock_number, int& slot) {
    slot = FindStockRecord(stock_number);
}
// The same, `unread` set when a read of the table failed: the search stopped there, and its
// 0 does not say that the table holds no such number.
int FindStockRecord(double stock_number, bool& unread);
// The same, each slot's record put into file 2's buffer by `read_slot` (a bounded read, say),
// which returns false when it could not read it: `unread` is set and the search stops.
int FindStockRecord(double stock_number, bool& unread,
                    const std::function<bool(int slot)>& read_slot);

// The search FindStockRecord makes, with the records read by `check`: it is called for
// every slot whose index byte in `index_text` is the hash of `stock_number`, in slot order,
// until it gives Found (the slot is returned) or Failed (0 is returned). Numbers that are
// not above 0 search nothing.
enum class SlotCheck { Other, Found, Failed };
int SearchStockIndex(std::string_view index_text, double stock_number,
                     const std::function<SlotCheck(int slot)>& check);

// The decoder of the same search over the stock table's bytes `table` (record r from byte
// (r - 1) x 120; records past the end read as zero bytes, whose stock number 0 is never
// searched, so the search ends at the table's end) and the index text: the slot
// FindStockRecord finds in that table, or 0.
int FindStockSlot(std::string_view table, std::string_view index_text, double stock_number);
// Item slot `slot` of the table's bytes (record slot + 1), as a record read gives it.
StockRecordView StockSlotRecord(std::string_view table, int slot);

// The index byte of a stock number: the last 8 characters of its number text, read as a
// number, rounded half to even, modulo 256.
int StockHash(double stock_number);

// With PriceFactor other than 1 every "." of the picture becomes "#".
void MaskDecimalPoint(std::string& picture);

// Makes the index text out of the index bytes read, in place: `index_text` holds, on entry,
// the bytes of the slots that could be read (in slot order) and, on return, `slots` index
// bytes, a slot without a byte read holding `fill`, then the 20 fill bytes. Slots + 20
// below 1: the empty text.
void MakeIndexText(std::string& index_text, int slots, char fill);
// The index text from the index file's bytes, as ReadIndexText reads the file: past the
// file's end zero bytes.
std::string DecodeIndexFile(std::string_view file, int slots, char fill);

// Fills `index_text` with `slots` index bytes read from the index open as record file
// `file_number` (with records of `slots` bytes the whole index comes in one read; past the
// file's end zero bytes), followed by the 20 fill bytes. Slots + 20 below 1: the empty text.
void ReadIndexText(int file_number, int slots, char fill, std::string& index_text);

}  // namespace common

// The order store: the kitchen's own record file of 160 order slots (store name + ".KT2" in
// the program's folder, 40-byte records). Slot s holds records s*205+1 .. s*205+205: its
// header, one unused record, three heading lines and order lines 1-200. SlotStates is its
// index in memory.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "kitchen/state.h"

namespace kitchen {

inline constexpr int kStoreRecordBytes = 40, kRecordsPerSlot = 205;
inline constexpr long kStoreRecords = 33166;  // 1,326,640 bytes as created
inline constexpr long kStoreMinBytes = 5000;  // a shorter store is built again
inline constexpr int kOrderLines = 200, kSlotTexts = 203 /* 3 heading + 200 */, kTextWidth = 35;
inline constexpr int kMaxTopLine = 182;
// 0-based offsets in a 40-byte record.
inline constexpr int kStateAt = 0, kTopLineAt = 1, kCursorLineAt = 2;  // slot header
inline constexpr int kTextAt = 0, kStatusAt = 35;                      // order line, heading
// 1-based record numbers; slot 161 names the 205 records after slot 160 (they read as
// zero bytes past the end of the file).
constexpr long SlotHeaderRecord(int s) { return s * 205L + 1; }            // s*205+2 is unused
constexpr long SlotTextRecord(int s, int k) { return s * 205L + 2 + k; }   // k 1-203
constexpr long OrderLineRecord(int s, int n) { return s * 205L + 5 + n; }  // n 1-200

// '0'..'9' -> 0..9; a space, a zero byte or any other byte -> 0.
int DigitValue(char byte);

struct SlotHeader {
    int state = 0, top_line = 1, cursor_line = 1;
};
// Byte 1 as a digit; bytes 2 and 3 as byte codes, brought into 1-182 and 1-200.
SlotHeader DecodeSlotHeader(std::string_view record);
std::string CreatedHeaderRecord();  // "0", 1, 1, 37 spaces
std::string FiledHeaderRecord();    // "1", 1, 1, 37 spaces
// Text padded or cut to 35, status '1' when it holds a non-space else '0', 4 spaces.
std::string FiledLineRecord(std::string_view text);
// Whether a line's text (bytes 1-35 of its record) holds only blanks and zero bytes.
bool BlankLineText(std::string_view text);
// Whether slot `s` (1-160) can take an order from the import: it is empty, or marked done
// with a blank first heading line (no order in it). Looks at SlotStates and
// SlotHeadingBlank only; opens no file.
bool SlotFree(int s);

// DataFileName + ".KT2", in the working folder (never under DataPath).
std::string OrderStoreName();

struct SlotContents {
    SlotHeader header;
    std::array<std::string, kSlotTexts + 1> text{};  // [k]: bytes 1-35 of record k+2 of the slot
    std::array<int, kOrderLines + 1> status{};       // [n]: DigitValue(byte 36) of order line n
};

// The number the caller opens the order store as: file::OrderStore, and file::TakeStore on
// the take's own thread (pass_turns.h), so that a step or a print of the screens opened while
// the take waits for its turn never meets the take's open.
int StoreNumber();

// Each step opens OrderStoreName() as StoreNumber() (40-byte records, created when
// missing), does its reads and writes and closes it. No handler is armed: a failure shows
// the console's unhandled-error box. A header change reads the record, replaces its bytes
// and writes it back. A step that writes leaves a sync owed (SyncStoreSteps).
SlotContents ReadSlot(int slot);                              // header + 203 text records
void WriteSlotView(int slot, int top_line, int cursor_line);  // bytes 2-3
void WriteSlotState(int slot, int state);                     // byte 1 = '0' + state
// Byte 36 of order lines 1-200.
void WriteLineStatuses(int slot, const std::array<int, kOrderLines + 1>& status);
// Removes the order of `slot`: for k = slot .. 160 slot k+1 is copied onto slot k and
// SlotStates[k] = SlotStates[k+1] (0 for k = 160), stopping after the first k left 0;
// SlotStates[160] = 0. SlotHeadingBlank of the slots copied onto follows their new text.
void MoveSlotsDown(int slot);
// Puts what the steps wrote since the last sync on the disk: once per key of the order
// screen, and before the import writes an intent over the store, so that a power cut
// never brings back what the screen showed changed. Opens and closes the store when it is
// not open; no handler is armed. True when nothing was owed.
bool SyncStoreSteps();

// The store open for a run of steps, for the store's own steps, the start-up and the
// import pass. Opens / closes OrderStoreName() as StoreNumber() (40-byte records,
// created when missing). Failures go to the armed handler.
bool OpenStoreFile();
void CloseStoreFile();
// On the open store: the slot's text records (lines 1-203 of the order; entries past the
// end of `lines` blank) in one write, then its header. False when a write failed (the
// header is then not written). lines[0] is not used. SlotHeadingBlank follows the write.
bool WriteFiledOrder(int slot, const std::vector<std::string>& lines);
// The header record of `slot` in the open store (40 bytes).
std::string SlotHeaderBytes(int slot);
// The first heading line of `slot` in the open store: bytes 1-35 of its record, as stored.
std::string SlotHeadingBytes(int slot);
// The first heading line as WriteFiledOrder stores `text` (bytes 1-35).
std::string FiledHeadingBytes(std::string_view text);
// Makes `slot` of the open store a free slot again in one write: `header` as its header,
// its spare record as it is, its 203 text records blank with status '0'.
bool WriteFreedSlot(int slot, const std::string& header);

}  // namespace kitchen

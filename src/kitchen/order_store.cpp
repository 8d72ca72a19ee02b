// The order store's record layout and the steps of the order screen and the import on it.
#include "kitchen/order_store.h"

#include <algorithm>

#include "common/shared.h"
#include "console/files.h"
#include "console/state_registry.h"
#include "console/turns.h"
#include "kitchen/order_states.h"

namespace kitchen {

namespace {

constexpr size_t kRecord = kStoreRecordBytes;

std::string ReadRecord(long record) {
    std::string out;
    // A failed read yields a record of zero bytes. A zero byte decodes as state empty and status
    // blank, and top and cursor clamp to 1.
    if (!con::read_record(StoreNumber(), record, out)) out.assign(kRecord, '\0');
    return out;
}

std::string ReadRecords(long first, long count) {
    std::string out;
    // Same as ReadRecord, sized for all `count` records.
    if (!con::read_records(StoreNumber(), first, count, out))
        out.assign(size_t(count) * kRecord, '\0');
    return out;
}

int ByteCode(std::string_view record, size_t at) {
    // The byte is read as unsigned 0-255; a position past the end reads 0, which the clamps below
    // turn into 1.
    return at < record.size() ? static_cast<unsigned char>(record[at]) : 0;
}

// The digit a state or status is stored as.
char StoredDigit(int value) { return static_cast<char>('0' + value); }

std::string HeaderRecord(int state) {
    std::string r(kRecord, ' ');
    r[kStateAt] = StoredDigit(state);
    // Top and cursor line are stored as raw byte values, not digits, so 1 is the byte 1 and not
    // '1'.
    r[kTopLineAt] = 1;
    r[kCursorLineAt] = 1;
    return r;
}

// Replaces byte `at` of record `record` of the open store.
void PutRecordByte(long record, size_t at, char value) {
    // A read-modify-write of one byte. A failed read writes back a zero-filled record carrying
    // only the new byte.
    std::string r = ReadRecord(record);
    r[at] = value;
    con::write_record(StoreNumber(), record, r);
}

// A step wrote the store since its last sync.
struct SyncOwed {
    bool owed = false;
};
// The flag lives in registered state. CloseWrittenStore sets it and SyncStoreSteps clears it once
// a sync succeeds.
bool& sync_owed() { return con::registered_state<SyncOwed>().owed; }

// Closes the store after a step that wrote it.
void CloseWrittenStore() {
    // The flag is set before closing, so the next SyncStoreSteps syncs the store.
    sync_owed() = true;
    CloseStoreFile();
}

}  // namespace

// Any byte that is not a digit counts as 0, that is empty or blank.
int DigitValue(char byte) { return byte >= '0' && byte <= '9' ? byte - '0' : 0; }

SlotHeader DecodeSlotHeader(std::string_view record) {
    SlotHeader h;
    h.state = record.empty() ? slot_state::Empty : DigitValue(record[kStateAt]);
    // Clamping bounds a raw byte: 0 becomes 1, and any byte above kMaxTopLine becomes kMaxTopLine.
    h.top_line = std::clamp(ByteCode(record, kTopLineAt), 1, kMaxTopLine);
    h.cursor_line = std::clamp(ByteCode(record, kCursorLineAt), 1, kOrderLines);
    return h;
}

std::string CreatedHeaderRecord() { return HeaderRecord(slot_state::Empty); }
std::string FiledHeaderRecord() { return HeaderRecord(slot_state::Open); }

std::string FiledLineRecord(std::string_view text) {
    std::string r(kRecord, ' ');
    const std::string_view kept = text.substr(0, kTextWidth);
    r.replace(kTextAt, kept.size(), kept);
    const bool holds_text = kept.find_first_not_of(' ') != std::string_view::npos;
    // Only spaces count as blank here. For example, "   " stores status blank, while any other
    // byte makes the line one to do.
    r[kStatusAt] = StoredDigit(holds_text ? line_status::ToDo : line_status::Blank);
    return r;
}

bool BlankLineText(std::string_view text) {
    // NULs count as blank too, so a heading from a zero-filled read is blank. The explicit length
    // keeps the NUL in the set, since a plain literal would end before it.
    return text.find_first_not_of(std::string_view(" \0", 2)) == std::string_view::npos;
}

bool SlotFree(int s) {
    const int st = state().SlotStates[size_t(s)];
    // A done slot is free only while its first heading line is blank.
    return st == slot_state::Empty ||
           (st == slot_state::Done && state().SlotHeadingBlank[size_t(s)]);
}

// While turns are under way, the store steps use the take's file number.
int StoreNumber() { return con::in_turns() ? file::TakeStore : file::OrderStore; }

std::string OrderStoreName() { return common::shared().DataFileName + ".KT2"; }

bool OpenStoreFile() {
    return con::file_open(StoreNumber(), OrderStoreName(), con::OpenMode::Random,
                          kStoreRecordBytes);
}

void CloseStoreFile() { con::file_close(StoreNumber()); }

namespace {

// Records 3-205 of a slot as the import files lines 1-203 (`line(k)`).
template <class LineAt>
std::string FiledSlotText(LineAt line) {
    std::string text;
    text.reserve(size_t(kSlotTexts) * kRecord);
    // Each of the kSlotTexts records is built by FiledLineRecord; an empty line gives a blank
    // record.
    for (int k = 1; k <= kSlotTexts; ++k) text += FiledLineRecord(line(k));
    return text;
}

template <class LineAt>
bool WriteSlotText(int slot, LineAt line) {
    const bool written =
        con::write_records(StoreNumber(), SlotTextRecord(slot, 1), FiledSlotText(line));
    // A failed write may have left the new first heading line or kept the old one.
    bool& blank = state().SlotHeadingBlank[size_t(slot)];
    // A new blank heading marks the slot blank only if the write succeeded or the slot was blank
    // already. A new heading with text clears the mark even on failure, since a failed write may
    // have left it in place.
    blank = BlankLineText(line(1).substr(0, kTextWidth)) && (written || blank);
    // The header is written only after all the texts, and not at all if they failed, so the slot
    // shows as open only once its text is written.
    return written && con::write_record(StoreNumber(), SlotHeaderRecord(slot), FiledHeaderRecord());
}

}  // namespace

bool WriteFiledOrder(int slot, const std::vector<std::string>& lines) {
    return WriteSlotText(slot, [&](int k) -> std::string_view {
        // lines[k] fills text k, and lines[0] is never used; k past the end files a blank record.
        return size_t(k) < lines.size() ? std::string_view(lines[size_t(k)]) : std::string_view();
    });
}

std::string SlotHeaderBytes(int slot) { return ReadRecord(SlotHeaderRecord(slot)); }

std::string SlotHeadingBytes(int slot) {
    return ReadRecord(SlotTextRecord(slot, 1)).substr(kTextAt, kTextWidth);
}

std::string FiledHeadingBytes(std::string_view text) {
    // Trimmed and padded exactly as FiledLineRecord stores it, so the result compares byte for
    // byte with SlotHeadingBytes.
    return FiledLineRecord(text).substr(kTextAt, kTextWidth);
}

bool WriteFreedSlot(int slot, const std::string& header) {
    std::string records = header;
    // resize pads a short header with spaces and cuts a long one to one record.
    records.resize(kRecord, ' ');
    // The record after the header is read and written back unchanged, so a single write covers the
    // whole slot: the header, that record, then every text record blank.
    records += ReadRecord(SlotHeaderRecord(slot) + 1);
    records += FiledSlotText([](int) { return std::string_view(); });
    return con::write_records(StoreNumber(), SlotHeaderRecord(slot), records);
}

SlotContents ReadSlot(int slot) {
    SlotContents c;
    OpenStoreFile();
    const std::string records = ReadRecords(SlotHeaderRecord(slot), kRecordsPerSlot);
    CloseStoreFile();
    auto record = [&](int index) {
        return std::string_view(records).substr(size_t(index) * kRecord, kRecord);
    };
    c.header = DecodeSlotHeader(record(0));
    for (int k = 1; k <= kSlotTexts; ++k) {
        c.text[size_t(k)] = std::string(record(k + 1).substr(kTextAt, kTextWidth));
        // Text k > 3 is order line k - 3; for example, text 4 gives status[1].
        if (k > 3) c.status[size_t(k - 3)] = DigitValue(record(k + 1)[kStatusAt]);
    }
    return c;
}

void WriteSlotView(int slot, int top_line, int cursor_line) {
    OpenStoreFile();
    std::string header = ReadRecord(SlotHeaderRecord(slot));
    // Values 1-200 fit in one byte.
    header[kTopLineAt] = static_cast<char>(top_line);
    header[kCursorLineAt] = static_cast<char>(cursor_line);
    con::write_record(StoreNumber(), SlotHeaderRecord(slot), header);
    CloseWrittenStore();
}

void WriteSlotState(int slot, int state) {
    OpenStoreFile();
    PutRecordByte(SlotHeaderRecord(slot), kStateAt, StoredDigit(state));
    CloseWrittenStore();
}

void WriteLineStatuses(int slot, const std::array<int, kOrderLines + 1>& status) {
    OpenStoreFile();
    std::string lines = ReadRecords(OrderLineRecord(slot, 1), kOrderLines);
    for (int n = 1; n <= kOrderLines; ++n)
        lines[size_t(n - 1) * kRecord + kStatusAt] = StoredDigit(status[size_t(n)]);
    con::write_records(StoreNumber(), OrderLineRecord(slot, 1), lines);
    CloseWrittenStore();
}

void MoveSlotsDown(int slot) {
    auto& states = state().SlotStates;
    // The slots that move: slot + 1 up to the first one left empty (or the spare records
    // after slot 160), all read and written in one go. Slot 160 is emptied only when the
    // move reaches it; a move that stopped earlier leaves its order in place.
    int last = slot;
    for (int k = slot; k <= kSlots; ++k) {
        last = k;
        // For example, with slot 5 and slots 6 and 7 open but 8 empty, slots 5 and 6 take the
        // states of 6 and 7, slot 7 takes slot 8's empty state, and the loop stops with last = 7.
        states[size_t(k)] = k < kSlots ? states[size_t(k + 1)] : slot_state::Empty;
        if (!SlotInUse(states[size_t(k)])) break;
    }
    if (slot < 1 || slot > kSlots) return;
    OpenStoreFile();
    const long count = long(last - slot + 1) * kRecordsPerSlot;
    // That example reads three slots' records, starting at slot 6, and writes them from slot 5.
    const std::string moved = ReadRecords(SlotHeaderRecord(slot + 1), count);
    con::write_records(StoreNumber(), SlotHeaderRecord(slot), moved);
    CloseWrittenStore();
    // Each slot written takes the first heading line it was given.
    const long heading_in_slot = SlotTextRecord(0, 1) - SlotHeaderRecord(0);
    for (int k = slot; k <= last; ++k) {
        // The byte position of slot k's heading record inside `moved`.
        const size_t at = size_t((k - slot) * kRecordsPerSlot + heading_in_slot) * kRecord;
        state().SlotHeadingBlank[size_t(k)] =
            BlankLineText(std::string_view(moved).substr(at + kTextAt, kTextWidth));
    }
}

bool SyncStoreSteps() {
    // Nothing has been written since the last sync, so the file is not touched.
    if (!sync_owed()) return true;
    const bool open = con::file_is_open(StoreNumber());
    // The store may be open or closed here; it is opened just for the sync and closed again only
    // if it was closed before.
    if (!open) OpenStoreFile();
    const bool synced = con::file_sync(StoreNumber());
    if (!open) CloseStoreFile();
    // On failure the flag stays set, so the next call tries again.
    if (synced) sync_owed() = false;
    return synced;
}

}  // namespace kitchen

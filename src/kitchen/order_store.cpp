// The order store's record layout and the steps of the order screen and the import on it.
#include "kitchen/order_store.h"

#include <algorithm>

#include "common/shared.h"
#include "console/files.h"

namespace kitchen {

namespace {

void OpenStore() {
    con::file_open(file::OrderStore, OrderStoreName(), con::OpenMode::Random,
                   kStoreRecordBytes);
}

void CloseStore() { con::file_close(file::OrderStore); }

std::string ReadRecord(long record) {
    std::string out;
    if (!con::read_record(file::OrderStore, record, out)) out.assign(kStoreRecordBytes, '\0');
    return out;
}

void WriteRecord(long record, std::string_view data) {
    con::write_record(file::OrderStore, record, data);
}

int ByteCode(std::string_view record, int at) {
    return at < static_cast<int>(record.size()) ? static_cast<unsigned char>(record[at]) : 0;
}

std::string HeaderRecord(char state) {
    std::string r(kStoreRecordBytes, ' ');
    r[kStateAt] = state;
    r[kTopLineAt] = 1;
    r[kCursorLineAt] = 1;
    return r;
}

void CopySlot(int from, int to) {
    for (int r = 0; r < kRecordsPerSlot; ++r)
        WriteRecord(SlotHeaderRecord(to) + r, ReadRecord(SlotHeaderRecord(from) + r));
}

}  // namespace

int DigitValue(char byte) { return byte >= '0' && byte <= '9' ? byte - '0' : 0; }

SlotHeader DecodeSlotHeader(std::string_view record) {
    SlotHeader h;
    h.state = record.empty() ? 0 : DigitValue(record[kStateAt]);
    h.top_line = std::clamp(ByteCode(record, kTopLineAt), 1, kMaxTopLine);
    h.cursor_line = std::clamp(ByteCode(record, kCursorLineAt), 1, kOrderLines);
    return h;
}

std::string CreatedHeaderRecord() { return HeaderRecord('0'); }
std::string FiledHeaderRecord() { return HeaderRecord('1'); }

std::string FiledLineRecord(std::string_view text) {
    std::string r(kStoreRecordBytes, ' ');
    const std::string_view kept = text.substr(0, kTextWidth);
    r.replace(kTextAt, kept.size(), kept);
    const bool holds_text = kept.find_first_not_of(' ') != std::string_view::npos;
    r[kStatusAt] = holds_text ? '1' : '0';
    return r;
}

std::string OrderStoreName() { return common::shared().DataFileName + ".KT2"; }

SlotContents ReadSlot(int slot) {
    SlotContents c;
    OpenStore();
    c.header = DecodeSlotHeader(ReadRecord(SlotHeaderRecord(slot)));
    for (int k = 1; k <= kSlotTexts; ++k) {
        const std::string record = ReadRecord(SlotTextRecord(slot, k));
        c.text[static_cast<size_t>(k)] = record.substr(kTextAt, kTextWidth);
        if (k > 3) c.status[static_cast<size_t>(k - 3)] = DigitValue(record[kStatusAt]);
    }
    CloseStore();
    return c;
}

void WriteSlotView(int slot, int top_line, int cursor_line) {
    OpenStore();
    std::string header = ReadRecord(SlotHeaderRecord(slot));
    header[kTopLineAt] = static_cast<char>(top_line);
    header[kCursorLineAt] = static_cast<char>(cursor_line);
    WriteRecord(SlotHeaderRecord(slot), header);
    CloseStore();
}

void WriteSlotState(int slot, int state) {
    OpenStore();
    std::string header = ReadRecord(SlotHeaderRecord(slot));
    header[kStateAt] = static_cast<char>('0' + state);
    WriteRecord(SlotHeaderRecord(slot), header);
    CloseStore();
}

void WriteLineStatuses(int slot, const std::array<int, kOrderLines + 1>& status) {
    OpenStore();
    for (int n = 1; n <= kOrderLines; ++n) {
        std::string line = ReadRecord(OrderLineRecord(slot, n));
        line[kStatusAt] = static_cast<char>('0' + status[static_cast<size_t>(n)]);
        WriteRecord(OrderLineRecord(slot, n), line);
    }
    CloseStore();
}

void MoveSlotsDown(int slot) {
    auto& states = state().SlotStates;
    OpenStore();
    for (int k = slot; k <= kSlots; ++k) {
        CopySlot(k + 1, k);
        states[static_cast<size_t>(k)] = k < kSlots ? states[static_cast<size_t>(k + 1)] : 0;
        if (states[static_cast<size_t>(k)] == 0) break;
    }
    states[kSlots] = 0;
    CloseStore();
}

void FileOrderInSlot(int slot, const PrintLines& lines) {
    OpenStore();
    for (int k = 1; k <= kSlotTexts; ++k)
        WriteRecord(SlotTextRecord(slot, k), FiledLineRecord(lines[static_cast<size_t>(k)]));
    WriteRecord(SlotHeaderRecord(slot), FiledHeaderRecord());
    CloseStore();
}

void CheckOrderFiles() {}

void OpenOrderStore() {
    OpenStore();
    if (con::file_length(file::OrderStore) < kStoreMinBytes) {
        const std::string blank(kStoreRecordBytes, ' ');
        for (long r = 1; r <= kStoreRecords; ++r) WriteRecord(r, blank);
        for (int s = 1; s <= kSlots; ++s) WriteRecord(SlotHeaderRecord(s), CreatedHeaderRecord());
    }
    for (int s = 1; s <= kSlots; ++s)
        state().SlotStates[static_cast<size_t>(s)] =
            DecodeSlotHeader(ReadRecord(SlotHeaderRecord(s))).state;
    CloseStore();
}

bool HoldOrderStore() { return true; }

}  // namespace kitchen

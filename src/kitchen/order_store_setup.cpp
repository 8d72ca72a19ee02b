// The order store at start-up: created or built again when short, SlotStates loaded, and
// held for this station for the whole run.
#include <optional>

#include "common/shared.h"
#include "console/errors.h"
#include "console/files.h"
#include "console/runtime.h"
#include "console/state_registry.h"
#include "kitchen/order_store.h"
#include "kitchen/order_store_setup.h"

namespace kitchen {

namespace {

constexpr long long kHoldLockOffset = 0x7FFFFFFF;

// The store this process holds: its name and the file it was when the hold was taken.
struct Hold {
    std::string name;
    std::optional<con::FileIdentity> identity;
};

std::optional<Hold>& held() {
    static std::optional<Hold> h;
    return h;
}

// Program state: nothing held (the reset closes the files, which releases the hold).
[[maybe_unused]] const bool kHoldRegistered =
    con::register_state(con::StateGroup::Program, [] { held().reset(); });

bool SameFile(const std::optional<con::FileIdentity>& a,
              const std::optional<con::FileIdentity>& b) {
    return a && b && a->device == b->device && a->inode == b->inode;
}

std::string CreatedStoreImage() {
    std::string image(size_t(kStoreRecords) * kStoreRecordBytes, ' ');
    const std::string header = CreatedHeaderRecord();
    for (int s = 1; s <= kSlots; ++s)
        image.replace(size_t(SlotHeaderRecord(s) - 1) * kStoreRecordBytes, header.size(), header);
    return image;
}

}  // namespace

void OpenOrderStore() {
    std::string store;
    const bool open = OpenStoreFile();
    const bool whole = open && con::file_length(StoreNumber()) >= kStoreMinBytes;
    if (whole && !con::read_records(StoreNumber(), 1, SlotTextRecord(kSlots, 1), store))
        store.clear();
    CloseStoreFile();
    if (open && !whole) {
        // Built whole under a temporary name, synced and renamed into place: a creation that
        // fails part-way (a full disk) leaves the short store, which the next start builds.
        store = CreatedStoreImage();
        if (!con::file_replace(OrderStoreName(), store)) store.clear();
    }
    const std::string_view records(store);
    auto record = [&](long r) {
        const size_t at = size_t(r - 1) * kStoreRecordBytes;
        return at < records.size() ? records.substr(at, kStoreRecordBytes) : std::string_view();
    };
    for (int s = 1; s <= kSlots; ++s) {
        const std::string_view header = record(SlotHeaderRecord(s));
        state().SlotStates[size_t(s)] = DecodeSlotHeader(header).state;
        state().SlotHeadingBlank[size_t(s)] =
            BlankLineText(record(SlotTextRecord(s, 1)).substr(0, kTextWidth));
    }
    // The hold is on the file the name led to before; a store just put in place is a new
    // file. Should another station have taken that one first, the start again says so.
    if (!HoldOrderStore()) con::program_restart();
}

bool HoldOrderStore(con::Create create) {
    const std::string name = OrderStoreName();
    if (held() && held()->name == name && SameFile(held()->identity, con::file_identity(name)))
        return true;
    int failed = 0;
    con::arm_silent(&failed);
    con::file_close(file::StoreHold);
    held().reset();
    const bool open = con::file_open(file::StoreHold, name, con::OpenMode::Random,
                                     kStoreRecordBytes, con::Access::ReadWrite, create);
    con::disarm_handler();
    // A store that cannot even be opened has nothing to guard; its own open says why. A
    // store not made yet has nothing either.
    if (!open || !con::file_identity(name)) {
        con::file_close(file::StoreHold);
        return true;
    }
    // One byte beyond any record, so no reader or writer of the real bytes is held up.
    const con::ByteLock lock = con::file_try_lock(file::StoreHold, kHoldLockOffset, 1);
    if (lock == con::ByteLock::Busy) {
        con::file_close(file::StoreHold);
        return false;
    }
    held() = Hold{name, con::file_identity(name)};
    return true;
}

}  // namespace kitchen

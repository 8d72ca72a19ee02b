// The gift-card file (MYSTORE\MYSTORE.GFT) as the station searches it: card IDs looked up
// one by one and through the balance screen of [F1]. A card is found only in a record that
// the file holds, never for an ID that is empty after the clean-up.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/screen_text.h"
#include "lookup/gift_card.h"
#include "support/fuzz_console.h"
#include "support/lookup_setup.h"

namespace {

const std::string kCardFile = std::string(fuzz::kLookupStore) + "/" + fuzz::kLookupStore + ".GFT";

// The IDs of the seeds, an ID in other case and spacing, and IDs that clean up to nothing.
const std::string kIds[] = {"CARD1001", "card 1001 ", "0000000000000000000Z",
                            "",         "    ",       std::string("\0\0", 2)};

void check_lookup(const std::string& id, size_t file_size) {
    const lookup::GiftCard card = lookup::GiftCardLookup(id);
    if (!card.found) return;
    std::string key = id;
    common::CleanFieldText(key);
    const size_t first_byte = static_cast<size_t>(card.record - 1) * lookup::kGiftCardRecordLength;
    if (key.empty() || card.record < 2 || first_byte >= file_size) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::start_console(argc, argv);
    std::filesystem::create_directory(fuzz::work_folder() + fuzz::kLookupStore);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::reset_lookup();
    fuzz::put_file(kCardFile, fuzz::bytes_of(data, size));
    fuzz::run("", [size] {
        for (const std::string& id : kIds) check_lookup(id, size);
    });
    fuzz::run("CARD1001{ENTER}x", [] { lookup::GiftCardScreen(1.0); });
    fuzz::run("{ESC}x", [] { lookup::GiftCardScreen(100.0); });
    return 0;
}

// Gift-card balance. The register system keeps the cards in its GiftCardFile, DataPath +
// DataFileName + "\" + DataFileName + ".GFT": 35-byte records; record 1 is a header, each
// record from 2 on one card (ID bytes 1-20, balance in hundredths as a signed 4-byte
// integer at 21-24, a date text at 25-32). The station only reads it: it creates neither
// the file nor its folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lookup {

inline constexpr int kGiftCardRecordLength = 35;

struct GiftCard {
    bool found = false;
    int32_t balance = 0;  // hundredths
    std::string date;     // 8 bytes as stored
    int record = 0;
    bool unread = false;  // the file could not be read: no answer, the error box said so
    bool operator==(const GiftCard&) const = default;
};

// The last record searched for a file of `length` bytes: length / 35 + 1, rounded, so the
// record just past the end is read too.
long GiftCardLastRecord(long long length);
// Whether `record`'s ID, cleaned as CleanFieldText does, equals `key` (already cleaned).
bool GiftCardIdMatches(std::string_view record, const std::string& key);
// The card of record `record` (its 35 bytes as read; bytes beyond a shorter record count as
// zeros) when its ID matches `key` (already cleaned); not found otherwise.
GiftCard DecodeGiftCardRecord(std::string_view bytes, long record, const std::string& key);
// The card `card_id` (compared after CleanFieldText) in the whole gift-card file's bytes,
// searched as GiftCardLookup searches the file: records 2 to GiftCardLastRecord of its
// length, zeros beyond the end, the first match; an ID that cleans up to nothing matches
// no record.
GiftCard FindGiftCard(std::string_view file, const std::string& card_id);

// Looks `card_id` up (compared after CleanFieldText). An ID that is empty after the
// clean-up is not searched; a missing folder or file holds no card. The folder's look, the
// open and the reads are bounded calls, so a share that does not answer costs one bound: a
// step that fails shows the console's error box once, with that failure, and the card comes
// back `unread`, never as not found.
GiftCard GiftCardLookup(const std::string& card_id);

// The screen of [F1]: the card ID is typed, its balance (or "CARD NOT FOUND") shown until a
// key; then the lookup screen is back as it was. A file that could not be read gives no
// answer: after its error box the lookup screen is back at once.
void GiftCardScreen(double amount_multiplier);

}  // namespace lookup

// The journal's layout and its file: text lines of a key and its values, texts in
// hexadecimal, closed by "end" (a journal without it is not whole).
#include "kitchen/order_journal.h"

#include <charconv>
#include <cstdint>

#include "common/shared.h"
#include "console/errors.h"
#include "console/files.h"
#include "console/state_registry.h"
#include "kitchen/order_store.h"

namespace kitchen {

namespace {

// DecodeOrderJournal compares the first bytes with this title and requires the first line to split
// into exactly four words.
constexpr std::string_view kTitle = "KITCHEN ORDER JOURNAL 1";
// A slot's header must unhex to exactly this many bytes.
constexpr size_t kHeaderBytes = kStoreRecordBytes;

// What this process last wrote or read as the journal (empty: none on the disk).
std::string& on_disk() {
    static std::string bytes;
    return bytes;
}

// The journal last written or read whole; it is cleared along with on_disk.
std::optional<OrderJournal>& current() {
    static std::optional<OrderJournal> j;
    return j;
}

// The last read found a journal it could not read.
bool& unread() {
    static bool u = false;
    return u;
}

// Registers a reset of all three cached values with the state registry's Program group.
[[maybe_unused]] const bool kJournalRegistered = con::register_state(con::StateGroup::Program, [] {
    on_disk().clear();
    current().reset();
    unread() = false;
});

// Lowercase, two digits per byte, high nibble first; for example 'A' (0x41) becomes "41". Texts
// with blanks or newlines then fit in one word.
std::string Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

// Uppercase digits are refused, so only Hex's own output reads back.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Odd length or any non-hex digit gives nullopt. Empty text gives an empty string, which is how a
// "-" aside and an empty print line are read.
std::optional<std::string> Unhex(std::string_view text) {
    if (text.size() % 2 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2) {
        const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
    }
    return out;
}

// The journal's lines, each split into its words.
class Lines {
public:
    explicit Lines(std::string_view bytes) : rest_(bytes) {}

    // The next line's words; false at the end.
    bool Next(std::vector<std::string_view>& words) {
        words.clear();
        if (rest_.empty()) return false;
        const size_t end = rest_.find('\n');
        if (end == std::string_view::npos) return false;  // a line always ends
        std::string_view line = rest_.substr(0, end);
        rest_.remove_prefix(end + 1);
        for (;;) {
            const size_t space = line.find(' ');
            words.push_back(line.substr(0, space));
            if (space == std::string_view::npos) return true;
            line.remove_prefix(space + 1);
        }
    }

private:
    std::string_view rest_;
};

template <class T>
bool Number(std::string_view word, T& out) {
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && end == word.data() + word.size();
}

// Writes the words joined by single blanks and ending in '\n', the form Lines::Next splits.
void Put(std::string& out, std::initializer_list<std::string> words) {
    bool first = true;
    for (const auto& w : words) {
        if (!first) out += ' ';
        out += w;
        first = false;
    }
    out += '\n';
}

std::string Text(long long v) { return std::to_string(v); }
std::string Text(std::uint64_t v) { return std::to_string(v); }

// Reads the words of one line into the journal; false when they make no sense.
bool DecodeLine(OrderJournal& j, const std::vector<std::string_view>& w, Lines& lines) {
    const std::string_view key = w.empty() ? std::string_view() : w[0];
    if (key == "mark" && w.size() == 2 && (w[1] == "intent" || w[1] == "done")) {
        j.done = w[1] == "done";
        return true;
    }
    if (key == "transfer" && w.size() == 3) {
        const auto path = Unhex(w[1]), lock = Unhex(w[2]);
        if (!path || !lock) return false;
        j.transfer = true;
        j.transfer_path = *path;
        j.lock_path = *lock;
        return true;
    }
    OwedTransfer& o = j.owed;
    if (key == "owes" && w.size() == 10) {
        int what = 0, joins = 0, cut = 0;
        const auto aside = Unhex(w[2] == "-" ? std::string_view() : w[2]);
        // what must lie between Owed::Nothing and Owed::ByName; joins and cut count as true when
        // nonzero.
        if (!Number(w[1], what) || what < int(Owed::Nothing) || what > int(Owed::ByName) ||
            !aside || !Number(w[3], joins) || !Number(w[4], cut) || !Number(w[5], o.device) ||
            !Number(w[6], o.inode) || !Number(w[7], o.length) || !Number(w[8], o.hash) ||
            !Number(w[9], o.untaken_from))
            return false;
        o.what = Owed(what);
        // Records that an "owes" line was present, so the encoder writes it back.
        j.owed_noted = true;
        o.aside = *aside;
        o.joins = joins != 0;
        o.cut = cut != 0;
        return true;
    }
    if (key == "head" && w.size() == 2) {
        const auto head = Unhex(w[1]);
        if (!head) return false;
        o.head = *head;
        return true;
    }
    // The range checks on start, read and next use fields set by earlier lines. They hold only
    // when the lines come in the encoder's order: start, read, next.
    TakeRound& r = j.round;
    if (key == "file" && w.size() == 3) return Number(w[1], r.device) && Number(w[2], r.inode);
    if (key == "start" && w.size() == 3)
        return Number(w[1], r.start) && Number(w[2], r.start_hash) && r.start >= 0;
    if (key == "read" && w.size() == 3)
        return Number(w[1], r.length) && Number(w[2], r.hash) && r.length >= r.start;
    if (key == "next" && w.size() == 2)
        return Number(w[1], r.untaken_from) && r.untaken_from >= 0 && r.untaken_from <= r.length;
    if (key == "lock" && w.size() == 5) {
        con::FileIdentity id;
        if (!Number(w[1], id.device) || !Number(w[2], id.inode) || !Number(w[3], id.size) ||
            !Number(w[4], id.modified_ns))
            return false;
        r.lock = id;
        return true;
    }
    // The slot number must lie in 1..kSlots. A fourth word is the filed text and must be exactly
    // kTextWidth bytes; without it, filed is empty, as the encoder writes it.
    if (key == "slot" && (w.size() == 3 || w.size() == 4)) {
        JournalSlot s;
        const auto header = Unhex(w[2]);
        const auto filed = w.size() == 4 ? Unhex(w[3]) : std::optional<std::string>("");
        if (!Number(w[1], s.slot) || s.slot < 1 || s.slot > kSlots || !header ||
            header->size() != kHeaderBytes || !filed ||
            (w.size() == 4 && filed->size() != size_t(kTextWidth)))
            return false;
        s.header = *header;
        s.filed = *filed;
        j.slots.push_back(std::move(s));
        return true;
    }
    // The count lines that follow, each "line <hex>", are taken here from the same Lines, so they
    // are never read as keys; they fill indices 1..count.
    if (key == "print" && w.size() == 3 && (w[1] == "0" || w[1] == "1")) {
        JournalPrint p;
        p.delivered = w[1] == "1";
        int count = 0;
        if (!Number(w[2], count) || count < 0 || count >= kLineEntries) return false;
        std::vector<std::string_view> line;
        for (int k = 1; k <= count; ++k) {
            if (!lines.Next(line) || line.size() != 2 || line[0] != "line") return false;
            const auto text = Unhex(line[1]);
            if (!text) return false;
            p.lines[size_t(k)] = *text;
        }
        j.prints.push_back(std::move(p));
        return true;
    }
    return false;
}

}  // namespace

// Lives beside the data file: DataFileName plus ".KTJ".
std::string OrderJournalName() { return common::shared().DataFileName + ".KTJ"; }

// Order: title, mark, then the transfer block only when transfer is set (lock, owes and head each
// optional), then slots, prints and "end".
std::string EncodeOrderJournal(const OrderJournal& j) {
    std::string out;
    Put(out, {std::string(kTitle)});
    Put(out, {"mark", j.done ? "done" : "intent"});
    if (j.transfer) {
        const TakeRound& r = j.round;
        Put(out, {"transfer", Hex(j.transfer_path), Hex(j.lock_path)});
        Put(out, {"file", Text(r.device), Text(r.inode)});
        Put(out, {"start", Text(r.start), Text(r.start_hash)});
        Put(out, {"read", Text(r.length), Text(r.hash)});
        Put(out, {"next", Text(r.untaken_from)});
        if (r.lock)
            Put(out, {"lock", Text(r.lock->device), Text(r.lock->inode), Text(r.lock->size),
                      Text(r.lock->modified_ns)});
        const OwedTransfer& o = j.owed;
        if (j.owed_noted)
            Put(out, {"owes", std::to_string(int(o.what)), o.aside.empty() ? "-" : Hex(o.aside),
                      o.joins ? "1" : "0", o.cut ? "1" : "0", Text(o.device), Text(o.inode),
                      Text(o.length), Text(o.hash), Text(o.untaken_from)});
        if (!o.head.empty()) Put(out, {"head", Hex(o.head)});
    }
    for (const auto& s : j.slots) {
        if (s.filed.empty()) Put(out, {"slot", std::to_string(s.slot), Hex(s.header)});
        else Put(out, {"slot", std::to_string(s.slot), Hex(s.header), Hex(s.filed)});
    }
    for (const auto& p : j.prints) {
        int count = kLineEntries - 1;
        while (count > 0 && p.lines[size_t(count)].empty()) --count;
        Put(out, {"print", p.delivered ? "1" : "0", std::to_string(count)});
        for (int k = 1; k <= count; ++k) Put(out, {"line", Hex(p.lines[size_t(k)])});
    }
    Put(out, {"end"});
    return out;
}

// Reaching the end of the bytes without an "end" line returns nullopt, so a half-written journal
// is never accepted.
std::optional<OrderJournal> DecodeOrderJournal(std::string_view bytes) {
    Lines lines(bytes);
    std::vector<std::string_view> words;
    if (bytes.substr(0, kTitle.size()) != kTitle || !lines.Next(words) || words.size() != 4)
        return std::nullopt;
    OrderJournal j;
    while (lines.Next(words)) {
        if (words.size() == 1 && words[0] == "end") {
            if (lines.Next(words)) return std::nullopt;  // nothing may follow
            return j;
        }
        if (!DecodeLine(j, words, lines)) return std::nullopt;
    }
    return std::nullopt;
}

// When the encoded bytes match what this process last wrote or read, nothing is written. A failed
// replace leaves both caches as they were.
bool WriteOrderJournal(const OrderJournal& journal) {
    std::string bytes = EncodeOrderJournal(journal);
    if (bytes == on_disk()) return true;
    if (!con::file_replace(OrderJournalName(), bytes)) return false;
    on_disk() = std::move(bytes);
    current() = journal;
    return true;
}

// The caches are cleared first, so after any failure this process counts no journal on the disk. A
// missing file or a path-access error means none; a file that is there but unreadable sets the
// unread flag and is kept; undecodable contents are deleted.
std::optional<OrderJournal> ReadOrderJournal() {
    on_disk().clear();
    current().reset();
    unread() = false;
    const std::string name = OrderJournalName();
    // Only a missing journal is none: one whose look failed may be there.
    const con::IdentityLook look = con::file_look(name);
    if (look.gone() || look.error == con::err::PathAccess) return std::nullopt;  // no file
    std::string bytes;
    if (look.kind != con::IdentityLook::Found || !con::file_read_all(name, bytes)) {
        // It is there: neither acted on nor written over until it can be read.
        unread() = true;
        return std::nullopt;
    }
    std::optional<OrderJournal> j = DecodeOrderJournal(bytes);
    if (!j) {
        // Not a journal this program wrote whole: nothing in it can be acted on.
        con::file_delete(name);
        return std::nullopt;
    }
    on_disk() = std::move(bytes);
    current() = j;
    return j;
}

// Deletes only when this process holds bytes for the journal. A failed delete, other than
// file-not-found, keeps the caches, so a later call tries again.
void RemoveOrderJournal() {
    if (on_disk().empty()) return;
    if (con::file_delete(OrderJournalName()) || con::last_error() == con::err::FileNotFound) {
        on_disk().clear();
        current().reset();
    }
}

const std::optional<OrderJournal>& CurrentOrderJournal() { return current(); }

// True only after the last ReadOrderJournal found a journal it could not read.
bool OrderJournalUnread() { return unread(); }

}  // namespace kitchen

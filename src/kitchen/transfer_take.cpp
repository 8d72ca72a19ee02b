#include "kitchen/transfer_take.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/datafile.h"
#include "common/shared.h"
#include "console/clock.h"
#include "console/errors.h"
#include "console/state_registry.h"
#include "kitchen/state.h"

namespace kitchen {

namespace {

constexpr long long kRecord = kTransferRecordBytes;
constexpr double kHoldOffSeconds = 2.0;

// A transfer file that could not be deleted (nor cut): while it is this file with this
// length it holds nothing new, and what grows past the length are new orders. Kept across
// a restart, since the file is still there after one.
struct Undeletable {
    bool set = false;
    std::uint64_t device = 0, inode = 0;
    long long length = 0;
};

Undeletable& undeletable() {
    static Undeletable u;
    return u;
}

bool IsUndeletable(const con::FileIdentity& id) {
    const Undeletable& u = undeletable();
    return u.set && u.device == id.device && u.inode == id.inode;
}

void Remember(const std::optional<con::FileIdentity>& id) {
    if (id) undeletable() = {true, id->device, id->inode, id->size};
}

// When the last take failed (absolute seconds of the clock).
double& failed_at() {
    static double t = -1e18;
    return t;
}

[[maybe_unused]] const bool kHoldOffRegistered =
    con::register_state(con::StateGroup::Program, [] { failed_at() = -1e18; });

// Bytes [from, to) of the open record file `number`.
bool ReadBytes(int number, long long from, long long to, std::string& out) {
    if (to <= from) {
        out.clear();
        return true;
    }
    const long first = long(from / kRecord) + 1;
    const long long skip = from % kRecord;
    const long count = long((to - from + skip + kRecord - 1) / kRecord);
    std::string records;
    if (!con::read_records(number, first, count, records)) return false;
    out = records.substr(size_t(skip), size_t(to - from));
    return true;
}

std::string WholeRecords(std::string bytes) {
    bytes.resize(size_t((bytes.size() + kRecord - 1) / kRecord * kRecord), '\0');
    return bytes;
}

std::string EndRecord() {
    std::string r(size_t(kRecord), ' ');
    r.replace(0, 5, "*****");
    return r;
}

// One take of the file: what was read, handed over and left.
class Take {
public:
    Take(const TransferTake& how, const TakeOrders& take, const SecureTaken& secure)
        : how_(how), take_(take), secure_(secure), path_(TransferFilePath()) {}

    TakeOutcome Run() {
        const std::string& ext = state().TransferExtension;
        // The open runs under the lock's own silent handler and returns with none armed.
        if (!common::OpenDataFile(how_.file_number, int(kRecord), 4, ext, "",
                                  con::Create::NoCreate))
            return TakeOutcome::Failed;
        common::arm_silent_handler();
        const TakeOutcome outcome = Locked();
        con::file_close(how_.file_number);
        common::CloseDataFile(how_.file_number, ext, "");
        common::disarm_handlers();
        return outcome;
    }

private:
    TakeOutcome Locked() {
        const std::optional<con::FileIdentity> id = con::file_identity(path_);
        if (!id) return TakeOutcome::Gone;
        const Undeletable& u = undeletable();
        start_ = IsUndeletable(*id) && id->size >= u.length ? u.length : 0;
        if (!ReadAll()) return TakeOutcome::Failed;
        if (shrunk_ || secure_failed_) return TakeOutcome::Failed;
        if (!left_.empty()) return LeaveOrders();
        Delete();
        return TakeOutcome::Done;
    }

    // The file's length now; -1 when it cannot be taken.
    long long Length() {
        auto& sh = common::shared();
        sh.ErrorFlag = 0;
        const long long length = con::file_length(how_.file_number);
        return sh.ErrorFlag == 0 ? length : -1;
    }

    // Reads the file and hands its orders over, again while it grows; the last order and a
    // short last record only once a length reading equals the bytes read.
    bool ReadAll() {
        long long length = Length();
        if (length < 0 || !ReadBytes(how_.file_number, start_, length, bytes_)) return false;
        for (;;) {
            Hand(false);
            Secure();
            const long long now = Length();
            if (now < 0) return false;
            if (now == start_ + (long long)bytes_.size()) break;
            if (now < start_ + (long long)bytes_.size()) {
                shrunk_ = true;  // cut or replaced by someone else meanwhile: leave it be
                return true;
            }
            std::string more;
            if (!ReadBytes(how_.file_number, start_ + (long long)bytes_.size(), now, more))
                return false;
            bytes_ += more;
        }
        Hand(true);
        Secure();
        return true;
    }

    // Parses what is not parsed yet and hands its orders over (or keeps them for the file).
    void Hand(bool final) {
        const bool from_record1 = start_ == 0 && !record1_done_;
        const auto& range = state().KitchenCodeRange;
        const TransferParse parse = ParseTransferRecords(std::string_view(bytes_).substr(parsed_),
                                                         common::CodeRange{range[0], range[1]},
                                                         how_.time8, from_record1, final);
        if (from_record1 && parse.records_used > 0) record1_done_ = true;
        Deliver(parse.orders, parsed_);
        parsed_ = std::min(parsed_ + size_t(parse.records_used * kRecord), bytes_.size());
    }

    // Orders go to the taker in file order until it takes no more; from then on every
    // order stays for the file.
    void Deliver(const std::vector<TransferOrderLines>& orders, size_t at) {
        size_t taken = 0;
        if (!leaving_ && !orders.empty()) {
            bool failed = false;
            taken = std::min(take_(orders, failed), orders.size());
            if (taken > 0) any_taken_ = unsecured_ = true;
            failed_ = failed_ || failed;
            leaving_ = taken < orders.size();
        }
        for (size_t i = taken; i < orders.size(); ++i) Keep(orders[i], at);
    }

    // The records of an order left for the file, closed by an end mark.
    void Keep(const TransferOrderLines& order, size_t at) {
        const size_t from = std::min(at + size_t(order.first_record * kRecord), bytes_.size());
        const size_t count = size_t((order.end_record - order.first_record) * kRecord);
        left_ += WholeRecords(bytes_.substr(from, count));
        if (!order.end_mark) left_ += EndRecord();
    }

    void Secure() {
        if (!unsecured_) return;
        unsecured_ = false;
        if (!secure_()) secure_failed_ = true;
    }

    // Some orders could not be taken: the file keeps them (and record 1), or stays whole
    // when none was taken.
    TakeOutcome LeaveOrders() {
        if (!any_taken_) return failed_ ? TakeOutcome::Failed : TakeOutcome::Kept;
        if (!con::file_replace(path_, Record1() + left_)) return TakeOutcome::Failed;
        undeletable() = {};
        return failed_ ? TakeOutcome::Failed : TakeOutcome::Done;
    }

    // Deletes the file (gone already counts as deleted); cuts it to record 1 when it
    // cannot be deleted, and remembers it.
    void Delete() {
        const std::string record1 = Record1();
        con::file_close(how_.file_number);
        if (con::file_delete(path_) || con::last_error() == con::err::FileNotFound) {
            undeletable() = {};
            return;
        }
        if (con::file_open(how_.spare_number, path_, con::OpenMode::Output))
            con::file_print(how_.spare_number, record1, false);
        con::file_close(how_.spare_number);
        Remember(con::file_identity(path_));
    }

    std::string Record1() {
        std::string r;
        if (start_ == 0) {
            r = bytes_.substr(0, size_t(kRecord));
            r.resize(size_t(kRecord), '\0');
            return r;
        }
        if (!con::read_records(how_.file_number, 1, 1, r)) r.assign(size_t(kRecord), '\0');
        return r;
    }

    const TransferTake& how_;
    const TakeOrders& take_;
    const SecureTaken& secure_;
    const std::string path_;
    long long start_ = 0;  // the file offset of bytes_[0]
    std::string bytes_;    // what was read
    size_t parsed_ = 0;    // bytes_ parsed so far
    bool record1_done_ = false;
    std::string left_;  // the records of the orders left for the file
    bool leaving_ = false, any_taken_ = false, unsecured_ = false;
    bool failed_ = false, secure_failed_ = false, shrunk_ = false;
};

}  // namespace

void ForgetUndeletableTransferFile() { undeletable() = {}; }

bool TransferFileReady(const TransferProbe& probe) {
    if (!probe.found || !probe.identity) {
        if (!probe.found) undeletable() = {};
        return probe.found;
    }
    if (IsUndeletable(*probe.identity) && probe.identity->size == undeletable().length)
        return false;
    return std::fabs(con::clock().absolute_seconds() - failed_at()) >= kHoldOffSeconds;
}

TakeOutcome TakeTransferFile(const TransferTake& how, const TakeOrders& take,
                             const SecureTaken& secure) {
    const TakeOutcome outcome = Take(how, take, secure).Run();
    ForgetTransferProbe();
    if (outcome == TakeOutcome::Failed) failed_at() = con::clock().absolute_seconds();
    return outcome;
}

}  // namespace kitchen

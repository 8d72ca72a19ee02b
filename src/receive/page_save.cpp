// The page save: writes the page open in the editor into the page file, then moves on to
// the next task. The whole save takes the update lock once, so the record for a new page
// is chosen and written while no other station can append, and the page (header fields and
// 60 lines) goes out as one record write: no reader ever sees it with its lines missing.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "common/datafile.h"
#include "common/errorsound.h"
#include "common/keyreader.h"
#include "common/look.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "common/windows.h"
#include "console/console.h"
#include "receive/disk_errors.h"
#include "receive/page_file.h"

namespace receive {

namespace {

// Bytes a save writes over in place (`first` is 1-based in the record) and what it wrote
// there. A save that fails puts the old bytes back, where the file still holds its own, so
// that a save not tried again leaves the file as it was.
struct Overwritten {
    long record = 0;
    int first = 1;
    std::string before, written;
};
using OverwriteList = std::vector<Overwritten>;

// The bytes of a failed save that could not be put back: what a retry writes over there is
// still to be put back to what the file held before the first try.
OverwriteList& not_put_back() {
    return con::registered_state<OverwriteList, con::StateGroup::Process>();
}

// Notes that `written` goes over `before` at `first` of `record`. Where an earlier failed
// save's bytes still stand there, the file held that save's `before` before it.
void NoteOverwrite(OverwriteList& list, long record, int first, std::string before,
                   std::string written) {
    for (const Overwritten& left : not_put_back())
        if (left.record == record && left.first == first && left.written == before)
            before = left.before;
    list.push_back({record, first, std::move(before), std::move(written)});
}

// Whether the page file, as it reads, still holds bytes of a failed save that could not be
// put back: bytes written over in place that no put-back wrote again (one whose write went
// but whose sync failed reads as before), or a page appended and not cut off again.
struct FailedSaveInFile {
    bool in_place = false;
};

bool& failed_save_in_place() {
    return con::registered_state<FailedSaveInFile, con::StateGroup::Process>().in_place;
}

// Whether a put-back was tried before and failed: the old bytes it finds in place may then
// be that try's, written but not synced.
enum class PutBackTry { First, Again };

// Puts back the old bytes of `list` on file 1, the last written first, each synced before
// the next, so that a slip's flag is back before its lines. Bytes that another save has
// changed since are left as they are. Tried again, bytes that read as the old ones are
// written and synced again too, so that the put-back counts as done only once it is on
// the disk.
bool PutBack(const OverwriteList& list, PutBackTry attempt) {
    failed_save_in_place() = true;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        std::string rec;
        if (!con::read_record(1, it->record, rec)) return false;
        rec = WholeRecord(std::move(rec));
        const size_t at = size_t(it->first - 1);
        const bool old_in_place =
            attempt == PutBackTry::Again && rec.compare(at, it->before.size(), it->before) == 0;
        if (rec.compare(at, it->written.size(), it->written) != 0 && !old_in_place) continue;
        rec.replace(at, it->before.size(), it->before);
        if (!con::write_record(1, it->record, rec)) return false;
        // Written back, maybe not on the disk: what reads from the file is as before, unless
        // bytes of the save are still to be put back after these.
        if (!con::file_sync(1)) {
            failed_save_in_place() = it + 1 != list.rend();
            return false;
        }
    }
    failed_save_in_place() = false;
    return true;
}

long long SlipTotal(const State& st) {
    long long total = 0;
    for (int k = 1; k <= kLinesPerPage; ++k) total += st.LinePieces[size_t(k)];
    return total;
}

// Inventory: the slip's lines into its record, synced, then its flag byte alone into the
// header record that holds it. Bytes 1-72 of the slip record stay as they are.
bool WriteCountSlip(State& st, PageWrite& w, OverwriteList& overwritten) {
    const int slip = st.CurrentPage;
    if (slip < 1 || slip > kCountSlips) return false;
    w.record = CountSlipRecord(slip);
    std::string rec;
    if (!con::read_record(1, w.record, rec)) return false;
    rec = WholeRecord(std::move(rec));
    std::string before = rec;
    PutPageLines(rec, st.LineStock, st.LinePieces);
    NoteOverwrite(overwritten, w.record, 1, std::move(before), rec);
    // The flag is the slip's commit: it goes out only once the lines are on the disk.
    if (!con::write_record(1, w.record, rec) || !con::file_sync(1)) return false;

    const bool entered = SlipTotal(st) != 0;
    const long flag_record = SlipFlagRecord(slip);
    std::string header;
    if (!con::read_record(1, flag_record, header)) return false;
    header = WholeRecord(std::move(header));
    const size_t flag_at = size_t(SlipFlagByte(slip) - 1);
    std::string flag_before = header.substr(flag_at, 1);
    common::PutByteAt(header, SlipFlagByte(slip), entered ? 1 : 0);
    // Only the slip's own byte: the record holds the flags of other stations' slips too.
    NoteOverwrite(overwritten, flag_record, SlipFlagByte(slip), std::move(flag_before),
                  header.substr(flag_at, 1));
    if (!con::write_record(1, flag_record, header)) return false;
    st.SlipEntered[size_t(slip)] = entered ? 1 : 0;
    return true;
}

// Receiving: the page's header fields and lines as one record, over the page it was loaded
// from or after the last complete record. A file without a complete record gets its header
// in the same write as its first page, so a crash never leaves a header without the page.
// The record goes out with its date and time blank: they are the page's commit, which
// DatePage writes once the rest is on the disk, so that the page list never shows the date
// of a save that did not end.
bool WriteReceivingPage(const State& st, int& records, const std::string& date,
                        const std::string& time6, PageWrite& w, OverwriteList& overwritten,
                        std::string& dated) {
    std::string header;
    if (records == 0) {
        header = PageFileHeaderRecord(false, date, time6);
        records = 1;
    }
    w.record = st.CurrentPage != 0 ? st.CurrentPage + 1L : records + 1L;
    PageSummary s;
    s.invoice = HeaderNumberValue(st.HeaderFields[2]);
    s.page = HeaderNumberValue(st.HeaderFields[3]);
    s.vendor = st.HeaderFields[1];
    std::string rec(kPageRecordBytes, '\0');
    PutPageSummary(rec, s);  // date and time blank
    PutPageLines(rec, st.LineStock, st.LinePieces);
    dated = rec;
    s.date = date;
    s.time = time6;
    PutPageSummary(dated, s);
    bool written = false;
    if (header.empty() && w.record <= records) {
        // A page saved again in place: its old bytes are kept for a failed save to put back.
        std::string before;
        if (!con::read_record(1, w.record, before)) return false;
        NoteOverwrite(overwritten, w.record, 1, WholeRecord(std::move(before)), rec);
    }
    if (header.empty()) written = con::write_record(1, w.record, rec);
    else if (w.record == 2) written = con::write_records(1, 1, header + rec);
    else  // a page loaded from the list of a file that has lost its records since
        written = con::write_record(1, 1, header) && con::write_record(1, w.record, rec);
    if (!written) return false;
    w.pages_after = static_cast<int>(std::max<long>(records, w.record) - 1);
    return true;
}

// A receiving page on the disk gets its date and time: its record written again whole with
// them, and synced. A put-back of a page saved in place then puts back over these bytes.
bool DatePage(const PageWrite& w, const std::string& dated, OverwriteList& overwritten) {
    if (!con::write_record(1, w.record, dated)) return false;
    for (Overwritten& o : overwritten)
        if (o.record == w.record && o.first == 1) o.written = dated;
    return con::file_sync(1);
}

// A save that wrote past the end of the page file (or made it) and could neither sync nor
// cut the file back (delete it): the file as that save left it, and its length before.
// While the file is still exactly so, the bytes past that length are the failed save's: the
// next save writes its page over them instead of after them, and a way out of the save cuts
// them off again (deletes the file it made).
struct UnsyncedAppend {
    con::FileIdentity file;
    long long length = 0;
    bool created = false;
};

std::optional<UnsyncedAppend>& unsynced_append() {
    return con::registered_state<std::optional<UnsyncedAppend>, con::StateGroup::Process>();
}

void RememberUnsyncedAppend(const std::string& path, long long length, bool created) {
    const std::optional<con::FileIdentity> file = con::file_identity(path);
    if (file) unsynced_append() = UnsyncedAppend{*file, length, created};
    else unsynced_append().reset();
}

// The length of the page file as the save takes it: its length, or the length before a
// failed save whose record is still all that was added since.
long long LengthForSave(const std::string& path, long long length) {
    auto& left = unsynced_append();
    if (!left) return length;
    if (con::file_identity(path) == left->file) return left->length;
    left.reset();  // the file changed since: that record is not known any more
    return length;
}

// Cuts off what a failed save appended and could not cut at once (deletes the file it
// made), while the file is still as that save left it; a file changed since holds nothing
// known of it. False when the cut (the delete) fails again.
bool CutUnsyncedAppend() {
    auto& left = unsynced_append();
    if (!left) return true;
    const std::string path = PageFilePath();
    if (con::file_identity(path) != left->file) {
        left.reset();
        return true;
    }
    const bool cut =
        left->created ? con::file_delete_durable(path) : con::file_truncate(path, left->length);
    if (cut) left.reset();
    else RememberUnsyncedAppend(path, left->length, left->created);
    return cut;
}

// Whether a failed save left bytes in the page file that it could not put back.
bool PutBackPending() { return !not_put_back().empty() || unsynced_append().has_value(); }

// Whether the page file, as it reads, holds what a failed save wrote.
bool FailedSaveStands() {
    return (!not_put_back().empty() && failed_save_in_place()) || unsynced_append().has_value();
}

// After a save under the update lock: a failed save leaves the file as it was before (a file
// it made is removed, one it grew is cut back, bytes it wrote over in place are put back), so
// that trying again writes the page once and giving up changes nothing; where that fails
// too, the file's state is remembered. Returns false when something of the failed save could
// not be put back.
bool SettleSave(bool ok, bool created, bool appended, long long length,
                const OverwriteList& overwritten) {
    const std::string path = PageFilePath();
    if (ok) {
        not_put_back().clear();
        failed_save_in_place() = false;
    } else if (!appended && !overwritten.empty()) {
        // Behind a put-back that failed, the old bytes in place may be its unsynced ones.
        const PutBackTry attempt = not_put_back().empty() ? PutBackTry::First : PutBackTry::Again;
        if (PutBack(overwritten, attempt)) not_put_back().clear();
        else not_put_back() = overwritten;
    }
    auto& left = unsynced_append();
    // A file that a failed save made and that still holds nothing else is this save's too.
    const bool made = created || (appended && left && left->created);
    if (ok && appended) {
        left.reset();  // the page went over any record a failed save left
    } else if (!ok && made) {
        // Only a file this save made goes again; the lock is held until it is gone.
        if (con::file_delete_durable(path)) left.reset();
        else RememberUnsyncedAppend(path, 0, true);
    } else if (!ok && appended) {
        if (con::file_truncate(path, length)) left.reset();
        else RememberUnsyncedAppend(path, length, false);
    } else if (left) {
        // A page rewritten in place: a failed save's record stays past the length.
        RememberUnsyncedAppend(path, left->length, left->created);
    }
    return !PutBackPending();
}

}  // namespace

PageWrite WriteCurrentPage() {
    auto& st = state();
    const bool inventory = state().InventoryMode != 0;
    PageWrite w;
    // A failing open is the save's failure, for the disk-error dialog of the caller.
    common::arm_silent_handler();
    bool ok = common::OpenDataFile(1, kPageRecordBytes, 4, st.PageExtension, "", con::Create::Yes,
                                   common::LiveHolder::WaitMore);
    common::arm_silent_handler();
    long long length = ok ? con::file_length(1) : -1;
    ok = ok && length >= 0;
    const bool opened = ok;
    const bool created = ok && con::file_created(1);
    if (ok) length = LengthForSave(PageFilePath(), length);
    int records =
        length > 0 ? static_cast<int>(std::min<long long>(length / kPageRecordBytes, 1 << 30)) : 0;
    w.records_before = records;
    OverwriteList overwritten;
    std::string date = con::date_text(), time6, dated;
    Clock12Text(time6);
    if (ok) {
        if (inventory) {
            // A missing inventory file is created in full, never with a receiving header.
            // In one write, so a crash leaves no file cut short.
            if (records == 0) ok = con::write_records(1, 1, CountFileImage(date, time6));
            ok = ok && WriteCountSlip(st, w, overwritten);
        } else {
            ok = WriteReceivingPage(st, records, date, time6, w, overwritten, dated);
        }
    }
    // On the disk before PAGE SAVED shows, and so is the name of a file this save made.
    ok = ok && con::file_sync(1);
    if (!inventory) ok = ok && DatePage(w, dated, overwritten);
    // Whether the save wrote at or past the end of the file (a new file's header and page,
    // a whole count file, a page after the last).
    const bool appended = w.records_before == 0 || (!inventory && w.record > w.records_before);
    if (opened) w.not_put_back = !SettleSave(ok, created, appended, length, overwritten);
    common::CloseDataFile(1, st.PageExtension, "");
    common::disarm_handlers();
    w.ok = ok;
    return w;
}

bool PutBackFailedSave() {
    if (!PutBackPending()) return true;
    const auto& st = state();
    common::arm_silent_handler();
    bool ok = common::OpenDataFile(1, kPageRecordBytes, 4, st.PageExtension, "",
                                   con::Create::NoCreate, common::LiveHolder::WaitMore);
    // The opener returns with none armed: a failed write or sync of the put-back is this
    // routine's failure, for the caller's DISK ERROR dialog, never the console's box.
    common::arm_silent_handler();
    if (ok && !not_put_back().empty()) {
        ok = PutBack(not_put_back(), PutBackTry::Again);
        if (ok) not_put_back().clear();
    }
    ok = ok && CutUnsyncedAppend();
    common::CloseDataFile(1, st.PageExtension, "");
    common::disarm_handlers();
    return ok;
}

namespace {

void ShowSavedNotice() {
    common::SetLook({-1, 7}, {});
    const std::string blanks(21, ' ');
    for (int row = 2; row <= 24; ++row) {
        con::locate_cursor(row, 1);
        con::print_text(blanks);
    }
    common::DrawShadowWindow(2, 14, 19, 4, 4, 0);
    con::locate_cursor(15, 6);
    con::print_text("PAGE SAVED");
    con::locate_cursor(16, 5);
    con::print_text("Press any key.");
    common::ErrorSound();
    common::GetKeyPolling(0);
}

// Before a restart or the end that leaves a failed save in the page file: says so, and waits
// for a key.
void ShowFailedSaveLeft() {
    const auto& st = state();
    common::DrawShadowWindow(12, 18, 56, 5, 4, 0);
    const std::string lines[] = {
        "The save failed and could not be undone:",
        st.PageFileName + (st.InventoryMode != 0 ? " holds this slip as typed."
                                                 : " holds this page as typed, undated."),
        "Press any key."};
    for (int i = 0; i < 3; ++i) common::PutText(19 + i, 15, lines[size_t(i)]);
    common::ErrorSound();
    common::GetKeyPolling(0);
}

// Every way out of a failed save but "1" (back to the page, a restart, the end) first puts
// the page file back as it was before the save. While that fails, the dialog again: "1" and
// "2" try once more, "3" and "4" leave the file as it stands, since the dialog has just said
// that it could not be put back; where the file then still holds what the failed save wrote,
// a notice says so before the program restarts or ends. The way out is the last choice other
// than "1".
void LeaveFailedSave(int choice) {
    int way_out = choice;
    while (!PutBackFailedSave()) {
        const int again = DiskErrorDialogChoice();
        if (again != 1) way_out = again;
        if (again == 3 || again == 4) {
            if (FailedSaveStands()) ShowFailedSaveLeft();
            break;
        }
    }
    CarryOutDiskErrorChoice(way_out);
}

}  // namespace

Step SavePage() {
    auto& st = state();
    PageWrite w;
    for (;;) {
        w = WriteCurrentPage();
        if (w.ok) break;
        // 1: the problem is fixed, save again; otherwise back to the page, lines kept.
        const int choice = DiskErrorDialogChoice();
        if (choice == 1) continue;
        LeaveFailedSave(choice);
        return Step::EditorCommon;
    }
    ShowSavedNotice();

    if (state().InventoryMode) return Step::CountSlipMap;
    st.PageCount = w.pages_after;
    if (st.CurrentPage != 0) {
        st.CurrentPage = 0;
        return Step::PageList;
    }
    st.HeaderFields[3].clear();
    st.CurrentHeaderField = 3;
    return Step::HeaderNextPage;
}

}  // namespace receive

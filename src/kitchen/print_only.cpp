#include "kitchen/print_only.h"

#include <cmath>
#include <vector>

#include "common/datafile.h"
#include "common/keys.h"
#include "common/look.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "common/windows.h"
#include "console/clock.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "kitchen/order_import.h"
#include "kitchen/order_journal.h"
#include "kitchen/order_journal_settle.h"
#include "kitchen/print_order.h"
#include "kitchen/state.h"
#include "kitchen/transfer_take.h"

namespace kitchen {

namespace {

constexpr double kProbeSeconds = 2.0;

void DrawPrintOnlyScreen() {
    common::ClearScreenIn(15, 7);
    common::DrawShadowWindow(20, 10, 40, 5, 1, 15);
    common::PutText(11, 27, "This program has been set");
    common::PutText(12, 27, "up to print receipts only.");
    common::PutText(13, 24, "Press [ESC] to quit the program.");
}

// Sleeps on the clock until 2 seconds have passed since LastPollTime; the keyboard waits.
void PauseAfterProbe() {
    auto& st = state();
    st.LastPollTime = con::timer();
    for (;;) {
        const double passed = std::fabs(con::timer() - st.LastPollTime);
        if (passed >= kProbeSeconds) return;
        con::sleep_seconds(kProbeSeconds - passed);
    }
}

// Prints the orders of the journal not delivered yet, in order, marking each delivered once
// PrintOrder returns; the journal goes after the last.
void PrintJournalOrders(std::vector<JournalPrint> prints) {
    for (auto& order : prints) {
        if (order.delivered) continue;
        {
            PrintingScope printing;
            PrintOrder(order.lines);
        }
        order.delivered = true;
        common::arm_silent_handler();
        PruneOrderJournal(prints);
        common::disarm_handlers();
    }
}

// The journal of a take: the print lines of the orders taken, written (synced) after each
// round, so they are there before the file is deleted.
class PrintJournal : public TakeJournal {
public:
    explicit PrintJournal(const std::vector<JournalPrint>& orders) : orders_(orders) {}
    bool Owes(const OwedTransfer&) override { return Write(); }
    bool Intent(const TakeRound&, size_t) override { return true; }
    bool Secured(const TakeRound& round) override {
        journal_.round = round;
        if (!Write()) return false;
        secured_ = orders_.size();
        return true;
    }
    // How many of the orders the journal holds: those are printed whatever came after.
    size_t secured() const { return secured_; }

private:
    bool Write() {
        const TakeRound round = journal_.round;
        journal_.done = true;
        NameOwed(journal_);
        journal_.transfer = true;
        journal_.round = round;
        journal_.prints = orders_;
        return WriteOrderJournal(journal_);
    }
    const std::vector<JournalPrint>& orders_;
    OrderJournal journal_;
    size_t secured_ = 0;
};

// Reads every order of the file under the lock into the journal and removes the file; the
// orders are printed after the lock is released, so a printer dialog never holds it.
void PrintTransferFile() {
    std::vector<JournalPrint> orders;
    PrintJournal journal(orders);
    const TakeOutcome outcome = TakeTransferFile(
        {.file_number = file::PrintOnlyRead,
         .read_number = file::PrintOnlyProbe,
         .time8 = con::time_text(),
         .journal = &journal},
        [&](const std::vector<TransferOrderLines>& found, bool&) {
            for (const auto& order : found) orders.push_back({false, AsPrintLines(order)});
            return found.size();
        },
        [] { return true; });
    // A file kept after a failure is printed when it is taken; orders the journal holds
    // already are printed now (a failure after them leaves the file owing nothing of them).
    orders.resize(journal.secured());
    if (outcome != TakeOutcome::Taken && orders.empty()) {
        common::arm_silent_handler();
        PruneOrderJournal();
        common::disarm_handlers();
        return;
    }
    PrintJournalOrders(std::move(orders));
}

// What a crash left: a take to finish, then the orders not delivered yet.
void PrintPendingOrders() {
    common::arm_silent_handler();
    FinishOrderJournal();
    common::disarm_handlers();
    PrintJournalOrders(PendingPrints());
}

// Nothing is taken over a journal not read yet: once it is read, its orders are printed
// first. False while it cannot be read.
bool PrintedUnreadJournal() {
    if (!OrderJournalUnread()) return true;
    if (!SettleUnreadJournal()) return false;
    PrintJournalOrders(PendingPrints());
    return true;
}

}  // namespace

void PrintWaitingTail() {
    if (!TransferTakeOwed() || !PrintedUnreadJournal()) return;
    PrintTransferFile();
}

void PrintOnlyLoop() {
    auto& sh = common::shared();
    DrawPrintOnlyScreen();
    PrintPendingOrders();
    for (;;) {
        const TransferProbe probe = ProbeTransferFile();
        const con::KeyString key = con::inkey_string();
        if (key == con::KeyString(1, static_cast<char>(common::ctl::Esc))) {
            sh.ErrorFlag = kQuitRequested;
            return;
        }
        if (!PrintedUnreadJournal()) {
            PauseAfterProbe();
            continue;
        }
        if (!TransferFileReady(probe) || (probe.found && sh.ErrorFlag != 0)) {
            PauseAfterProbe();
            continue;
        }
        PrintTransferFile();
    }
}

}  // namespace kitchen

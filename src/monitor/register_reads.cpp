/*
 * Two bounded readers serve the monitor's main loop: one for each panel's POLE.DAT and one for the
 * register letter byte in each panel's store file. A pass requests all six files, waits a bounded
 * real time and then takes whatever answers have come. Pole answers stay held across passes until
 * ForgetPanelReads drops them, while ReadPanelLetters forgets its reader before every request.
 * PanelPoleOf only looks up the answer of the latest requests, so it belongs after ReadPanelPoles
 * in the same pass.
 */
#include "monitor/register_reads.h"

#include <string>

#include "console/bounded/layer.h"
#include "console/errors.h"
#include "console/state_registry.h"
#include "monitor/state.h"

namespace monitor {

namespace {

constexpr double kDefaultPassBudget = 0.050;
constexpr double kLetterBudget = 0.25;            // all six letters of a main-loop pass together
// 7 * 80 + 40 = 600: the zero-based offset of byte 41 of record 8, past seven whole 80-byte
// records (560 bytes) and 40 bytes more.
constexpr long long kLetterOffset = 7 * 80 + 40;  // record 8, byte 41 of 80-byte records

// Changed only by SetPassBudget; the registration below puts it back to 0.05 whenever the Program
// state group is reset.
double pass_budget = kDefaultPassBudget;

// The bool exists only so the reset is registered during static initialisation.
[[maybe_unused]] const bool kBudgetRegistered =
    con::register_state(con::StateGroup::Program, [] { pass_budget = kDefaultPassBudget; });

// The read order on the worker: only a settled pair is kept; a short file or an unsettled
// read keeps nothing (no change this pass).
int read_pole(con::RangeReader& file, std::string& kept) {
    const common::PoleLinesRead r = common::ReadPoleLines(file);
    if (r.outcome == common::PoleLinesRead::Failed) return r.error;
    // Any other outcome that is not a failure leaves `kept` untouched and reports success, so no
    // new bytes reach the answer.
    if (r.outcome == common::PoleLinesRead::Lines) kept = r.bytes;
    return 0;
}

int read_letter(con::RangeReader& file, std::string& kept) {
    // One byte at offset 600; a shorter file yields an empty result, which ReadPanelLetters turns
    // into the character 0.
    return file.read(kLetterOffset, 1, kept);
}

con::BoundedReader& poles() {
    // Built on first use and kept for the program's life, with its held answers; Create::Yes lets
    // a missing POLE.DAT be created empty.
    static con::BoundedReader reader(read_pole, con::Create::Yes);
    return reader;
}

con::BoundedReader& letters() {
    static con::BoundedReader reader(read_letter, con::Create::NoCreate);
    return reader;
}

std::string pole_path(int panel) { return state().WindowPaths[panel] + "POLE.DAT"; }

std::string store_path(int panel) {
    return state().WindowPaths[panel] + state().DataFileName + ".POS";
}

}  // namespace

void ReadPanelPoles() {
    // All six requests go out before the single wait, so the worker reads them one after another
    // within one budget.
    for (int p = 1; p <= kPanels; ++p) poles().request(pole_path(p));
    poles().wait(pass_budget);
}

PanelPole PanelPoleOf(int panel) {
    const con::BoundedAnswer a = poles().answer(pole_path(panel));
    PanelPole pole;
    // A read still out or never settled leaves the default kind, NoAnswer, which callers treat as
    // no change.
    if (a.status != con::BoundedAnswer::Ready) return pole;
    if (a.error != 0) {
        pole.kind = PanelPole::Failed;
        pole.error = a.error;
        return pole;
    }
    // Bytes that DecodePoleLines refuses also stay NoAnswer.
    if (std::optional<common::PoleLines> lines = common::DecodePoleLines(a.bytes)) {
        pole.kind = PanelPole::Lines;
        pole.lines = *lines;
    }
    return pole;
}

std::array<std::optional<uint8_t>, 7> ReadPanelLetters() {
    // Dropping the last pass's answers first makes every pass read the letters afresh instead of
    // reusing a held byte.
    letters().forget();  // read afresh on every pass of the main loop
    for (int p = 1; p <= kPanels; ++p) letters().request(store_path(p));
    letters().wait(kLetterBudget);
    std::array<std::optional<uint8_t>, 7> out{};
    for (int p = 1; p <= kPanels; ++p) {
        const con::BoundedAnswer a = letters().answer(store_path(p));
        if (a.status != con::BoundedAnswer::Ready) continue;
        if (a.error != 0) {
            // The failure is raised here on the program thread, and the panel's entry stays empty.
            con::raise_error(a.error, "store file");
            continue;
        }
        // Index p runs 1-6; entry 0 is never set.
        out[p] = a.bytes.empty() ? 0 : static_cast<uint8_t>(a.bytes[0]);
    }
    return out;
}

void ForgetPanelReads() { poles().forget(); }

void SetPassBudget(double seconds) { pass_budget = seconds; }

}  // namespace monitor

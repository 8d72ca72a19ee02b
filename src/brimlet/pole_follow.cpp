/*
 * Reads the pole file in passes through a RangeReader. A pass reads the two counter bytes first,
 * the pole lines only when the counter differs from the last one, and the totals record as the
 * TotalsRead choice asks. PoleHasNews makes the same check with a single read. PollPoleLines and
 * ReadPoleTotals run under the silent handler, so a failure comes back as an error number in
 * PoleRead. ClearShowTotals writes the shown marker only when the totals in the file still match
 * the bytes that were drawn.
 */
#include "brimlet/pole_follow.h"

#include <optional>

#include "common/shared.h"
#include "console/clock.h"

namespace brimlet {

namespace pole = common::pole;

namespace {

// The silent handler for the length of one call: a failure is reported by its number.
class SilentScope {
public:
    SilentScope() {
        // ErrorFlag is cleared before the handler is armed, so any error number seen later belongs
        // to this call.
        common::shared().ErrorFlag = 0;
        common::arm_silent_handler();
    }
    // Disarming in the destructor also covers every early return of the scoped call.
    ~SilentScope() { common::disarm_handlers(); }
    SilentScope(const SilentScope&) = delete;
    SilentScope& operator=(const SilentScope&) = delete;
};

void settle() { con::sleep_seconds(kSettleSeconds); }

PoleStep failed(PoleRead& out, int error) {
    out.error = error;
    return PoleStep::Failed;
}

// Bytes 1-15 of record 4: the decimal mode, the three amounts and the show-totals byte.
constexpr size_t kTotalsKey = 15;

PoleStep read_totals(con::RangeReader& file, PoleRead& out) {
    std::string bytes;
    // On a read error only out.error is set; the totals fields in out keep their earlier values.
    if (const int e = file.read(pole::kTotalsOffset, pole::kTotalsLength, bytes))
        return failed(out, e);
    out.totals_read = true;
    out.totals_bytes = bytes;
    out.totals = common::DecodePoleTotals(bytes);
    // Changed only when the register asks for the totals; a read with the request off counts as no
    // change.
    return out.totals.ShowTotals == pole::kShowTotalsOn ? PoleStep::Changed : PoleStep::NoChange;
}

}  // namespace

PoleStep ReadPolePass(con::RangeReader& file, int last_counter, TotalsRead totals,
                      const std::function<void()>& settle, PoleRead& out) {
    std::string two;
    if (const int e = file.read(pole::kCounterOffset, pole::kCounterLength, two))
        return failed(out, e);
    PoleStep step = PoleStep::NoChange;
    const std::optional<int> counter = common::DecodePoleCounter(two);
    // A counter that does not decode (nullopt) is treated like an equal one: no lines are read.
    if (counter && *counter != last_counter) {
        settle();
        const common::PoleLinesRead read = common::ReadPoleLines(file, settle);
        if (read.outcome == common::PoleLinesRead::Failed) return failed(out, read.error);
        // An outcome that is neither Failed nor Lines leaves the step NoChange and out.lines
        // unchanged.
        if (read.outcome == common::PoleLinesRead::Lines) {
            step = PoleStep::Changed;
            out.lines = read.lines;
        }
    }
    // EveryPass reads the totals on every pass, AfterChange only after new lines, and Never not at
    // all; the totals' own result changes the returned step only when it fails.
    const bool with_totals = totals == TotalsRead::EveryPass ||
                             (totals == TotalsRead::AfterChange && step == PoleStep::Changed);
    if (with_totals && read_totals(file, out) == PoleStep::Failed) return PoleStep::Failed;
    return step;
}

bool PoleHasNews(con::RangeReader& file, int known, TotalsRead totals, int& error) {
    const bool with_totals = totals == TotalsRead::EveryPass;
    // With totals, the counter and the totals are read as one range, so the totals start at
    // kCounterLength within the bytes.
    const size_t length = size_t(pole::kCounterLength + (with_totals ? pole::kTotalsLength : 0));
    std::string bytes;
    if ((error = file.read(pole::kCounterOffset, length, bytes)) != 0) return false;
    const std::optional<int> counter = common::DecodePoleCounter(bytes);
    if (counter && *counter != known) return true;
    // A short read has no whole totals to test, so it reports nothing new.
    if (!with_totals || bytes.size() < length) return false;
    return common::DecodePoleTotals(std::string_view(bytes).substr(pole::kCounterLength))
               .ShowTotals == pole::kShowTotalsOn;
}

PoleStep PollPoleLines(con::RangeReader& file, int& last_counter, bool with_totals, PoleRead& out) {
    SilentScope silent;
    const PoleStep step = ReadPolePass(
        file, last_counter, with_totals ? TotalsRead::AfterChange : TotalsRead::Never, settle, out);
    // last_counter moves on only when the pass is Changed, so a failed or unchanged pass tries the
    // same counter again on the next poll.
    if (step == PoleStep::Changed) last_counter = out.lines.PoleCounter;
    return step;
}

PoleStep ReadPoleTotals(con::RangeReader& file, PoleRead& out) {
    SilentScope silent;
    return read_totals(file, out);
}

PoleStep ClearShowTotals(con::RangeReader& file, const std::string& shown_totals_bytes,
                         int& error) {
    PoleRead now;
    if (read_totals(file, now) == PoleStep::Failed) {
        error = now.error;
        return PoleStep::Failed;
    }
    // The first 15 bytes must match the ones that were drawn; if the register has changed them
    // since, nothing is written and NoChange is returned.
    if (now.totals_bytes.size() < kTotalsKey || shown_totals_bytes.size() < kTotalsKey ||
        now.totals_bytes.compare(0, kTotalsKey, shown_totals_bytes, 0, kTotalsKey) != 0)
        return PoleStep::NoChange;
    const std::string blank(1, pole::kShowTotalsShown);
    // One byte, kShowTotalsShown, is written at the show-totals offset.
    if ((error = file.write(pole::kShowTotalsOffset, blank)) != 0) return PoleStep::Failed;
    return PoleStep::Changed;
}

}  // namespace brimlet

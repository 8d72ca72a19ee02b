#include "monitor/register_poll.h"

#include "common/shared.h"
#include "console/clock.h"
#include "console/errors.h"
#include "monitor/register_reads.h"
#include "monitor/state.h"

namespace monitor {

namespace {

// Drops the oldest pair and moves the others up two places with their codes.
void shift_history(int panel) {
    State& s = state();
    auto& lines = s.HistoryLines[panel];
    auto& flags = s.HistoryFlags[panel];
    for (int i = 1; i <= kHistoryLimit - 2; ++i) {
        lines[i] = std::move(lines[i + 2]);
        flags[i] = flags[i + 2];
    }
    for (int i = kHistoryLimit - 1; i <= kPlaces; ++i) {
        lines[i].clear();
        flags[i] = 0;
    }
}

int next_place(int panel) {
    int k = LastHistoryPlace(panel) + 1;
    if (k > kHistoryLimit) {
        shift_history(panel);
        k = LastHistoryPlace(panel) + 1;
    }
    return k;
}

}  // namespace

int LastHistoryPlace(int panel) {
    const auto& lines = state().HistoryLines[panel];
    for (int i = kPlaces; i >= 1; --i)
        if (!lines[i].empty()) return i;
    return 0;
}

void TakePoleLines(int panel, const common::PoleLines& lines, const std::string& time_text) {
    State& s = state();
    const int k = next_place(panel);
    s.ChangedFlags[panel] = 0;
    if (lines.PoleCounter == s.LastCounters[panel]) return;
    s.ChangedFlags[panel] = 1;
    s.LastCounters[panel] = lines.PoleCounter;
    // One reading of the clock stamps both lines, so a pair never straddles an hour.
    s.HistoryLines[panel][k] = lines.PoleLine1 + " " + time_text.substr(0, 2) + "h";
    s.HistoryLines[panel][k + 1] = lines.PoleLine2 + " " + time_text.substr(3, 2) + "m";
    s.HistoryFlags[panel][k] = lines.HighlightCode;
    s.HistoryFlags[panel][k + 1] = lines.HighlightCode;
}

void PollRegister(int panel) {
    common::arm_silent_handler();
    const PanelPole pole = PanelPoleOf(panel);
    if (pole.kind == PanelPole::Lines) {
        TakePoleLines(panel, pole.lines, con::time_text());
    } else {
        next_place(panel);  // a full history moves up on every poll, changed or not
        state().ChangedFlags[panel] = 0;
        if (pole.kind == PanelPole::Failed) con::raise_error(pole.error, "POLE.DAT");
    }
    common::disarm_handlers();
}

}  // namespace monitor

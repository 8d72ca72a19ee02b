// The pole file of a display mode: DataPath + "POLE.DAT", opened as file 1 (20-byte records,
// shared) by the bounded open when the mode starts (a share that does not answer fails the
// open with error 71 within 2 s), then followed, and its show-totals byte written back, by a
// PoleFollower; and the one way a mode gives up on it.
#pragma once

#include <functional>
#include <string>

#include "brimlet/pole_follow.h"
#include "brimlet/pole_follower.h"
#include "common/pole_file.h"

namespace brimlet {

inline constexpr int kPoleFile = 1;

// DataPath + "POLE.DAT".
std::string PolePath();

// Opens the pole file under the silent handler (a missing POLE.DAT in a folder that exists
// is created empty) and closes it again: the mode then follows the file. When the open
// fails: the files are closed, the data folder entry runs on the 80 x 25 text screen with
// its invalid-path line, `setup_again` draws the mode's set-up screen again, and the file is
// opened in the folder saved there. False when that second open fails too: the failure was
// shown (PoleFileFailed) and the mode goes back to the menu.
bool OpenPoleFile(const std::function<void()>& setup_again = {});

// A failed open, read or write of the pole file while a mode runs: files closed, the 80 x 25
// text screen, one message naming the folder and the error, one key.
void PoleFileFailed(int error);

// Between two passes of a display mode: waits for a key until the follower has news for the
// next pass (its worker ends the wait: the file changed, or an answer came late), at most
// `seconds` (PoleFollower::PassWait; negative: no limit). Keys are taken at once. True for
// the byte 27, which ends the mode; every other key is dropped.
bool PassEndsTheMode(double seconds);

// After the totals of `shown_totals_bytes` were drawn: the show-totals byte cleared by the
// follower's worker (PoleFollower::ClearShowTotals), so that a share that stops answering
// holds up only the worker. False when the pole file failed (shown).
bool MarkTotalsShown(PoleFollower& pole, const std::string& shown_totals_bytes);

// The list modes' totals, every pass: when record 4 of the pass asks for them, `show` draws
// them and the show-totals byte is cleared. False when the pole file failed (shown).
bool ShowTotalsWhenAsked(PoleFollower& pole, const PoleRead& read,
                         const std::function<void(const common::PoleTotals&)>& show);

}  // namespace brimlet

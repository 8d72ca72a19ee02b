// The pole file of a display mode: DataPath + "POLE.DAT" open as file 1 (20-byte records,
// shared) for the whole run of the mode, and the one way a mode gives up on it.
#pragma once

#include <functional>

#include "common/pole_file.h"
#include "console/range_reader.h"

namespace brimlet {

inline constexpr int kPoleFile = 1;

// Opens the pole file under the silent handler (a missing POLE.DAT in a folder that exists
// is created empty). When that fails: the files are closed, the data folder entry runs on
// the 80 x 25 text screen with its invalid-path line, `setup_again` draws the mode's set-up
// screen again, and the file is opened in the folder saved there. False when that second
// open fails too: the failure was shown (PoleFileFailed) and the mode goes back to the menu.
bool OpenPoleFile(const std::function<void()>& setup_again = {});

// A failed open, read or write of the pole file while a mode runs: files closed, the 80 x 25
// text screen, one message naming the folder and the error, one key.
void PoleFileFailed(int error);

// The start of every pass of a display mode: waits up to 20 ms for a key (keys are taken at
// once, changes seen within the wait); true for the byte 27, which ends the mode. Every
// other key is dropped.
bool PassEndsTheMode();

// The list modes' totals, every pass: record 4 read; when it asks for the totals, `show`
// draws them and the show-totals byte is cleared. False when the pole file failed (shown).
bool ShowTotalsWhenAsked(con::RangeReader& file,
                         const std::function<void(const common::PoleTotals&)>& show);

}  // namespace brimlet

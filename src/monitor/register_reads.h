// The reads of the registers' files, most of them on other PCs' shares, through the bounded
// reader (console/bounded/bounded_reader.h): one thread reads the six files of a pass one after
// the other, and a register PC that is switched off keeps only its own read waiting, so it
// costs the other panels one pass at most and the keyboard nothing: a pass waits a bounded
// real time and takes what has come.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "common/pole_file.h"

namespace monitor {

struct PanelPole {
    enum Kind { NoAnswer, Failed, Lines } kind = NoAnswer;  // NoAnswer: no change this pass
    int error = 0;                                          // Failed: console error number
    common::PoleLines lines;                                // Lines
};

// Starts the reads of panels 1-6 for this pass (WindowPaths(p) + "POLE.DAT", a missing file
// in an existing folder created empty) and waits for them at most the pass budget.
void ReadPanelPoles();
// What the last ReadPanelPoles() brought for `panel` (1-6). A file under 60 bytes, a read
// that never settled, a read still out or a file backing off after a failed open: NoAnswer.
PanelPole PanelPoleOf(int panel);
// The register letters of panels 1-6 (byte 41 of record 8 of WindowPaths(p) + DataFileName +
// ".POS"; the character 0 when the file is shorter); nothing for a file that could not be
// read in time or at all (its failure raised on the program thread). Never creates a file.
std::array<std::optional<uint8_t>, 7> ReadPanelLetters();
// The monitor screen was left: results held for the passes are dropped.
void ForgetPanelReads();

// Tests: real seconds a pass waits for its reads (0.05; tests of a loaded machine give more).
void SetPassBudget(double seconds);

}  // namespace monitor

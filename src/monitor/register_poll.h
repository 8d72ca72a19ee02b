// The poll of one panel's register and the panel histories: a new change counter appends the
// register's two pole lines, stamped with the hour and the minute, to the panel's history.
#pragma once

#include <string>

#include "common/pole_file.h"

namespace monitor {

inline constexpr int kHistoryLimit = 598;  // 299 pairs; places 599 and 600 stay empty

// One poll of `panel` (1-6) on the answer of the pass's reads (register_reads.h), under the
// silent error handler: ChangedFlags(panel) becomes 1 when a pair was appended, else 0. A
// failed read appends nothing, keeps LastCounters and leaves ErrorFlag 1.
void PollRegister(int panel);

// Appends `lines` when their counter differs from LastCounters(panel), stamped with the
// time of day `time_text` ("HH:MM:SS"); sets ChangedFlags(panel). A full history (598
// lines) first drops its oldest pair.
void TakePoleLines(int panel, const common::PoleLines& lines, const std::string& time_text);

// The highest used place of the panel's history (0 when it is empty).
int LastHistoryPlace(int panel);

}  // namespace monitor

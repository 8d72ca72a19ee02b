// The look for the transfer file that every import pass and every print-only probe makes.
// It goes through the bounded reader, so a data folder on a dead share never holds up the
// key loop: the look waits a bounded time and a file that does not answer counts as missing.
#pragma once

#include <optional>
#include <string>

#include "console/file_identity.h"

namespace kitchen {

struct TransferProbe {
    bool found = false;
    std::optional<con::FileIdentity> identity;  // when found
    int error = 0;  // when not found: err::FileNotFound only when the file is missing
};

// Looks for DataPath + DataFileName + TransferExtension (never creating it) under the
// silent handler: ErrorFlag 0 when it was found, 1 when it is missing, cannot be opened,
// has not answered within the key's budget for a probe (50 ms: the look goes on, and a later
// probe takes its answer) or waits out the back-off after a failed open. A probe makes no
// folder dead: only the layer's bound does. Leaves no handler armed.
TransferProbe ProbeTransferFile();
// The same look, waiting at most `budget_seconds` of real time for its answer; a budget of
// the layer's bound (kShareBoundSeconds) or more waits as the layer's calls do, on while the
// share answers the look's steps and until one bound after its last answer, and a look given
// up so makes its folder dead, as a call would.
TransferProbe ProbeTransferFile(double budget_seconds);

// Drops the last answer: after the file was taken, the next probe looks again.
void ForgetTransferProbe();

// Tests: the real time a probe waits for its answer, the key's budget (seconds; 0.05 in a
// run, and again after the program reset).
void SetTransferProbeBudget(double seconds);

// DataPath + DataFileName + TransferExtension.
std::string TransferFilePath();

}  // namespace kitchen

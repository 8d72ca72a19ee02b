// The look for the transfer file that every import pass and every print-only probe makes.
#pragma once

#include <optional>

#include "console/files.h"

namespace kitchen {

struct TransferProbe {
    bool found = false;
    std::optional<con::FileIdentity> identity;  // when found
};

// Opens DataPath + DataFileName + TransferExtension for text input as `file_number` and
// closes it again, under the silent handler (ErrorFlag 0, or 1 when the file is missing);
// never creates it. Leaves no handler armed.
TransferProbe ProbeTransferFile(int file_number);

// DataPath + DataFileName + TransferExtension.
std::string TransferFilePath();

}  // namespace kitchen

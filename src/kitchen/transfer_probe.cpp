#include "kitchen/transfer_probe.h"

#include "common/datafile.h"
#include "common/shared.h"
#include "kitchen/state.h"
#include "kitchen/transfer_file.h"

namespace kitchen {

std::string TransferFilePath() { return common::DataFilePath(state().TransferExtension, ""); }

TransferProbe ProbeTransferFile(int file_number) {
    auto& sh = common::shared();
    common::arm_silent_handler();
    sh.ErrorFlag = 0;
    common::OpenDataFile(file_number, kTransferRecordBytes, 3, state().TransferExtension, "");
    con::file_close(file_number);
    common::disarm_handlers();
    TransferProbe probe;
    probe.found = sh.ErrorFlag == 0;
    if (probe.found) probe.identity = con::file_identity(TransferFilePath());
    return probe;
}

}  // namespace kitchen

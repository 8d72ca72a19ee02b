/*
 * Opens and reads the chosen store's stock index through file 1. A first open under the silent
 * handler only tests whether the file exists and closes it again. A second open, under the
 * disk-error handler, reopens it as a record file without creating it. LoadIndex reuses that open
 * with one record spanning all stock slots, so a single read brings in the whole index.
 */
#include "receive/stock_index.h"

#include <algorithm>

#include "common/datafile.h"
#include "common/shared.h"
#include "common/stocktable.h"
#include "console/bounded/layer.h"
#include "console/files.h"
#include "console/screen.h"

namespace receive {

namespace {

// Used only when DataPath is empty: DataDrive directly prefixes the store name.
std::string index_path() {
    const common::Shared& s = common::shared();
    return s.DataDrive + s.DataFileName + ".IDX";
}

// OpenIndexFile with records of `record_length` bytes (LoadIndex reads the whole index as
// one record).
bool open_index(std::string& byte_text, int record_length) {
    common::Shared& s = common::shared();
    const bool no_folder = s.DataPath.empty();

    s.ErrorFlag = 0;
    common::arm_silent_handler();
    if (no_folder)
        con::file_open_bounded(kIndexFile, index_path(), con::OpenMode::Input, 128,
                               con::Access::Read);
    else common::OpenDataFile(kIndexFile, 0, 3, ".IDX", s.DataFileName);
    con::file_close(kIndexFile);
    common::disarm_handlers();
    // A missing index stops here, before the disk-error handler is armed, so file 1 stays closed
    // and byte_text is untouched.
    if (s.ErrorFlag != 0) return false;

    common::arm_disk_error_handler();
    bool open;
    if (no_folder)
        open = con::file_open_bounded(kIndexFile, index_path(), con::OpenMode::Random,
                                      record_length, con::Access::ReadWrite, con::Create::NoCreate);
    else
        open = common::OpenDataFile(kIndexFile, record_length, 1, ".IDX", s.DataFileName,
                                    con::Create::NoCreate);
    if (open) byte_text = con::record_buffer(kIndexFile).substr(0, 1);
    common::disarm_handlers();
    return open;
}

}  // namespace

bool OpenIndexFile(std::string& byte_text) { return open_index(byte_text, 1); }

void LoadIndex(std::string& index_text) {
    if (!index_text.empty()) return;
    con::screen().cursor_visible(false);
    const int slots = common::stock().StockSlots;
    std::string byte_text;
    // std::max keeps the record length at least 1 when StockSlots is 0.
    open_index(byte_text, std::max(slots, 1));
    common::ReadIndexText(kIndexFile, slots, common::stock_options().IndexFill, index_text);
    con::file_close(kIndexFile);
}

}  // namespace receive

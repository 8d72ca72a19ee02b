// Fixture of the page-file tests, on the program-test base: a headless console on a virtual
// clock, fresh program state, and a data folder of its own holding the store MYSTORE's page
// file.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "common/profile.h"
#include "common/shared.h"
#include "common/stocktable.h"
#include "receive/page_file.h"
#include "receive/state.h"
#include "support/fixtures.h"
#include "support/harness.h"
#include "support/program_test.h"

namespace page_test {

using testing_support::read_file;
using testing_support::write_file;

class PageFileTest : public testing_support::ProgramTest {
protected:
    PageFileTest() { restart(); }

    // A fresh console and program state (restart(), restart(clock)); the data folder and its
    // files stay.
    void set_program() override {
        auto& sh = common::shared();
        sh.DataPath = data_.data_path();
        sh.DataFileName = "MYSTORE";
        sh.DataDrive = "C:";
        set_mode(false);
    }

    void set_mode(bool inventory) {
        receive::state().InventoryMode = inventory ? 1 : 0;
        auto& st = receive::state();
        st.PageExtension = inventory ? ".INV" : ".RCV";
        st.PageFileName = "MYSTORE" + st.PageExtension;
    }

    std::string page_path() const { return data_ / receive::state().PageFileName; }
    std::string page_bytes() const { return read_file(page_path()); }
    // 792-byte record r of the page file as it is on disk (zero bytes past the end).
    std::string record(long r) const {
        std::string all = page_bytes();
        std::string out(receive::kPageRecordBytes, '\0');
        const size_t at = size_t(r - 1) * receive::kPageRecordBytes;
        for (size_t i = 0; i < out.size() && at + i < all.size(); ++i) out[i] = all[at + i];
        return out;
    }
    // A complete inventory file whose header carries `date` and `time6`.
    std::string count_file(const std::string& date = "12-01-2026",
                           const std::string& time6 = " 8:30a") const {
        const std::string header = receive::PageFileHeaderRecord(true, date, time6);
        std::string bytes = header + header;
        bytes.resize(size_t(receive::kCountFileBytes), '\0');
        return bytes;
    }
    bool lock_file_present() const {
        return testing_support::file_present(data_ / ("_YSTORE" + receive::state().PageExtension));
    }

    testing_support::TempFolder data_;
};

inline std::string zeros(size_t n) { return std::string(n, '\0'); }

}  // namespace page_test

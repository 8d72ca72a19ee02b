// Fixture of the printing tests: the kitchen fixture with a store file beside the program
// (the printer check reads that one), a printer status under the test's control and a
// printer destination that records the bytes and fails the writes the test chooses.
#pragma once

#include <set>
#include <string>

#include "common/shared.h"
#include "console/errors.h"
#include "console/screen.h"
#include "kitchen/print_order.h"
#include "kitchen/print_session.h"
#include "kitchen/printer_check.h"
#include "kitchen/state.h"
#include "kitchen_fixture.h"

namespace kitchen_test {

class PrintTest : public KitchenTest {
protected:
    PrintTest() {
        register_printer(0, "LPT1:");
        kitchen::state().PrinterPort = "LPT1:";
        kitchen::state().KitchenOptions[kitchen::opt::PrintReceipts] = 1;
        kitchen::SetPrinterStatusSource([this](const std::string&) { return status; });
    }

    // The store file beside the program, as the register leaves it.
    void register_printer(int ready_code, const std::string& device) {
        testing_support::StoreFileImage spec;
        spec.printer_ready_code = ready_code;
        spec.printer_device = device;
        testing_support::write_store_file(prog() / (std::string(kStore) + ".POS"), spec);
    }

    // Writes go to `printed`; write number n (counting repeats, from 1) fails when n is
    // in `failing_writes`; opens fail while `open_failures` is above 0.
    void fake_printer() {
        kitchen::PrinterDestination d;
        d.open = [this](const std::string& port) {
            opened_port = port;
            if (open_failures > 0) {
                --open_failures;
                con::raise_error(con::err::DiskNotReady, "OPEN");
            }
        };
        d.write = [this](std::string_view bytes) {
            if (failing_writes.count(++writes)) {
                con::raise_error(con::err::DeviceTimeout, "PRINT");
                return;
            }
            printed += bytes;
        };
        d.close = [this] { ++closes; };
        d.discard = [this] { ++discards; };
        kitchen::SetPrinterDestination(d);
    }

    bool dialog_shown() const {
        return con::screen().row_text(3, 3).find("PRINTER  ERROR!") != std::string::npos;
    }

    int status = 223;
    std::string printed, opened_port;
    std::set<int> failing_writes;
    int writes = 0, closes = 0, discards = 0, open_failures = 0;
};

}  // namespace kitchen_test

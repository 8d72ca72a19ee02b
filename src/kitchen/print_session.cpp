#include "kitchen/print_session.h"

#include "common/shared.h"
#include "console/errors.h"
#include "console/files.h"
#include "console/printer.h"
#include "console/state_registry.h"
#include "kitchen/printer_check.h"
#include "kitchen/state.h"

namespace kitchen {

namespace {

const PrinterDestination& RealDestination() {
    static const PrinterDestination real{
        [](const std::string& port) {
            if (port == "FILE:") con::file_open(file::Printer, kSpoolFile, con::OpenMode::Output);
            else con::printer_open(file::Printer, port);
        },
        [](std::string_view bytes) {
            if (con::printer_is_open(file::Printer)) con::printer_write(file::Printer, bytes);
            else con::file_print(file::Printer, bytes, false);
        },
        [] {
            if (con::printer_is_open(file::Printer)) con::printer_close(file::Printer);
            else con::file_close(file::Printer);
        },
        [] {
            con::printer_discard(file::Printer);
            int ignored = 0;
            con::arm_silent(&ignored);
            con::file_close(file::Printer);
            con::disarm_handler();
        },
    };
    return real;
}

std::optional<PrinterDestination>& test_destination() {
    static std::optional<PrinterDestination> d;
    return d;
}

[[maybe_unused]] const bool kRegistered =
    con::register_state(con::StateGroup::Program, [] { test_destination().reset(); });

const PrinterDestination& Destination() {
    return test_destination() ? *test_destination() : RealDestination();
}

// One pre-print or re-check: CheckPrinterFirst set around the check.
int CheckWithStatus() {
    int choice = 0, port = 0;
    state().CheckPrinterFirst = 1;
    CheckPrinterReady(choice, port, 1);
    state().CheckPrinterFirst = 0;
    return choice;
}

}  // namespace

void SetPrinterDestination(std::optional<PrinterDestination> destination) {
    test_destination() = std::move(destination);
}

bool PrePrintCheck() {
    for (;;) {
        const int choice = CheckWithStatus();
        if (choice == 0) return true;
        if (choice == 2) return false;
    }
}

PrintSession::PrintSession() : dest_(Destination()) {
    Arm();
    Step([this] { dest_.open(state().PrinterPort); });
}

// Left without Close (the program is ending): whatever is open goes, without a word.
PrintSession::~PrintSession() {
    if (!closed_) {
        con::disarm_handler();
        dest_.discard();
        int ignored = 0;
        con::arm_silent(&ignored);
        con::file_close(file::Printer);
    }
    con::disarm_handler();
}

void PrintSession::Arm() {
    con::arm_handler([this](int) { failed_ = true; });
}

void PrintSession::Write(std::string_view bytes) {
    Step([this, bytes] {
        if (discarding_) con::file_print(file::Printer, bytes, false);
        else dest_.write(bytes);
    });
}

void PrintSession::Close() {
    closed_ = true;
    Step([this] {
        if (discarding_) con::file_close(file::Printer);
        else dest_.close();
    });
    // A close skipped after the user ended printing leaves the file NULL open.
    if (con::file_is_open(file::Printer)) {
        con::disarm_handler();
        con::file_close(file::Printer);
    }
    con::disarm_handler();
}

void PrintSession::Step(const std::function<void()>& operation) {
    for (;;) {
        failed_ = false;
        operation();
        if (!failed_ || OnFailure() == After::Skip) return;
    }
}

// The printer-error handler: the dialog (or, for the register's "FILE:" setting, one
// silent repeat first), then the step is repeated or, after "end printing", skipped.
PrintSession::After PrintSession::OnFailure() {
    con::disarm_handler();  // a failure inside the dialog shows the console's error box
    auto& sh = common::shared();
    int choice = 0, port = 0;
    const bool register_file = CheckPrinter(choice, port);
    if (register_file) {
        if (!silent_retry_used_) {
            silent_retry_used_ = true;
            sh.ErrorFlag = 0;
            Arm();
            return After::Repeat;
        }
        choice = PrinterErrorDialog(PrinterStatusNow());
    }
    while (choice == 1) choice = CheckWithStatus();
    if (choice == 2) {
        ToDiscardFile();
        sh.ErrorFlag = 1;
        Arm();
        return After::Skip;
    }
    sh.ErrorFlag = 0;
    Arm();
    return After::Repeat;
}

// The printer file is closed and the file NULL beside the program takes its place; a
// failure here shows the console's error box.
void PrintSession::ToDiscardFile() {
    dest_.discard();
    con::disarm_handler();
    discarding_ = true;
    con::file_open(file::Printer, kDiscardFile, con::OpenMode::Output);
}

}  // namespace kitchen

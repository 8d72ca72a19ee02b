// The one way the kitchen sends bytes to its printer (a receipt, the cutter codes' test):
// the check before printing, then the destination opened, written and closed under the
// printer-error handler, which shows the PRINTER ERROR dialog on a failed step and then
// repeats the step or sends the rest into the file NULL.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kitchen {

inline constexpr char kSpoolFile[] = "WLSDFKJN.DRY";
inline constexpr char kDiscardFile[] = "NULL";

// The check before printing, repeated until it lets printing go on: false when the user
// chose to end printing (nothing may be opened or sent then).
bool PrePrintCheck();

// Where the printer file goes: PrinterPort as a printer port, or the spool file beside the
// program for "FILE:". Each operation reports a failure through the armed handler.
struct PrinterDestination {
    std::function<void(const std::string& port)> open;
    std::function<void(std::string_view bytes)> write;
    std::function<void()> close;
    std::function<void()> discard;  // closes at once, raising nothing
};
// Tests: a destination of their own (reset by the program reset; nothing: the real one).
void SetPrinterDestination(std::optional<PrinterDestination> destination);

class PrintSession {
public:
    // Arms the printer-error handler and opens the destination of PrinterPort.
    PrintSession();
    // Disarms; without a Close before (the program is ending) it discards what is open.
    ~PrintSession();
    PrintSession(const PrintSession&) = delete;
    PrintSession& operator=(const PrintSession&) = delete;

    // One step: written whole, or skipped after the user ended printing.
    void Write(std::string_view bytes);
    void Close();

private:
    enum class After { Repeat, Skip };
    void Step(const std::function<void()>& operation);
    After OnFailure();
    void ToDiscardFile();
    void Arm();

    const PrinterDestination& dest_;
    bool failed_ = false;
    bool silent_retry_used_ = false;
    bool discarding_ = false;  // the rest goes into NULL
    bool closed_ = false;
};

}  // namespace kitchen

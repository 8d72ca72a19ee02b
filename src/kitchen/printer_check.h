// The check before printing and the PRINTER ERROR dialog.
#pragma once

#include <functional>
#include <string>

namespace kitchen {

// choice: callers set 0; on return 0 = go on, 1-3 the dialog's choice (3 has switched
// QuickPrinterTrap). port: scratch (the parallel port read, 1 or 2, else 0). check: must
// be 1, else nothing happens. Reads the register's store file beside the program (never
// created): its printer-ready code and its printer setting; with the setting "FILE:" it
// returns at once, choice untouched. The ready code is slot 19 when set, else the store
// file's, else 223. With CheckPrinterFirst = 1 it passes when the printer is no parallel
// port, reports the ready code, or the trap is off; otherwise the dialog decides.
void CheckPrinterReady(int& choice, int& port, const int& check);

// The same check; true when it returned on the register's "FILE:" setting.
bool CheckPrinter(int& choice, int& port);

// The dialog on page 3 over a copy of page 0 (page 0 stays untouched): the causes, the
// status byte, three error sounds and the choice list, left only with ENTER. Returns
// 1-3; choice 3 switches QuickPrinterTrap.
int PrinterErrorDialog(int status);

// The status byte of the parallel printer of "LPT1:" / "LPT2:" (0 for any other port).
int PrinterStatusOf(const std::string& port);
// The status byte of PrinterPort's parallel printer (0 for any other port).
int PrinterStatusNow();
// Tests: replaces the status source (port text -> status byte). Reset by the program reset.
void SetPrinterStatusSource(std::function<int(const std::string& port)> source);

}  // namespace kitchen

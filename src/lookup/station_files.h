// The station's file access: one error box per file. When the open of a file fails (the
// data folder cannot be reached), the console's Unhandled Error box reports it once; the
// number is then marked, and its reads give zero bytes and its writes are skipped without a
// further box until it is closed. A read or write that fails on an open file marks it too.
#pragma once

#include <string>
#include <string_view>

#include "console/files.h"

namespace lookup {

// File number of the settings file, the .LKP, the store file, the index and the gift-card
// file, each open only inside one routine. The stock table is common::kStockFile.
inline constexpr int kFile = 1;

// The station's own settings file, beside the program.
inline constexpr char kSettingsFileName[] = "LOOKUP.DAT";

// common::OpenDataFile, marking the number when it fails. Mode 4 reports its own failure
// (the opener keeps it quiet), so that a save that cannot be made is never silent.
bool OpenStationFile(int number, int record_length, int mode, const std::string& extension,
                     const std::string& base, con::Create create);
// Reports a failed step that ran quietly (the opener's own silent handler, the stock
// table's): the console's error box with the last error raised (else 75) at `place`
// ("OPEN DATA\SHOP.TBL"), with none armed, so that the user sees it once.
void ReportQuietFailure(const std::string& place);
// A record file by its bare name in the working folder (the settings file), created when
// missing.
bool OpenOwnFile(int number, const std::string& name, int record_length);

// Record `record` (its record length of bytes); zero bytes once the file is marked.
std::string ReadStationRecord(int number, long record);
// Whole records from `first` in one write, then synced, so that a save is on the disk
// before it counts as done; skipped (false) once the file is marked.
bool WriteStationRecords(int number, long first, std::string_view data);
// Whether the file's open, or a read or write since, failed.
bool StationFileFailed(int number);
// A plain close; forgets the mark.
void CloseStationFile(int number);
// common::CloseDataFile (after a mode-4 open: the update lock is released); forgets the mark.
void CloseStationDataFile(int number, const std::string& extension, const std::string& base);

}  // namespace lookup

// Following a register's POLE.DAT while a display mode runs: the change counter, the lines
// and totals read so that a pair of lines is never mixed from two items, and the show-
// totals byte cleared without undoing a record the register wrote meanwhile.
#pragma once

#include <functional>
#include <string>

#include "common/pole_file.h"
#include "console/range_reader.h"

namespace brimlet {

enum class PoleStep { NoChange, Changed, Failed };

// Which passes read record 4: none, those that found new lines (the large characters), or
// every pass (the lists).
enum class TotalsRead { Never, AfterChange, EveryPass };

struct PoleRead {
    common::PoleLines lines;    // Changed
    bool totals_read = false;   // record 4 was read in this pass
    common::PoleTotals totals;  // record 4 as decoded
    std::string totals_bytes;   // record 4 as read (20 bytes), for the write-back check
    int error = 0;              // Failed: console error number
};

// The register is given this long to finish its write after a new counter, and again
// before each further try of the read.
inline constexpr double kSettleSeconds = 0.030;

// The reads of one pass, in their order, without the error dispatch (so they may run on a
// worker thread): the counter (2 bytes at 58, one fresh read); another value than
// last_counter: `settle`, ReadPoleLines with `settle` between tries; then record 4 as `totals`
// says. Changed: out.lines holds the new pair. Short file or counters that never agreed:
// NoChange.
PoleStep ReadPolePass(con::RangeReader& file, int last_counter, TotalsRead totals,
                      const std::function<void()>& settle, PoleRead& out);
// A look between two passes at a file whose changes come with no notice (a share): the
// counter, with record 4 where every pass reads it, in one read (22 bytes at 58). True when a
// pass would find news: another counter than `known`, or totals to show. A failed read: false,
// `error` says how (else 0). Without the error dispatch, as ReadPolePass.
bool PoleHasNews(con::RangeReader& file, int known, TotalsRead totals, int& error);
// One pass on the program thread, the settle on the program's clock: the counter (2 bytes at 58, one fresh read). Another value than last_counter:
// sleep 30 ms, ReadPoleLines with 30 ms between tries, then record 4 when with_totals.
// Changed sets last_counter to the counter the lines came with; short file or counters that
// never agreed: NoChange, last_counter unchanged.
PoleStep PollPoleLines(con::RangeReader& file, int& last_counter, bool with_totals, PoleRead& out);
// Record 4 into `out`: Changed when its show-totals byte asks for the totals, else NoChange.
PoleStep ReadPoleTotals(con::RangeReader& file, PoleRead& out);
// After the totals of `shown_totals_bytes` were drawn: record 4 again; only while its bytes
// 1-15 equal the shown ones, one 1-byte write of " " at offset 74 (Changed); else nothing
// is written (NoChange). Failed: the read or the write failed, `error` says how. Without the
// error dispatch, as ReadPolePass.
PoleStep ClearShowTotals(con::RangeReader& file, const std::string& shown_totals_bytes, int& error);

}  // namespace brimlet

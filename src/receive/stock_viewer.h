// The stock table viewer: a read-only, full-screen browser of the store's stock table.
// Fifteen item slots under a three-row heading, one highlighted row, two column layouts
// (category and vendor, or vendor stock number), a chart box under the list and a key
// legend. [F1] opens the search menu (stock number through the index; description, price,
// category, vendor, tax rate and vendor stock number by a scan of the table; repeat).
// [ENTER] hands back the highlighted row's stock number, [ESC] 0.
//
// The viewer's state lives in one ViewerState for one call; the pieces below work on it
// and are declared here so that tests and benchmarks can drive them one at a time.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace receive {

// Browses the stock table and returns the chosen stock number (0 after [ESC], or for an
// empty slot). `index` is the stock index the stock number search uses; callers pass
// common::stock().StockIndexText. On return file 2 is open on the stock table with
// StockFields bound, StockSlots and PriceFactor hold this opening's values, no error
// handler is armed, and the screen holds the viewer's last picture.
void StockTableViewer(double& stockNumber, const std::string& index);

// The viewer's texts (text block source), part of receive's block: SearchMenu (4 items).
extern const char* const kViewerTexts;

namespace viewer {

inline constexpr int kListRows = 15;
inline constexpr int kProbeFile = 4;  // write probe, store file and category file

// The viewer's own state, kept for one call.
struct ViewerState {
    double stockNumber = 0;     // stock number of the highlighted row as last drawn
    int layout = 0;             // 0 category and vendor columns, 1 vendor stock number
    int drawnLayout = 2;        // layout whose heading is on the screen; 2 = none
    int topSlot = 1;            // slot on list row 1
    int highlightRow = 1;       // 1-15; 0 = none (while the search menu is open)
    int savedRow = 0;           // highlightRow kept while the searches run
    int rowSlot = 0;            // slot of the row being drawn
    int key = 0;                // code of the key just read
    int cellColumn = 0;         // position along the highlighted row (never drawn)
    int seventhColumnFlag = 0;  // 0: cellColumn skips the value 7
    int chartKind = 0;          // 4 once the tax chart has been drawn
    std::string priceMask;      // "####.##" through MaskDecimalPoint
    // nameTable[k][0] category name k, nameTable[k][1] vendor name k.
    std::array<std::array<std::string, 2>, 256> nameTable{};
    std::array<int64_t, 11> rateTable{};  // tax rates 0-10 in thousandths
    // layoutLines[entry][layout], entries 1-3 heading, 5 row picture, 6 closing line.
    std::array<std::array<std::string, 2>, 7> layoutLines{};

    // Search state.
    int searchFrom = 1;      // slot behind which the next scan starts
    int lastSearch = 0;      // kind 1-7 of the last search started; 0 none
    int searchChoice = 0;    // menu choice being handled, 1-8
    std::string searchText;  // typed text (capitals, trimmed before a scan)
    std::string lastSearchText;
    double searchNumber = 0;  // stock number typed
    int searchValue = 0;      // price (hundredths), tax rate, category or vendor typed
    int hitSlot = 0;          // slot of the last hit
    int searchChartPage = 0;  // page 0-6 of the name chart
    int entryKey = 0;         // key mode in, ending code out, of the numeric entries
};

// --- opening (stock_viewer.cpp) ---
// The write test, the stock table, the store or category file, the layouts and the first
// drawing of the screen.
void OpenViewer(ViewerState& v);
// The write test of the data drive: a probe file made and deleted again.
void ProbeDataDrive();
// The key loop; returns when [ENTER] or [ESC] ends the viewer.
void ViewerKeyLoop(ViewerState& v);

// --- layouts and drawing (viewer_layout.cpp) ---
// Fills layoutLines of both layouts (entry 5 with priceMask).
void BuildLayoutLines(ViewerState& v);
// The heading when the layout changed, the 15 list rows and the closing line.
void DrawStockList(ViewerState& v);
// The end-of-table rule, then topSlot and highlightRow clamped into the table.
void KeepListInTable(ViewerState& v);
// Rows of the list that show a slot (15, fewer for a small table, 0 for none).
int RowsShown(const ViewerState& v);
void DrawViewerLegend();
void ShowTaxChart(ViewerState& v);
void ClearChartArea();
// The slot counter at row 1, columns 3-7, in its colours.
void DrawSlotCounter(const ViewerState& v);

// --- searches (viewer_search.cpp) ---
void SearchMenu(ViewerState& v);
void RunSearch(ViewerState& v);
void ShowNameChart(ViewerState& v);
void RestoreListHeader(const ViewerState& v);
// Pages of the name chart (40 names a page).
inline constexpr int kNameChartPages = 7;

// --- scans and hits (viewer_scan.cpp) ---
// Slot of the first match of search kind 2-7 behind searchFrom (wrapping once), or 0.
int ScanStockTable(ViewerState& v, int kind);
// Whether the record in file 2's buffer matches search kind `kind`.
bool RecordMatches(const ViewerState& v, int kind);
// The scan counter's text: `slot` through the picture "####" (written into `text`).
std::string_view ScanCounterText(int slot, char (&text)[16]);
// Puts the list on hitSlot.
void ShowSearchHit(ViewerState& v);
// The highest used slot (stock number other than 0), 0 when every slot is empty.
int LastUsedSlot();

// --- reads of the open stock table (viewer_reads.cpp) ---
// The slots a search scan reads at once (120 KB).
inline constexpr int kSlotsPerRead = 1024;
// Reads slots first .. first + count - 1 of the open table for UseSlot: Bounded (the default)
// on a worker thread, waited for until one bound (con::kShareBoundSeconds) after the share
// last answered a step of it (a read still out from an earlier key fails at once); Direct on
// the calling thread, for the benchmark beside it.
enum class ViewerReads { Direct, Bounded };
void SetViewerReads(ViewerReads mode);
// How a read that fails is told. Dialog (the viewer's): the DISK ERROR dialog, whose 1 reads
// again; otherwise false, and the slots read as zero bytes, as do the reads that follow
// until the viewer's next key (StartViewerKey), so that one key shows the dialog once.
// Raised (the page editor's look-ups): the failure raised at "GET" and the table's name as a
// record read raises it (with no handler armed, the console's error box), and false.
enum class ReadFailure { Dialog, Raised };
bool ReadSlots(int first, int count, ReadFailure told = ReadFailure::Dialog);
void StartViewerKey();
// Puts slot `slot` of the last ReadSlots into file 2's record buffer (zero bytes for a slot
// outside it or past the end of the file). A table that is not open is read by the record
// layer, whose failure it raises: false then.
bool UseSlot(int slot);
// Slot `slot` into file 2's record buffer, ReadSlots(Raised) then UseSlot: false when the
// read failed (the failure was raised).
bool ReadSlotRaising(int slot);

}  // namespace viewer
}  // namespace receive

/*
 * Lists the working folder's .POS files as sorted store names and lets the user pick one from a
 * grid. ListStockTables shows a wait notice and checks that the data folder accepts a new file. It
 * then lists the .POS files into TEMP.DAT and takes the names from the listing text it got back,
 * through StoreNamesOfListing and SortStoreNames. ChooseStockTable prints up to 71 of those names
 * in columns of 16 and moves a read-only highlight field over them until [ENTER], [TAB] or [ESC].
 * Both depend on the shared ErrorFlag and DataPath.
 */
#include "receive/store_list.h"

#include <algorithm>
#include <utility>

#include "common/look.h"
#include "common/opening.h"
#include "common/probe_file.h"
#include "common/screen_field.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "common/windows.h"
#include "console/errors.h"
#include "console/screen.h"
#include "console/shell.h"

namespace receive {

namespace {

constexpr char kListing[] = "TEMP.DAT";
constexpr char kWriteProbe[] = "QZXJJXZQ.KXQ";

// The picker's grid: 16 rows from screen row 8, columns 9 apart from column 3.
constexpr int kGridTop = 8, kGridBottom = 23, kGridRows = 16;
// Name i sits at row 8 + i % 16 and column 3 + 9 * (i / 16); name 17, for example, is at row 9,
// column 12.
constexpr int kGridLeft = 3, kGridStep = 9;

// a comes after b: byte by byte as unsigned codes, the shorter first on a common start.
bool Greater(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x != y) return x > y;
    }
    // On an equal common start the longer name is greater, so "AB" sorts before "ABC".
    return a.size() > b.size();
}

void DrawWaitNotice() {
    common::ClearScreenIn(15, 7);
    // The shadowed window is drawn only in the colour look; the monochrome look gets just the
    // cleared screen and the text.
    if (common::ColourLook()) {
        common::DrawShadowWindow(17, 10, 47, 3, 1, 15);
        con::color_set(15);
    }
    con::cursor_visible(false);
    con::locate_cursor(11, 20);
    con::print_text("Please wait while I read some file names.", true);
}

// The write probe of the data folder, under the disk-error handler: choice 1 of its dialog
// tries again, choice 2 ends the program.
void ProbeDataFolder() {
    auto& sh = common::shared();
    for (;;) {
        common::arm_disk_error_handler();
        // ErrorFlag is cleared before each attempt, so the values tested below come only from this
        // attempt's handler.
        sh.ErrorFlag = 0;
        bool created = false;
        const std::string probe = common::CreateProbeFile(sh.DataPath, kWriteProbe, created);
        if (sh.ErrorFlag == 1) continue;
        if (sh.ErrorFlag == 2) con::end_program();
        // The probe is deleted only when CreateProbeFile reports that it made the file.
        if (created) common::DeleteProbeFile(probe);
        return;
    }
}

}  // namespace

int StoreNamesOfListing(std::string_view listing, std::vector<std::string>& names) {
    // Names is grown, never shrunk, so that indexes 0 to 70 are always valid for the writes below.
    if (names.size() < size_t(kMaxStoreNames)) names.resize(kMaxStoreNames);
    int count = 0;
    if (listing.size() < 2) return count;
    for (const std::string& line : con::listing_lines(listing)) {
        // Names past the 71st are dropped; a line without a dot still uses a slot and gives an
        // empty name.
        if (count == kMaxStoreNames) break;
        names[static_cast<size_t>(count++)] = StoreNameOfListingLine(line);
    }
    return count;
}

std::string StoreNameOfListingLine(const std::string& line) {
    // Only the text before the first dot counts: " ab.c.pos" gives "AB".
    const size_t dot = line.find('.');
    if (dot == std::string::npos) return {};
    return common::UpperAscii(common::TrimBlanks(line.substr(0, dot)));
}

void SortStoreNames(std::vector<std::string>& names, int last_index) {
    // The clamp keeps the sort inside the vector; an empty vector gives -1, a count of 0 and no
    // passes.
    last_index = std::min(last_index, static_cast<int>(names.size()) - 1);
    const int count = last_index + 1;
    // Gaps halve down to 1, for example 2 then 1 for five names; the final gap-1 pass is an
    // insertion sort, so the result is fully ordered.
    for (int gap = count / 2; gap > 0; gap /= 2) {
        for (int i = gap; i <= last_index; ++i) {
            for (int j = i - gap; j >= 0 && Greater(names[size_t(j)], names[size_t(j + gap)]);
                 j -= gap)
                std::swap(names[size_t(j)], names[size_t(j + gap)]);
        }
    }
}

void ListStockTables(std::vector<std::string>& names, int& last_index) {
    // The list is rebuilt from 71 empty strings, so no name from an earlier call survives.
    names.assign(kMaxStoreNames, std::string());
    DrawWaitNotice();
    ProbeDataFolder();

    // The disk-error handler stays armed through the listing and the sort. The names come
    // from the listing as this station wrote it: another station of the folder may have
    // written TEMP.DAT since.
    auto& sh = common::shared();
    sh.ErrorFlag = 0;
    std::string listing;
    con::shell_dir("*.POS", kListing, true, listing);
    last_index = StoreNamesOfListing(listing, names) - 1;
    // The sort is skipped when the listing held no names (last_index -1).
    if (last_index >= 0) SortStoreNames(names, last_index);
    common::disarm_handlers();
}

void ChooseStockTable(std::string& selected_name, std::vector<std::string>& names, int& key,
                      int& index) {
    auto& sh = common::shared();
    // An empty vector gets one element so that names[0] can be read as the first highlighted name.
    if (names.empty()) names.resize(1);
    // Key is taken as the last index and kept within the vector and the 71 names: key 100 with 71
    // names gives 70.
    const int last =
        std::clamp(key, 0, std::min(static_cast<int>(names.size()), kMaxStoreNames) - 1);

    common::ClearScreenIn(0, 7);
    common::DrawShadowWindow(5, 1, 70, 5, 5, 0);
    common::PutText(2, 9, "Use arrow keys to choose stock table file, then press [ENTER].");
    if (sh.DataPath.empty()) common::PutText(3, 18, "Press [TAB] to change to another disk drive.");
    common::PutText(4, 30, "Press [ESC] to quit.");
    common::DrawShadowWindow(1, 7, 79, 18, 1, 0);
    for (int i = 0; i <= last; ++i) {
        std::string& name = names[size_t(i)];
        // Names are cut to 8 characters in place, so the grid's 9-column pitch never overlaps and
        // the chosen text fits the field.
        if (name.size() > 8) name.resize(8);
        con::locate_cursor(kGridTop + i % kGridRows, kGridLeft + kGridStep * (i / kGridRows));
        con::print_raw(name);
    }

    int column = kGridLeft, row = kGridTop;
    // The highlight: a display field of 8 in 15 on 3 that [TAB], [ESC] and every move end.
    common::ScreenField field({.column = column,
                               .row = row,
                               .length = 8,
                               .editable = false,
                               .back = 3,
                               .key_map = "J",
                               .ending_keys = {common::ending::Tab, common::ending::Esc},
                               .vertical_move_ends = true,
                               .horizontal_move_ends = true},
                              selected_name);

    for (;;) {
        // The name index comes from the highlight's place: column 21, row 10 gives (18 / 9) * 16 +
        // 2 = 34.
        const int t = (column - kGridLeft) / kGridStep * kGridRows + (row - kGridTop);
        field.Place(column, row);
        field.text = names[size_t(t)];
        const int ending = field.Edit();
        const int vertical = field.MoveVertical(), horizontal = field.MoveHorizontal();
        field.Finish();
        con::color_set(15);

        // Up from row 8 wraps to row 23 of the previous column; t > 0 keeps the first name from
        // moving up.
        if (vertical == -1 && t > 0) {
            if (--row < kGridTop) row = kGridBottom, column -= kGridStep;
        } else if (vertical == 1 && t < last) {
            if (++row > kGridBottom) row = kGridTop, column += kGridStep;
        } else if (horizontal == -1 && t > kGridRows - 1) {
            column -= kGridStep;
        } else if (horizontal == 1 && t + kGridRows - 1 < last) {
            column += kGridStep;
        }

        // [TAB] ends the picker only while DataPath is empty, matching the prompt drawn above;
        // otherwise it only ends this pass of the field.
        if (ending == common::ending::Enter ||
            (ending == common::ending::Tab && sh.DataPath.empty())) {
            // The field finished once more at the place the move led to.
            field.Place(column, row);
            field.Finish();
            selected_name = field.text;
            index = t;
            key = ending;
            return;
        }
        if (ending == common::ending::Esc) common::GoodbyeExit();
    }
}

}  // namespace receive

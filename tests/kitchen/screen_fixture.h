// Fixture of the order screen's tests: a created store, orders put straight into its
// records, and the screen run with a key script.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "import_fixture.h"
#include "kitchen/order_panes.h"
#include "kitchen/order_screen.h"

namespace kitchen_test {

// An order line as stored: its text and its status digit.
struct StoredLine {
    std::string text;
    char status = '1';
};

class ScreenTest : public ImportTest {
protected:
    // Slot s as an order of `state` with the view bytes top/cursor, heading "TRANS <s>" and
    // the given lines (1 on); SlotStates follows.
    void put_order(int s, int state, const std::vector<StoredLine>& lines, int top = 1,
                   int cursor = 1) {
        std::string all = store();
        auto put = [&](long r, const std::string& rec) {
            all.replace(size_t(r - 1) * 40, 40, rec);
        };
        std::string header = kitchen::CreatedHeaderRecord();
        header[0] = char('0' + state);
        header[1] = char(top);
        header[2] = char(cursor);
        put(kitchen::SlotHeaderRecord(s), header);
        put(kitchen::SlotTextRecord(s, 1), kitchen::FiledLineRecord("TRANS " + std::to_string(s)));
        for (size_t n = 0; n < lines.size(); ++n) {
            std::string rec = kitchen::FiledLineRecord(lines[n].text);
            rec[35] = lines[n].status;
            put(kitchen::OrderLineRecord(s, int(n) + 1), rec);
        }
        testing_support::write_file(store_path(), all);
        kitchen::state().SlotStates[size_t(s)] = state;
        kitchen::state().SlotHeadingBlank[size_t(s)] = false;
    }
    // An order of `count` to-do lines "LINE n".
    void put_lines(int s, int count, int top = 1, int cursor = 1) {
        std::vector<StoredLine> lines;
        for (int n = 1; n <= count; ++n) lines.push_back({"LINE " + std::to_string(n)});
        put_order(s, 1, lines, top, cursor);
    }
    // The order screen with `keys`, then ESC.
    int show(const std::string& keys) {
        return run(keys + "{ESC}", [] { kitchen::OrderScreen(); });
    }
    // Header bytes 2 and 3 (top line, cursor line) of slot s as stored.
    std::pair<int, int> stored_view(int s) const {
        const std::string h = record(kitchen::SlotHeaderRecord(s));
        return {static_cast<unsigned char>(h[1]), static_cast<unsigned char>(h[2])};
    }
    char status_byte(int s, int n) const { return record(kitchen::OrderLineRecord(s, n))[35]; }
    static kitchen::OrderView& view() { return kitchen::view(); }
};

}  // namespace kitchen_test

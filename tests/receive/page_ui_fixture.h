// Fixture of the page list, header form and page editor tests: the page-file fixture plus a
// small stock table, receiving page files written page by page, and a way to look at the
// screen while a step waits for a given key of its script.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "console/console.h"
#include "page_fixture.h"
#include "receive/page_editor.h"
#include "receive/page_list.h"
#include "receive/steps.h"

namespace page_test {

struct TestPage {
    int32_t invoice = 0;
    int32_t page = 0;
    std::string vendor;
    std::map<int, std::pair<double, int>> lines;  // line -> stock number, pieces
};

class PageUiTest : public PageFileTest {
protected:
    PageUiTest() {
        spec_.size_code = 11;  // 1000 slots
        spec_.items = {testing_support::stock_item(3, 42, "WIDGET"),
                       testing_support::stock_item(9, 7, "BOLT")};
        // The disk-error dialog answered with choice 2: stop the disk access, go on.
        common::set_disk_error_handler([this](int) {
            ++disk_errors_;
            common::shared().ErrorFlag = 2;
        });
    }

    // The stock table and its index in the data folder, the index loaded.
    void write_stock() {
        testing_support::write_stock_table(data_.path(), "MYSTORE", spec_);
        common::stock().StockIndexText =
            testing_support::stock_index_bytes(spec_) + std::string(20, ' ');
    }

    // A receiving page file holding `pages`; PageCount follows it.
    void write_pages(const std::vector<TestPage>& pages) {
        std::string bytes = receive::PageFileHeaderRecord(false, "12-01-2026", " 8:30a");
        for (const auto& p : pages) {
            receive::PageSummary s;
            s.invoice = p.invoice;
            s.page = p.page;
            s.vendor = p.vendor;
            s.date = "12-02-2026";
            s.time = " 9:15a";
            receive::LineStocks stock{};
            receive::LinePiecesArray pieces{};
            for (const auto& [line, value] : p.lines) {
                stock[size_t(line)] = value.first;
                pieces[size_t(line)] = value.second;
            }
            std::string rec(receive::kPageRecordBytes, '\0');
            receive::PutPageSummary(rec, s);
            receive::PutPageLines(rec, stock, pieces);
            bytes += rec;
        }
        write_file(page_path(), bytes);
        receive::state().PageCount = int(pages.size());
    }
    // `count` pages numbered 1..count, invoice 1000 + page.
    void write_numbered_pages(int count) {
        std::vector<TestPage> pages;
        for (int p = 1; p <= count; ++p)
            pages.push_back({1000 + p, p, "VENDOR " + std::to_string(p), {}});
        write_pages(pages);
    }

    // Runs `body` with `keys`; `look(i)` runs just before key i is handed over, so it sees
    // the screen as the keys before it left it.
    int run_looking(const std::string& keys, const std::function<void()>& body,
                    const std::function<void(size_t)>& look = {}) {
        h().on_key([&](size_t i) {
            if (look) look(i);
        });
        return run(keys, body);
    }

    // cp437 bytes of row `row`, columns `col` .. col + len - 1.
    std::string cells(int row, int col, int len) {
        return h().row_bytes(row).substr(size_t(col - 1), size_t(len));
    }

    // Error sounds in the tones played: each is a 1500 Hz and a 1000 Hz tone.
    int error_sounds() {
        int n = 0;
        const auto t = h().tones();
        for (size_t i = 0; i + 1 < t.size(); ++i)
            if (t[i] == 1500 && t[i + 1] == 1000) ++n;
        return n;
    }

    testing_support::StockTableImage spec_;
    int disk_errors_ = 0;  // disk-error dialogs shown
};

inline std::string bar() { return std::string(1, '\xB3'); }

}  // namespace page_test

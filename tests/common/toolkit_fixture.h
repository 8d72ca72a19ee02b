// Fixture of the shared screen routines' tests: a headless console, fresh program state
// (the default options) and the calculator's texts loaded as the program's text block.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/calculator.h"
#include "common/profile.h"
#include "common/shared.h"
#include "common/textblock.h"
#include "console/console.h"
#include "support/harness.h"

namespace toolkit_test {

class ToolkitTest : public ::testing::Test {
protected:
    ToolkitTest() { restart("12-15-2026 10:00:00"); }

    // A fresh console and program state; the virtual clock starts at `clock`
    // ("MM-DD-YYYY HH:MM:SS").
    void restart(const std::string& clock) {
        h_.reset();
        h_ = std::make_unique<testing_support::Harness>(clock);
        common::text_load(common::kCalculatorTexts);
    }

    testing_support::Harness& h() { return *h_; }

    // Runs `body` with the key script `keys`; the status of Harness::run.
    int run(const std::string& keys, const std::function<void()>& body) {
        h_->keys(keys);
        return h_->run(body);
    }

    // Rows of a rectangle of cells as UTF-8 (page -1: the shown page).
    std::vector<std::string> region(int row, int col, int width, int height, int page = -1) {
        std::vector<std::string> out;
        for (int r = row; r < row + height; ++r)
            out.push_back(con::cp437_to_utf8(h_->row_bytes(r, page).substr(col - 1, width)));
        return out;
    }
    std::string text_at(int row, int col, int width, int page = -1) {
        return region(row, col, width, 1, page)[0];
    }

    // Fills every cell of the active page with a pattern of characters and colours.
    static void fill_pattern() {
        for (int r = 1; r <= con::kRows; ++r)
            for (int c = 1; c <= 80; ++c)
                con::screen().put_cell(r, c, static_cast<uint8_t>('A' + (r * 7 + c) % 26),
                                       static_cast<uint8_t>((r * 13 + c * 5) % 256));
    }
    static std::vector<uint16_t> page_cells(int page) {
        std::vector<uint16_t> cells;
        for (int r = 1; r <= con::kRows; ++r)
            for (int c = 1; c <= 80; ++c)
                cells.push_back(static_cast<uint16_t>(con::screen().cell_char(page, r, c) << 8 |
                                                      con::screen().cell_attr(page, r, c)));
        return cells;
    }

    // The attribute byte of fg on bg (a background of 8 to 15 is taken as minus 8).
    static uint8_t attr(int fg, int bg) { return static_cast<uint8_t>(fg | (bg & 7) << 4); }

private:
    std::unique_ptr<testing_support::Harness> h_;
};

}  // namespace toolkit_test

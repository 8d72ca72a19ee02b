// The monitor's main flow run through monitor_main as the program runs it: the screens in
// their order, the key help page, the panel frame with the register letters, the histories
// kept over a return to the welcome screen.
#include "common/shared.h"
#include "monitor/monitor_main.h"
#include "monitor/state.h"
#include "monitor_fixture.h"

namespace monitor_test {
namespace {

using monitor::state;
using testing_support::MonitorSettingsImage;

class MainFlowTest : public MonitorTest {
protected:
    // The whole program with `keys`; the screen before each key.
    int start(const std::string& keys) {
        screens_.clear();
        bytes_.clear();
        h().on_key([this](size_t) {
            screens_.push_back(h().screen());
            std::string b;
            for (int r = 1; r <= 25; ++r) b += h().row_bytes(r);
            bytes_.push_back(b);
        });
        return run(keys, [] { monitor::monitor_main(); });
    }
    bool shown_before(size_t key, const std::string& text) const {
        return key < screens_.size() && screens_[key].find(text) != std::string::npos;
    }
    uint8_t cell_before(size_t key, int row, int col) const {
        return static_cast<uint8_t>(bytes_.at(key)[static_cast<size_t>((row - 1) * 80 + col - 1)]);
    }
    std::string cells_before(size_t key, int row, int col, int width) const {
        return bytes_.at(key).substr(static_cast<size_t>((row - 1) * 80 + col - 1),
                                     static_cast<size_t>(width));
    }
    // DOVRANE.DAT: registers 1-6 in A-F, panels following them, the store name SHOP.
    void write_settings() {
        MonitorSettingsImage spec;
        for (int r = 1; r <= 6; ++r) {
            spec.records[static_cast<size_t>(r)] = folder(r);
            spec.records[static_cast<size_t>(16 + r)] = folder(r);
        }
        spec.records[16] = "SHOP";
        testing_support::write_monitor_settings(work("DOVRANE.DAT"), spec);
    }
    void write_store(int r, char letter, long records = 384) {
        testing_support::StoreFileImage store;
        store.register_mark = letter;
        store.records = records;
        testing_support::write_store_file(work(reg(r) + "/SHOP.POS"), store);
    }
    std::vector<std::string> screens_, bytes_;
};

// Keys from the banner to the monitor screen: banner, welcome, setup, assignment, help page.
constexpr char kToMonitor[] = "x{ENTER}{ESC}{ESC}{F2}";
// The same from the welcome screen.
constexpr char kAgain[] = "{ENTER}{ESC}{ESC}{F2}";

TEST_F(MainFlowTest, TheScreensInTheirOrder) {
    ASSERT_EQ(start(std::string(kToMonitor) + "{ESC}{ESC}x"), 0);
    EXPECT_TRUE(shown_before(0, "Press any key."));
    EXPECT_TRUE(shown_before(1, "Welcome to 'Dovrane'"));
    EXPECT_TRUE(shown_before(2, "Enter register file name"));
    EXPECT_TRUE(shown_before(3, "Assign PATHs to windows."));
    EXPECT_TRUE(shown_before(4, "On next screen...."));
    EXPECT_TRUE(shown_before(4, "[ESC] = Quit "));
    EXPECT_TRUE(shown_before(4, "[Arrows], [PAGE UP], [PAGE DOWN], [HOME], [END] = Scroll"));
    // F2 on the help page only goes on: the monitor screen, no calculator.
    EXPECT_TRUE(shown_before(5, "[UP] [DOWN] [HOME] [END] [TAB]=Switch [ESC]"));
    EXPECT_TRUE(shown_before(5, "ACTIVE"));
    EXPECT_TRUE(shown_before(6, "Welcome to 'Dovrane'"));
    EXPECT_TRUE(shown_before(7, "Goodbye."));
    EXPECT_EQ(read_file(work("DOVRANE.DAT")).size(), 1760u);
}

TEST_F(MainFlowTest, ThePanelFrame) {
    ASSERT_EQ(start(std::string(kToMonitor) + "{WAIT 0.3}{ESC}{ESC}x"), 0);
    const size_t k = 5;
    EXPECT_EQ(cell_before(k, 1, 2), 201);
    EXPECT_EQ(cell_before(k, 1, 27), 203);
    EXPECT_EQ(cell_before(k, 1, 79), 187);
    EXPECT_EQ(cell_before(k, 13, 2), 204);
    EXPECT_EQ(cell_before(k, 13, 53), 206);
    EXPECT_EQ(cell_before(k, 13, 79), 185);
    EXPECT_EQ(cell_before(k, 25, 2), 200);
    EXPECT_EQ(cell_before(k, 25, 79), 188);
    EXPECT_EQ(cell_before(k, 20, 53), 186);
    EXPECT_EQ(cell_before(k, 25, 16), 205);
    EXPECT_EQ(cells_before(k, 25, 17, 4), std::string("[") + char(24) + "] ");
    EXPECT_EQ(cell_before(k, 25, 68), 205);
    // The clock over the bottom line, panel 1 drawn with its bar.
    EXPECT_EQ(cell_before(k, 25, 3), 185);
    EXPECT_EQ(cell_before(k, 2, 27), 219);
    EXPECT_EQ(cell_before(k, 14, 27), 186);  // panel 4 not drawn yet
}

TEST_F(MainFlowTest, TheRegisterLetters) {
    write_settings();
    write_store(1, 'A');
    write_store(3, 'C', 5);  // shorter than 8 records
    write_store(4, '\x0C');  // a control byte is drawn, not acted on
    ASSERT_EQ(start(std::string(kToMonitor) + "{ESC}{ESC}x"), 0);
    const size_t k = 5;
    EXPECT_EQ(cells_before(k, 1, 24, 3), "[A]");
    EXPECT_EQ(cells_before(k, 1, 50, 3), std::string(3, char(205)));  // no store file
    EXPECT_EQ(cells_before(k, 1, 76, 3), std::string("[") + '\0' + "]");
    EXPECT_EQ(cells_before(k, 13, 24, 3), "[\x0C]");
    EXPECT_TRUE(shown_before(k, "ACTIVE"));
    EXPECT_FALSE(file_present(work(reg(2) + "/SHOP.POS")));
}

TEST_F(MainFlowTest, HistoriesOutliveAReturnToTheWelcomeScreen) {
    write_settings();
    ring(2, "SODA", "1.25", 3);
    // The first visit takes the pair; ESC; the second visit shows it again when panel 2 is
    // drawn (TAB), and the unchanged counter appends nothing.
    ASSERT_EQ(
        start(std::string(kToMonitor) + "{WAIT 0.3}{ESC}" + kAgain + "{WAIT 0.3}{TAB}{ESC}{ESC}x"),
        0);
    EXPECT_EQ(line(2, 1), "SODA                 10h");
    EXPECT_EQ(line(2, 3), "");
    EXPECT_TRUE(shown_before(11, "SODA"));
    EXPECT_EQ(common::shared().ColorMode, 1);
}

TEST_F(MainFlowTest, BlackAndWhiteLastsUntilTheSetup) {
    ASSERT_EQ(start("x{TAB}{ENTER}{ESC}{ESC}x{ESC}{ESC}x"), 0);
    EXPECT_TRUE(shown_before(2, "[TAB] = Color display."));
    EXPECT_EQ(common::shared().ColorMode, 1);
    EXPECT_TRUE(shown_before(7, "[TAB] = B & W display."));
}

}  // namespace
}  // namespace monitor_test

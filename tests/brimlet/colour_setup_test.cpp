// The colour setup's key loop over a recording screen in place of its surface: what it
// draws after each key, and what it saves.
#include "brimlet/colour_setup.h"

#include "brimlet/mode_menu.h"
#include "brimlet_fixture.h"

namespace brimlet_test {
namespace {

// Records each redraw as text instead of drawing it, so a test can compare the exact sequence of
// redraws.
struct RecordingSetup : brimlet::ColourSetupScreen {
    std::vector<std::string> draws;  // "bars 1 255" (selected bar, its value), "font 0"
    void draw_bars(const brimlet::ColourChoice& c) override {
        draws.push_back("bars " + std::to_string(c.SelectedBar) + " " +
                        std::to_string(c.BarColors[static_cast<size_t>(c.SelectedBar)]));
    }
    void draw_font_choice(const brimlet::ColourChoice& c) override {
        draws.push_back("font " + std::to_string(c.FontFlag));
    }
};

class ColourSetupRunTest : public BrimletTest {};

// [ESC] at once shows the two opening draws and writes the default colours into PATH.DAT. The
// folder, the mode byte 4 and the tail stay as they were.
TEST_F(ColourSetupRunTest, EscAtOnceStoresTheDefaults) {
    testing_support::write_path_dat(work("PATH.DAT"),
                                    testing_support::path_dat("REG\\", 4, {}, 0, "rest"));
    RecordingSetup screen;
    ASSERT_EQ(run("{ESC}",
                  [&] {
                      brimlet::LoadSettings();
                      brimlet::RunColourSetup(screen);
                  }),
              0);
    EXPECT_EQ(screen.draws, (std::vector<std::string>{"bars 1 255", "font 0"}));
    EXPECT_EQ(read_file(work("PATH.DAT")),
              testing_support::path_dat_bytes(
                  testing_support::path_dat("REG\\", 4, {255, 255, 255, 0, 0, 150}, 0, "rest")));
}

// [LEFT] lowers the selected bar by 1, [CTRL+LEFT] by 10 and [RIGHT] raises it by 1: 255, 254,
// 244, 245. The saved file holds 245 and face flag 1.
TEST_F(ColourSetupRunTest, KeysChangeTheColoursAndTheFaceAndEscSavesThem) {
    RecordingSetup screen;
    ASSERT_EQ(run("{LEFT}{CTRL+LEFT}{RIGHT}{UP}{DOWN}{TAB}x{ESC}",
                  [&] {
                      brimlet::LoadSettings();
                      brimlet::RunColourSetup(screen);
                  }),
              0);
    EXPECT_EQ(screen.draws,
              (std::vector<std::string>{"bars 1 255", "font 0", "bars 1 254", "bars 1 244",
                                        "bars 1 245", "bars 2 255", "font 1", "bars 2 255"}));
    // With no PATH.DAT beforehand, the saved file holds only the colours and the face flag.
    testing_support::PathDatImage colours_only =
        testing_support::path_dat("", 0, {245, 255, 255, 0, 0, 150}, 1);
    colours_only.record1.clear();  // record 1 never written: zero bytes
    EXPECT_EQ(read_file(work("PATH.DAT")), testing_support::path_dat_bytes(colours_only));
}

}  // namespace
}  // namespace brimlet_test

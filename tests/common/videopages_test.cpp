/*
 * These tests cover CheckVideoPages, driven through the fixture's key script on the headless
 * console. With pages present it must change nothing. Setting the page count to 1 makes the
 * page-less case: NoVideoPages and ErrorFlag are set, a warning is drawn and a key is awaited. In
 * colour the warning is a shadowed window with background 4; in black-and-white it is plain text
 * in MonoForeground on 0. Profile settings decide whether the flag is kept, whether the
 * black-and-white warning gets a frame, and which error sound plays.
 */
#include "common/videopages.h"

#include <gtest/gtest.h>

#include "toolkit_fixture.h"

namespace toolkit_test {
namespace {

class VideoPagesTest : public ToolkitTest {};

// Page 0 is filled with a pattern and compared afterwards to show that nothing is drawn. No sound,
// flag or armed handler may remain either.
TEST_F(VideoPagesTest, WithPagesNothingChanges) {
    std::vector<uint16_t> before;
    ASSERT_EQ(run("",
                  [&] {
                      fill_pattern();
                      before = page_cells(0);
                      common::CheckVideoPages();
                  }),
              0);
    EXPECT_EQ(common::shared().NoVideoPages, 0);
    EXPECT_EQ(common::shared().ErrorFlag, 0);
    EXPECT_EQ(con::screen().active_page(), 0);
    EXPECT_EQ(con::screen().visual_page(), 0);
    EXPECT_EQ(page_cells(0), before);
    EXPECT_TRUE(h().sounds().empty());
    EXPECT_FALSE(con::handler_armed());
}

TEST_F(VideoPagesTest, WithoutPagesAWarningInColour) {
    con::screen().set_page_count(1);
    std::string shown;
    // The screen is copied at the moment the scripted key is consumed, so the last check of this
    // test sees what was on screen during the wait.
    h().on_key([&](size_t) { shown = h().screen(); });
    ASSERT_EQ(run("x", [] { common::CheckVideoPages(); }), 0);
    EXPECT_EQ(common::shared().NoVideoPages, 1);
    EXPECT_EQ(common::shared().ErrorFlag, 1);
    EXPECT_FALSE(con::handler_armed());
    // The top-left cell ends in 15 on 7, apart from the warning window that spans rows 8 to 18 and
    // columns 5 to 74.
    EXPECT_EQ(h().attr(1, 1), attr(15, 7));
    EXPECT_EQ(h().bg(8, 5), 4);
    EXPECT_EQ(h().bg(18, 74), 4);
    EXPECT_EQ(h().ch(8, 6), 201);
    EXPECT_EQ(h().ch(18, 75), 219);
    EXPECT_EQ(h().ch(19, 6), 223);
    EXPECT_EQ(text_at(9, 8, 64),
              "This computer does not have a CGA, EGA, or VGA graphics adapter.");
    EXPECT_EQ(text_at(11, 8, 60), "Some functions may run slower and some error messages may be");
    EXPECT_EQ(text_at(13, 8, 10), "shortened.");
    EXPECT_EQ(text_at(15, 8, 46), "Screen saver and calculator will not function.");
    EXPECT_EQ(text_at(17, 34, 14), "Press any key.");
    EXPECT_EQ(h().attr(9, 8), attr(15, 4));
    // The default profile gives two sounds here, whereas the Beep kind in the kitchen-form test
    // gives only one.
    EXPECT_EQ(h().sounds().size(), 2u);
    EXPECT_NE(shown.find("Press any key."), std::string::npos);  // drawn before the wait
}

TEST_F(VideoPagesTest, WithoutPagesInBlackAndWhite) {
    con::screen().set_page_count(1);
    // ColorMode 0 selects the black-and-white form: no window or frame is drawn, and the text
    // takes MonoForeground on background 0.
    common::shared().ColorMode = 0;
    common::shared().MonoForeground = 14;
    ASSERT_EQ(run("x", [] { common::CheckVideoPages(); }), 0);
    EXPECT_EQ(common::shared().NoVideoPages, 1);
    EXPECT_EQ(h().attr(8, 5), attr(14, 0));
    EXPECT_EQ(h().ch(8, 6), ' ');  // no window, no frame
    EXPECT_EQ(text_at(13, 8, 10), "shortened.");
    EXPECT_EQ(h().attr(13, 8), attr(14, 0));
}

TEST_F(VideoPagesTest, F2DoesNotEndTheWarning) {
    con::screen().set_page_count(1);
    // F2 is not taken as the awaited key, so the script runs out first and run reports status 3.
    EXPECT_EQ(run("{F2}", [] { common::CheckVideoPages(); }), 3);  // still waiting
}

TEST_F(VideoPagesTest, KitchenFormFramesTheBlackAndWhiteWarningAndKeepsNoFlag) {
    con::screen().set_page_count(1);
    // With page_test_sets_flag false, NoVideoPages stays 0 even though the warning is shown.
    // page_test_frame_in_mono puts a frame around the black-and-white text.
    common::profile().windows.page_test_sets_flag = false;
    common::profile().windows.page_test_frame_in_mono = true;
    common::profile().sound.kind = common::ErrorSoundKind::Beep;
    common::shared().ColorMode = 0;
    common::shared().MonoForeground = 15;
    ASSERT_EQ(run("x", [] { common::CheckVideoPages(); }), 0);
    EXPECT_EQ(common::shared().NoVideoPages, 0);
    EXPECT_EQ(h().ch(8, 6), 201);
    // Without the shadow, the frame's bottom-right corner sits at column 73, two columns left of
    // the colour form's shadow cell.
    EXPECT_EQ(h().ch(18, 73), 188);
    ASSERT_EQ(h().sounds().size(), 1u);
    EXPECT_TRUE(h().sounds()[0].beep);
}

}  // namespace
}  // namespace toolkit_test

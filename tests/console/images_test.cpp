// Headless snapshots of the pixel screens: the one-line text snapshot, {UNTIL} on it, the
// PPM images of the three kinds of screen written whole under their final name, and the
// console's own boxes drawn on the text screen while a surface is shown.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "console/console.h"
#include "console/headless/headless.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;
using con::Rgb;
using testing_support::Harness;

// A script that does not parse is a non-fatal failure carrying the parser's message; the steps
// read so far are still returned.
std::vector<con::headless::ScriptStep> parsed(const std::string& script) {
    std::vector<con::headless::ScriptStep> steps;
    std::string error;
    EXPECT_TRUE(con::headless::parse_script(script, steps, &error)) << error;
    return steps;
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A PPM as written: its header, and its pixels as an image.
struct Ppm {
    std::string header;
    con::RgbImage image;
};

// Reads the magic, width, height and maximum as text, then in.get() takes the single whitespace
// byte after the maximum. Everything up to there is the header. For "P6\n8 2\n255\n" that is 3 + 4
// + 4 = 11 bytes, and the remaining 8 x 2 x 3 = 48 bytes are the pixels.
Ppm parse_ppm(const std::string& bytes) {
    Ppm p;
    std::istringstream in(bytes);
    std::string magic;
    in >> magic >> p.image.width >> p.image.height;
    int max = 0;
    in >> max;
    in.get();
    p.header = bytes.substr(0, static_cast<size_t>(in.tellg()));
    p.image.rgb.assign(bytes.begin() + static_cast<long>(p.header.size()), bytes.end());
    return p;
}

// A surface of `width` x `height` filled with `colour`, made the screen.
int filled_surface(int width, int height, Rgb colour) {
    // cls_screen fills the new surface with the background colour, while anything printed
    // afterwards uses the white foreground.
    const int s = con::new_image(width, height);
    con::screen_mode(s);
    con::color_set(Rgb{255, 255, 255}, colour);
    con::cls_screen();
    return s;
}

// Each test gets its own image folder, named after the test and emptied both before and after it.
class Images : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) /
               ("images_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs `body` under a driver of `script` that writes its images into dir_; the status.
    int run_with_images(const std::string& script, const std::function<void()>& body) {
        con::headless::ScriptDriver d(parsed(script));
        d.set_image_folder(dir_.string());
        d.install();
        int status = con::run_program(body);
        d.uninstall();
        // The end reason is kept so a test can check why the run stopped, such as a write failure.
        reason_ = d.end_reason();
        return status;
    }

    Harness h;
    fs::path dir_;
    std::string reason_;
};

TEST_F(Images, EachSnapshotWritesTheShownScreenAsAPpm) {
    const int status = run_with_images("{SNAP}a{SNAP}b", [] {
        con::color_set(14, 1);
        con::print_raw("\xDB");
        con::wait_key();
        con::screen_mode(con::kColour16Screen);
        con::palette_rgb6(0, 0, 0, 40);
        con::wait_key();
        filled_surface(800, 600, Rgb{10, 20, 30});
        con::print_raw("\xDB");
        con::wait_key();
    });
    EXPECT_EQ(status, con::exit_status::ScriptUsedUp);

    struct Want {
        int n, width, height;
        int x, y;
        Rgb colour;
    };
    // Snap 1 is the text screen: the block in cell 0 is colour 14, so pixel (7, 15) is its last
    // pixel, and (8, 0) is the unprinted next cell. Snap 2 has palette entry 0 set to 40 on the
    // 0-63 scale, which comes out as 162 of 255. Snap 3 has the white block at (0, 0) and the fill
    // colour at the far corner.
    for (const Want w :
         {Want{1, 640, 400, 7, 15, {255, 255, 85}}, Want{1, 640, 400, 8, 0, {0, 0, 0}},
          Want{2, 640, 480, 639, 479, {0, 0, 162}}, Want{3, 800, 600, 799, 599, {10, 20, 30}},
          Want{3, 800, 600, 0, 0, {255, 255, 255}}}) {
        const Ppm p = parse_ppm(read_file(dir_ / con::headless::image_file_name(w.n)));
        EXPECT_EQ(p.header,
                  "P6\n" + std::to_string(w.width) + " " + std::to_string(w.height) + "\n255\n")
            << w.n;
        EXPECT_EQ(p.image.rgb.size(), static_cast<size_t>(w.width) * w.height * 3) << w.n;
        EXPECT_EQ(p.image.at(w.x, w.y), w.colour) << "snap " << w.n << " at " << w.x << ", " << w.y;
    }
    // The run ended on a used-up script with two {SNAP} steps and still left three images, and
    // nothing else is in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator{}), 3)
        << "three images, no temporary file left";
}

TEST_F(Images, TheTextScreenImageShowsNoCursorAndBlinkingCellsLit) {
    run_with_images("{SNAP}", [] {
        con::cursor_visible(true);
        // Adding 16 to the foreground sets blinking on white.
        con::color_set(16 + 15, 0);
        con::print_raw("\xDB");
        con::wait_key();
    });
    const Ppm p = parse_ppm(read_file(dir_ / "snap-1.ppm"));
    EXPECT_EQ(p.image.at(0, 0), (Rgb{255, 255, 255})) << "the blinking cell in its visible phase";
    // Pixel (8, 15) is the bottom row of the next cell, where a shown cursor would be drawn.
    EXPECT_EQ(p.image.at(8, 15), (Rgb{0, 0, 0})) << "no cursor under the next cell";
}

TEST_F(Images, AnImageReplacesTheOldFileWholeByRename) {
    const fs::path image = dir_ / "snap-1.ppm";
    std::ofstream(image) << "old";
    const int old = open(image.c_str(), O_RDONLY);
    ASSERT_GE(old, 0);
    run_with_images("{SNAP}", [] {
        filled_surface(8, 2, Rgb{1, 2, 3});
        con::wait_key();
    });
    char seen[8] = {};
    // The descriptor opened beforehand still reads "old", so the new image took the name by rename
    // instead of being written into the old file.
    EXPECT_EQ(pread(old, seen, sizeof seen, 0), 3) << "the old file was not written into";
    close(old);
    EXPECT_EQ(std::string(seen), "old");
    const Ppm p = parse_ppm(read_file(image));
    EXPECT_EQ(p.header, "P6\n8 2\n255\n");
    ASSERT_EQ(p.image.rgb.size(), 8u * 2 * 3);
    EXPECT_EQ(p.image.at(7, 1), (Rgb{1, 2, 3}));
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"snap-1.ppm", "snap-2.ppm"}))
        << "no temporary file left";
}

TEST_F(Images, AnImageThatCannotBeWrittenEndsTheRunWithStatus1) {
    // The images are sent to a subfolder that does not exist, so writing the first one fails.
    dir_ /= "missing";
    EXPECT_EQ(run_with_images("{SNAP}", [] { con::wait_key(); }), con::exit_status::Failure);
    EXPECT_NE(reason_.find(dir_.string()), std::string::npos) << reason_;
}

TEST(PixelSnapshots, ASnapshotOfAPixelScreenIsItsSizeAndUntilSeesIt) {
    Harness h;
    // The first snap sees the 640 x 480 colour screen. {UNTIL} then holds back "q" until the
    // one-line snapshot shows "pixel screen". That only happens once the loop, on its third empty
    // poll of the text screen, shows an 800 x 600 surface.
    h.keys("{SNAP}x{UNTIL \"pixel screen\" 30}{SNAP}q");
    int passes = 0;
    EXPECT_EQ(h.run([&] {
        con::screen_mode(con::kColour16Screen);
        con::wait_key();
        con::screen_mode(con::kTextScreen);
        while (con::inkey_string() != "q")
            if (++passes == 3) con::screen_mode(con::new_image(800, 600));
    }),
              0);
    ASSERT_EQ(h.snapshots().size(), 2u);
    EXPECT_EQ(h.snapshots()[0], "--- snap 1 ---\n(pixel screen 640 x 480)\n");
    EXPECT_EQ(h.snapshots()[1], "--- snap 2 ---\n(pixel screen 800 x 600)\n");
    EXPECT_TRUE(h.shows("pixel screen 800 x 600"));
    // Exactly three passes show that "q" was not delivered before the surface appeared.
    EXPECT_EQ(passes, 3);
}

// Freeing the shown surface raises error 5. Its box is drawn on the text screen, and answering "y"
// brings the surface back unchanged.
TEST(PixelSnapshots, TheErrorBoxShowsOnTheTextScreenAndYesShowsTheSurfaceAgain) {
    Harness h;
    h.keys("{SNAP}y{SNAP}");
    int surface = 0;
    EXPECT_EQ(h.run([&] {
        surface = filled_surface(800, 600, Rgb{0, 0, 150});
        con::free_image(surface);  // the shown one: error 5, no handler armed
        con::wait_key();
    }),
              con::exit_status::ScriptUsedUp);
    ASSERT_EQ(h.snapshots().size(), 3u);
    EXPECT_NE(h.snapshots()[0].find("Unhandled Error #5"), std::string::npos) << h.snapshots()[0];
    EXPECT_EQ(h.snapshots()[1], "--- snap 2 ---\n(pixel screen 800 x 600)\n");
    EXPECT_EQ(con::current_screen(), surface);
    EXPECT_EQ(h.pixel(400, 300), (Rgb{0, 0, 150})) << "the surface as it was";
    // Going back to the text screen checks that the box was also cleared from the text screen.
    con::screen_mode(con::kTextScreen);
    EXPECT_FALSE(h.shows("Unhandled")) << "the box is gone from the text screen too";
}

TEST(PixelSnapshots, NoAndTheEndPromptLeaveTheTextScreenShown) {
    Harness h;
    h.keys("n");
    EXPECT_EQ(h.run([] {
        filled_surface(800, 600, Rgb{0, 0, 150});
        // Mode 42 raises error 5. Answering "n" ends the run, and the text screen with its box
        // stays shown.
        con::screen_mode(42);
    }),
              con::exit_status::ErrorEnded);
    EXPECT_EQ(con::current_screen(), con::kTextScreen);
    EXPECT_TRUE(h.shows("Unhandled Error #5"));

    h.keys("{SNAP}x");
    // end_program's "Press any key to continue" prompt is also shown on the text screen, and "x"
    // dismisses it.
    EXPECT_EQ(h.run([] {
        filled_surface(800, 600, Rgb{0, 0, 150});
        con::end_program(0);
    }),
              0);
    ASSERT_EQ(h.snapshots().size(), 1u);
    EXPECT_NE(h.snapshots()[0].find("Press any key to continue"), std::string::npos);
}

}  // namespace

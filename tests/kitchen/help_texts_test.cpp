// The help windows of the setup screens: each help text fills the rows of its window and no
// line runs over the window's frame.
#include <gtest/gtest.h>

#include <string>

#include "common/textblock.h"
#include "kitchen/kitchen_texts.h"
#include "support/harness.h"

namespace {

TEST(HelpTextsTest, EachHelpTextHasItsLinesAndFitsInsideItsFrame) {
    struct Section {
        const char* name;
        int lines;
        size_t widest;     // from the text's column to the column before the frame
        const char* next;  // the starting point that follows it in the block
    };
    const Section sections[] = {
        {"PortHelp", 12, 72, "SpoolHelp"},         // rows 3-14 from column 5, frame at 77
        {"SpoolHelp", 20, 72, "ReadyMenu"},        // rows 3-22 from column 5, frame at 77
        {"CutterHelp", 13, 68, "CutterCaptions"},  // rows 2-14 from column 7, frame at 75
    };
    testing_support::Harness h;
    h.run([&] {
        kitchen::LoadKitchenTexts();
        for (const Section& s : sections) {
            common::text_restore(s.name);
            for (int i = 1; i <= s.lines; ++i)
                EXPECT_LE(common::text_read().size(), s.widest) << s.name << " line " << i;
            const std::string after = common::text_read();
            common::text_restore(s.next);
            EXPECT_EQ(after, common::text_read()) << s.name << " has more than " << s.lines;
        }
    });
}

TEST(HelpTextsTest, TheSpoolPageKeepsItsTitleAndKeyLineWhereTheyStand) {
    testing_support::Harness h;
    std::string first, last, port_last;
    h.run([&] {
        kitchen::LoadKitchenTexts();
        common::text_restore("SpoolHelp");
        first = common::text_read();
        common::text_skip(18);
        last = common::text_read();
        common::text_restore("PortHelp");
        common::text_skip(11);
        port_last = common::text_read();
    });
    EXPECT_EQ(first, std::string(13, ' ') + "FILE PRINTING REQUIRES WINDOWS '95 OR LATER.");
    EXPECT_EQ(last, std::string(27, ' ') + "Press any key.");
    EXPECT_EQ(port_last, "SETTINGS ON THIS PAGE ARE LOCAL.");
}

}  // namespace

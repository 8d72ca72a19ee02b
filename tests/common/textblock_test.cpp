// Text blocks: a load rewinds, and a block loaded again after another is its own again.
#include "common/textblock.h"

#include <gtest/gtest.h>

namespace {

TEST(TextBlock, EachLoadRewindsAndReplacesTheBlockBeforeIt) {
    const char* first = "@ONE\nA, \" B \"\n@TWO\nC\n";
    const char* second = "@THREE\nX, Y\n";
    common::text_load(first);
    EXPECT_EQ(common::text_read(), "A");
    common::text_load(first);  // the same source again: from its first item
    EXPECT_EQ(common::text_read(), "A");
    EXPECT_EQ(common::text_read(), " B ");

    common::text_load(second);
    EXPECT_FALSE(common::text_has("ONE"));
    EXPECT_TRUE(common::text_has("THREE"));
    EXPECT_EQ(common::text_read(), "X");

    common::text_load(first);
    EXPECT_FALSE(common::text_has("THREE"));
    common::text_restore("TWO");
    EXPECT_EQ(common::text_read(), "C");
}

}  // namespace

// Cutting a file in place: the first bytes stay, nothing is emptied on the way, and what
// is no regular file is refused.
#include <sys/stat.h>

#include "console/files.h"
#include "fs_fixture.h"

namespace {

using namespace con;
using fs_test::FsTest;

class FilesTruncate : public FsTest {};

TEST_F(FilesTruncate, KeepsTheFirstBytesOfTheSameFile) {
    write("WORK/CUT.KIT", std::string(80, 'a') + std::string(160, 'b'));
    const auto before = file_identity("CUT.KIT");
    ASSERT_TRUE(file_truncate("CUT.KIT", 80));
    EXPECT_EQ(read("WORK/CUT.KIT"), std::string(80, 'a'));
    const auto after = file_identity("CUT.KIT");
    ASSERT_TRUE(before && after);
    EXPECT_EQ(after->inode, before->inode);  // cut in its place, not replaced
    EXPECT_TRUE(errors.empty());
}

TEST_F(FilesTruncate, NeverMakesAFileLonger) {
    write("WORK/SHORT.KIT", "abc");
    ASSERT_TRUE(file_truncate("SHORT.KIT", 80));
    EXPECT_EQ(read("WORK/SHORT.KIT"), "abc");
}

TEST_F(FilesTruncate, RefusesWhatCannotBeCut) {
    ASSERT_EQ(mkfifo(at("WORK/PIPE.KIT").c_str(), 0666), 0);
    EXPECT_FALSE(file_truncate("GONE.KIT", 80));
    EXPECT_FALSE(file_truncate("PIPE.KIT", 80));  // no reader: refused, never waits
    EXPECT_FALSE(file_truncate("C:\\", 0));
    EXPECT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], err::FileNotFound);
}

}  // namespace

// The replacing rename: the target is the old or the new file, never neither.
#include <string>

#include "console/files.h"
#include "fs_fixture.h"

namespace {

using namespace con;
using fs_test::FsTest;

class RenameOver : public FsTest {};

TEST_F(RenameOver, ReplacesAnExistingFile) {
    write("WORK/STORE.KTB", "new");
    write("WORK/STORE.KT2", "old contents");
    // The source name matches regardless of case; the target's old contents are replaced and the
    // source name is gone.
    ASSERT_TRUE(file_rename_over("store.ktb", "STORE.KT2"));
    EXPECT_EQ(read("WORK/STORE.KT2"), "new");
    EXPECT_FALSE(exists("WORK/STORE.KTB"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(RenameOver, MakesTheTargetWhenItIsMissing) {
    write("WORK/A.TMP", "data");
    ASSERT_TRUE(file_rename_over("A.TMP", "B.DAT"));
    EXPECT_EQ(read("WORK/B.DAT"), "data");
}

TEST_F(RenameOver, FailuresLeaveTheTargetAlone) {
    write("WORK/KEEP.DAT", "kept");
    EXPECT_FALSE(file_rename_over("MISSING.DAT", "KEEP.DAT"));
    make_folder("WORK/DIR");
    EXPECT_FALSE(file_rename_over("DIR", "KEEP.DAT"));
    write("WORK/X.DAT", "x");
    EXPECT_FALSE(file_rename_over("X.DAT", "NOFOLDER\\KEEP.DAT"));
    EXPECT_EQ(read("WORK/KEEP.DAT"), "kept");
    EXPECT_EQ(read("WORK/X.DAT"), "x");
    // The three failures are a missing source, a source that is a folder and a target whose folder
    // does not exist; each leaves both files as they were.
    EXPECT_EQ(errors, (std::vector<int>{err::FileNotFound, err::PathAccess, err::PathNotFound}));
}

}  // namespace

// The durable delete: the file goes and its folder is synced before the call returns.
#include <sys/stat.h>

#include "console/files.h"
#include "fs_fixture.h"

namespace {

using namespace con;
using fs_test::FsTest;

class FilesDeleteDurable : public FsTest {};

TEST_F(FilesDeleteDurable, RemovesTheFile) {
    write("WORK/GONE.KIT", "orders");
    ASSERT_TRUE(file_delete_durable("gone.kit"));
    EXPECT_FALSE(file_exists("GONE.KIT"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(FilesDeleteDurable, FailsAsTheDeleteDoes) {
    ASSERT_EQ(mkdir(at("WORK/SUB").c_str(), 0777), 0);
    EXPECT_FALSE(file_delete_durable("MISSING.KIT"));
    EXPECT_FALSE(file_delete_durable("SUB"));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], err::FileNotFound);
    EXPECT_EQ(errors[1], err::PathAccess);
}

}  // namespace

// File identities: device, inode, size and modification time of a file by its DOS name.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>

#include "console/files.h"
#include "fs_fixture.h"

namespace {

using namespace con;
using fs_test::FsTest;

class FileIdentityTest : public FsTest {
protected:
    // Writes `bytes` into `name` in the working folder with the modification time `ns`
    // (nanoseconds since 1970); its identity afterwards.
    std::optional<FileIdentity> stamped(const std::string& name, const std::string& bytes,
                                        long long ns) {
        write("WORK/" + name, bytes);
        constexpr long long kSecond = 1'000'000'000;
        const timespec t{static_cast<time_t>(ns / kSecond), static_cast<long>(ns % kSecond)};
        const timespec times[2] = {t, t};
        EXPECT_EQ(utimensat(AT_FDCWD, at("WORK/" + name).c_str(), times, 0), 0);
        return file_identity(name);
    }
};

TEST_F(FileIdentityTest, NamesTheFileAsTheHostSeesItThroughTheDosName) {
    stamped("_YSTORE.RCV", "\"STOP\"\r\n", 1'700'000'000'123'456'789);
    const auto id = file_identity("_ystore.rcv");
    ASSERT_TRUE(id);
    struct stat st;
    ASSERT_EQ(stat(at("WORK/_YSTORE.RCV").c_str(), &st), 0);
    EXPECT_EQ(id->device, st.st_dev);
    EXPECT_EQ(id->inode, st.st_ino);
    EXPECT_EQ(id->size, 8);
    EXPECT_EQ(id->modified_ns, 1'700'000'000'123'456'789);
    EXPECT_EQ(file_identity("C:\\WORK\\_YSTORE.RCV"), id);
    EXPECT_TRUE(errors.empty());
}

// A file that takes the name differs in one field even when the others happen to match.
TEST_F(FileIdentityTest, AFileWrittenInThePlaceOfAnotherDiffers) {
    const long long when = 1'700'000'000'000'000'000;
    const auto first = stamped("LOCK.DAT", "AAAA", when);
    ASSERT_TRUE(first);

    // Renamed into place with the same bytes and time stamp: another inode.
    stamped("NEW.TMP", "AAAA", when);
    ASSERT_EQ(std::rename(at("WORK/NEW.TMP").c_str(), at("WORK/LOCK.DAT").c_str()), 0);
    const auto renamed = file_identity("LOCK.DAT");
    ASSERT_TRUE(renamed);
    EXPECT_NE(renamed->inode, first->inode);
    EXPECT_NE(renamed, first);

    // Rewritten in place (the inode stays) with bytes of the same length: another time.
    const auto rewritten = stamped("LOCK.DAT", "BBBB", when + 1);
    ASSERT_TRUE(rewritten);
    EXPECT_EQ(rewritten->inode, renamed->inode);
    EXPECT_NE(rewritten, renamed);

    // The same time again, another length.
    EXPECT_NE(stamped("LOCK.DAT", "BBBBB", when + 1), rewritten);
}

TEST_F(FileIdentityTest, MissingFilesFoldersAndBadNamesHaveNone) {
    make_folder("WORK/SUB");
    for (const char* name : {"NONE.DAT", "SUB", "C:\\NOPE\\X.DAT", "BAD*.DAT", "Q:\\X.DAT", ""})
        EXPECT_FALSE(file_identity(name)) << name;
    EXPECT_TRUE(errors.empty());
}

}  // namespace

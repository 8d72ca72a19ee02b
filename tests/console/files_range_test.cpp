// Byte ranges of record files: fresh reads past the read-ahead block, small writes in place,
// and the range reader over a file number.
#include <fcntl.h>
#include <unistd.h>

#include "console/files.h"
#include "console/range_reader.h"
#include "fs_fixture.h"

namespace {

using namespace con;
using fs_test::FsTest;

class FileRanges : public FsTest {
protected:
    // Rewrites bytes of a file the way another process does, behind the open file's back.
    void rewrite_elsewhere(const std::string& rel, off_t offset, const std::string& bytes) {
        int fd = open(at(rel).c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), offset), ssize_t(bytes.size()));
        close(fd);
    }
};

TEST_F(FileRanges, ReadAtSeesARewriteThatTheReadAheadBlockWouldHide) {
    write("WORK/POLE.DAT", std::string(40, 'a') + std::string(40, 'b'));
    ASSERT_TRUE(file_open(1, "POLE.DAT", OpenMode::Random, 20, Access::Read));
    std::string out;
    // Two sequential records: the second comes from a read-ahead block holding the whole file.
    ASSERT_TRUE(read_record(1, 1, out));
    ASSERT_TRUE(read_record(1, 2, out));
    rewrite_elsewhere("WORK/POLE.DAT", 40, "NEW!");

    const long long calls = file_read_calls();
    ASSERT_TRUE(file_read_at(1, 38, 8, out));
    EXPECT_EQ(out, "aaNEW!bb");
    EXPECT_EQ(file_read_calls() - calls, 1);  // one pread, nothing from the block
    // The block is gone: the next record read (sequential after record 2) is fresh too.
    ASSERT_TRUE(read_record(1, 3, out));
    EXPECT_EQ(out, "NEW!" + std::string(16, 'b'));
    EXPECT_TRUE(errors.empty());
}

TEST_F(FileRanges, ReadAtGivesFewerBytesAtTheEndAndNothingPastIt) {
    write("WORK/SHORT.DAT", std::string(59, 'x'));
    ASSERT_TRUE(file_open(1, "SHORT.DAT", OpenMode::Random, 20, Access::Read));
    std::string out;
    ASSERT_TRUE(file_read_at(1, 58, 2, out));
    EXPECT_EQ(out, "x");  // not zero-filled
    ASSERT_TRUE(file_read_at(1, 0, 60, out));
    EXPECT_EQ(out.size(), 59u);
    ASSERT_TRUE(file_read_at(1, 500, 2, out));
    EXPECT_EQ(out, "");
    EXPECT_TRUE(errors.empty());
}

TEST_F(FileRanges, MissingNoCreateFileReadsEmptyUntilAWriteCreatesIt) {
    ASSERT_TRUE(
        file_open(1, "GONE.DAT", OpenMode::Random, 20, Access::ReadWrite, Create::NoCreate));
    std::string out = "junk";
    ASSERT_TRUE(file_read_at(1, 0, 20, out));
    EXPECT_EQ(out, "");
    EXPECT_FALSE(exists("WORK/GONE.DAT"));
    ASSERT_TRUE(file_write_at(1, 3, "Z"));
    EXPECT_EQ(read("WORK/GONE.DAT"), std::string("\0\0\0Z", 4));
    EXPECT_TRUE(errors.empty());
}

TEST_F(FileRanges, WriteAtChangesOnlyItsBytesAndExtendsPastTheEnd) {
    const std::string before = std::string(74, 'r') + "1" + std::string(5, 's');
    write("WORK/POLE.DAT", before);
    ASSERT_TRUE(file_open(2, "POLE.DAT", OpenMode::Random, 20));
    std::string out;
    ASSERT_TRUE(read_record(2, 4, out));  // a block is held; the write must drop it
    ASSERT_TRUE(file_write_at(2, 74, " "));
    std::string after = before;
    after[74] = ' ';
    EXPECT_EQ(read("WORK/POLE.DAT"), after);
    ASSERT_TRUE(read_record(2, 4, out));
    EXPECT_EQ(out, after.substr(60, 20));

    ASSERT_TRUE(file_write_at(2, 82, "EE"));
    EXPECT_EQ(read("WORK/POLE.DAT"), after + std::string(2, '\0') + "EE");
    EXPECT_TRUE(errors.empty());
}

TEST_F(FileRanges, FailuresGoThroughTheArmedHandler) {
    write("WORK/T.TXT", "text\r\n");
    write("WORK/R.DAT", "0123456789");
    ASSERT_TRUE(file_open(1, "T.TXT", OpenMode::Input));
    ASSERT_TRUE(file_open(2, "R.DAT", OpenMode::Random, 10, Access::Read));
    std::string out = "kept";
    struct Case {
        bool ok;
        int code;
    };
    const Case cases[] = {
        {file_read_at(9, 0, 1, out), err::BadFileNameOrNumber},
        {file_read_at(1, 0, 1, out), err::IllegalFunctionCall},  // a text file
        {file_read_at(2, -1, 1, out), err::IllegalFunctionCall},
        {file_read_at(2, 0, size_t(1) << 40, out), err::IllegalFunctionCall},
        {file_write_at(2, 0, "x"), err::PathAccess},  // opened for reading only
        {file_write_at(9, 0, "x"), err::BadFileNameOrNumber},
    };
    ASSERT_EQ(errors.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_FALSE(cases[i].ok) << i;
        EXPECT_EQ(errors[i], cases[i].code) << i;
    }
    EXPECT_EQ(out, "kept");
    EXPECT_EQ(read("WORK/R.DAT"), "0123456789");
}

// ---- the same through the range reader over a file number ----

class NumberRanges : public FsTest {};

TEST_F(NumberRanges, ReadAndWriteGoThroughTheFileNumber) {
    write("WORK/POLE.DAT", "0123456789");
    ASSERT_TRUE(file_open(3, "POLE.DAT", OpenMode::Random, 20));
    NumberRangeReader file(3);
    std::string out;
    EXPECT_EQ(file.read(4, 3, out), 0);
    EXPECT_EQ(out, "456");
    EXPECT_EQ(file.write(9, "X"), 0);
    EXPECT_EQ(read("WORK/POLE.DAT"), "012345678X");
    EXPECT_TRUE(errors.empty());
}

TEST_F(NumberRanges, FailuresRaiseAndReturnTheirErrorNumber) {
    write("WORK/POLE.DAT", "0123456789");
    ASSERT_TRUE(file_open(3, "POLE.DAT", OpenMode::Random, 20, Access::Read));
    NumberRangeReader file(3), closed(7);
    std::string out;
    EXPECT_EQ(file.write(0, "x"), err::PathAccess);
    EXPECT_EQ(closed.read(0, 1, out), err::BadFileNameOrNumber);
    EXPECT_EQ(errors, (std::vector<int>{err::PathAccess, err::BadFileNameOrNumber}));
}

// A reader that only reads refuses writes without raising anything.
TEST(RangeReaderBase, WriteOfAReadOnlyReaderIsPathAccess) {
    struct Empty final : RangeReader {
        int read(long long, size_t, std::string& out) override {
            out.clear();
            return 0;
        }
    } empty;
    EXPECT_EQ(empty.write(0, "x"), err::PathAccess);
}

}  // namespace

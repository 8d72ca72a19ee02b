// Runs of records in one call: reads past the end, short tails, padding, bad numbers.
#include <string>

#include "console/files.h"
#include "fs_fixture.h"

namespace {

using namespace con;
using fs_test::FsTest;

class BatchRecords : public FsTest {};

// Records are numbered from 1. With length 4, reading three records from record 2 asks for bytes 4
// to 15. The file holds only "bbbbcc" of these, so six NULs pad the result and eof is set. A count
// of 0 gives an empty string without error.
TEST_F(BatchRecords, ReadsARunWithZeroBytesPastTheEnd) {
    write("WORK/RUN.DAT", "aaaabbbbcc");  // two records of 4 and a short third
    ASSERT_TRUE(file_open(1, "RUN.DAT", OpenMode::Random, 4, Access::Read));
    std::string out;
    ASSERT_TRUE(read_records(1, 2, 3, out));
    EXPECT_EQ(out, std::string("bbbbcc") + std::string(6, '\0'));
    EXPECT_TRUE(file_eof(1));
    ASSERT_TRUE(read_records(1, 1, 2, out));
    EXPECT_EQ(out, "aaaabbbb");
    // A run that ends inside the file clears eof again.
    EXPECT_FALSE(file_eof(1));
    ASSERT_TRUE(read_records(1, 9, 0, out));
    EXPECT_EQ(out, "");
    EXPECT_TRUE(errors.empty());
}

// "xxxxyy" written at record 2 with length 4 covers records 2 and 3. The short tail of record 3 is
// padded with two NULs, and records 4 and 5 are unchanged.
TEST_F(BatchRecords, WritesARunPaddedToWholeRecordsAndLeavesTheRestAlone) {
    write("WORK/RUN.DAT", "11112222333344445555");
    ASSERT_TRUE(file_open(1, "RUN.DAT", OpenMode::Random, 4));
    ASSERT_TRUE(write_records(1, 2, "xxxxyy"));
    file_close(1);
    EXPECT_EQ(read("WORK/RUN.DAT"), std::string("1111xxxxyy") + std::string(2, '\0') + "44445555");
}

// Writing two records of length 3 at record 3 of a new file leaves records 1 and 2 as six NUL
// bytes, giving record_count 4.
TEST_F(BatchRecords, WritePastTheEndExtendsTheFile) {
    ASSERT_TRUE(file_open(1, "NEW.DAT", OpenMode::Random, 3));
    ASSERT_TRUE(write_records(1, 3, "abcdef"));
    EXPECT_EQ(record_count(1), 4);
    std::string out;
    ASSERT_TRUE(read_records(1, 1, 4, out));
    EXPECT_EQ(out, std::string(6, '\0') + "abcdef");
    file_close(1);
}

// After the write, the next record read must return the written bytes, not the read-ahead block
// filled by the earlier reads.
TEST_F(BatchRecords, ASequentialReadAfterAWriteSeesTheNewBytes) {
    ASSERT_TRUE(file_open(1, "SEQ.DAT", OpenMode::Random, 2));
    ASSERT_TRUE(write_records(1, 1, "aabbccdd"));
    std::string out;
    ASSERT_TRUE(read_record(1, 1, out));
    ASSERT_TRUE(read_record(1, 2, out));  // the read-ahead block now holds the file
    ASSERT_TRUE(write_records(1, 3, "XXYY"));
    ASSERT_TRUE(read_record(1, 3, out));
    EXPECT_EQ(out, "XX");
    file_close(1);
}

// With NoCreate, a missing file is not made by opening or reading, and reads give zeros. The file
// appears only with the first write.
TEST_F(BatchRecords, AMissingNoCreateFileReadsAsZerosUntilWritten) {
    ASSERT_TRUE(file_open(1, "GONE.DAT", OpenMode::Random, 5, Access::ReadWrite, Create::NoCreate));
    std::string out;
    ASSERT_TRUE(read_records(1, 1, 2, out));
    EXPECT_EQ(out, std::string(10, '\0'));
    EXPECT_FALSE(exists("WORK/GONE.DAT"));
    ASSERT_TRUE(write_records(1, 1, "hello"));
    file_close(1);
    EXPECT_EQ(read("WORK/GONE.DAT"), "hello");
}

// Each failing call returns false, leaves out as "kept" and adds one code to errors, in call
// order: an unopened number, record 0, record -3, count -1, a write on a read-only open, and a
// record read on an Output file.
TEST_F(BatchRecords, FailuresGoToTheHandler) {
    std::string out = "kept";
    EXPECT_FALSE(read_records(7, 1, 1, out));  // not open
    ASSERT_TRUE(file_open(1, "R.DAT", OpenMode::Random, 4));
    EXPECT_FALSE(read_records(1, 0, 1, out));
    EXPECT_FALSE(write_records(1, -3, "abcd"));
    EXPECT_FALSE(read_records(1, 1, -1, out));
    file_close(1);
    ASSERT_TRUE(file_open(2, "R.DAT", OpenMode::Random, 4, Access::Read));
    EXPECT_FALSE(write_records(2, 1, "abcd"));
    file_close(2);
    ASSERT_TRUE(file_open(3, "T.TXT", OpenMode::Output));
    EXPECT_FALSE(read_records(3, 1, 1, out));
    file_close(3);
    EXPECT_EQ(out, "kept");
    EXPECT_EQ(errors, (std::vector<int>{err::BadFileNameOrNumber, err::BadRecordNumber,
                                        err::BadRecordNumber, err::BadRecordNumber, err::PathAccess,
                                        err::IllegalFunctionCall}));
}

}  // namespace

// Files by number: record files, text input and output, NoCreate opens, whole-file
// operations and the atomic create / replace / copy.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "console/files.h"
#include "console/fs_host.h"
#include "fs_fixture.h"

namespace {

using namespace con;
using fs_test::FsTest;

// The FsTest base supplies the folder helpers used below (write, read, exists, at, names_in,
// make_folder) and the errors list that each test compares with the codes raised, in order.
class Files : public FsTest {};

// Builds a record as the file holds it: the text is padded with zero bytes up to len, or cut to
// len if longer, since resize does both. For example, rec("THIRD", 10) gives "THIRD" and five zero
// bytes.
std::string rec(const std::string& text, size_t len) {
    std::string r = text;
    r.resize(len, '\0');
    return r;
}

// ---- record files ----

TEST_F(Files, RecordsPastTheEndReadAsZeroBytesAndWritesExtend) {
    ASSERT_TRUE(file_open(1, "DATA.DAT", OpenMode::Random, 10));
    EXPECT_TRUE(exists("WORK/DATA.DAT"));  // a record open creates the file
    std::string out = "junk";
    // Record 3 of a 10-byte record file covers bytes 20 to 29, all past the end of the empty file,
    // so out is replaced by ten zero bytes rather than kept as "junk".
    ASSERT_TRUE(read_record(1, 3, out));
    EXPECT_EQ(out, std::string(10, '\0'));
    EXPECT_TRUE(file_eof(1));

    // Writing record 3 puts bytes at offset 20, so the file grows to 30 bytes and record_count
    // gives 30 / 10 = 3.
    ASSERT_TRUE(write_record(1, 3, "THIRD"));
    EXPECT_EQ(record_count(1), 3);
    EXPECT_EQ(file_length(1), 30);
    ASSERT_TRUE(read_record(1, 1, out));
    EXPECT_EQ(out, std::string(10, '\0'));  // the gap reads as zero bytes
    ASSERT_TRUE(read_record(1, 3, out));
    EXPECT_EQ(out, rec("THIRD", 10));
    EXPECT_FALSE(file_eof(1));

    // Longer data is cut to the record length.
    ASSERT_TRUE(write_record(1, 1, "0123456789ABC"));
    file_close(1);
    EXPECT_EQ(read("WORK/DATA.DAT").substr(0, 10), "0123456789");
    EXPECT_TRUE(errors.empty());
}

TEST_F(Files, ShortLastRecordIsZeroFilled) {
    // 25 bytes at 10 per record: record_count gives 2, so a trailing partial record is not
    // counted. Record 3 covers bytes 20 to 29, which are the five 'b' bytes followed by five zero
    // bytes.
    write("WORK/SHORT.DAT", std::string(20, 'a') + "bbbbb");
    ASSERT_TRUE(file_open(2, "SHORT.DAT", OpenMode::Random, 10, Access::Read));
    EXPECT_EQ(record_count(2), 2);
    ASSERT_TRUE(get_record(2, 3));
    EXPECT_EQ(record_buffer(2), rec("bbbbb", 10));
    EXPECT_TRUE(file_eof(2));
    EXPECT_EQ(read("WORK/SHORT.DAT").size(), 25u);  // reading changes nothing
}

// A file moved to another number stays open as it was, also once its name is gone: the old
// number is free, the new one reads it, and a number in use is never taken.
TEST_F(Files, ARenumberedFileStaysOpenUnderItsNewNumber) {
    write("WORK/MOVED.DAT", "0123456789");
    ASSERT_TRUE(file_open(3, "MOVED.DAT", OpenMode::Random, 10));
    ASSERT_TRUE(file_open(5, "OTHER.DAT", OpenMode::Random, 10));
    // Each refused renumber names a different reason: number 5 is already open, number 4 holds
    // nothing, and kMaxFileNumber + 1 is out of range.
    EXPECT_FALSE(file_renumber(3, 5));
    EXPECT_FALSE(file_renumber(4, 7));
    EXPECT_FALSE(file_renumber(3, kMaxFileNumber + 1));
    ASSERT_TRUE(file_renumber(3, 7));
    EXPECT_FALSE(file_is_open(3));
    // The name is removed while number 7 still holds the open file, and the read below still gets
    // the old bytes through that number.
    ASSERT_TRUE(file_delete("MOVED.DAT"));
    std::string out;
    ASSERT_TRUE(file_read_at(7, 2, 4, out));
    EXPECT_EQ(out, "2345");
    // The reopen takes the freed number and, as a record open, makes a new empty file under the
    // deleted name, so its length is 0.
    ASSERT_TRUE(file_open(3, "MOVED.DAT", OpenMode::Random, 10));  // the number is free again
    EXPECT_EQ(file_length(3), 0);
    file_close(3);
    file_close(5);
    file_close(7);
    EXPECT_TRUE(errors.empty());
}

TEST_F(Files, RecordZeroOrNegativeIsBadRecordNumberAndLeavesTheBuffer) {
    // Records are numbered from 1. Each refused call raises BadRecordNumber, leaves the buffer as
    // it was and writes nothing, so the file stays at 0 bytes.
    ASSERT_TRUE(file_open(1, "R.DAT", OpenMode::Random, 4));
    record_buffer(1) = "KEEP";
    EXPECT_FALSE(get_record(1, 0));
    EXPECT_FALSE(get_record(1, -5));
    EXPECT_FALSE(put_record(1, 0));
    EXPECT_EQ(errors,
              (std::vector<int>{err::BadRecordNumber, err::BadRecordNumber, err::BadRecordNumber}));
    EXPECT_EQ(record_buffer(1), "KEEP");
    EXPECT_EQ(file_length(1), 0);
}

TEST_F(Files, RecordBufferRoundTripsThroughGetAndPut) {
    ASSERT_TRUE(file_open(3, "B.DAT", OpenMode::Random, 6));
    // A freshly opened record file's buffer holds one record of zero bytes, here 6.
    EXPECT_EQ(record_buffer(3), std::string(6, '\0'));
    record_buffer(3) = "ABCDEF";
    // put_record writes the buffer as record 2, at bytes 6 to 11, before record 1 exists, so the
    // file first grows past a gap that the next put fills.
    ASSERT_TRUE(put_record(3, 2));
    record_buffer(3) = "xy";  // shorter buffer: padded with zero bytes
    ASSERT_TRUE(put_record(3, 1));
    ASSERT_TRUE(get_record(3, 2));
    EXPECT_EQ(record_buffer(3), "ABCDEF");
    file_close(3);
    EXPECT_EQ(read("WORK/B.DAT"), rec("xy", 6) + "ABCDEF");
}

TEST_F(Files, WriteRecordsWritesWholeRecordsFromTheFirstInOneWrite) {
    // Four records of 4 bytes each: aaaa, bbbb, cccc and dddd.
    write("WORK/M.DAT",
          std::string(4, 'a') + std::string(4, 'b') + std::string(4, 'c') + std::string(4, 'd'));
    ASSERT_TRUE(file_open(1, "M.DAT", OpenMode::Random, 4));
    // Starting at record 2 (offset 4), the 6 bytes cover record 2 and half of record 3. Record 3
    // is completed with two zero bytes, and record 4 is not touched.
    ASSERT_TRUE(write_records(1, 2, "BBBBCC"));  // the last record padded with zero bytes
    EXPECT_EQ(read("WORK/M.DAT"), "aaaaBBBBCC" + std::string(2, '\0') + "dddd");
    // Records 5 and 6 start at offset 16, so the file becomes 24 bytes and record_count gives 6.
    ASSERT_TRUE(write_records(1, 5, "EEEEFFFF"));  // past the end: the file grows
    EXPECT_EQ(record_count(1), 6);
    EXPECT_FALSE(write_records(1, 0, "x"));
    EXPECT_FALSE(write_records(9, 1, "x"));
    // The two refused calls raise in call order: first the record number, then the unopened file
    // number 9.
    EXPECT_EQ(errors, (std::vector<int>{err::BadRecordNumber, err::BadFileNameOrNumber}));
    EXPECT_EQ(read("WORK/M.DAT").substr(16), "EEEEFFFF");
}

TEST_F(Files, ReadOnlyRecordFilesRefuseWrites) {
    write("WORK/RO.DAT", "12345678");
    // The write is refused with PathAccess and the file keeps its bytes.
    ASSERT_TRUE(file_open(1, "RO.DAT", OpenMode::Random, 4, Access::Read));
    EXPECT_FALSE(write_record(1, 1, "zzzz"));
    EXPECT_EQ(errors, std::vector<int>{err::PathAccess});
    EXPECT_EQ(read("WORK/RO.DAT"), "12345678");
}

TEST_F(Files, MissingRecordFileIsCreatedWhateverTheAccess) {
    // Without NoCreate a missing record file is made even for read-only or write-only access.
    ASSERT_TRUE(file_open(1, "NEW1.DAT", OpenMode::Random, 1, Access::Read));
    ASSERT_TRUE(file_open(2, "NEW2.DAT", OpenMode::Random, 1, Access::Write));
    EXPECT_TRUE(exists("WORK/NEW1.DAT"));
    EXPECT_TRUE(exists("WORK/NEW2.DAT"));
}

// ---- NoCreate opens of the register system's files ----

TEST_F(Files, NoCreateOpenOfAMissingFileReadsEmptyAndLeavesNothing) {
    // Each pass closes the file and checks that nothing was left on disk, so every access mode
    // starts from a missing file. Reads are skipped for the write-only open.
    for (Access access : {Access::Read, Access::ReadWrite, Access::Write}) {
        ASSERT_TRUE(file_open(2, "STORE.TBL", OpenMode::Random, 120, access, Create::NoCreate));
        EXPECT_EQ(record_count(2), 0);
        EXPECT_EQ(file_length(2), 0);
        if (access != Access::Write) {
            ASSERT_TRUE(get_record(2, 1));
            EXPECT_EQ(record_buffer(2), std::string(120, '\0'));
            // Record 2 right after record 1 is a sequential read, the case that other tests show
            // going through a read-ahead block. It must also give zero bytes for a missing file.
            ASSERT_TRUE(get_record(2, 2));  // also through the read-ahead path
        }
        file_close(2);
        EXPECT_FALSE(exists("WORK/STORE.TBL"));
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(Files, NoCreateFileIsCreatedByAWriteAndSeenWhenItAppears) {
    // The file does not exist when this open runs. The bytes written after the open are still read
    // through the same number, three records of 4 bytes.
    ASSERT_TRUE(file_open(1, "POLE.DAT", OpenMode::Random, 4, Access::Read, Create::NoCreate));
    write("WORK/POLE.DAT", "AAAABBBBCCCC");  // the register program creates it meanwhile
    ASSERT_TRUE(get_record(1, 3));
    EXPECT_EQ(record_buffer(1), "CCCC");
    EXPECT_EQ(record_count(1), 3);
    file_close(1);

    // A read-write NoCreate open makes no file by itself; the first write creates it, with record
    // 1 left as zero bytes.
    ASSERT_TRUE(file_open(1, "GIFT.GFT", OpenMode::Random, 4, Access::ReadWrite, Create::NoCreate));
    EXPECT_FALSE(exists("WORK/GIFT.GFT"));
    ASSERT_TRUE(write_record(1, 2, "GGGG"));
    file_close(1);
    EXPECT_EQ(read("WORK/GIFT.GFT"), rec("", 4) + "GGGG");

    // Read-only NoCreate: the write is refused with PathAccess and no file appears.
    ASSERT_TRUE(file_open(1, "NONE.TBL", OpenMode::Random, 4, Access::Read, Create::NoCreate));
    EXPECT_FALSE(write_record(1, 1, "XXXX"));
    file_close(1);
    EXPECT_FALSE(exists("WORK/NONE.TBL"));
    EXPECT_EQ(errors, std::vector<int>{err::PathAccess});
}

TEST_F(Files, NoCreateOpenInAMissingFolderIsPathNotFound) {
    // A missing folder fails the open with PathNotFound both with and without NoCreate, and number
    // 1 stays free.
    EXPECT_FALSE(
        file_open(1, "C:\\NOPE\\STORE.TBL", OpenMode::Random, 120, Access::Read, Create::NoCreate));
    EXPECT_FALSE(file_open(1, "C:\\NOPE\\STORE.TBL", OpenMode::Random, 120));
    EXPECT_EQ(errors, (std::vector<int>{err::PathNotFound, err::PathNotFound}));
    EXPECT_FALSE(file_is_open(1));
}

// ---- read-ahead ----

TEST_F(Files, SequentialScanOfALargeTableTakesFewReads) {
    // 100000 records of 120 bytes make a 12,000,000-byte table.
    const int kRecords = 100000, kLen = 120;
    std::string table;
    table.reserve(size_t(kRecords) * kLen);
    for (int r = 1; r <= kRecords; ++r) table += rec(std::to_string(r), kLen);
    write("WORK/BIG.TBL", table);

    ASSERT_TRUE(file_open(2, "BIG.TBL", OpenMode::Random, kLen, Access::Read, Create::NoCreate));
    // The count is taken after the open, so only the reads of the scan below are measured.
    long long before = file_read_calls();
    std::string out;
    // The loop runs one record past the end to check that it reads as zero bytes.
    for (int r = 1; r <= kRecords + 1; ++r) {
        ASSERT_TRUE(read_record(2, r, out));
        ASSERT_EQ(out, r <= kRecords ? rec(std::to_string(r), kLen) : std::string(kLen, '\0')) << r;
    }
    // Fewer than 100 reads for 12,000,000 bytes means each read fetches more than 120,000 bytes on
    // average, so records cannot be read one at a time.
    EXPECT_LT(file_read_calls() - before, 100);
}

TEST_F(Files, ReReadsAndReadsAfterAWriteSeeTheFileAsItIsNow) {
    // Five records of 4 bytes; reading record 1 and then record 2 is the sequential pattern that
    // loads a block.
    write("WORK/T.DAT", "11112222333344445555");
    ASSERT_TRUE(file_open(1, "T.DAT", OpenMode::Random, 4));
    std::string out;
    ASSERT_TRUE(read_record(1, 1, out));
    ASSERT_TRUE(read_record(1, 2, out));  // loads a block that holds records 2 to 5

    int fd = open(at("WORK/T.DAT").c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    // Offset 4 with 8 bytes rewrites records 2 and 3 through a separate descriptor, bypassing the
    // open file number.
    ASSERT_EQ(pwrite(fd, "xxxxyyyy", 8, 4), 8);  // another station rewrites records 2 and 3
    close(fd);
    ASSERT_TRUE(read_record(1, 2, out));  // a re-read goes to the file
    EXPECT_EQ(out, "xxxx");
    // Record 3 follows record 2 sequentially, yet it gives the new bytes, so the block loaded
    // before the rewrite is not used again.
    ASSERT_TRUE(read_record(1, 3, out));
    EXPECT_EQ(out, "yyyy");

    ASSERT_TRUE(write_record(1, 4, "WWWW"));  // our own write drops the block too
    ASSERT_TRUE(read_record(1, 4, out));
    EXPECT_EQ(out, "WWWW");
    // Record 5 was not rewritten, so a fresh read still gives its original bytes.
    ASSERT_TRUE(read_record(1, 5, out));
    EXPECT_EQ(out, "5555");
}

// ---- text files ----

std::vector<std::string> all_items(int number) {
    // Collects items until input_item fails; at most 20 are taken, so the loop ends even if the
    // reader keeps succeeding.
    std::vector<std::string> items;
    std::string item;
    while (items.size() < 20 && input_item(number, item)) items.push_back(item);
    return items;
}

TEST_F(Files, TextItemsFollowTheConsolesInputRules) {
    // The cases show the item rules. Enclosing quotes are removed and spaces and tabs around an
    // item are trimmed. A comma splits items, and two commas give an empty item. Text after a
    // closing quote up to the comma is dropped. Blank lines are skipped, a lone CR ends an item,
    // and an unclosed quote runs to the end of the file.
    const struct {
        const char* bytes;
        std::vector<std::string> items;
    } cases[] = {
        {"\"STOP\"\r\n", {"STOP"}},
        {"  STOP  \r\n", {"STOP"}},
        {"stop", {"stop"}},
        {"\"a, b\",c\r\n", {"a, b", "c"}},
        {"a , b\n  c", {"a", "b", "c"}},
        {"x,,y", {"x", "", "y"}},
        {"\"q\" tail,next", {"q", "next"}},
        {"\r\n\r\n  GO\r\n", {"GO"}},
        {"\tA\t,B\t\r\n", {"A", "B"}},
        {"\"MYSTORE\",1,-7,1\r\n", {"MYSTORE", "1", "-7", "1"}},
        {"\"open quote", {"open quote"}},
        {"one\rtwo", {"one", "two"}},
        {"", {}},
        {"   \r\n", {}},
    };
    // Each case rewrites the file and clears errors, so every case must end with exactly one
    // InputPastEnd: the one from the read that fails after the last item.
    for (const auto& c : cases) {
        write("WORK/ITEMS.TXT", c.bytes);
        errors.clear();
        ASSERT_TRUE(file_open(1, "ITEMS.TXT", OpenMode::Input));
        EXPECT_EQ(all_items(1), c.items) << c.bytes;
        EXPECT_EQ(errors, std::vector<int>{err::InputPastEnd}) << c.bytes;
        EXPECT_TRUE(file_eof(1));
        file_close(1);
    }
}

TEST_F(Files, FailedReadLeavesItsTargetAlone) {
    // An empty file: both item input and line input fail with InputPastEnd, and neither changes
    // keep.
    write("WORK/E.TXT", "");
    ASSERT_TRUE(file_open(1, "E.TXT", OpenMode::Input));
    std::string keep = "STOP";
    EXPECT_FALSE(input_item(1, keep));
    EXPECT_FALSE(line_input(1, keep));
    EXPECT_EQ(keep, "STOP");
    EXPECT_EQ(errors, (std::vector<int>{err::InputPastEnd, err::InputPastEnd}));
}

TEST_F(Files, WholeLinesEndAtCrLfLfOrCr) {
    // Lines keep their spaces, commas and quotes, unlike items. CR LF counts as one line end,
    // "\r\n\r\n" gives one empty line, and the last line needs no end.
    write("WORK/L.TXT", "one\r\n  two, \"2\"  \nthree\rfour\r\n\r\nlast");
    ASSERT_TRUE(file_open(1, "L.TXT", OpenMode::Input));
    std::vector<std::string> lines;
    std::string line;
    while (!file_eof(1) && line_input(1, line)) lines.push_back(line);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"one", "  two, \"2\"  ", "three", "four", "", "last"}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(Files, LongTextFilesReadAcrossBufferRefills) {
    std::string bytes;
    // Each line is 10 bytes plus the digits of i, about 289 kilobytes in all. The comma before
    // each line end yields no empty item, since every item read must match the next number.
    for (int i = 0; i < 20000; ++i) bytes += "\"item " + std::to_string(i) + "\",\r\n";
    write("WORK/LONG.TXT", bytes);
    ASSERT_TRUE(file_open(1, "LONG.TXT", OpenMode::Input));
    std::string item;
    int n = 0;
    while (!file_eof(1) && input_item(1, item)) {
        ASSERT_EQ(item, "item " + std::to_string(n)) << n;
        ++n;
    }
    EXPECT_EQ(n, 20000);
}

TEST_F(Files, TextOutputEndsLinesWithCrLf) {
    ASSERT_TRUE(file_open(1, "_YSTORE.KIT", OpenMode::Output));
    // By default file_print ends the text with CR LF.
    ASSERT_TRUE(file_print(1, "\"STOP\""));
    file_close(1);
    EXPECT_EQ(read("WORK/_YSTORE.KIT"), "\"STOP\"\r\n");

    ASSERT_TRUE(file_open(1, "_YSTORE.KIT", OpenMode::Output));  // emptied
    // Passing false leaves the line open, so "a" and "b\r\n" make 4 bytes; file_length already
    // counts this text before the close.
    ASSERT_TRUE(file_print(1, "a", false));
    ASSERT_TRUE(file_print(1, "b"));
    EXPECT_EQ(file_length(1), 4);
    file_close(1);
    // An Output open empties the file, while an Append open adds after the existing text.
    ASSERT_TRUE(file_open(1, "_YSTORE.KIT", OpenMode::Append));
    ASSERT_TRUE(file_print(1, "c"));
    file_close(1);
    EXPECT_EQ(read("WORK/_YSTORE.KIT"), "ab\r\nc\r\n");
    EXPECT_TRUE(errors.empty());
}

TEST_F(Files, TextInputNeedsAFileThatIsNotAFolder) {
    make_folder("WORK/SUB");
    // Each refusal has its own code: a missing file gives FileNotFound, a missing folder gives
    // PathNotFound, and a folder opened as a file gives PathAccess for input and for output alike.
    EXPECT_FALSE(file_open(1, "MISSING.DAT", OpenMode::Input));
    EXPECT_FALSE(file_open(1, "C:\\NOPE\\MISSING.DAT", OpenMode::Input));
    EXPECT_FALSE(file_open(1, "SUB", OpenMode::Input));
    EXPECT_FALSE(file_open(1, "SUB", OpenMode::Output));
    EXPECT_EQ(errors, (std::vector<int>{err::FileNotFound, err::PathNotFound, err::PathAccess,
                                        err::PathAccess}));
    EXPECT_FALSE(file_exists("SUB"));
    EXPECT_FALSE(file_exists("MISSING.DAT"));
    // The folder was made as "SUB" and is found as "sub", so names match regardless of case.
    EXPECT_TRUE(dir_exists("sub"));
    EXPECT_FALSE(file_is_open(1));
}

// A FIFO without a writer stands for a file that never answers: input and record opens
// return at once and refuse it, as they refuse a device. (A regression hangs here; the alarm
// ends the test then.)
TEST_F(Files, InputAndRecordOpensTakeRegularFilesOnlyAndNeverWait) {
    // With no writer on the FIFO, a plain open for reading would block; the alarm ends the process
    // after 20 seconds if any open below waits.
    ASSERT_EQ(mkfifo(at("WORK/DEAD.DAT").c_str(), 0666), 0);
    alarm(20);
    struct Case {
        std::string path;
        OpenMode mode;
        Access access;
        Create create;
    } cases[] = {
        {"DEAD.DAT", OpenMode::Input, Access::Read, Create::Yes},
        {"DEAD.DAT", OpenMode::Random, Access::ReadWrite, Create::Yes},
        {"DEAD.DAT", OpenMode::Random, Access::Read, Create::NoCreate},
        {"DEAD.DAT", OpenMode::Random, Access::Write, Create::Yes},  // nobody reads it either
        {"/dev/null", OpenMode::Random, Access::Read, Create::NoCreate},
        {"/dev/null", OpenMode::Input, Access::Read, Create::Yes},
    };
    // Every case must fail with PathAccess alone and leave number 1 free for the next case.
    for (const Case& c : cases) {
        errors.clear();
        EXPECT_FALSE(file_open(1, c.path, c.mode, 16, c.access, c.create)) << c.path;
        EXPECT_EQ(errors, std::vector<int>{err::PathAccess}) << c.path;
        EXPECT_FALSE(file_is_open(1));
    }

    // A regular file's descriptor waits as usual for its reads and writes.
    write("WORK/TABLE.DAT", "0123456789");
    ASSERT_TRUE(file_open(1, "TABLE.DAT", OpenMode::Random, 5, Access::Read, Create::NoCreate));
    int fd = -1;
    std::string host;
    // open_file_host gives the descriptor behind the number, so its flags can be checked directly.
    ASSERT_TRUE(open_file_host(1, fd, host));
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    file_close(1);

    // A register file missing at the open that turns up as a FIFO still reads as nothing.
    errors.clear();
    // The file is missing at the open; the FIFO is made afterwards at that name, and the read must
    // still return zero bytes at once with no error.
    ASSERT_TRUE(file_open(1, "LATE.DAT", OpenMode::Random, 4, Access::Read, Create::NoCreate));
    ASSERT_EQ(mkfifo(at("WORK/LATE.DAT").c_str(), 0666), 0);
    std::string out;
    EXPECT_TRUE(read_record(1, 1, out));
    EXPECT_EQ(out, std::string(4, '\0'));
    EXPECT_EQ(file_length(1), 0);
    file_close(1);
    EXPECT_TRUE(errors.empty());
    // Cancels the pending alarm so it cannot end a later test.
    alarm(0);
}

// Output opens go to devices too (the spool file, NULL, a full disk in tests).
TEST_F(Files, TextOutputWritesToADevice) {
    // Unlike the input and record opens above, an output open accepts a device.
    ASSERT_TRUE(file_open(1, "/dev/null", OpenMode::Output));
    EXPECT_TRUE(file_print(1, "receipt"));
    file_close(1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(Files, FileNumbersAreCheckedAndClosingIsForgiving) {
    // The errors below map one to one to the failing calls: the number already open, number 0,
    // number 256, a wildcard name, a record read on unopened 9, a line read on unopened 9, and
    // line input on an output file.
    ASSERT_TRUE(file_open(1, "A.DAT", OpenMode::Output));
    EXPECT_FALSE(file_open(1, "B.DAT", OpenMode::Output));
    EXPECT_FALSE(file_open(0, "B.DAT", OpenMode::Output));
    EXPECT_FALSE(file_open(256, "B.DAT", OpenMode::Output));
    EXPECT_FALSE(file_open(2, "*.DAT", OpenMode::Output));
    EXPECT_FALSE(get_record(9, 1));
    std::string s;
    EXPECT_FALSE(line_input(9, s));
    EXPECT_FALSE(line_input(1, s));  // text input on an output file
    EXPECT_EQ(errors, (std::vector<int>{err::FileAlreadyOpen, err::BadFileNameOrNumber,
                                        err::BadFileNameOrNumber, err::BadFileName,
                                        err::BadFileNameOrNumber, err::BadFileNameOrNumber,
                                        err::IllegalFunctionCall}));
    errors.clear();
    // Closing a number twice and closing a number never opened both raise nothing.
    file_close(1);
    file_close(1);
    file_close(77);
    EXPECT_TRUE(errors.empty());
    // Every open of B.DAT failed, so no file was made.
    EXPECT_FALSE(exists("WORK/B.DAT"));
}

TEST_F(Files, CloseAllClosesEveryNumberAndWritesPendingText) {
    // Number 200 is accepted, while 256 was refused above.
    ASSERT_TRUE(file_open(1, "A.TXT", OpenMode::Output));
    ASSERT_TRUE(file_open(200, "B.DAT", OpenMode::Random, 8));
    ASSERT_TRUE(file_print(1, "pending"));
    // Pending text is written before the number is closed, and freeing number 1 lets it be opened
    // again for input.
    file_close_all();
    EXPECT_FALSE(file_is_open(1));
    EXPECT_FALSE(file_is_open(200));
    EXPECT_EQ(read("WORK/A.TXT"), "pending\r\n");
    EXPECT_TRUE(file_open(1, "A.TXT", OpenMode::Input));
}

TEST_F(Files, AReadErrorSeenByTheEndTestIsReportedByTheNextRead) {
    // A child's memory read at offset 0 fails with an I/O error while the child lives and
    // reads as the end once it is gone: the error must not get lost in between.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        pause();
        _exit(0);
    }
    const bool opened = file_open(1, "/proc/" + std::to_string(child) + "/mem", OpenMode::Input);
    // The end test runs while the child is still alive, so it meets the read error and reports end
    // of file.
    const bool at_end = opened && file_eof(1);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    // The skip comes after the child is killed and reaped, so no child is left behind.
    if (!opened) GTEST_SKIP() << "no access to a child's memory here";
    EXPECT_TRUE(at_end);
    EXPECT_TRUE(errors.empty());
    std::string item = "keep";
    // The child is gone by now, so the file itself would read as the end; DeviceIO here can only
    // come from the error kept since the end test.
    EXPECT_FALSE(input_item(1, item));
    EXPECT_EQ(item, "keep");
    EXPECT_EQ(errors, std::vector<int>{err::DeviceIO});
}

TEST_F(Files, PendingTextThatCannotBeWrittenIsReported) {
    // Writes to /dev/full fail for lack of space. The pending text surfaces as DiskFull either
    // through file_sync, which returns false, or through record_count, which still gives 0.
    for (bool by_sync : {false, true}) {
        // Cleared on each pass, so each pass must raise DiskFull exactly once.
        errors.clear();
        ASSERT_TRUE(file_open(1, "/dev/full", OpenMode::Output));
        ASSERT_TRUE(file_print(1, "pending"));
        if (by_sync) EXPECT_FALSE(file_sync(1));
        else EXPECT_EQ(record_count(1), 0);
        EXPECT_EQ(errors, std::vector<int>{err::DiskFull}) << by_sync;
        file_close(1);
    }
}

TEST_F(Files, SyncWritesPendingTextAndKnowsWhetherTheOpenMadeTheFile) {
    ASSERT_TRUE(file_open(1, "NEW.RCV", OpenMode::Random, 8));
    // file_created is true only when this open made the file; the second open of the same name
    // gives false.
    EXPECT_TRUE(file_created(1));
    ASSERT_TRUE(write_record(1, 1, "PAGE"));
    EXPECT_TRUE(file_sync(1));
    file_close(1);
    ASSERT_TRUE(file_open(1, "NEW.RCV", OpenMode::Random, 8));
    EXPECT_FALSE(file_created(1));
    file_close(1);

    ASSERT_TRUE(file_open(2, "T.TXT", OpenMode::Output));
    ASSERT_TRUE(file_print(2, "line"));
    EXPECT_TRUE(file_sync(2));
    EXPECT_EQ(read("WORK/T.TXT"), "line\r\n");
    file_close(2);
    // After the close, file_sync fails with BadFileNameOrNumber, while file_created simply answers
    // false and raises nothing, so the list holds one code.
    EXPECT_FALSE(file_sync(2));
    EXPECT_FALSE(file_created(2));
    EXPECT_EQ(errors, std::vector<int>{err::BadFileNameOrNumber});
}

// ---- whole files ----

TEST_F(Files, DeleteRenameAndMakeFolder) {
    write("WORK/old.rcv", "page");
    // The file is "old.rcv" on disk and is found as "OLD.RCV". The later renames are refused onto
    // an existing target and from a missing source, and both files keep their bytes.
    EXPECT_TRUE(file_rename("OLD.RCV", "NEW.RCV"));
    EXPECT_EQ(read("WORK/NEW.RCV"), "page");
    write("WORK/OTHER.RCV", "other");
    EXPECT_FALSE(file_rename("NEW.RCV", "OTHER.RCV"));
    EXPECT_FALSE(file_rename("GONE.RCV", "X.RCV"));
    EXPECT_EQ(read("WORK/OTHER.RCV"), "other");
    EXPECT_EQ(read("WORK/NEW.RCV"), "page");

    // Names match regardless of case here as well. A second delete gives FileNotFound, a wildcard
    // gives BadFileName, and a folder cannot be deleted as a file.
    EXPECT_TRUE(file_delete("new.RCV"));
    EXPECT_FALSE(exists("WORK/NEW.RCV"));
    EXPECT_FALSE(file_delete("NEW.RCV"));
    EXPECT_FALSE(file_delete("*.RCV"));
    EXPECT_TRUE(exists("WORK/OTHER.RCV"));

    EXPECT_TRUE(dir_make("C:\\MyStore"));
    EXPECT_TRUE(dir_exists("C:\\MYSTORE"));
    // Making an existing folder gives PathAccess, and a folder inside a missing one gives
    // PathNotFound.
    EXPECT_FALSE(dir_make("C:\\MYSTORE"));
    EXPECT_FALSE(file_delete("C:\\MYSTORE"));
    EXPECT_FALSE(dir_make("C:\\NOPE\\SUB"));
    EXPECT_EQ(errors, (std::vector<int>{err::FileExists, err::FileNotFound, err::FileNotFound,
                                        err::BadFileName, err::PathAccess, err::PathAccess,
                                        err::PathNotFound}));
    // file_size gives -1 for a missing name or a folder, and raises nothing, since the error list
    // above is already complete.
    EXPECT_EQ(file_size("OTHER.RCV"), 5);
    EXPECT_EQ(file_size("GONE.RCV"), -1);
    EXPECT_EQ(file_size("C:\\MYSTORE"), -1);
}

TEST_F(Files, RenameOverReplacesTheTargetInOneStep) {
    write("WORK/NEW.~ID", "new");
    write("WORK/MYSTORE.IDX", "old");
    EXPECT_TRUE(file_rename_over("NEW.~ID", "MYSTORE.IDX"));
    EXPECT_EQ(read("WORK/MYSTORE.IDX"), "new");
    // Only the target name is left, so the source name is consumed by the replace.
    EXPECT_EQ(names_in("WORK"), std::vector<std::string>{"MYSTORE.IDX"});
    make_folder("WORK/SUB");
    EXPECT_FALSE(file_rename_over("GONE.~ID", "MYSTORE.IDX"));
    // A missing source gives FileNotFound and a folder source gives PathAccess; the target keeps
    // the new bytes either way.
    EXPECT_FALSE(file_rename_over("SUB", "MYSTORE.IDX"));
    EXPECT_EQ(errors, (std::vector<int>{err::FileNotFound, err::PathAccess}));
    EXPECT_EQ(read("WORK/MYSTORE.IDX"), "new");
}

TEST_F(Files, ExclusiveCreateTakesAFreeNameOnly) {
    bool existed = true;
    // existed reports whether the name was already taken. The lower-case retry hits the same file,
    // returns false with existed true, and leaves the content as it was.
    EXPECT_TRUE(file_create_exclusive("_YSTORE.KIT", "\"STOP\"\r\n", &existed));
    EXPECT_FALSE(existed);
    EXPECT_FALSE(file_create_exclusive("_ystore.kit", "other", &existed));
    EXPECT_TRUE(existed);
    EXPECT_TRUE(errors.empty());  // a taken name is an answer, not an error
    EXPECT_EQ(read("WORK/_YSTORE.KIT"), "\"STOP\"\r\n");
    // A missing folder fails with PathNotFound and existed false, which is how a caller tells a
    // failure from a taken name.
    EXPECT_FALSE(file_create_exclusive("C:\\NOPE\\_X.KIT", "x", &existed));
    EXPECT_FALSE(existed);
    EXPECT_EQ(errors, std::vector<int>{err::PathNotFound});
    EXPECT_EQ(names_in("WORK"), std::vector<std::string>{"_YSTORE.KIT"});
}

TEST_F(Files, ExclusiveCreateHasOneWinnerAmongProcesses) {
    const int kStations = 8;
    std::vector<pid_t> kids;
    for (int i = 0; i < kStations; ++i) {
        // Each child exits with 0 if it made the file, 1 if the name was taken, and 2 for any
        // other failure; a 2 counts as neither winner nor loser and fails the checks below.
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            con::disarm_handler();
            bool existed = false;
            bool won = file_create_exclusive("LOCK.DAT", "station " + std::to_string(i), &existed);
            _exit(won ? 0 : existed ? 1 : 2);
        }
        kids.push_back(pid);
    }
    int winners = 0, losers = 0;
    for (pid_t pid : kids) {
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        winners += WEXITSTATUS(status) == 0;
        losers += WEXITSTATUS(status) == 1;
    }
    EXPECT_EQ(winners, 1);
    EXPECT_EQ(losers, kStations - 1);
    // The file holds the winner's text, and names_in shows no other name left behind by the
    // losers.
    EXPECT_EQ(read("WORK/LOCK.DAT").rfind("station ", 0), 0u);
    EXPECT_EQ(names_in("WORK"), std::vector<std::string>{"LOCK.DAT"});
}

TEST_F(Files, ReplaceIsAtomicForReaders) {
    // Two contents of 16384 bytes each; any read that is neither one whole is counted as torn.
    const std::string a(16384, 'a'), b(16384, 'b');
    ASSERT_TRUE(file_replace("PROBE.DAT", a));
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        con::disarm_handler();
        // The child alternates the contents 200 times while the parent reads, so the reads overlap
        // the replacements.
        for (int i = 0; i < 200; ++i) file_replace("PROBE.DAT", i % 2 ? a : b);
        _exit(0);
    }
    int torn = 0;
    for (int i = 0; i < 200; ++i) {
        std::string got;
        // A failed read is not counted as torn, but it would still leave an error in the list
        // checked below.
        if (file_read_all("PROBE.DAT", got) && got != a && got != b) ++torn;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(torn, 0);
    EXPECT_TRUE(errors.empty());
    // Only the target name remains after the replacements.
    EXPECT_EQ(names_in("WORK"), std::vector<std::string>{"PROBE.DAT"});
}

TEST_F(Files, CopyReplacesTheTargetOnlyWhenComplete) {
    write("WORK/SRC.IDX", "new index");
    write("WORK/DST.IDX", "old index");
    // A missing source gives FileNotFound and a missing target folder gives PathNotFound; the
    // existing target keeps its bytes after both.
    EXPECT_FALSE(file_copy("MISSING.IDX", "DST.IDX"));
    EXPECT_FALSE(file_copy("SRC.IDX", "C:\\NOPE\\DST.IDX"));
    EXPECT_EQ(errors, (std::vector<int>{err::FileNotFound, err::PathNotFound}));
    EXPECT_EQ(read("WORK/DST.IDX"), "old index");
    EXPECT_TRUE(file_copy("src.idx", "dst.idx"));
    EXPECT_EQ(read("WORK/DST.IDX"), "new index");
    // The copy matched the names regardless of case, and no other name is left next to the two
    // files.
    EXPECT_EQ(names_in("WORK"), (std::vector<std::string>{"DST.IDX", "SRC.IDX"}));
}

TEST_F(Files, ReadAllReportsMissingFiles) {
    std::string out = "keep";
    // A missing file gives FileNotFound and out keeps its text.
    EXPECT_FALSE(file_read_all("NONE.DAT", out));
    EXPECT_EQ(out, "keep");
    write("WORK/SOME.DAT", std::string("a\0b", 3));
    // The whole file is returned, including the zero byte in the middle.
    EXPECT_TRUE(file_read_all("some.dat", out));
    EXPECT_EQ(out, std::string("a\0b", 3));
    EXPECT_EQ(errors, std::vector<int>{err::FileNotFound});
}

}  // namespace

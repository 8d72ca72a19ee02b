// POLE.DAT codec: the byte layout both ways, and the read order against a file that changes
// between reads.
#include <gtest/gtest.h>

#include <random>

#include "common/pole_file.h"
#include "console/errors.h"
#include "support/fixtures.h"
#include "support/pole_fixtures.h"

namespace {

using common::PoleLines;
using common::PoleLinesRead;
using common::PoleTotals;
namespace pole = common::pole;

PoleLines Lines(std::string l1, std::string l2, int counter, int highlight = 0) {
    l1.resize(20, ' ');
    l2.resize(20, ' ');
    return {l1, l2, highlight, counter};
}

// ---- layout ----

TEST(PoleCodec, CountersRoundTripAsSignedLittleEndian) {
    // Each case pairs a counter with its expected bytes at offsets 58 and 59, low byte first. For
    // example, -32768 is 0x8000 in 16-bit two's complement, so lo is 0x00 and hi is 0x80.
    struct Case {
        int counter;
        unsigned char lo, hi;
    };
    for (const Case& c : {Case{5, 5, 0}, Case{0, 0, 0}, Case{32767, 0xFF, 0x7F},
                          Case{-32768, 0x00, 0x80}, Case{-1, 0xFF, 0xFF}}) {
        // The encoded lines are three 20-byte records, and the counter takes the last two bytes of
        // record three.
        std::string bytes = common::EncodePoleLines(Lines("A", "B", c.counter));
        ASSERT_EQ(bytes.size(), 60u);
        EXPECT_EQ((unsigned char)bytes[58], c.lo) << c.counter;
        EXPECT_EQ((unsigned char)bytes[59], c.hi) << c.counter;
        // substr(58) hands the decoder exactly the two counter bytes.
        EXPECT_EQ(common::DecodePoleCounter(bytes.substr(58)), c.counter);
        EXPECT_EQ(common::DecodePoleLines(bytes)->PoleCounter, c.counter);
    }
}

TEST(PoleCodec, LinesAreBlankPaddedAndRecordThreeHoldsOnlyHighlightAndCounter) {
    PoleLines in{"SHORT", "A LINE LONGER THAN TWENTY", 255, 7};
    std::string bytes = common::EncodePoleLines(in);
    EXPECT_EQ(bytes.substr(0, 20), "SHORT" + std::string(15, ' '));
    EXPECT_EQ(bytes.substr(20, 20), "A LINE LONGER THAN T");
    // Record three spans bytes 40–59, with the highlight at index 15 and the counter at 18–19.
    // With a counter of 7 the high byte at 19 is already zero, so clearing 15 and 18 must leave
    // all zero bytes. This shows every other byte of the record is written as zero.
    std::string record3 = bytes.substr(40, 20);
    EXPECT_EQ((unsigned char)record3[15], 255);
    record3[15] = record3[18] = '\0';
    EXPECT_EQ(record3, std::string(20, '\0'));

    PoleLines out = *common::DecodePoleLines(bytes);
    EXPECT_EQ(out.HighlightCode, 255);  // a byte, never negative
    EXPECT_EQ(out.PoleLine2, "A LINE LONGER THAN T");
}

TEST(PoleCodec, NeverWrittenRecordsDecodeAsZeroBytesAndShortFilesAsNoValue) {
    // 80 zero bytes hold four records: 60 bytes of lines, then 20 of totals.
    const std::string never(80, '\0');
    PoleLines lines = *common::DecodePoleLines(never);
    EXPECT_EQ(lines.PoleLine1, std::string(20, '\0'));  // zero bytes kept, not blanked
    EXPECT_EQ(lines.PoleCounter, 0);
    EXPECT_EQ(lines.HighlightCode, 0);
    EXPECT_EQ(common::DecodePoleTotals(never.substr(60)), PoleTotals{});

    for (size_t length : {0u, 1u, 40u, 59u}) {
        EXPECT_FALSE(common::DecodePoleLines(never.substr(0, length))) << length;
    }
    // One byte cannot hold a two-byte counter.
    EXPECT_FALSE(common::DecodePoleCounter("\x05"));
    EXPECT_TRUE(common::DecodePoleLines(never.substr(0, 60)));
}

TEST(PoleCodec, TotalsLayoutAndShortRecordFour) {
    // -2147483647 - 1 gives the int minimum, because the literal 2147483648 does not fit in an
    // int. 1234 is 0x04D2, so it encodes as D2 04 00 00 at offset 10, and 100 is 0x64.
    PoleTotals t{100, -2147483647 - 1, 2147483647, 1234, '1'};
    std::string r = common::EncodePoleTotals(t);
    ASSERT_EQ(r.size(), 20u);
    EXPECT_EQ(r.substr(0, 2), std::string("\x64\x00", 2));
    EXPECT_EQ(r.substr(2, 4), std::string("\x00\x00\x00\x80", 4));
    EXPECT_EQ(r.substr(6, 4), std::string("\xFF\xFF\xFF\x7F", 4));
    EXPECT_EQ(r.substr(10, 4), std::string("\xD2\x04\x00\x00", 4));
    EXPECT_EQ(r[14], '1');
    EXPECT_EQ(r.substr(15), std::string(5, '\0'));
    EXPECT_EQ(common::DecodePoleTotals(r), t);

    // A record cut after the net amount reads the rest as zero bytes.
    PoleTotals cut = common::DecodePoleTotals(r.substr(0, 6));
    // A 6-byte record covers only the 2-byte decimal mode and the 4-byte net amount at offset 2.
    EXPECT_EQ(cut.DecimalMode, 100);
    EXPECT_EQ(cut.NetAmount, t.NetAmount);
    EXPECT_EQ(cut.TaxAmount, 0);
    EXPECT_EQ(cut.ShowTotals, '\0');

    // The file is the 60 bytes of lines followed by the 20-byte totals record. The '1' given as
    // ShowTotals in t must read as kShowTotalsOn at kShowTotalsOffset.
    std::string file = common::EncodePoleFile(Lines("X", "Y", 3), t);
    ASSERT_EQ(file.size(), 80u);
    EXPECT_EQ(file.substr(pole::kTotalsOffset), r);
    EXPECT_EQ(file[pole::kShowTotalsOffset], pole::kShowTotalsOn);
}

// ---- read order ----

// A file whose bytes a test changes between reads, as a register writing during the read.
class StandInFile final : public con::RangeReader {
public:
    explicit StandInFile(std::string bytes) : bytes(std::move(bytes)) {}
    // before_read gets the count of earlier reads, so the first read has index 0. fail_at is
    // compared after the push, so it is 1-based and a failed read still counts. A read from inside
    // the file returns at most length bytes, and a read past its end returns an empty string, so a
    // file that shrank gives short reads.
    int read(long long offset, size_t length, std::string& out) override {
        if (before_read) before_read(reads.size());
        reads.push_back(offset);
        if (fail_at && reads.size() == *fail_at) return con::err::DiskNotReady;
        out = size_t(offset) < bytes.size() ? bytes.substr(size_t(offset), length) : "";
        return 0;
    }
    std::string bytes;
    std::vector<long long> reads;  // offsets, in order
    std::function<void(size_t read_index)> before_read;
    std::optional<size_t> fail_at;  // 1-based read that fails
};

// Encodes the file with zero totals. The lines tests use only its first 60 bytes.
std::string Image(const PoleLines& l) { return common::EncodePoleFile(l, PoleTotals{}); }

TEST(PoleReadOrder, SettledFileIsReadCounterLinesCounterOnce) {
    StandInFile file(Image(Lines("ITEM", "1.99", 5, 1)));
    int retries = 0;
    PoleLinesRead r = common::ReadPoleLines(file, [&] { ++retries; });
    EXPECT_EQ(r.outcome, PoleLinesRead::Lines);
    EXPECT_EQ(r.lines, Lines("ITEM", "1.99", 5, 1));
    EXPECT_EQ(r.bytes, Image(r.lines).substr(0, 60));
    // The counter is read at 58, then the lines from 0, then the counter again. Because the two
    // counters agree, the read ends after one round with no retry.
    EXPECT_EQ(file.reads, (std::vector<long long>{58, 0, 58}));
    EXPECT_EQ(retries, 0);
}

// Each case shows the read a state of the register's write from read `start` on and the
// finished item from read `finish` on; the read must retry and take the new item whole.
TEST(PoleReadOrder, AnItemWrittenDuringTheReadIsRetriedAndTakenWhole) {
    // The counters differ (5 against 6), so the second counter read can tell the items apart.
    const PoleLines old_item = Lines("OLD ITEM", "1.00", 5);
    const PoleLines new_item = Lines("NEW ITEM", "2.00", 6);
    // Record 1 comes from the new item while records 2 and 3, counter included, are still the old
    // one's, so the lines read still sees counter 5.
    std::string mixed = Image(old_item);  // record 1 of the new item written, nothing else yet
    mixed.replace(0, 20, Image(new_item).substr(0, 20));
    struct Case {
        const char* what;
        size_t start;
        std::string during;
        size_t finish;
    };
    const Case cases[] = {
        {"item written between the first counter read and the lines", 1, Image(new_item), 1},
        {"lines read half written, counter bumped before the second read", 1, mixed, 2},
        {"counter bumped between the lines and the second counter read", 2, Image(new_item), 2},
    };
    // Index 1 is the lines read and index 2 the second counter read. In each case the second
    // counter reads 6 against the first's 5, which forces one retry. The retry reads the new item
    // whole, giving six reads in two rounds.
    for (const Case& c : cases) {
        StandInFile file(Image(old_item));
        file.before_read = [&](size_t index) {
            if (index == c.start) file.bytes = c.during;
            // This runs after the start check, so when start and finish are the same read the
            // finished item wins.
            if (index == c.finish) file.bytes = Image(new_item);
        };
        int retries = 0;
        PoleLinesRead r = common::ReadPoleLines(file, [&] { ++retries; });
        EXPECT_EQ(r.outcome, PoleLinesRead::Lines) << c.what;
        EXPECT_EQ(r.lines, new_item) << c.what;
        EXPECT_EQ(retries, 1) << c.what;
        EXPECT_EQ(file.reads.size(), 6u) << c.what;
    }
}

// Each read bumps the counter, so no two counter reads ever agree. Three tries of three reads give
// 9 reads, with the retry callback called between tries, twice.
TEST(PoleReadOrder, CountersThatNeverAgreeAreUnsettledAfterThreeTries) {
    StandInFile file(Image(Lines("A", "B", 1)));
    int counter = 1;
    file.before_read = [&](size_t) { file.bytes = Image(Lines("A", "B", ++counter)); };
    int retries = 0;
    PoleLinesRead r = common::ReadPoleLines(file, [&] { ++retries; });
    EXPECT_EQ(r.outcome, PoleLinesRead::Unsettled);
    EXPECT_EQ(retries, 2);
    EXPECT_EQ(file.reads.size(), 9u);
    EXPECT_TRUE(r.bytes.empty());
}

TEST(PoleReadOrder, FileUnderSixtyBytesIsShort) {
    for (size_t length : {0u, 40u, 59u}) {
        StandInFile file(Image(Lines("A", "B", 4)).substr(0, length));
        PoleLinesRead r = common::ReadPoleLines(file);
        EXPECT_EQ(r.outcome, PoleLinesRead::Short) << length;
    }
    // Cut between the first counter read and the lines: short as well, not retried.
    StandInFile file(Image(Lines("A", "B", 4)));
    file.before_read = [&](size_t index) {
        // The lines read at index 1 gets 59 bytes and ends the read as Short after two reads.
        if (index == 1) file.bytes.resize(59);
    };
    EXPECT_EQ(common::ReadPoleLines(file).outcome, PoleLinesRead::Short);
    EXPECT_EQ(file.reads.size(), 2u);
}

TEST(PoleReadOrder, AFailedReadStopsAtOnceWithItsError) {
    // Failing the first, second or third read of a round stops at once with DiskNotReady, so the
    // number of reads equals fail_at.
    for (size_t fail_at : {1u, 2u, 3u}) {
        StandInFile file(Image(Lines("A", "B", 4)));
        file.fail_at = fail_at;
        PoleLinesRead r = common::ReadPoleLines(file);
        EXPECT_EQ(r.outcome, PoleLinesRead::Failed) << fail_at;
        EXPECT_EQ(r.error, con::err::DiskNotReady) << fail_at;
        EXPECT_EQ(file.reads.size(), fail_at);
    }
}

// ---- the register's write, as the fixtures and the simulator do it ----

TEST(PoleFixtures, RingingAnItemWritesOnlyItsBytesInPlace) {
    testing_support::TempFolder dir;
    // 90 'q' bytes show which bytes get rewritten and that the file is not cut to size.
    std::string before(90, 'q');  // bytes the register keeps elsewhere, and a longer file
    testing_support::write_file(dir / "POLE.DAT", before);
    const PoleLines item = testing_support::pole_lines("SODA", "1.25", -32768, 2);
    testing_support::ring_pole_item(dir / "POLE.DAT", item);
    std::string after = testing_support::read_file(dir / "POLE.DAT");
    ASSERT_EQ(after.size(), 90u);
    EXPECT_EQ(*common::DecodePoleLines(after), item);
    // Bytes 40–54 keep the 'q's, byte 55 takes the highlight, 56–57 are zeroed and 58–59 take the
    // counter.
    EXPECT_EQ(after.substr(40, 15), before.substr(40, 15));  // record 3 bytes 1-15 untouched
    EXPECT_EQ(after.substr(56, 2), std::string(2, '\0'));
    EXPECT_EQ(after.substr(60), before.substr(60));  // no totals given

    const PoleTotals totals = testing_support::pole_totals(125, 9, 134);
    testing_support::ring_pole_item(dir / "POLE.DAT", item, totals);
    after = testing_support::read_file(dir / "POLE.DAT");
    EXPECT_EQ(common::DecodePoleTotals(after.substr(60)), totals);
    // With totals given, bytes 60–74 hold them, 75–79 are zeroed and bytes 80–89 keep the 'q's.
    EXPECT_EQ(after.substr(75), std::string(5, '\0') + before.substr(80));

    testing_support::ring_pole_item(dir / "NEW.DAT", item);  // created when missing
    // A missing file is created holding only the 60 bytes of lines.
    EXPECT_EQ(testing_support::read_file(dir / "NEW.DAT").size(), 60u);
}

TEST(PoleFixtures, ImagesAreCutToTheirLength) {
    // The third member cuts the encoded 80-byte image to that length.
    testing_support::PoleFileImage spec{testing_support::pole_lines("A", "B", 1), {}, 59};
    EXPECT_EQ(testing_support::pole_file_bytes(spec),
              common::EncodePoleFile(spec.lines, {}).substr(0, 59));
    spec.length = 0;
    EXPECT_EQ(testing_support::pole_file_bytes(spec), "");
}

// ---- robustness: any bytes decode without fault ----

TEST(PoleCodecRobustness, RandomBytesNeverBreakTheDecodersOrTheReadOrder) {
    // A fixed seed makes any failure repeat.
    std::mt19937 rng(20240611);
    for (int round = 0; round < 3000; ++round) {
        // Lengths from 0 to 99 fall both under and over the 60 and 80 byte marks.
        std::string bytes(rng() % 100, '\0');
        for (char& c : bytes) c = char(rng());
        (void)common::DecodePoleCounter(bytes);
        (void)common::DecodePoleTotals(bytes);
        if (auto lines = common::DecodePoleLines(bytes)) {
            EXPECT_EQ(lines->PoleLine1.size(), 20u);
            EXPECT_GE(lines->HighlightCode, 0);
            EXPECT_LE(lines->HighlightCode, 255);
            EXPECT_GE(lines->PoleCounter, -32768);
            EXPECT_LE(lines->PoleCounter, 32767);
            EXPECT_EQ(common::EncodePoleLines(*lines).substr(0, 40), bytes.substr(0, 40));
        }
        StandInFile file(bytes);
        const size_t cut_at = rng() % 10;
        file.before_read = [&](size_t index) {
            // Growing the file fills the new bytes with 0x7F, and shrinking it cuts the bytes off.
            if (index == cut_at) file.bytes.resize(rng() % 100, '\x7F');
        };
        // About a quarter of the rounds fail at some read from 1 to 9.
        if (rng() % 4 == 0) file.fail_at = 1 + rng() % 9;
        PoleLinesRead r = common::ReadPoleLines(file);
        if (r.outcome == PoleLinesRead::Lines) {
            EXPECT_EQ(r.bytes.size(), 60u);
        }
        // Nine reads is the bound: three tries of three reads each.
        EXPECT_LE(file.reads.size(), 9u);
    }
}

}  // namespace

// The page file's layout, the status check and the creation of an inventory file.
#include <cstring>

#include "common/clock_text.h"
#include "page_fixture.h"
#include "receive/steps.h"

namespace page_test {
namespace {

using receive::Step;

TEST(Clock12Text, SixCharactersTwelveHourClock) {
    const struct {
        const char* time;
        const char* text;
    } cases[] = {
        {"00:15:00", "12:15a"}, {"00:07:59", "12:07a"}, {"09:59:00", " 9:59a"},
        {"11:59:59", "11:59a"}, {"12:00:00", "12:00p"}, {"12:30:10", "12:30p"},
        {"13:05:00", " 1:05p"}, {"23:59:59", "11:59p"},
    };
    for (const auto& c : cases) EXPECT_EQ(common::Clock12Of(c.time), c.text) << c.time;
}

TEST(PageLayout, PagesOfAReceivingFileAreNeverNegative) {
    const struct {
        long long bytes;
        int pages;
    } cases[] = {{0, 0}, {24, 0}, {791, 0}, {792, 0}, {1583, 0}, {1584, 1}, {3168, 3}, {3200, 3}};
    for (const auto& c : cases) EXPECT_EQ(receive::ReceivingPagesOf(c.bytes), c.pages) << c.bytes;
}

TEST(PageLayout, PlacesOfLinesAndFlagsInTheFile) {
    using namespace receive;
    // Line 1 of receiving page 1: 12-byte record 73, file bytes 865-876.
    EXPECT_EQ(LineRecordOf(ReceivingPageRecord(1), 1), 73);
    EXPECT_EQ(792 * (ReceivingPageRecord(1) - 1) + kLinesByte, 865);
    // Line 60 of count slip 910: 12-byte record 60,192, the file's last 12 bytes.
    EXPECT_EQ(LineRecordOf(CountSlipRecord(910), 60), 60192);
    EXPECT_EQ(60192LL * 12, kCountFileBytes);
    // Slip 5 is byte 105 of record 1; slip 600 byte 200 of record 2, file byte 992.
    EXPECT_EQ(SlipFlagRecord(5), 1);
    EXPECT_EQ(SlipFlagByte(5), 105);
    EXPECT_EQ(SlipFlagRecord(600), 2);
    EXPECT_EQ(SlipFlagByte(600), 200);
    EXPECT_EQ(792 + SlipFlagByte(600), 992);
}

TEST(PageLayout, LinesAreAStockNumberDoubleAndThousandthsOfPieces) {
    receive::LineStocks stock{};
    receive::LinePiecesArray pieces{};
    stock[1] = 42;
    pieces[1] = 5000;
    stock[2] = 12345678901234.0;
    pieces[2] = 250;
    stock[60] = 7;
    pieces[60] = -1000;
    std::string rec(receive::kPageRecordBytes, '\0');
    receive::PutPageLines(rec, stock, pieces);

    double v = 42;
    char expected[12] = {};
    std::memcpy(expected, &v, 8);  // IEEE double, little-endian on this machine
    expected[8] = char(0x88);      // 5000 = 0x1388
    expected[9] = char(0x13);
    EXPECT_EQ(rec.substr(72, 12), std::string(expected, 12));
    EXPECT_EQ(rec.substr(0, 72), zeros(72));
    EXPECT_EQ(rec.substr(72 + 12 * 2, 12 * 57), zeros(12 * 57));            // lines 3-59 empty
    EXPECT_EQ(rec.substr(780 + 8, 4), std::string("\x18\xfc\xff\xff", 4));  // -1000

    receive::LineStocks back_stock{};
    receive::LinePiecesArray back_pieces{};
    receive::GetPageLines(rec, back_stock, back_pieces);
    EXPECT_EQ(back_stock, stock);
    EXPECT_EQ(back_pieces, pieces);
    // A record cut short reads as empty lines.
    receive::GetPageLines(rec.substr(0, 84), back_stock, back_pieces);
    EXPECT_EQ(back_stock[1], 42);
    EXPECT_EQ(back_stock[2], 0);
    EXPECT_EQ(back_pieces[60], 0);
}

TEST(PageLayout, HeaderNumbersAreWholeValues) {
    EXPECT_EQ(receive::HeaderNumberValue("0042"), 42);
    EXPECT_EQ(receive::HeaderNumberValue(""), 0);
    EXPECT_EQ(receive::HeaderNumberValue("  123"), 123);
    EXPECT_EQ(receive::HeaderNumberValue("2.5"), 2);  // halves to even
    EXPECT_EQ(receive::HeaderNumberValue("3.5"), 4);
    EXPECT_EQ(receive::HeaderNumberValue("-9999999"), -9999999);
    EXPECT_EQ(receive::HeaderNumberValue("99999999999"), 2147483647);
}

using CheckPageFileTest = PageFileTest;

TEST_F(CheckPageFileTest, ReceivingWithoutFileReportsNoFileWithoutWaiting) {
    Step next = Step::CheckPageFile;
    EXPECT_EQ(run("", [&] { next = receive::CheckPageFile(); }), 0);  // no key awaited
    EXPECT_EQ(next, Step::FileStatus);
    EXPECT_EQ(receive::state().FileCreatedText, "NO FILE");
    EXPECT_EQ(receive::state().PagesInFile, 0);
    EXPECT_FALSE(testing_support::file_present(page_path()));
}

TEST_F(CheckPageFileTest, ReceivingFileCountsItsPagesAndShowsItsCreation) {
    std::string bytes = receive::PageFileHeaderRecord(false, "12-14-2026", " 9:05a");
    bytes += zeros(3 * 792);
    write_file(page_path(), bytes);
    EXPECT_EQ(run("x", [] { receive::CheckPageFile(); }), 0);
    EXPECT_EQ(h().keys_given(), 1u);
    EXPECT_EQ(receive::state().PagesInFile, 3);
    EXPECT_EQ(receive::state().FileCreatedText, "12-14-2026  9:05a");
}

TEST_F(CheckPageFileTest, ReceivingFileShorterThanOneRecordHasNoPages) {
    write_file(page_path(),
               receive::PageFileHeaderRecord(false, "12-14-2026", " 9:05a").substr(0, 24));
    EXPECT_EQ(run("x", [] { receive::CheckPageFile(); }), 0);
    EXPECT_EQ(receive::state().PagesInFile, 0);
    EXPECT_EQ(receive::state().FileCreatedText, "12-14-2026  9:05a");
}

TEST_F(CheckPageFileTest, InventoryWithoutFileCreatesTheWholeCountFile) {
    set_mode(true);
    std::string rows_while_waiting;
    h().on_key([&](size_t) {
        for (int r = 20; r <= 24; ++r) rows_while_waiting += h().row(r);
    });
    EXPECT_EQ(run("x", [] { receive::CheckPageFile(); }), 0);
    EXPECT_EQ(h().keys_given(), 1u);  // the created file exists: its key is awaited

    const std::string bytes = page_bytes();
    ASSERT_EQ(bytes.size(), 722304u);
    const std::string head = std::string("12-15-2026  10:00a    ");
    EXPECT_EQ(bytes.substr(0, 22), head);
    EXPECT_EQ(bytes.substr(792, 22), head);
    std::string rest = bytes;
    rest.replace(0, 22, zeros(22));
    rest.replace(792, 22, zeros(22));
    EXPECT_EQ(rest, zeros(rest.size()));  // flags and every slip record zero

    EXPECT_EQ(receive::state().PagesInFile, 0);
    EXPECT_EQ(receive::state().FileCreatedText, "12-15-2026 10:00a");
    EXPECT_FALSE(lock_file_present());
    EXPECT_EQ(rows_while_waiting.find_first_not_of(' '), std::string::npos);
}

TEST_F(CheckPageFileTest, InventoryFlagsGiveTheEnteredSlips) {
    set_mode(true);
    std::string bytes = count_file();
    bytes[104] = 1;              // slip 5
    bytes[991] = 2;              // slip 600: any non-zero byte counts
    bytes[792 + 100 + 410] = 1;  // slip 911 exists only as a flag and is never read
    write_file(page_path(), bytes);
    EXPECT_EQ(run("x", [] { receive::CheckPageFile(); }), 0);
    const auto& st = receive::state();
    EXPECT_EQ(st.PagesInFile, 2);
    EXPECT_EQ(st.SlipEntered[5], 1);
    EXPECT_EQ(st.SlipEntered[600], 1);
    EXPECT_EQ(st.SlipEntered[6], 0);
    EXPECT_EQ(st.SlipEntered[911], 0);
    EXPECT_EQ(st.FileCreatedText, "12-01-2026  8:30a");
    EXPECT_EQ(page_bytes(), bytes);
}

TEST_F(CheckPageFileTest, CreationLeavesAFileAnotherStationMadeMeanwhile) {
    set_mode(true);
    std::string bytes = count_file();
    bytes[104] = 1;
    bytes[size_t(792 * (receive::CountSlipRecord(5) - 1) + 72)] = 9;
    write_file(page_path(), bytes);
    bool ok = false;
    EXPECT_EQ(run("", [&] { ok = receive::CreateCountFile(); }), 0);
    EXPECT_TRUE(ok);
    EXPECT_EQ(page_bytes(), bytes);
    EXPECT_FALSE(lock_file_present());
}

TEST_F(CheckPageFileTest, ACountFileCutShortIsCompletedAtTheNextCheck) {
    set_mode(true);
    // What a creation ended half-way leaves: nothing, a part of the header, the header and
    // a few blocks of slips, all but the last bytes. A header whose two records are whole
    // keeps its creation; any other is written again, at the time of the check.
    const std::string earlier = count_file("12-01-2026", " 8:30a");
    const std::string now = count_file("12-15-2026", "10:00a");
    const struct {
        size_t length;
        const std::string& expected;
    } cases[] = {
        {0, now},           {100, now},          {792 + 791, now},
        {2 * 792, earlier}, {16 * 792, earlier}, {size_t(receive::kCountFileBytes) - 5, earlier},
    };
    for (const auto& c : cases) {
        restart("12-15-2026 10:00:00");
        set_mode(true);
        std::string cut = earlier.substr(0, c.length);
        if (c.length > 2 * 792) cut[2 * 792 + 72] = 7;  // a byte the completion must keep
        write_file(page_path(), cut);
        std::string expected = c.expected;
        if (c.length > 2 * 792) expected[2 * 792 + 72] = 7;
        EXPECT_EQ(run("x", [] { receive::CheckPageFile(); }), 0) << c.length;
        EXPECT_TRUE(page_bytes() == expected) << c.length;
        EXPECT_EQ(receive::state().FileCreatedText, receive::CreationTextOf(expected)) << c.length;
        EXPECT_EQ(receive::state().PagesInFile, 0) << c.length;
        EXPECT_FALSE(lock_file_present()) << c.length;
    }
}

TEST_F(CheckPageFileTest, FailedCreationShowsTheDialogOnceAndGoesOn) {
    set_mode(true);
    common::shared().DataPath = data_.path() + "/MISSING/";
    int dialogs = 0;
    h().on_key([&](size_t) { dialogs += h().shows("DISK ERROR") ? 1 : 0; });
    Step next = Step::CheckPageFile;
    EXPECT_EQ(run("2", [&] { next = receive::CheckPageFile(); }), 0);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(next, Step::FileStatus);
    EXPECT_EQ(receive::state().FileCreatedText, "NO FILE");
    EXPECT_EQ(receive::state().PagesInFile, 0);
}

// The decoder of the file's bytes gives what the status check reads: receiving files whole,
// cut inside a page and shorter than the header; count files with flags in both header
// records (a flag byte past slip 910 is no slip).
TEST_F(CheckPageFileTest, TheDecoderOfTheBytesAgreesWithTheStatusCheck) {
    std::string receiving = receive::PageFileHeaderRecord(false, "12-14-2026", " 9:05a");
    receiving += zeros(3 * 792);
    std::string flagged = count_file("12-01-2026", "12:30p");
    flagged[100] = 1;              // slip 1
    flagged[991] = 7;              // slip 600
    flagged[792 + 100 + 409] = 1;  // slip 910
    flagged[792 + 100 + 410] = 1;  // slip 911: no slip
    flagged[792 + 599] = 1;        // past the flags
    const struct {
        bool inventory;
        std::string bytes;
    } cases[] = {
        {false, receiving},
        {false, receiving.substr(0, 2 * 792 + 100)},
        {false, receiving.substr(0, 24)},
        {false, std::string()},
        {true, count_file()},
        {true, flagged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.inventory << " " << c.bytes.size());
        set_mode(c.inventory);
        write_file(page_path(), c.bytes);
        auto& st = receive::state();
        st.SlipEntered.fill(0);
        EXPECT_EQ(run("x", [] { receive::CheckPageFile(); }), 0);
        const receive::PageFileStatus decoded = receive::DecodePageFileStatus(c.bytes, c.inventory);
        EXPECT_EQ(decoded.FileCreatedText, st.FileCreatedText);
        EXPECT_EQ(decoded.PagesInFile, st.PagesInFile);
        EXPECT_TRUE(decoded.SlipEntered == st.SlipEntered);
        EXPECT_EQ(page_bytes(), c.bytes);
    }
    EXPECT_EQ(receive::DecodePageFileStatus(flagged, true).PagesInFile, 3);
    EXPECT_EQ(receive::DecodePageFileStatus(receiving, false).PagesInFile, 3);
}

}  // namespace
}  // namespace page_test

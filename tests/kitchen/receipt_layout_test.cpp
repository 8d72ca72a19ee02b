// The bytes of a receipt from its lines and the print options.
#include <gtest/gtest.h>

#include <string>

#include "kitchen/receipt_layout.h"

namespace {

using kitchen::Options;
using kitchen::PrintLines;
namespace opt = kitchen::opt;

// Lines are indexed from 1: slot 0 stays empty, and slots 1 to `count` hold "L1", "L2" and so on.
PrintLines numbered(int count) {
    PrintLines lines{};
    for (int i = 1; i <= count; ++i) lines[static_cast<size_t>(i)] = "L" + std::to_string(i);
    return lines;
}

// Joins the bytes of every step, leaving out their notes.
std::string bytes_of(const PrintLines& lines, int count, const Options& o) {
    std::string all;
    for (const auto& step : kitchen::ReceiptSteps(lines, count, o)) all += step.bytes;
    return all;
}

std::string text_lines(int from, int to) {
    std::string s;
    for (int i = from; i <= to; ++i) s += "L" + std::to_string(i) + "\r\n";
    return s;
}

// A margin filler is its running number between spaces, as " 12 " followed by CR LF.
std::string fillers(int from, int to) {
    std::string s;
    for (int n = from; n <= to; ++n) s += " " + std::to_string(n) + " \r\n";
    return s;
}

Options page_paper() {
    Options o{};
    o[opt::PaperKind] = 0;
    o[opt::TopMargin] = 2;
    o[opt::LinesPerPage] = 50;
    o[opt::BottomMargin] = 3;
    return o;
}

TEST(ReceiptLayout, ShortOrderOnPagePaperFillsThePage) {
    const std::string got = bytes_of(numbered(10), 10, page_paper());
    EXPECT_EQ(got, "\r\n\r\n" + text_lines(1, 10) + fillers(12, 53));
    EXPECT_EQ(std::count(got.begin(), got.end(), '\n'), 54);
}

TEST(ReceiptLayout, LongOrderBreaksThePageWithMarginFillers) {
    EXPECT_EQ(
        bytes_of(numbered(60), 60, page_paper()),
        "\r\n\r\n" + text_lines(1, 50) + fillers(101, 105) + text_lines(51, 60) + fillers(11, 53));
}

// A form feed replaces the fillers at each page end, and the last page ends with one too.
TEST(ReceiptLayout, FormFeedHasNoLineEndAndTheNextLineFollowsIt) {
    Options o = page_paper();
    o[opt::FormFeed] = 1;
    o[opt::LinesPerPage] = 2;
    o[opt::TopMargin] = 0;
    EXPECT_EQ(bytes_of(numbered(3), 3, o), "L1\r\nL2\r\n\fL3\r\n\f");
}

// With no lines per page, each line gets its own bottom-margin filler " 101 ".
TEST(ReceiptLayout, NoLinesPerPageBreaksAfterEveryLine) {
    Options o = page_paper();
    o[opt::LinesPerPage] = 0;
    o[opt::TopMargin] = 0;
    o[opt::BottomMargin] = 1;
    EXPECT_EQ(bytes_of(numbered(2), 2, o), "L1\r\n 101 \r\nL2\r\n 101 \r\n" + fillers(1, 1));
}

TEST(ReceiptLayout, CutterCodesFromSlot20AndSlots14To18) {
    struct Case {
        int c1, c2, c3, c4, c5, c6;
        std::string bytes;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0, ""},
        {27, 0, 105, 0, 0, 0, "\x1b i"},
        {27, 105, 0, 0, 0, 32, "\x1bi"},
        {0, 0, 0, 0, 0, 65, "     A"},
    };
    // Zeros before the last non-zero code come out as spaces, and zeros after it are dropped. All
    // zeros give an empty string.
    for (const Case& c : cases) {
        Options o{};
        o[opt::KitchenNumber] = 1;  // the kitchen number is never a cutter code
        o[opt::CutterCode1] = c.c1;
        o[14] = c.c2;
        o[15] = c.c3;
        o[16] = c.c4;
        o[17] = c.c5;
        o[18] = c.c6;
        EXPECT_EQ(kitchen::CutterString(o), c.bytes) << c.c1 << "," << c.c2;
    }
}

// Paper kind 1, two blank lines between receipts, and cutter codes 27 and 105 in slots 20 and 14.
Options continuous() {
    Options o{};
    o[opt::PaperKind] = 1;
    o[opt::BlankLines] = 2;
    o[opt::CutterCode1] = 27;
    o[14] = 105;
    return o;
}

TEST(ReceiptLayout, ContinuousPaperEndsWithBlankLinesAndTheCut) {
    const auto steps = kitchen::ReceiptSteps(numbered(3), 3, continuous());
    std::string all, notes;
    for (const auto& s : steps) {
        all += s.bytes;
        notes += s.note + "|";
    }
    EXPECT_EQ(all, text_lines(1, 3) + "\r\n\r\n\x1bi\r\n");
    EXPECT_NE(notes.find("Printing 2 lines between receipts|"), std::string::npos);
    EXPECT_NE(notes.find("Activating cutter|"), std::string::npos);
}

TEST(ReceiptLayout, NoBlankLinesMeansNoCutAndAnUnknownPaperKindGetsNeither) {
    Options o = continuous();
    o[opt::BlankLines] = 0;
    EXPECT_EQ(bytes_of(numbered(2), 2, o), text_lines(1, 2));
    o = continuous();
    o[opt::PaperKind] = 2;
    o[opt::LinesPerPage] = 1;
    EXPECT_EQ(bytes_of(numbered(2), 2, o), text_lines(1, 2));
}

// The forced line feed puts "\n" before the CR LF of printed and blank lines, but the cut keeps a
// plain CR LF.
TEST(ReceiptLayout, ForcedLineFeedOnContinuousPaperButNotOnTheCut) {
    Options o = continuous();
    o[opt::ForcedLineFeed] = 1;
    o[opt::BlankLines] = 1;
    EXPECT_EQ(bytes_of(numbered(1), 1, o), "L1\n\r\n\n\r\n\x1bi\r\n");
    Options p = page_paper();
    p[opt::ForcedLineFeed] = 1;
    EXPECT_EQ(bytes_of(numbered(1), 1, p).substr(0, 6), "\r\n\r\nL1");
}

TEST(ReceiptLayout, BlankLineAfterEachLineFromTheThird) {
    Options o{};
    o[opt::PaperKind] = 1;
    o[opt::ItemBlankLine] = 1;
    EXPECT_EQ(bytes_of(numbered(4), 4, o), "L1\r\nL2\r\nL3\r\n\r\nL4\r\n\r\n");
}

TEST(ReceiptLayout, TopMarginInBothModesAndAllLinesOfAFullTable) {
    Options o = continuous();
    o[opt::TopMargin] = 1;
    o[opt::BlankLines] = 0;
    // All 205 lines come out, and the top margin gives a line end on continuous paper too.
    const std::string got = bytes_of(numbered(205), 205, o);
    EXPECT_EQ(got, "\r\n" + text_lines(1, 205));
}

}  // namespace

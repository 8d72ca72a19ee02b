// The command interpreter's stand-in: listings read back the way the programs read them,
// and COPY.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "console/files.h"
#include "console/shell.h"
#include "fs_fixture.h"

namespace {

using namespace con;
using fs_test::FsTest;

// The tests use FsTest's helpers (write, read, make_folder, at, names_in) and its errors list of
// recorded error codes.
class Shell : public FsTest {};

std::string upper(std::string s) {
    // toupper is passed an unsigned char so that bytes above 127 never reach it as negative
    // values.
    for (char& c : s) c = char(std::toupper((unsigned char)c));
    return s;
}

std::string trim(const std::string& s) {
    // Only spaces are stripped, at both ends; "  AB " gives "AB", and an empty or all-space string
    // gives "".
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// The current-drive probe: the two characters before the first ":" of the first line that
// holds DIRECTORY (or of the last line).
std::string drive_from_listing(const std::string& listing) {
    std::string line;
    if (!file_open(1, listing, OpenMode::Input)) return "?";
    // Reads until a line holds DIRECTORY in any case or the file ends, so line ends as that line
    // or the last one read; if the first read fails, line stays empty and "" is returned.
    do {
        if (!line_input(1, line)) break;
    } while (upper(line).find("DIRECTORY") == std::string::npos && !file_eof(1));
    file_close(1);
    size_t colon = line.find(':');
    if (colon == std::string::npos) return "";
    // A colon at the very start has no character before it, so ":" is returned; " Directory of
    // C:\WORK" gives "C:".
    return colon == 0 ? ":" : line.substr(colon - 1, 2);
}

// The store list: each line's text before its first ".", trimmed, upper case.
std::vector<std::string> names_from_bare_listing(const std::string& listing) {
    std::vector<std::string> names;
    if (!file_open(1, listing, OpenMode::Input)) return {"?"};
    // A file under two bytes gives no names, so an empty listing gives an empty list rather than
    // one blank name.
    if (file_length(1) >= 2) {
        std::string line;
        while (!file_eof(1) && line_input(1, line))
            names.push_back(upper(trim(line.substr(0, line.find('.')))));
    }
    file_close(1);
    return names;
}

// The stock-table copy's scan: the last item whose characters 10-12 are TBL names the store.
std::string store_from_short_listing(const std::string& listing) {
    // "*" comes back when no item qualifies, and "?" when the file will not open.
    std::string name = "*", item;
    if (!file_open(1, listing, OpenMode::Input)) return "?";
    while (!file_eof(1) && input_item(1, item))
        if (item.size() >= 12 && item.substr(9, 3) == "TBL") name = trim(item.substr(0, 8));
    file_close(1);
    return name;
}

TEST_F(Shell, ListingOfAMissingNameStillNamesTheFolderAndItsDrive) {
    // Even with no match, the long listing carries the "Directory of" header, from which the drive
    // is read. Once WORK is reachable as F:, the header names F:.
    ASSERT_TRUE(shell_dir("ESRG31.341", "TEMP.DAT", false));
    EXPECT_NE(read("WORK/TEMP.DAT").find(" Directory of C:\\WORK\r\n"), std::string::npos);
    EXPECT_EQ(drive_from_listing("TEMP.DAT"), "C:");

    write("WORK/ESRG31.341", "there after all");
    ASSERT_TRUE(shell_dir("ESRG31.341", "TEMP.DAT", false));
    // A found file appears as its name padded to eight columns, then its extension: "ESRG31",
    // three spaces, "341".
    EXPECT_NE(read("WORK/TEMP.DAT").find("ESRG31   341"), std::string::npos);
    EXPECT_EQ(drive_from_listing("TEMP.DAT"), "C:");

    con::map_drive('F', at("WORK"));
    ASSERT_TRUE(shell_dir("ESRG31.341", "TEMP.DAT", false));
    EXPECT_EQ(drive_from_listing("TEMP.DAT"), "F:");
    EXPECT_TRUE(errors.empty());
}

TEST_F(Shell, BareListingGivesOneNameWithExtensionPerLine) {
    for (const char* f : {"b.pos", "A.POS", "store2.pos", "MYLONGSTORE.POS", "notes.txt"})
        write(std::string("WORK/") + f, "x");
    make_folder("WORK/FOLDER.POS");
    ASSERT_TRUE(shell_dir("*.POS", "TEMP.DAT", true));
    // The bare listing is sorted without regard to case, keeps each name's own case, ends lines
    // with CRLF, gives long names in full and leaves out a folder even when it matches.
    EXPECT_EQ(read("WORK/TEMP.DAT"), "A.POS\r\nb.pos\r\nMYLONGSTORE.POS\r\nstore2.pos\r\n");
    EXPECT_EQ(names_from_bare_listing("TEMP.DAT"),
              (std::vector<std::string>{"A", "B", "MYLONGSTORE", "STORE2"}));

    ASSERT_TRUE(shell_dir("*.TBL", "TEMP.DAT", true));
    // No match in bare mode writes an empty file.
    EXPECT_EQ(read("WORK/TEMP.DAT"), "");
    EXPECT_TRUE(names_from_bare_listing("TEMP.DAT").empty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(Shell, ShortListingPutsTheExtensionInCharacters10To12) {
    make_folder("A");
    con::map_drive('A', at("A"));
    write("A/MYSTORE.TBL", std::string(12345, 'r'));
    write("A/mystore.idx", "i");
    write("A/AB.TBL", "t");
    ASSERT_TRUE(shell_dir("A:*.TBL", "A:FILENAME.XQZ", false));
    std::string text = read("A/FILENAME.XQZ");
    EXPECT_NE(text.find(" Directory of A:\\\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nAB       TBL "), std::string::npos);
    // Sizes are right-aligned with thousands separators: 12345 is shown as "12,345"; the .idx file
    // does not match *.TBL.
    EXPECT_NE(text.find("\r\nMYSTORE  TBL        12,345 "), std::string::npos);
    EXPECT_EQ(text.find("IDX"), std::string::npos);
    // AB is listed before MYSTORE, so the last-match scan returns MYSTORE.
    EXPECT_EQ(store_from_short_listing("A:FILENAME.XQZ"), "MYSTORE");  // the last one listed
}

TEST_F(Shell, ShortListingHeaderAndSummaryNeverLookLikeATable) {
    make_folder("A");
    con::map_drive('A', at("A"));
    for (int i = 0; i < 12; ++i)
        write("A/F" + std::to_string(i) + ".DAT", std::string(size_t(i) * 1000, 'x'));
    // "A:" with no pattern lists the whole folder; neither the header nor the "12 file(s)" summary
    // has TBL at characters 10 to 12, so the scan keeps "*".
    ASSERT_TRUE(shell_dir("A:", "A:FILENAME.XQZ", false));
    EXPECT_EQ(store_from_short_listing("A:FILENAME.XQZ"), "*");
    EXPECT_NE(read("A/FILENAME.XQZ").find("       12 file(s) "), std::string::npos);

    write("A/MYLONGSTORE.TBL", "t");
    ASSERT_TRUE(shell_dir("A:\\*.TBL", "A:FILENAME.XQZ", false));
    // A name longer than eight characters is cut to eight in the short listing, so MYLONGSTORE
    // gives MYLONGST.
    EXPECT_EQ(store_from_short_listing("A:FILENAME.XQZ"), "MYLONGST");
}

TEST_F(Shell, AFolderNamedByThePatternIsListedWhole) {
    make_folder("Pos");
    write("Pos/X.POS", "");
    write("Pos/Y.TBL", "");
    // A pattern naming a folder, matched against "Pos" without regard to case, lists its contents,
    // and the header spells the path in capitals.
    ASSERT_TRUE(shell_dir("C:\\POS", "TEMP.DAT", true));
    EXPECT_EQ(read("WORK/TEMP.DAT"), "X.POS\r\nY.TBL\r\n");
    ASSERT_TRUE(shell_dir("C:\\pos\\", "TEMP.DAT", false));
    EXPECT_NE(read("WORK/TEMP.DAT").find(" Directory of C:\\POS\r\n"), std::string::npos);
}

TEST_F(Shell, ListingOfAMissingDriveIsEmptyAndAnUnwritableListingFails) {
    // An unmapped drive in the pattern gives an empty listing and no error. An unmapped drive or a
    // missing folder in the output path fails, recording DiskNotReady or PathNotFound.
    ASSERT_TRUE(shell_dir("Q:*.TBL", "TEMP.DAT", false));
    EXPECT_EQ(read("WORK/TEMP.DAT"), "");
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(shell_dir("*.TBL", "Q:FILENAME.XQZ", false));
    EXPECT_FALSE(shell_dir("*.TBL", "C:\\NOPE\\FILENAME.XQZ", false));
    EXPECT_EQ(errors, (std::vector<int>{err::DiskNotReady, err::PathNotFound}));
}

TEST_F(Shell, AListingGivesBackTheTextItWroteAndNothingWhenItCouldNotWrite) {
    write("WORK/A.POS", "");
    write("WORK/ESRG31.341", "x");
    std::string text = "stale";
    // The fourth argument receives the text written, replacing its old value; after a failed write
    // it is left empty.
    ASSERT_TRUE(shell_dir("*.POS", "TEMP.DAT", true, text));
    EXPECT_EQ(text, "A.POS\r\n");
    ASSERT_TRUE(shell_dir("ESRG31.341", "TEMP.DAT", false, text));
    EXPECT_EQ(text, read("WORK/TEMP.DAT"));
    EXPECT_NE(text.find(" Directory of C:\\WORK\r\n"), std::string::npos);
    EXPECT_FALSE(shell_dir("*.POS", "Q:TEMP.DAT", true, text));
    EXPECT_EQ(text, "");
}

TEST_F(Shell, ListingLinesEndAtEachLineEndAsATextReadTakesThem) {
    using Lines = std::vector<std::string>;
    // Lines end at CR, LF or CRLF; "\n\r" counts as two ends, giving an empty line; a final line
    // end adds no empty line; a NUL byte stays in the line.
    const std::pair<std::string, Lines> cases[] = {
        {"", {}},
        {"A.POS\r\nB.POS\r\n", {"A.POS", "B.POS"}},
        {"no line end", {"no line end"}},
        {"\r\n", {""}},
        {"A\nB\rC\r\n\r\nD", {"A", "B", "C", "", "D"}},
        {"A\n\rB", {"A", "", "B"}},
        {std::string("N\0L\r\n", 5), {std::string("N\0L", 3)}},
    };
    for (const auto& [text, lines] : cases) {
        EXPECT_EQ(listing_lines(text), lines) << text;
        // Each case is also written to a file and read back with line_input, to check that
        // listing_lines splits as the file reader does.
        write("WORK/LINES.TXT", text);  // read back line by line, the lines are the same
        Lines read_back;
        std::string line;
        ASSERT_TRUE(file_open(1, "LINES.TXT", OpenMode::Input));
        while (!file_eof(1) && line_input(1, line)) read_back.push_back(line);
        file_close(1);
        EXPECT_EQ(read_back, lines) << text;
    }
}

TEST_F(Shell, CopyWithoutDestinationLandsInTheWorkingFolder) {
    make_folder("A");
    con::map_drive('A', at("A"));
    write("A/MyStore.idx", "index");
    write("WORK/MYSTORE.IDX", "old");
    // With no destination the file lands in the working folder, replacing MYSTORE.IDX there
    // whatever its case, so one file remains.
    ASSERT_TRUE(shell_copy("A:MYSTORE.IDX"));
    EXPECT_EQ(read("WORK/MYSTORE.IDX"), "index");  // over the existing file, whatever its case
    EXPECT_EQ(names_in("WORK"), std::vector<std::string>{"MYSTORE.IDX"});

    write("A/MYSTORE.TBL", "table");
    // An empty destination acts as none, and the source name is found without regard to case after
    // a backslash.
    ASSERT_TRUE(shell_copy("A:\\mystore.tbl", ""));
    EXPECT_EQ(read("WORK/MYSTORE.TBL"), "table");
    EXPECT_TRUE(errors.empty());
}

TEST_F(Shell, CopyToADriveRootOrFolderKeepsTheName) {
    make_folder("F");
    make_folder("F/Sub");
    con::map_drive('F', at("F"));
    write("WORK/MYSTORE.RCV", "pages");
    // "F:\" and "F:" both mean the drive root; a folder destination keeps the source name and is
    // found without regard to case ("SUB" for "Sub"); a full path gives the copy a new name.
    ASSERT_TRUE(shell_copy("MYSTORE.RCV", "F:\\"));
    EXPECT_EQ(read("F/MYSTORE.RCV"), "pages");
    ASSERT_TRUE(shell_copy("MYSTORE.RCV", "F:"));
    ASSERT_TRUE(shell_copy("MYSTORE.RCV", "F:\\SUB"));
    EXPECT_EQ(read("F/Sub/MYSTORE.RCV"), "pages");
    ASSERT_TRUE(shell_copy("MYSTORE.RCV", "F:\\SUB\\OTHER.RCV"));
    EXPECT_EQ(read("F/Sub/OTHER.RCV"), "pages");
    EXPECT_EQ(names_in("F"), (std::vector<std::string>{"MYSTORE.RCV", "Sub"}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(Shell, FailedCopyLeavesTheTargetAndMayStayQuiet) {
    make_folder("A");
    con::map_drive('A', at("A"));
    write("WORK/MYSTORE.CAT", "old categories");
    // A missing source records FileNotFound; with false as the third argument the same failure
    // records nothing, so four failures give three errors.
    EXPECT_FALSE(shell_copy("A:MYSTORE.CAT"));
    EXPECT_FALSE(shell_copy("A:MYSTORE.CAT", "", false));
    EXPECT_FALSE(shell_copy("Q:MYSTORE.CAT"));
    EXPECT_FALSE(shell_copy("MYSTORE.CAT", "C:\\NOPE\\X.CAT"));
    EXPECT_EQ(errors, (std::vector<int>{err::FileNotFound, err::DiskNotReady, err::PathNotFound}));
    EXPECT_EQ(read("WORK/MYSTORE.CAT"), "old categories");
    EXPECT_EQ(names_in("WORK"), std::vector<std::string>{"MYSTORE.CAT"});

    // A file copied onto itself stays as it is.
    EXPECT_TRUE(shell_copy("MYSTORE.CAT"));
    EXPECT_EQ(read("WORK/MYSTORE.CAT"), "old categories");
}

}  // namespace

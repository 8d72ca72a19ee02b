// PATH.DAT: what the readers make of its records, and what each writer keeps.
#include "brimlet/path_dat.h"

#include "brimlet_fixture.h"

namespace brimlet_test {
namespace {

using testing_support::path_dat;
using testing_support::path_dat_bytes;
using testing_support::PathDatImage;

// The six bar colours used when record 2 is missing. Decoded BarColors holds seven values, with
// these after a leading 0.
constexpr std::array<int, 6> kDefaults{255, 255, 255, 0, 0, 150};

brimlet::PoleSettings decode(const PathDatImage& spec) {
    // Builds the file's bytes from the image and decodes them without touching the disk.
    return brimlet::DecodePathFile(path_dat_bytes(spec), kDefaults);
}

TEST(PathDatDecodeTest, TheDataFolder) {
    struct Case {
        std::string record1;
        std::string folder;
    };
    // "\\SRV\POS\" is 10 characters, so with 49 A's and a B the record is 60.
    const std::string sixty = "\\\\SRV\\POS\\" + std::string(49, 'A') + "B";  // 60, cut from 61
    const Case cases[] = {
        {std::string(60, ' '), ""},
        {std::string(60, '\0'), ""},
        {std::string(20, '\0') + std::string(20, ' ') + std::string(20, '\0'), ""},
        {"  F:\\POS\\" + std::string(51, '\0'), "F:\\POS\\"},
        {"d:\\pos\\", "d:\\pos\\"},
        {"D", "D"},
        {sixty, sixty + "\\"},
        {std::string(59, 'A') + ":", std::string(59, 'A') + ":"},
        {std::string(59, 'A') + "\\", std::string(59, 'A') + "\\"},
        {std::string(59, 'A'), std::string(59, 'A')},
    };
    // Blanks and NULs around the folder are dropped, and an all-blank or all-NUL record gives "".
    // The 60-character UNC folder gains a trailing backslash, while 59 A's come back unchanged.
    for (const Case& c : cases) {
        PathDatImage spec;
        spec.record1 = c.record1;
        EXPECT_EQ(decode(spec).DataPath, c.folder) << c.record1;
    }
}

TEST(PathDatDecodeTest, ColoursFontAndMode) {
    brimlet::PoleSettings s = decode(path_dat("", 0));
    EXPECT_EQ(s.BarColors, (std::array<int, 7>{0, 255, 255, 255, 0, 0, 150}));
    EXPECT_EQ(s.FontFlag, 0);

    // The font byte 7 reads back as FontFlag 1.
    s = decode(path_dat("", 3, {0, 0, 1, 0, 0, 0}, 7));
    EXPECT_EQ(s.BarColors, (std::array<int, 7>{0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(s.FontFlag, 1);
    EXPECT_EQ(s.StoredMode, 3);

    PathDatImage only_folder = path_dat("C:\\POS\\");
    only_folder.length = 60;  // record 2 never written
    s = decode(only_folder);
    EXPECT_EQ(s.DataPath, "C:\\POS\\");
    EXPECT_EQ(s.BarColors[6], 150);
    EXPECT_EQ(s.StoredMode, 0);
    // A default image decodes to an empty folder.
    EXPECT_EQ(decode({}).DataPath, "");
}

class PathDatFileTest : public BrimletTest {};

// SavePolePath replaces the folder and sets the mode byte to 0; the colours, the font byte and the
// tail bytes are kept.
TEST_F(PathDatFileTest, SavingTheFolderSetsTheModeByteOnly) {
    const std::string tail = "kept bytes 9 to 60";
    testing_support::write_path_dat(work("PATH.DAT"),
                                    path_dat("OLD\\", 4, {1, 2, 3, 4, 5, 6}, 7, tail));
    brimlet::SavePolePath("\\\\srv\\pos\\");
    EXPECT_EQ(read_file(work("PATH.DAT")),
              path_dat_bytes(path_dat("\\\\srv\\pos\\", 0, {1, 2, 3, 4, 5, 6}, 7, tail)));
}

TEST_F(PathDatFileTest, SavingTheColoursKeepsTheFolderAndTheModeByte) {
    const std::string tail = std::string(10, '\xff') + "x";
    testing_support::write_path_dat(work("PATH.DAT"),
                                    path_dat("C:\\", 4, {1, 2, 3, 4, 5, 6}, 7, tail));
    // Element 0 of the array is not stored; only the six colours from element 1 and the font are
    // written.
    brimlet::SaveColoursAndFont({0, 9, 8, 7, 6, 5, 4}, 1);
    EXPECT_EQ(read_file(work("PATH.DAT")),
              path_dat_bytes(path_dat("C:\\", 4, {9, 8, 7, 6, 5, 4}, 1, tail)));
}

TEST_F(PathDatFileTest, EitherWriterFirstGivesTheWholeFile) {
    brimlet::SaveColoursAndFont({0, 1, 2, 3, 4, 5, 6}, 0);
    PathDatImage colours_only;
    // Record 2 starts at byte 60: the mode byte 0, the six colours 1 to 6, then the font byte 0.
    colours_only.record2 = std::string("\0\1\2\3\4\5\6\0", 8);
    EXPECT_EQ(read_file(work("PATH.DAT")), path_dat_bytes(colours_only));
    EXPECT_EQ(brimlet::ReadPoleSettings().DataPath, "");

    fs::remove(work("PATH.DAT"));
    brimlet::SavePolePath("");
    // Two 60-byte records: writing the folder into a missing file creates record 2 as well.
    EXPECT_EQ(read_file(work("PATH.DAT")).size(), 120u);
    const brimlet::PoleSettings s = brimlet::ReadPoleSettings();
    // That record 2 reads back as the default colours.
    EXPECT_EQ(s.BarColors, (std::array<int, 7>{0, 255, 255, 255, 0, 0, 150}));
}

// The decoder of the file's bytes gives what the reader reads from the file: whole, cut
// inside the colours, record 1 alone, cut inside the folder, empty.
TEST_F(PathDatFileTest, TheDecoderOfTheBytesAgreesWithTheReader) {
    // " F:\POS " is trimmed on both sides and gets no backslash added.
    const std::string whole = path_dat_bytes(path_dat(" F:\\POS ", 3, {9, 8, 7, 6, 5, 4}, 1, "x"));
    // The lengths cut the file inside the colours (64), after record 1 (60), inside the folder
    // (4), and to nothing (0).
    for (const size_t length : {whole.size(), size_t(64), size_t(60), size_t(4), size_t(0)}) {
        SCOPED_TRACE(length);
        const std::string bytes = whole.substr(0, length);
        write_file(work("PATH.DAT"), bytes);
        const brimlet::PoleSettings decoded =
            brimlet::DecodePathFile(bytes, brimlet::DefaultBarColours());
        // For each cut, decoding with DefaultBarColours gives exactly what ReadPoleSettings reads
        // from the file.
        EXPECT_TRUE(decoded == brimlet::ReadPoleSettings());
        if (length == whole.size()) {
            EXPECT_EQ(decoded.DataPath, "F:\\POS");
            EXPECT_EQ(decoded.BarColors, (std::array<int, 7>{0, 9, 8, 7, 6, 5, 4}));
        }
    }
}

TEST_F(PathDatFileTest, AMissingFileIsCreatedEmptyByTheRead) {
    const brimlet::PoleSettings s = brimlet::ReadPoleSettings();
    EXPECT_EQ(s.DataPath, "");
    EXPECT_EQ(s.FontFlag, 0);
    // The read creates the missing file and leaves it zero bytes long.
    EXPECT_TRUE(file_present(work("PATH.DAT")));
    EXPECT_EQ(read_file(work("PATH.DAT")), "");
}

}  // namespace
}  // namespace brimlet_test

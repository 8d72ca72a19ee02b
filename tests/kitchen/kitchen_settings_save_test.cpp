// Writing KITCHEN.DAT: the two record images, records past 2 kept, the colour byte, and
// what the reader gives back from a saved file.
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kitchen/kitchen_settings.h"
#include "kitchen/state.h"
#include "kitchen_fixture.h"
#include "support/fixtures_kitchen.h"

namespace {

using kitchen::KitchenSettings;
using kitchen_test::KitchenTest;

// Pads with blanks to width, or cuts a longer text down to width.
std::string padded(std::string s, size_t width) {
    s.resize(width, ' ');
    return s;
}

// The second argument of EncodeKitchenSettings is the colour mode. The image is record 1 (path, 80
// bytes) and record 2, which is bytes 80-99 for options 1-20, five spare bytes, the 8-byte name at
// 105, the 25-byte port at 113, the 20-byte spare field at 138 and 2 spare bytes.
TEST(KitchenSettingsImage, RecordsOneAndTwoByteByByte) {
    KitchenSettings s;
    s.DataPath = "G:\\POS\\DATA\\";
    for (int n = 1; n <= 20; ++n) s.Options[static_cast<size_t>(n)] = n * 10;
    s.Options[12] = 0;  // the colour byte comes from the colour mode
    s.DataFileName = "HILLSIDE";
    s.PrinterPort = "COM1:9600,PE,8,1.5,ASC";
    s.KitchenSpareField = "SPARE";
    const std::string image = kitchen::EncodeKitchenSettings(s, 1);
    ASSERT_EQ(image.size(), 160u);
    EXPECT_EQ(image.substr(0, 80), padded("G:\\POS\\DATA\\", 80));
    std::string options;
    // Values up to 20 * 10 = 200 fit one byte. Slot 12, at byte 80 + 11 = 91, holds the colour
    // mode 1 in place of the stored 0.
    for (int n = 1; n <= 20; ++n) options += static_cast<char>(n == 12 ? 1 : n * 10);
    EXPECT_EQ(image.substr(80, 20), options);
    EXPECT_EQ(image.substr(100, 5), "     ");
    EXPECT_EQ(image.substr(105, 8), "HILLSIDE");
    EXPECT_EQ(image.substr(113, 25), padded("COM1:9600,PE,8,1.5,ASC", 25));
    EXPECT_EQ(image.substr(138, 20), padded("SPARE", 20));
    EXPECT_EQ(image.substr(158, 2), "  ");
}

TEST(KitchenSettingsImage, LongTextsAreCutAndTheUnusedBytesEchoThePath) {
    KitchenSettings s;
    // The 94-character path is longer than record 1's 80 bytes.
    s.DataPath = "\\\\SERVER\\SHARE\\DATA\\ABC" + std::string(70, 'Q');  // 24 + 70 characters
    s.DataFileName = "TOOLONGNAME";
    s.PrinterPort = std::string(30, 'P');
    const std::string image = kitchen::EncodeKitchenSettings(s, 0);
    EXPECT_EQ(image.substr(0, 80), s.DataPath.substr(0, 80));
    // The spare bytes 100-104 repeat path characters 20-24, and bytes 158-159 repeat characters
    // 78-79.
    EXPECT_EQ(image.substr(100, 5), s.DataPath.substr(20, 5));
    EXPECT_EQ(image.substr(158, 2), s.DataPath.substr(78, 2));
    // The name is cut to 8 bytes and the port to 25.
    EXPECT_EQ(image.substr(105, 8), "TOOLONGN");
    EXPECT_EQ(image.substr(113, 25), std::string(25, 'P'));
    EXPECT_EQ(image[91], '\0');  // black and white
}

TEST(KitchenSettingsImage, PathOf24CharactersRepeatsInBytes21To25) {
    KitchenSettings s;
    // The path is padded to 80 blanks before its characters 20-24 are echoed. For a 24-character
    // path that gives "UVWX" plus the blank at position 24.
    s.DataPath = "ABCDEFGHIJKLMNOPQRSTUVWX";
    const std::string image = kitchen::EncodeKitchenSettings(s, 1);
    EXPECT_EQ(image.substr(100, 5), "UVWX ");
}

class SaveSettings : public KitchenTest {};

// The file already holds old records 1 and 2 and a third of 80 'R's. The save replaces the first
// two from the program state and leaves the third, so 240 bytes remain.
TEST_F(SaveSettings, WritesFromTheProgramStateAndKeepsLaterRecords) {
    auto spec = testing_support::kitchen_settings("OLD\\", "OLDNAME");
    spec.extra_records = {std::string(80, 'R')};
    testing_support::write_kitchen_settings(prog().path(), spec);
    auto& sh = common::shared();
    auto& st = kitchen::state();
    sh.DataPath = "D:\\";
    sh.DataFileName = "HILLSIDE";
    // Slot 12 says colour while ColorMode is 0. Byte 91 of the file comes out 0, so the colour
    // byte follows ColorMode and not the slot.
    sh.ColorMode = 0;  // switched on the welcome screen: slot 12 still says colour
    st.KitchenOptions[12] = 1;
    st.KitchenOptions[13] = 1;
    st.KitchenOptions[20] = 27;
    st.KitchenOptions[21] = 99;  // not stored
    st.PrinterPort = "FILE:";
    st.KitchenSpareField = "KEPT";
    run("", [] { kitchen::SaveKitchenSettings(); });
    const std::string file = testing_support::read_file(prog() / "KITCHEN.DAT");
    ASSERT_EQ(file.size(), 240u);
    KitchenSettings s;
    s.DataPath = "D:\\";
    s.Options[12] = 1;
    s.Options[13] = 1;
    s.Options[20] = 27;
    s.DataFileName = "HILLSIDE";
    s.PrinterPort = "FILE:";
    s.KitchenSpareField = "KEPT";
    // The expected records are encoded from the same values with colour mode 0. Slot 21 is left
    // out, since only slots 1-20 have bytes.
    EXPECT_EQ(file.substr(0, 160), kitchen::EncodeKitchenSettings(s, 0));
    EXPECT_EQ(file[91], '\0');
    EXPECT_EQ(file[99], '\x1b');  // cutter code 1 in byte 20
    EXPECT_EQ(file.substr(160), std::string(80, 'R'));
}

TEST_F(SaveSettings, MissingFileIsCreatedAndNoStoreFileIs) {
    // The fresh fixture has no KITCHEN.DAT, so the save writes just the 160 bytes of records 1 and
    // 2. It must also not create the removed store file in either folder.
    std::filesystem::remove(data() / "HILLSIDE.POS");
    run("", [] { kitchen::SaveKitchenSettings(); });
    EXPECT_EQ(testing_support::read_file(prog() / "KITCHEN.DAT").size(), 160u);
    EXPECT_FALSE(std::filesystem::exists(data() / "HILLSIDE.POS"));
    EXPECT_FALSE(std::filesystem::exists(prog() / "HILLSIDE.POS"));
}

// Every setting the setup saves is what the next start loads, kitchen number and cutter
// codes included: the kitchen number decides whose orders the station takes.
TEST_F(SaveSettings, SavingThenLoadingGivesBackEverySetting) {
    namespace opt = kitchen::opt;
    // Options are listed as slot and value pairs. range is empty where the case's store has no
    // .POS file to read ranges from.
    struct Case {
        const char* name;
        std::string store;
        std::vector<std::pair<int, int>> options;  // slot, value; the others 0
        std::string port, spare;
        std::optional<std::array<int, 2>> range;  // none: no store file to read it from
        const char* extension;
    };
    // The third case sets each byte to 255 except slot 12, which stays 1 because ColorMode is 1
    // and that byte follows ColorMode. Slot 13 at a non-zero 255 picks ".KT1".
    const Case cases[] = {
        {"kitchen 1, page paper, colour",
         kitchen_test::kStore,
         {{opt::PrintReceipts, 1},
          {opt::TopMargin, 2},
          {opt::LinesPerPage, 60},
          {opt::BottomMargin, 3},
          {opt::FormFeed, 1},
          {opt::Colour, 1}},
         "LPT1:",
         "",
         std::array<int, 2>{1, 5},
         ".KIT"},
        {"kitchen 2, continuous, cutter codes, black and white",
         kitchen_test::kStore,
         {{opt::PrintReceipts, 1},
          {opt::PaperKind, 1},
          {opt::BlankLines, 3},
          {opt::ForcedLineFeed, 1},
          {opt::KitchenNumber, 1},
          {opt::CutterCode1, 27},
          {opt::CutterCodes, 105},
          {opt::CutterCodes + 4, 1},
          {opt::ReadyCode, 144}},
         "COM1:9600,PE,8,1.5,ASC",
         "SPARE TEXT",
         std::array<int, 2>{6, 9},
         ".KT1"},
        {"every byte at its top, no store file",
         "ABCDEFGH",
         {{1, 255},  {2, 255},  {3, 255},  {4, 255},  {5, 255},         {6, 255},  {7, 255},
          {8, 255},  {9, 255},  {10, 255}, {11, 255}, {opt::Colour, 1}, {13, 255}, {14, 255},
          {15, 255}, {16, 255}, {17, 255}, {18, 255}, {19, 255},        {20, 255}},
         "FILE:",
         std::string(20, 'Z'),
         std::nullopt,
         ".KT1"},
    };
    auto& sh = common::shared();
    auto& st = kitchen::state();
    for (const Case& c : cases) {
        // Indexed by slot, so index 0 stays unused and slots 1-20 map directly.
        std::array<int, 21> options{};
        for (const auto& [slot, value] : c.options) options[static_cast<size_t>(slot)] = value;
        sh.DataPath = data().data_path();
        sh.DataFileName = c.store;
        // ColorMode follows the Colour slot, so the colour byte written agrees with the slot
        // checked after the load.
        sh.ColorMode = options[opt::Colour];
        std::copy(options.begin(), options.end(), st.KitchenOptions.begin());
        st.PrinterPort = c.port;
        st.KitchenSpareField = c.spare;
        run("", [] { kitchen::SaveKitchenSettings(); });

        // Every field the load sets is first spoiled with "stale", 7 or 77. A field the load
        // skipped would then fail its check instead of passing on the value just saved.
        sh.DataPath = sh.DataFileName = st.PrinterPort = st.KitchenSpareField = "stale";
        sh.ColorMode = 7;
        st.KitchenOptions.fill(77);
        st.KitchenCodeRange = {77, 77};
        run("", [] { kitchen::LoadKitchenSettings(); });

        EXPECT_EQ(sh.DataPath, data().data_path()) << c.name;
        EXPECT_EQ(sh.DataFileName, c.store) << c.name;
        EXPECT_EQ(sh.ColorMode, options[opt::Colour]) << c.name;
        for (int k = 1; k <= 20; ++k)
            EXPECT_EQ(st.KitchenOptions[static_cast<size_t>(k)], options[static_cast<size_t>(k)])
                << c.name << ", slot " << k;
        EXPECT_EQ(st.PrinterPort, c.port) << c.name;
        EXPECT_EQ(st.KitchenSpareField, c.spare) << c.name;
        // The range is only checked where a store file exists. For ABCDEFGH the load has no .POS
        // to take it from.
        if (c.range) {
            EXPECT_EQ(st.KitchenCodeRange, *c.range) << c.name;
        }
        EXPECT_EQ(st.TransferExtension, c.extension) << c.name;
    }
    // Neither the save nor the load created the third case's store file.
    EXPECT_FALSE(std::filesystem::exists(data() / "ABCDEFGH.POS"));
}

}  // namespace

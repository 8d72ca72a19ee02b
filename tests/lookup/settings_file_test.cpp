// LOOKUP.DAT: the reader's rules and the two writers, which replace only their own bytes.
#include "lookup/settings_file.h"

#include "lookup_fixture.h"

namespace lookup_test {
namespace {

using testing_support::lookup_settings_bytes;
using testing_support::LookupSettingsImage;

// LookupTest's folders and `run` are enough; the settings are built with lookup_settings_bytes.
class SettingsFileTest : public LookupTest {};

TEST_F(SettingsFileTest, ModeBytesOutsideOneToThreeCountAsOne) {
    // Codes 0, 4 and 255 all decode to mode 1; only 1 to 3 are taken as they are.
    const struct { int code, mode; } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 1}, {255, 1}};
    for (const auto& c : cases) {
        LookupSettingsImage spec{"C:\\POS\\", "SHOP", c.code};
        EXPECT_EQ(lookup::DecodeSettings(lookup_settings_bytes(spec)).Mode, c.mode) << c.code;
    }
}

TEST_F(SettingsFileTest, TextsAreTakenAsStoredWithoutTheirBlanks) {
    const lookup::LookupSettings s =
        lookup::DecodeSettings(lookup_settings_bytes({"  c:\\pos\\data", "shop", 2}));
    // Leading blanks are dropped, while case and the missing backslash are left as stored.
    EXPECT_EQ(s.Path, "c:\\pos\\data");  // no capitals, no "\" added
    EXPECT_EQ(s.FileName, "shop");

    std::string partly = lookup_settings_bytes({"F:\\POS\\", "SHOP", 1});
    // Byte 10 lies in the path field (bytes 0 to 39) and byte 46 in the name field (40 to 47). A
    // zero byte inside a field makes the whole field read as empty.
    partly[10] = '\0';
    partly[46] = '\0';
    const lookup::LookupSettings p = lookup::DecodeSettings(partly);
    EXPECT_EQ(p.Path, "");
    EXPECT_EQ(p.FileName, "");
    EXPECT_EQ(lookup::DecodeSettings(std::string(60, '\0')).Path, "");
    EXPECT_EQ(lookup::DecodeSettings("").Mode, 1);
}

TEST_F(SettingsFileTest, WritersKeepTheBytesOfOtherWriters) {
    LookupSettingsImage spec{"OLD\\", "OLD", 3, "PQRSTUVW", "xyz"};
    write_settings(spec);
    // StorePathAndName rewrites bytes 0 to 47 only, so mode 3 and the other writers' bytes
    // survive.
    ASSERT_EQ(run("", [] { lookup::StorePathAndName("C:\\POS\\DATA\\", "ABCDEFGH"); }), 0);
    std::string want = lookup_settings_bytes({"C:\\POS\\DATA\\", "ABCDEFGH", 3, "PQRSTUVW", "xyz"});
    EXPECT_EQ(read_file(work("LOOKUP.DAT")), want);
    EXPECT_EQ(want.substr(40, 8), "ABCDEFGH");  // eight characters fill the field

    ASSERT_EQ(run("", [] { lookup::StoreMode(2); }), 0);
    // The mode is the single byte at offset 56.
    want[56] = 2;
    EXPECT_EQ(read_file(work("LOOKUP.DAT")), want);
}

TEST_F(SettingsFileTest, AModeStoredOnANewStationIsTheOnlyByteWritten) {
    ASSERT_EQ(run("", [] { lookup::StoreMode(3); }), 0);
    // On a new station, the record is 60 zero bytes with only byte 56 set.
    std::string want(60, '\0');
    want[56] = 3;
    EXPECT_EQ(read_file(work("LOOKUP.DAT")), want);
}

TEST_F(SettingsFileTest, ReadingAMissingFileLeavesAnEmptyOne) {
    std::string record;
    // A missing file reads as 60 zero bytes, but an empty LOOKUP.DAT is left behind.
    ASSERT_EQ(run("", [&] { record = lookup::ReadSettingsRecord(); }), 0);
    EXPECT_EQ(record, std::string(60, '\0'));
    ASSERT_TRUE(file_present(work("LOOKUP.DAT")));
    EXPECT_EQ(read_file(work("LOOKUP.DAT")), "");
}

}  // namespace
}  // namespace lookup_test

// The data folder entry: the folder as typed, normalised, saved before its probe, and
// accepted only where a scratch file can be made; files already there are never touched.
#include "brimlet/data_folder_entry.h"

#include "brimlet/state.h"
#include "brimlet_fixture.h"
#include "common/shared.h"
#include "support/field_settings.h"

namespace brimlet_test {
namespace {

using testing_support::path_dat;
using testing_support::path_dat_bytes;

// Blanks are trimmed and the case is kept. A backslash is added unless the result is empty,
// already ends in a backslash or colon, or is one character long.
TEST(NormalisedFolderTest, Table) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {std::string(60, ' '), ""},
        {"C:", "C:"},
        {"F:\\POS\\", "F:\\POS\\"},
        {" \\\\srv\\pos ", "\\\\srv\\pos\\"},
        {"D", "D"},
        {"c:\\pos", "c:\\pos\\"},
        {std::string(60, 'A'), std::string(60, 'A') + "\\"},
    };
    for (const auto& [typed, folder] : cases)
        EXPECT_EQ(brimlet::NormalisedFolder(typed), folder) << typed;
}

class DataFolderEntryTest : public BrimletTest {
protected:
    int enter(const std::string& keys) {
        // Returns run's result: 0 when the entry ends normally, and a non-zero value such as 3
        // when the folder is refused.
        return run(keys, [] { brimlet::EnterPolePath(); });
    }
    // Record 1, the first 60 bytes of PATH.DAT, holds the saved folder.
    std::string saved_record1() const { return read_file(work("PATH.DAT")).substr(0, 60); }
};

// The leading blank is trimmed and a backslash added. The mode byte 5 becomes 0, while the colours
// and the tail are kept.
TEST_F(DataFolderEntryTest, EscStoresTheTextAsTypedAndTheModeByteBecomesZero) {
    testing_support::write_path_dat(work("PATH.DAT"),
                                    path_dat("", 5, {1, 2, 3, 4, 5, 6}, 1, "tail"));
    ASSERT_EQ(enter(" reg{ESC}"), 0);
    EXPECT_EQ(common::shared().DataPath, "reg\\");
    EXPECT_EQ(read_file(work("PATH.DAT")),
              path_dat_bytes(path_dat("reg\\", 0, {1, 2, 3, 4, 5, 6}, 1, "tail")));
    EXPECT_EQ(common::shared().ErrorFlag, 0);
    EXPECT_FALSE(h().shows("INVALID PATH"));
    EXPECT_TRUE(h().shows("the PATH to the computer / folder running the VARNOSK.EXE program."));
}

TEST_F(DataFolderEntryTest, TheFieldIsEditedAsTypedWithTheEditorsKeys) {
    // Lower case kept, F2 and Alt+1 and Up end a call that is at once called again.
    common::shared().DataPath = "OLD";
    // [HOME] and three [DEL]s erase "OLD". F2, Alt+1 and [UP] each end one edit call, and the text
    // survives into the next call.
    ASSERT_EQ(enter("{HOME}{DEL}{DEL}{DEL}r{F2}{ALT+1}{UP}{DOWN}{TAB}eg{ENTER}"), 0);
    EXPECT_EQ(common::shared().DataPath, "reg\\");
    // UpperCase slot 0 means typed letters are not forced to capitals.
    EXPECT_EQ(brimlet::state().FieldSettings[common::slot::UpperCase], 0);
    EXPECT_EQ(h().cursor_visible(), false);
}

TEST_F(DataFolderEntryTest, AFailedOpenShowsTheInvalidPathLine) {
    common::shared().ErrorFlag = 1;
    // The INVALID PATH line is already shown at the first key, because ErrorFlag was set before
    // the entry.
    h().on_key([&](size_t i) {
        if (i == 0) {
            EXPECT_TRUE(h().shows("INVALID PATH Re-enter or press [ESC] to quit."));
        }
    });
    ASSERT_EQ(enter("{ENTER}"), 0);
    EXPECT_EQ(common::shared().ErrorFlag, 0);
    // [ENTER] on the empty field saves 60 blanks and clears the flag.
    EXPECT_EQ(saved_record1(), std::string(60, ' '));
}

TEST_F(DataFolderEntryTest, AFolderThatTakesNoFileIsSavedRefusedAndEditedAgain) {
    std::vector<std::string> rows_14;
    std::string field, saved;
    h().on_key([&](size_t i) {
        rows_14.push_back(h().row(14));
        // Keys 0 to 7 type " nowhere" and key 8 is [ENTER], so key 9 is the first key after the
        // refusal.
        if (i == 9) {  // the key after ENTER
            field = text_at(12, 10, 60);
            saved = saved_record1();
        }
    });
    ASSERT_EQ(enter(" nowhere{ENTER}x{F11}reg{ENTER}"), 0);
    EXPECT_NE(rows_14.at(9).find("THIS PATH DOES NOT EXIST"), std::string::npos);
    // The refusal line is gone by the next key, [F11].
    EXPECT_EQ(rows_14.at(10).find("THIS PATH DOES NOT EXIST"), std::string::npos);
    EXPECT_EQ(field.substr(0, 9), " nowhere ");            // as typed, the blank included
    EXPECT_EQ(saved, "nowhere\\" + std::string(52, ' '));  // saved before the probe
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(common::shared().DataPath, "reg\\");
    EXPECT_EQ(saved_record1(), "reg\\" + std::string(56, ' '));
}

TEST_F(DataFolderEntryTest, ARefusalAfterAFailedOpenTakesTheWholeInvalidPathLine) {
    common::shared().ErrorFlag = 1;
    std::string during, after;
    h().on_key([&](size_t i) {
        if (i == 9) during = text_at(14, 17, 45);  // the key after ENTER
        if (i == 10) after = text_at(14, 17, 45);
    });
    ASSERT_EQ(enter(" nowhere{ENTER}x{F11}reg{ENTER}"), 0);
    // The line covers columns 17 to 61: the message is centred, with 10 blanks before it and 11
    // after.
    EXPECT_EQ(during, std::string(10, ' ') + "THIS PATH DOES NOT EXIST" + std::string(11, ' '));
    EXPECT_EQ(after, std::string(45, ' '));
}

TEST_F(DataFolderEntryTest, AScratchFileAlreadyThereIsNeverTouched) {
    // TEMP.TMP is already there, so the probe must leave it untouched and add no file of its own.
    write_file(reg("TEMP.TMP"), "the register's own file");
    ASSERT_EQ(enter("REG{ENTER}"), 0);
    EXPECT_EQ(read_file(reg("TEMP.TMP")), "the register's own file");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(work("REG")))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"TEMP.TMP"});
}

TEST_F(DataFolderEntryTest, AOneLetterFolderIsKeptAsTyped) {
    ASSERT_EQ(enter("D{ENTER}"), 0);
    EXPECT_EQ(common::shared().DataPath, "D");
    // With no backslash added, the folder and the scratch name would run together. No such joined
    // file may be left behind.
    EXPECT_FALSE(file_present(work("DTEMP.TMP")));
}

// The field's settings live in the program's state: the shape and colours of the field and
// the key map JU, every other slot as it was; finished, the field is no longer started.
TEST_F(DataFolderEntryTest, TheFieldsSettingsAreKeptInTheProgramsState) {
    namespace slot = common::slot;
    common::FieldSettings& s = brimlet::state().FieldSettings;
    // Slots the entry must not touch are given values that can be checked afterwards.
    s[0] = 41, s[slot::BlankZero] = 1, s[30] = 42;
    int fore = -1, back = -1, last_back = -1, beyond_back = -1;
    h().on_key([&](size_t i) {
        if (i != 1) return;
        // Checked at key 1, just after 'r'. The field covers columns 10 to 69 in 15 on 3, and
        // column 70 lies outside it.
        fore = h().fg(12, 10), back = h().bg(12, 10);
        last_back = h().bg(12, 69), beyond_back = h().bg(12, 70);
    });
    ASSERT_EQ(enter("reg{ENTER}"), 0);
    testing_support::expect_finished_ju_field(s, 60, 15, 3);
    // After typing "reg" the cursor stands at position 4, just behind the three characters.
    EXPECT_EQ(s[slot::CursorPos], 4);
    EXPECT_EQ(s[0], 41);
    EXPECT_EQ(s[slot::BlankZero], 1);
    EXPECT_EQ(s[30], 42);
    EXPECT_EQ(fore, 15);
    EXPECT_EQ(back, 3);
    EXPECT_EQ(last_back, 3);
    EXPECT_NE(beyond_back, 3);
}

TEST_F(DataFolderEntryTest, TheFieldHoldsSixtyCharactersAndShowsNulsAsBlanks) {
    // Only 60 of the 65 characters are kept. The folder does not exist, so it is refused after
    // being saved.
    ASSERT_EQ(enter(std::string(65, 'r') + "{ENTER}"), 3);  // no such folder: refused
    EXPECT_EQ(common::shared().DataPath, std::string(60, 'r') + "\\");
    // A NUL inside the folder shows as a blank in the field.
    common::shared().DataPath = std::string("RE") + '\0' + "G";
    std::string shown;
    h().on_key([&](size_t i) {
        if (i == 0) shown = text_at(12, 10, 5);
    });
    ASSERT_EQ(enter("{ENTER}"), 3);
    EXPECT_EQ(shown, "RE G ");
}

}  // namespace
}  // namespace brimlet_test

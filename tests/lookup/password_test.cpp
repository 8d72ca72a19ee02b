// The menu password: the exact comparison, the masked entry and the setup screen's save.
#include "lookup/password.h"

#include "lookup/lookup_file.h"
#include "lookup_fixture.h"

namespace lookup_test {
namespace {

// Fixture for the masked entry and the plain comparison; the setup-screen tests below derive from
// it to reuse `input` and `lkp`.
class PasswordTest : public LookupTest {
protected:
    // InputPassword at (19, 36) with `keys`; what it returned, and the field's cells before
    // each key.
    std::string input(const std::string& keys, const std::string& passed_in = "") {
        // InputPassword edits `text` in place, and what it leaves there is the returned result.
        std::string text = passed_in;
        // Clearing here makes `fields_.back()` refer to this call's last field, even when one test
        // calls `input` several times.
        fields_.clear();
        // Eight cells are recorded because the field keeps at most eight characters, as the
        // ten-key case below shows.
        h().on_key([this](size_t) { fields_.push_back(text_at(19, 36, 8)); });
        EXPECT_EQ(run(keys, [&] { lookup::InputPassword(19, 36, 5, text); }), 0);
        // One more snapshot after the run, so the field as left by the final key is checked as
        // well.
        fields_.push_back(text_at(19, 36, 8));
        return text;
    }
    // The store's .LKP as raw bytes; the password is its bytes 48 to 55.
    std::string lkp() const { return read_file(data("SHOP.LKP")); }
    std::vector<std::string> fields_;
};

// Matching is exact and case-sensitive: a trailing blank, a missing or extra character, or lower
// case each fail. Two empty texts match, but the ESC result never matches, not even itself.
TEST_F(PasswordTest, OnlyTheExactPasswordMatches) {
    const struct {
        const char* attempt;
        const char* stored;
        bool match;
    } cases[] = {{"ABC-1", "ABC-1", true},   {"ABC", "ABC-1", false},   {"ABC-12", "ABC-1", false},
                 {"ABC-1 ", "ABC-1", false}, {"abc-1", "ABC-1", false}, {"", "", true},
                 {"", "ABC", false},         {"\x1b", "\x1b", false}};
    for (const auto& c : cases)
        EXPECT_EQ(lookup::PasswordMatches(c.attempt, c.stored), c.match) << c.attempt;
}

// Every snapshot is taken, not just the last, so a typed letter that shows for a single key would
// also fail the check.
TEST_F(PasswordTest, TheEntryShowsStarsOnlyAndTakesEightCharacters) {
    EXPECT_EQ(input("abc-1{ENTER}"), "ABC-1");
    for (const std::string& f : fields_)
        EXPECT_EQ(f.find_first_not_of("* "), std::string::npos) << f;
    // "abc-1" is five characters, so five stars followed by three blanks.
    EXPECT_EQ(fields_.back(), "*****   ");
    // Ten letters are typed and eight are kept, in capitals.
    EXPECT_EQ(input("abcdefghij{ENTER}"), "ABCDEFGH");
    // A third BS on an empty field neither beeps nor fails. The left arrow leaves one character,
    // D, which shows as one star.
    EXPECT_EQ(input("ab{BS}{BS}{BS}c{LEFT}d{ENTER}"), "D");
    EXPECT_EQ(fields_.back(), "*       ");
    // F1, UP and TAB are ignored, and the typed blank is kept as a third character.
    EXPECT_EQ(input("ab {F1}{UP}{TAB}{ENTER}"), "AB ");
    EXPECT_EQ(input("ab{ESC}"), "\x1b");
    EXPECT_EQ(beeps(), 0);
}

// Only "NUMBERS" in capitals switches to digits, and then the refused 'a' beeps once. In neither
// case does the passed-in text appear in the result.
TEST_F(PasswordTest, NumbersAsTheTextPassedInAsksForDigitsOnly) {
    EXPECT_EQ(input("1a2{ENTER}", "NUMBERS"), "12");
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(input("1a2{ENTER}", "numbers"), "1A2");
}

class SetMenuPasswordTest : public PasswordTest {
protected:
    // Each run starts with the store chosen, so the data folder's SHOP.LKP is the file that is
    // saved.
    SetMenuPasswordTest() { use_store(); }
    int set_password(const std::string& keys) {
        return run(keys, [] { lookup::SetMenuPassword(); });
    }
};

TEST_F(SetMenuPasswordTest, ThePasswordIsStoredInCapitalsAndTheRestOfRecordOneKept) {
    testing_support::LookupFileImage spec;
    // 48 'r' plus 8 blanks plus 24 's' fill record one's 80 bytes, with the blanks at offsets 48
    // to 55.
    spec.record1_rest = std::string(48, 'r') + "        " + std::string(24, 's');
    spec.lines[0][0] = "LINE ONE";
    write_lookup_file(spec);
    const std::string before = lkp();
    ASSERT_EQ(set_password("abc-1{ENTER}{TAB}"), 0);
    std::string want = before;
    // Only the password bytes change, padded with blanks to eight: "ABC-1" plus three blanks.
    want.replace(48, 8, "ABC-1   ");
    EXPECT_EQ(lkp(), want);
    EXPECT_EQ(data_files(), (std::vector<std::string>{"SHOP.LKP"}));  // the lock is gone
}

TEST_F(SetMenuPasswordTest, AClearedFieldStoresEightBlanksAndEscStoresNothing) {
    testing_support::LookupFileImage spec;
    spec.password = "OLD";
    write_lookup_file(spec);
    // The three DELs clear "OLD" and "new" is typed, but ESC discards it, so the old padded value
    // stays.
    ASSERT_EQ(set_password("{DEL}{DEL}{DEL}new{ESC}"), 0);
    EXPECT_EQ(lkp().substr(48, 8), "OLD     ");
    ASSERT_EQ(set_password("{DEL}{DEL}{DEL}{TAB}"), 0);
    EXPECT_EQ(lkp().substr(48, 8), std::string(8, ' '));
}

TEST_F(SetMenuPasswordTest, AForbiddenCharacterIsRefusedAndTheScreenPutBack) {
    std::vector<std::string> refused;
    std::string before_error;
    // Key 3 is the first TAB. Row 21 is saved before it brings up the error, and row 19 is
    // recorded while the message shows.
    h().on_key([&](size_t i) {
        if (i == 3) before_error = h().row(21);
        if (h().shows("Invalid character in password!!!")) refused.push_back(h().row(19));
    });
    // "A B" holds a blank, so TAB is refused. The x is taken by the message, not the field, which
    // is why the stored result has no X. HOME, DEL and DEL then leave "B".
    ASSERT_EQ(set_password("a b{TAB}x{HOME}{DEL}{DEL}{TAB}"), 0);
    // The hook runs before each key, so one entry means the message was on screen for one key
    // only.
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(refused[0].find("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-Only."), std::string::npos);
    EXPECT_EQ(h().row(21), before_error);  // the key window's edge is whole again
    EXPECT_EQ(lkp().substr(48, 8), "B       ");
}

TEST_F(SetMenuPasswordTest, ASaveThatCannotBeMadeIsReportedOnce) {
    write_lookup_file({});
    int boxes = 0;
    h().on_key([&](size_t i) {
        // The data folder disappears just before TAB, so the save cannot open the file.
        if (i == 3) fs::remove_all(data_folder());  // the folder goes away before [TAB]
        boxes += h().shows("Unhandled Error #") ? 1 : 0;
    });
    ASSERT_EQ(set_password("abc{TAB}{ENTER}"), 0);
    EXPECT_EQ(boxes, 1);
    // All five keys are consumed: three letters, the failing TAB, and ENTER to dismiss the one
    // error box.
    EXPECT_EQ(h().keys_given(), 5u);
    EXPECT_FALSE(fs::exists(data_folder()));
}

TEST_F(SetMenuPasswordTest, WithoutARegisterFolderNothingIsOpened) {
    // With no file name, the screen must not open or create anything in the data folder.
    common::shared().DataFileName.clear();
    ASSERT_EQ(set_password("x"), 0);
    EXPECT_TRUE(data_files().empty());
}

}  // namespace
}  // namespace lookup_test

// The customer instructions editor: lines, sets, centring, the character table, and the
// save of all thirty lines, which never follows a load that failed.
#include "lookup/instructions_editor.h"

#include "lookup/lookup_file.h"
#include "lookup_fixture.h"

namespace lookup_test {
namespace {

class InstructionsTest : public LookupTest {
protected:
    InstructionsTest() { use_store(); }
    // The editor run with `keys` after the help screen's key.
    int edit(const std::string& keys) {
        return run("x" + keys, [] { lookup::EditInstructions(); });
    }
    // Line l (1-10) of set s (1-3) as stored.
    std::string stored(int set, int line) const {
        const std::string bytes = read_file(data("SHOP.LKP"));
        const size_t at = static_cast<size_t>(10 * (set - 1) + line) * 80;
        return at + 80 <= bytes.size() ? bytes.substr(at, 80) : std::string("(none)");
    }
    static std::string padded(const std::string& text) {
        std::string t = text;
        t.resize(80, ' ');
        return t;
    }
};

TEST_F(InstructionsTest, LinesAreCentredForTheWindow) {
    const struct {
        std::string in;
        size_t lead;
    } cases[] = {
        {"X", 36},          {"ABCDE", 34}, {std::string(73, 'L'), 0}, {std::string(72, 'L'), 0},
        {"   ABCDE  ", 34}, {"", 36}};
    for (const auto& c : cases) {
        const std::string out = lookup::CentredLine(c.in);
        EXPECT_EQ(out.find_first_not_of(' '),
                  c.in.find_first_not_of(' ') == std::string::npos ? std::string::npos : c.lead)
            << c.in;
        EXPECT_EQ(lookup::CentredLine(out), out) << c.in;  // a centred line stays
    }
}

TEST_F(InstructionsTest, EscSavesAllThirtyLinesAndLeavesRecordOne) {
    testing_support::LookupFileImage spec;
    spec.password = "SECRET";
    spec.lines[1][4] = "KEPT LINE";
    write_lookup_file(spec);
    const std::string record1 = read_file(data("SHOP.LKP")).substr(0, 80);
    ASSERT_EQ(edit("abc{DOWN}X{TAB}{PGUP}{UP}last{ESC}"), 0);
    EXPECT_EQ(stored(1, 1), padded("abc"));  // the case typed is kept
    EXPECT_EQ(stored(1, 2), padded(std::string(36, ' ') + "X"));
    EXPECT_EQ(stored(3, 1), padded("last"));  // PgUp keeps the line, Up goes to line 1
    EXPECT_EQ(stored(3, 2), padded(""));
    EXPECT_EQ(stored(2, 5), padded("KEPT LINE"));
    EXPECT_EQ(read_file(data("SHOP.LKP")).substr(0, 80), record1);
    EXPECT_EQ(read_file(data("SHOP.LKP")).size(), 31u * 80u);
    EXPECT_EQ(data_files(), std::vector<std::string>{"SHOP.LKP"});  // no lock left
}

TEST_F(InstructionsTest, SetsAndLinesWrapAround) {
    ASSERT_EQ(edit("{PGUP}a{UP}b{PGDN}c{DOWN}d{PGDN}{PGDN}{ENTER}e{ESC}"), 0);
    EXPECT_EQ(stored(3, 1), padded("a"));
    EXPECT_EQ(stored(3, 10), padded("b"));
    EXPECT_EQ(stored(1, 10), padded("c"));
    EXPECT_EQ(stored(1, 1), padded("d"));
    EXPECT_EQ(stored(3, 2), padded("e"));
}

TEST_F(InstructionsTest, F5ErasesALineAndAltCharactersAreStoredAsTheirBytes) {
    testing_support::LookupFileImage spec;
    spec.lines[0][0] = "OLD TEXT";
    spec.lines[0][1] = std::string(80, '\0');
    write_lookup_file(spec);
    ASSERT_EQ(edit("{F5}{DOWN}{BYTE 142}{BYTE 225}{ESC}"), 0);
    EXPECT_EQ(stored(1, 1), padded(""));
    EXPECT_EQ(stored(1, 2), padded("\x8e\xe1"));  // a zero-byte record comes back as text
}

TEST_F(InstructionsTest, F3ShowsTheCharacterTableOverTheLegendAndBack) {
    std::vector<std::string> rows;
    std::string table_cell;
    h().on_key([&](size_t i) {
        if (i == 2 || i == 3) rows.push_back(h().row(25));
        if (i == 2) table_cell = text_at(15, 6, 6);
    });
    ASSERT_EQ(run("x{F3}z{F3}{ESC}", [] { lookup::EditInstructions(); }), 0);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NE(rows[0].find("To enter character hold down ALT, type number, release ALT."),
              std::string::npos);
    EXPECT_EQ(h().row(25).find("To enter"), std::string::npos);
    EXPECT_NE(h().row(23).find("[ESC] Save & Exit"), std::string::npos);
    EXPECT_EQ(table_cell, "Ä 142 ");
    EXPECT_EQ(stored(1, 1), padded("z"));
}

TEST_F(InstructionsTest, AfterAFailedLoadEscLeavesWithoutSaving) {
    common::shared().DataPath = "GONE\\";
    int boxes = 0;
    h().on_key([&](size_t) { boxes += h().shows("Unhandled Error #") ? 1 : 0; });
    // ENTER answers the box of the failed open; the reads after it give no further box.
    ASSERT_EQ(run("{ENTER}xtyped{ESC}", [] { lookup::EditInstructions(); }), 0);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(h().keys_given(), 8u);
    // The folder is back: nothing was written into it.
    fs::create_directory(work("GONE"));
    EXPECT_TRUE(fs::is_empty(work("GONE")));
}

}  // namespace
}  // namespace lookup_test

// The lookup screen: its set-up from the files, the instruction pages, the entry cycle's
// keys in the three modes, and the menu password.
#include "lookup/lookup_screen.h"

#include "common/stocktable.h"
#include "common/storefile.h"
#include "lookup/state.h"
#include "lookup_fixture.h"

namespace lookup_test {
namespace {

class LookupScreenTest : public LookupTest {
protected:
    LookupScreenTest() {
        write_station();
        testing_support::StockTableImage table;
        table.size_code = 11;
        table.items = {testing_support::stock_item(1, 42, "BLUE WIDGET", 1234)};
        write_store(store_, table);
    }
    // Each position counts from 0 to 29: at / 10 picks the page and at % 10 the line, so 24 is the
    // fifth line of the third page.
    void write_pages(const std::vector<std::pair<int, std::string>>& lines,
                     const std::string& pw = "") {
        testing_support::LookupFileImage spec;
        spec.password = pw;
        for (const auto& [at, text] : lines)
            spec.lines[static_cast<size_t>(at / 10)][static_cast<size_t>(at % 10)] = text;
        write_lookup_file(spec);
    }
    // The screen run with `keys`; row `row` noted before each key.
    int show(const std::string& keys, int row = 2) {
        // The list is cleared so that noted_[k] is the row as it stood before key k of this run
        // only; noted_[0] is the first screen drawn.
        noted_.clear();
        h().on_key([this, row](size_t) { noted_.push_back(h().row(row)); });
        return run(keys, [] { lookup::LookupScreen(); });
    }
    // The store image written by the constructor; a test may change a flag and write it again.
    testing_support::StoreFileImage store_;
    std::vector<std::string> noted_;
};

// Codes 0 and 2 keep whole-cent prices (factor 1); 3 and 4 give factor 100; 5 and 6 also scale the
// multiplier, to 100 and 1000.
TEST(LookupStoreValues, PriceFactorAndMultiplierByDecimalCode) {
    const struct {
        int code, factor;
        double multiplier;
    } cases[] = {{0, 1, 1}, {2, 1, 1}, {3, 100, 1}, {4, 100, 1}, {5, 100, 100}, {6, 100, 1000}};
    for (const auto& c : cases) {
        EXPECT_EQ(lookup::LookupPriceFactor(c.code), c.factor) << c.code;
        EXPECT_EQ(common::LookupPriceMultiplier(c.code), c.multiplier) << c.code;
    }
}

// Only the third page has text, so PgUp and PgDn find no other page and leave it shown. The window
// stops after its last line with text: line five at row 6 and the border at row 7.
TEST_F(LookupScreenTest, TheFirstPageWithTextIsShownInAWindowOfItsLines) {
    write_pages({{20, "THIRD PAGE"}, {24, "ITS FIFTH LINE"}});
    ASSERT_EQ(show("{PGUP}{PGDN}{ESC}"), 0);
    for (const std::string& row : noted_) EXPECT_NE(row.find("THIRD PAGE"), std::string::npos);
    EXPECT_EQ(text_at(2, 4, 10), "THIRD PAGE");
    EXPECT_EQ(text_at(6, 4, 14), "ITS FIFTH LINE");
    EXPECT_EQ(text_at(3, 4, 10), std::string(10, ' '));
    EXPECT_EQ(text_at(7, 3, 1), "╚");  // height 7 from row 1
}

// Pages one and three have text and page two is empty, so each key skips page two and wraps. Since
// noted_[k] comes before key k, the five notes alternate ONE, THREE, ONE, THREE, ONE.
TEST_F(LookupScreenTest, PageKeysTurnToTheNearestPageWithTextInModeOne) {
    write_pages({{0, "PAGE ONE"}, {20, "PAGE THREE"}});
    ASSERT_EQ(show("{PGDN}{PGDN}{PGUP}{PGUP}{ESC}"), 0);
    ASSERT_EQ(noted_.size(), 5u);
    EXPECT_NE(noted_[0].find("PAGE ONE"), std::string::npos);
    EXPECT_NE(noted_[1].find("PAGE THREE"), std::string::npos);
    EXPECT_NE(noted_[2].find("PAGE ONE"), std::string::npos);
    EXPECT_NE(noted_[3].find("PAGE THREE"), std::string::npos);
    EXPECT_NE(noted_[4].find("PAGE ONE"), std::string::npos);

    // Both the settings file and the state are set to mode 2. There the first PgDn leaves page one
    // in place.
    write_station(2);
    lookup::state().StockNumberMode = 2;
    ASSERT_EQ(show("{PGDN}{ESC}"), 0);
    EXPECT_NE(noted_[1].find("PAGE ONE"), std::string::npos);
}

// No .LKP is written, so row 1, where the window's top border would be, stays blank before every
// key.
TEST_F(LookupScreenTest, WithoutInstructionsThereIsNoWindowAndPagesDoNothing) {
    ASSERT_EQ(show("{PGDN}{PGUP}{ESC}", 1), 0);
    for (const std::string& row : noted_) EXPECT_EQ(row, std::string(80, ' '));
}

// With an empty store name the message stands on row 12 before the first key. The data folder
// holds only the three register files, so no .LKP is made.
TEST_F(LookupScreenTest, AMissingStoreNameShowsTheMessageAndOpensNothing) {
    write_settings({kDataPath, "", 1});
    ASSERT_EQ(show("x", 12), 0);
    EXPECT_NE(noted_[0].find("You have not yet entered a correct PATH or FILENAME"),
              std::string::npos);
    EXPECT_EQ(data_files(), (std::vector<std::string>{"SHOP.IDX", "SHOP.POS", "SHOP.TBL"}));
}

// With the register files gone, 42 finds nothing and F1 still returns. SHOP.LKP is the only file
// left afterwards: the .LKP is written, the register files are not.
TEST_F(LookupScreenTest, RegisterFilesThatAreMissingAreNotCreated) {
    fs::remove(data("SHOP.POS"));
    fs::remove(data("SHOP.TBL"));
    fs::remove(data("SHOP.IDX"));
    ASSERT_EQ(show("42{ENTER}{F1}{ESC}"), 0);
    EXPECT_EQ(text_at(17, 37, 14), "ITEM NOT FOUND");
    EXPECT_EQ(data_files(), std::vector<std::string>{"SHOP.LKP"});
}

// With the flag at 0, row 24 has no F1 legend and F1 opens no card screen. With the flag set to 1,
// F1 opens the screen, and x, ENTER and y are answered there.
TEST_F(LookupScreenTest, TheGiftCardKeyWorksOnlyWhenTheStoreUsesCards) {
    ASSERT_EQ(show("{F1}{ESC}", 24), 0);
    EXPECT_EQ(noted_[0].find("Gift card"), std::string::npos);
    EXPECT_FALSE(h().shows("GIFT CARD ID"));

    store_.gift_card_flag = 1;
    testing_support::write_store_file(data("SHOP.POS"), store_);
    bool card_screen = false;
    h().on_key([&](size_t) { card_screen = card_screen || h().shows("GIFT CARD ID"); });
    ASSERT_EQ(run("{F1}x{ENTER}y{ESC}", [] { lookup::LookupScreen(); }), 0);
    EXPECT_TRUE(card_screen);
    EXPECT_EQ(text_at(24, 44, 24), "╡[F1] Gift card balance╞");

    write_station(3);  // the field's F1 arrives as 314 in modes 2 and 3
    lookup::state().StockNumberMode = 3;
    card_screen = false;
    ASSERT_EQ(run("{F1}x{ENTER}y{ESC}", [] { lookup::LookupScreen(); }), 0);
    EXPECT_TRUE(card_screen);
}

// Keys 0 to 4 are ESC, then abd and ENTER, which is wrong, so noted_[5] shows the labels again.
// Keys 5 to 8 are a second wrong try, ab. Keys 9 to 11, 42 ENTER, run a search, so noted_[12]
// shows its result. Neither wrong try is ever shown on row 17, in any case.
TEST_F(LookupScreenTest, ThePasswordIsAskedAndAWrongOneGivesTheLabelsBack) {
    write_pages({{0, "WELCOME"}}, "ABC");
    ASSERT_EQ(show("{ESC}abd{ENTER}{ESC}ab{ENTER}42{ENTER}{ESC}abc{ENTER}", 17), 0);
    ASSERT_EQ(noted_.size(), 17u);
    EXPECT_NE(noted_[1].find("Enter password"), std::string::npos);
    EXPECT_NE(noted_[5].find("DESCRIPTION:"), std::string::npos);  // labels back after "abd"
    for (const std::string& row : noted_) {
        EXPECT_EQ(row.find("abd"), std::string::npos);
        EXPECT_EQ(row.find("ABD"), std::string::npos);
    }
    EXPECT_NE(noted_[12].find("BLUE WIDGET"), std::string::npos);  // a search in between
    EXPECT_EQ(h().keys_given(), 17u);  // the right password left the screen
}

// 23 is every key in the string, so the third attempt, abc, is what ends the screen.
TEST_F(LookupScreenTest, AWrongAttemptOfNumbersAsksForDigitsNext) {
    write_pages({}, "ABC");
    ASSERT_EQ(show("{ESC}numbers{ENTER}{ESC}NUMBERS{ENTER}{ESC}abc{ENTER}"), 0);
    EXPECT_EQ(beeps(), 7);  // the seven letters of the second attempt are refused
    EXPECT_EQ(h().keys_given(), 23u);
}

TEST_F(LookupScreenTest, AnUnreachableFolderGivesOneBoxPerFile) {
    write_settings({"GONE\\", kStore, 1});
    int boxes = 0;
    bool table_box = false;
    h().on_key([&](size_t) {
        boxes += h().shows("Unhandled Error #") ? 1 : 0;
        table_box = table_box || h().shows("OPEN GONE\\SHOP.TBL");
    });
    // The .LKP and the .POS each give one box; the table and index are opened quietly at the
    // set-up, and the price check that cannot read them gives the table's box, not an answer.
    ASSERT_EQ(run("{ENTER}{ENTER}42{ENTER}{ENTER}{ESC}", [] { lookup::LookupScreen(); }), 0);
    EXPECT_EQ(boxes, 3);
    EXPECT_TRUE(table_box);
    // The price check answered only with the table's box, so the result row stays blank and the
    // missing folder is never created.
    EXPECT_EQ(text_at(17, 37, 14), std::string(14, ' '));
    EXPECT_FALSE(fs::exists(work("GONE")));
}

}  // namespace
}  // namespace lookup_test

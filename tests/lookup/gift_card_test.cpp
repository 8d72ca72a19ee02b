// Gift cards: the IDs compared after the clean-up, the records searched, an unknown card
// told apart from an empty one, nothing created, the lookup screen restored.
#include "lookup/gift_card.h"

#include "common/stocktable.h"
#include "lookup_fixture.h"

namespace lookup_test {
namespace {

using testing_support::GiftCardFileImage;

class GiftCardTest : public LookupTest {
protected:
    GiftCardTest() { use_store(); }
    void write_cards(const GiftCardFileImage& spec) {
        testing_support::write_gift_card_file(data_folder(), kStore, spec);
    }
    std::string card_file() const { return data(std::string(kStore) + "/" + kStore + ".GFT"); }
    lookup::GiftCard find(const std::string& id) {
        lookup::GiftCard card;
        EXPECT_EQ(run("", [&] { card = lookup::GiftCardLookup(id); }), 0);
        return card;
    }
};

TEST_F(GiftCardTest, IdsAreComparedWithoutCaseBlanksOrZeroBytes) {
    GiftCardFileImage spec;
    spec.cards = {{"", 111}, {"  AB12", 2500, "01022026"}, {std::string("CD34\0\0", 6), 4075}};
    write_cards(spec);
    const struct {
        std::string id;
        int32_t balance;
        int record;
    } cases[] = {{"ab12", 2500, 3}, {"  AB12   ", 2500, 3}, {std::string("ab12\0", 5), 2500, 3},
                 {"cd34", 4075, 4}, {"AB1", 0, 0},          {"AB12X", 0, 0}};
    for (const auto& c : cases) {
        const lookup::GiftCard card = find(c.id);
        EXPECT_EQ(card.balance, c.balance) << c.id;
        EXPECT_EQ(card.record, c.record) << c.id;
        EXPECT_EQ(card.found, c.record != 0) << c.id;
    }
    EXPECT_EQ(find("AB12").date, "01022026");
}

TEST_F(GiftCardTest, AnEmptyIdMatchesNoRecordNotEvenAVoidedOne) {
    GiftCardFileImage spec;
    spec.cards = {{"", 999}, {"AB12", 2500}};
    write_cards(spec);
    for (const std::string& id : {std::string(), std::string(16, ' '), std::string(20, '\0')}) {
        const lookup::GiftCard card = find(id);
        EXPECT_FALSE(card.found);
        EXPECT_EQ(card.balance, 0);
    }
}

TEST_F(GiftCardTest, TheRecordPastTheEndIsSearchedToo) {
    EXPECT_EQ(lookup::GiftCardLastRecord(105), 4);
    EXPECT_EQ(lookup::GiftCardLastRecord(122), 4);
    EXPECT_EQ(lookup::GiftCardLastRecord(123), 5);
    EXPECT_EQ(lookup::GiftCardLastRecord(0), 1);

    // 122 bytes: records 2 and 3 whole, of record 4 its first 17 bytes (the ID; its balance
    // reads as zero bytes).
    GiftCardFileImage spec;
    spec.cards = {{"A", 1}, {"B", 2}, {"PARTLY", 0x01020304}};
    write_cards(spec);
    write_file(card_file(), testing_support::gift_card_file_bytes(spec).substr(0, 122));
    EXPECT_EQ(find("PARTLY").record, 4);
    EXPECT_EQ(find("PARTLY").balance, 0);
    EXPECT_EQ(find("B").balance, 2);
}

// The search of the file's bytes finds what the search of the file finds, for cards in the
// file, cards not in it and IDs that clean up to nothing, in the whole file, a file cut
// inside a card's balance, the header alone and an empty file.
TEST_F(GiftCardTest, TheSearchOfTheBytesAgreesWithTheSearchOfTheFile) {
    GiftCardFileImage spec;
    spec.cards = {{"", 999}, {" AB12", 2500, "01022026"}, {"AB12", 7}, {"LAST", -40}};
    write_cards(spec);
    const std::string whole = testing_support::gift_card_file_bytes(spec);
    const std::string ids[] = {"ab12", "LAST", "NOSUCH", "", "   "};
    for (const size_t length : {whole.size(), size_t(4 * 35 + 22), size_t(35), size_t(0)}) {
        SCOPED_TRACE(length);
        const std::string bytes = whole.substr(0, length);
        write_file(card_file(), bytes);
        for (const std::string& id : ids)
            EXPECT_TRUE(lookup::FindGiftCard(bytes, id) == find(id)) << id;
    }
    const lookup::GiftCard last = lookup::FindGiftCard(whole, "last");
    EXPECT_EQ(last.record, 5);
    EXPECT_EQ(last.balance, -40);
    EXPECT_EQ(lookup::FindGiftCard(whole, "AB12").record, 3);
    // Of -40 the file cut there holds the low two bytes; the rest reads as zero bytes.
    EXPECT_EQ(lookup::FindGiftCard(whole.substr(0, 4 * 35 + 22), "LAST").balance, 0xFFD8);
}

TEST_F(GiftCardTest, AMissingFolderOrFileHoldsNoCardAndNothingIsCreated) {
    EXPECT_FALSE(find("AB12").found);
    EXPECT_TRUE(data_files().empty());
    fs::create_directory(data(kStore));
    EXPECT_FALSE(find("AB12").found);
    EXPECT_EQ(data_files(), std::vector<std::string>{kStore});
    EXPECT_FALSE(file_present(card_file()));
}

class GiftCardScreenTest : public GiftCardTest {
protected:
    GiftCardScreenTest() {
        GiftCardFileImage spec;
        spec.cards = {{"FULL", 123456}, {"EMPTY", 0}};
        write_cards(spec);
    }
    // The screen over a page of a pattern; the rows shown before its last key.
    std::vector<std::string> screen(const std::string& keys, double multiplier = 1) {
        std::vector<std::string> rows;
        h().on_key([&](size_t) {
            rows = {h().row_bytes(12), h().row_bytes(14), h().row_bytes(15)};
        });
        EXPECT_EQ(run(keys,
                      [&] {
                          con::screen().print_text("THE LOOKUP SCREEN");
                          lookup::GiftCardScreen(multiplier);
                      }),
                  0);
        return rows;
    }
};

TEST_F(GiftCardScreenTest, ABalanceIsShownAndTheScreenBeneathComesBack) {
    const auto rows = screen("full{ENTER}x");
    EXPECT_EQ(rows[0].substr(29, 20), "FULL                ");
    EXPECT_EQ(rows[1].substr(35, 7), "BALANCE");
    EXPECT_EQ(rows[2].substr(28, 16), "         1234.56");
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(h().row(1).substr(0, 17), "THE LOOKUP SCREEN");
    EXPECT_EQ(h().row(14).find("BALANCE"), std::string::npos);
}

TEST_F(GiftCardScreenTest, AnUnknownCardIsNotShownAsAnEmptyOne) {
    const auto zero = screen("empty{ENTER}x");
    EXPECT_EQ(zero[1].substr(35, 7), "BALANCE");
    EXPECT_EQ(zero[2].substr(28, 16), "            0.00");
    for (const char* keys : {"nosuch{ENTER}x", "{ENTER}x", "   {F11}x"}) {
        const auto rows = screen(keys);
        EXPECT_EQ(rows[1].substr(32, 14), "CARD NOT FOUND") << keys;
        EXPECT_EQ(rows[1].find("BALANCE"), std::string::npos) << keys;
        EXPECT_EQ(rows[2].substr(26, 26), std::string(26, ' ')) << keys;
    }
}

// A gift-card file that cannot be read (a folder in its place): the error box with that
// failure, no answer and no "CARD NOT FOUND", the lookup screen back at once; once the file
// is back the card is found.
TEST_F(GiftCardScreenTest, AFileThatCannotBeReadGivesTheErrorBoxAndNoAnswer) {
    const std::string bytes = read_file(card_file());
    fs::remove(card_file());
    fs::create_directory(card_file());
    std::vector<std::string> shown;
    h().on_key([&](size_t) { shown.push_back(h().screen()); });
    EXPECT_EQ(run("full{ENTER}y",
                  [&] {
                      con::screen().print_text("THE LOOKUP SCREEN");
                      lookup::GiftCardScreen(1);
                  }),
              0);
    ASSERT_EQ(shown.size(), 6u);
    const std::string& box = shown[5];  // before the "y"
    EXPECT_NE(box.find("Unhandled Error #75"), std::string::npos) << box;
    EXPECT_NE(box.find("OPEN DATA\\SHOP\\SHOP.GFT"), std::string::npos) << box;
    for (const std::string& screen : shown) {
        EXPECT_EQ(screen.find("CARD NOT FOUND"), std::string::npos) << screen;
        EXPECT_EQ(screen.find("BALANCE"), std::string::npos) << screen;
    }
    EXPECT_EQ(h().row(1).substr(0, 17), "THE LOOKUP SCREEN");
    lookup::GiftCard card;
    EXPECT_EQ(run("y", [&] { card = lookup::GiftCardLookup("FULL"); }), 0);
    EXPECT_TRUE(card.unread);
    EXPECT_FALSE(card.found);

    fs::remove(card_file());
    write_file(card_file(), bytes);
    EXPECT_EQ(screen("full{ENTER}x")[2].substr(28, 16), "         1234.56");
}

TEST_F(GiftCardScreenTest, TheBalanceFollowsThePriceDecimalCode) {
    common::stock().PriceFactor = 100;  // code 3 or 4: no point, whole units
    EXPECT_EQ(screen("full{ENTER}x")[2].substr(28, 16), "            1235");
    // code 5: the stored number itself
    EXPECT_EQ(screen("full{ENTER}x", 100)[2].substr(28, 16), "          123456");
}

}  // namespace
}  // namespace lookup_test

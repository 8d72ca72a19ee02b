// The store list of the working folder and the store picker.
#include "receive/store_list.h"

#include <algorithm>
#include <random>

#include "common/probe_file.h"
#include "console/shell.h"
#include "stock_access_fixture.h"

namespace stock_access_test {
namespace {

// "N00", "N01" ...
std::string numbered(const char* prefix, int i) {
    // Pads the number to two digits, so numbered("S",7) gives "S07" and numbered("S",70) gives
    // "S70".
    return prefix + std::string(i < 10 ? "0" : "") + std::to_string(i);
}

class StoreListTest : public StockAccessTest {
protected:
    void touch(const std::string& name) { write_file(work("") + name, "x"); }

    int list() {
        // last starts at -99 so a call that never sets it shows up. A call that does set it
        // returns the last filled index, or -1 when there is none.
        int last = -99;
        EXPECT_EQ(run("", [&] { receive::ListStockTables(names_, last); }), 0);
        return last;
    }
    std::vector<std::string> listed(int last) const {
        // Gives the names from index 0 to last; a last of -1 gives none.
        return {names_.begin(), names_.begin() + (last + 1)};
    }

    // The stale first entry shows that ListStockTables overwrites the vector instead of appending
    // to it.
    std::vector<std::string> names_ = {"stale"};
};

TEST_F(StoreListTest, SortsByBytesWithPrefixesFirst) {
    using Names = std::vector<std::string>;
    struct Case {
        Names in, out;
    };
    // Names sort by bytes, so prefixes and the empty name come first. There is no numeric order,
    // so STORE10 precedes STORE2.
    const Case cases[] = {
        {{"B", "A"}, {"A", "B"}},
        {{"D", "C", "B", "A"}, {"A", "B", "C", "D"}},
        {{"ABC", "AB"}, {"AB", "ABC"}},
        {{"B", "", "A"}, {"", "A", "B"}},
        {{"\xE9", "Z", "A"}, {"A", "Z", "\xE9"}},  // codes above 127 sort last
        {{"STORE2", "STORE10", "STORE1"}, {"STORE1", "STORE10", "STORE2"}},
        {{"ONLY"}, {"ONLY"}},
    };
    for (const Case& c : cases) {
        Names names = c.in;
        // The second argument is the last index to sort, and the entries past it stay empty.
        names.resize(receive::kMaxStoreNames);
        receive::SortStoreNames(names, int(c.in.size()) - 1);
        EXPECT_EQ(Names(names.begin(), names.begin() + long(c.out.size())), c.out);
        EXPECT_TRUE(std::all_of(names.begin() + long(c.out.size()), names.end(),
                                [](const std::string& n) { return n.empty(); }));
    }
}

TEST_F(StoreListTest, SortAgreesWithAnOrdinarySortOnRandomLists) {
    // The fixed seed makes every round repeatable. Names of up to three letters from A to C make
    // duplicates, prefixes and empty names frequent. Between 1 and kMaxStoreNames names are sorted
    // in each round.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::vector<std::string> names(receive::kMaxStoreNames);
        const int count = 1 + int(random() % receive::kMaxStoreNames);
        for (int i = 0; i < count; ++i) {
            const int length = int(random() % 4);
            for (int k = 0; k < length; ++k) names[size_t(i)] += char('A' + random() % 3);
        }
        std::vector<std::string> expected(names.begin(), names.begin() + count);
        std::sort(expected.begin(), expected.end());
        receive::SortStoreNames(names, count - 1);
        EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + count), expected);
    }
}

TEST_F(StoreListTest, NameOfAListingLine) {
    // The name is the part before the first point, upper-cased and trimmed of outer spaces. A line
    // with nothing before a point, or with no point at all, gives an empty name. The length is not
    // cut here, so MYLONGSTORE stays whole.
    const std::pair<const char*, const char*> cases[] = {
        {"b.pos", "B"},
        {"MYSTORE.POS", "MYSTORE"},
        {"  my store .POS", "MY STORE"},
        {"a.b.pos", "A"},
        {"NOPOINT", ""},
        {".POS", ""},
        {"MYLONGSTORE.POS", "MYLONGSTORE"},
    };
    for (const auto& [line, name] : cases)
        EXPECT_EQ(receive::StoreNameOfListingLine(line), name) << line;
}

TEST_F(StoreListTest, ListsTheStoreFilesOfTheWorkingFolderSorted) {
    // Only the .POS files count. Their names are upper-cased and sorted, and OTHER.TBL is left
    // out.
    touch("b.pos");
    touch("A.POS");
    touch("store2.pos");
    touch("OTHER.TBL");
    const int last = list();
    EXPECT_EQ(last, 2);
    EXPECT_EQ(listed(last), (std::vector<std::string>{"A", "B", "STORE2"}));
    // The vector always comes back kMaxStoreNames long, with empty entries after the last name.
    EXPECT_EQ(names_.size(), size_t(receive::kMaxStoreNames));
    EXPECT_EQ(names_[3], "");
    // The listing stays; the write probe does not.
    EXPECT_EQ(read_file(work("TEMP.DAT")).find("\r\n") != std::string::npos, true);
    // The file made by the write probe is gone again afterwards.
    EXPECT_FALSE(file_present(work("QZXJJXZQ.KXQ")));
    EXPECT_TRUE(dialogs_.empty());
    EXPECT_FALSE(con::handler_armed());
    EXPECT_TRUE(showed("Please wait while I read some file names."));
}

TEST_F(StoreListTest, AnotherStationsListingWrittenBeforeTheReadIsNotTaken) {
    touch("b.pos");
    touch("A.POS");
    // A second station of the folder starts: its drive probe writes its listing into
    // TEMP.DAT just after ours.
    con::set_listing_written_hook([] {
        // The hook clears itself first so it fires only once. It then writes a second listing of
        // another folder into TEMP.DAT right after this station's listing.
        con::set_listing_written_hook({});
        con::shell_dir("ESRG31.341", "TEMP.DAT", false);
    });
    const int last = list();
    // The names still come from this station's own listing, although TEMP.DAT now holds the other
    // one.
    EXPECT_EQ(listed(last), (std::vector<std::string>{"A", "B"}));
    EXPECT_NE(read_file(work("TEMP.DAT")).find("Directory of"), std::string::npos);
    EXPECT_TRUE(dialogs_.empty());
}

TEST_F(StoreListTest, OneStoreAndNoStore) {
    touch("MYSTORE.POS");
    int last = list();
    EXPECT_EQ(last, 0);
    EXPECT_EQ(names_[0], "MYSTORE");

    fs::remove(work("MYSTORE.POS"));
    // restart() clears the state of the first listing before the empty folder is listed.
    restart();
    last = list();
    EXPECT_EQ(last, -1);
    EXPECT_EQ(names_[0], "");
    EXPECT_TRUE(dialogs_.empty());
}

TEST_F(StoreListTest, AtMost71NamesAreListed) {
    for (int i = 0; i < 80; ++i) {
        // 80 store files is more than the list can hold.
        touch(numbered("S", i) + ".POS");
    }
    const int last = list();
    EXPECT_EQ(last, receive::kMaxStoreNames - 1);
    EXPECT_EQ(names_.size(), size_t(receive::kMaxStoreNames));
    EXPECT_EQ(names_[0], "S00");
    // Exactly kMaxStoreNames names come back, S00 through S70; S71 to S79 are not listed.
    EXPECT_EQ(names_[70], "S70");
}

TEST_F(StoreListTest, ProbeLeavesAFileOfThatNameAlone) {
    write_file(work("QZXJJXZQ.KXQ"), "someone's file");
    touch("MYSTORE.POS");
    EXPECT_EQ(list(), 0);
    EXPECT_EQ(read_file(work("QZXJJXZQ.KXQ")), "someone's file");
    // An existing file at the probe name is kept, and no numbered probe file is left behind.
    EXPECT_FALSE(file_present(work("QZXJJ001.KXQ")));
    EXPECT_TRUE(dialogs_.empty());
}

TEST_F(StoreListTest, ProbeRunsInTheDataFolder) {
    fs::create_directory(folder_ / "data");
    common::shared().DataPath = folder_.data_path() + "data/";
    touch("MYSTORE.POS");
    EXPECT_EQ(list(), 0);
    EXPECT_TRUE(dialogs_.empty());
    // With DataPath set, the probe runs in that folder and leaves it empty.
    EXPECT_TRUE(fs::is_empty(folder_ / "data"));
}

TEST_F(StoreListTest, ProblemFixedRepeatsTheProbe) {
    common::shared().DataPath = folder_.data_path() + "later/";
    // The probe fails while the folder later/ is missing. Choice 1 at the dialog lets on_dialog_
    // create the folder, the probe runs again and succeeds, and exactly one dialog is shown.
    choices_ = {1};
    on_dialog_ = [this] { fs::create_directory(folder_ / "later"); };
    touch("MYSTORE.POS");
    EXPECT_EQ(list(), 0);
    ASSERT_EQ(dialogs_.size(), 1u);
    EXPECT_TRUE(fs::is_empty(folder_ / "later"));
    EXPECT_TRUE(h().shows("Please wait while I read some file names."));
}

TEST_F(StoreListTest, GivingTheProbeUpEndsTheProgram) {
    common::shared().DataPath = folder_.data_path() + "missing/";
    // Choice 2 gives up: the program ends without returning, and last keeps its -99.
    choices_ = {2};
    int last = -99;
    run("x", [&] { receive::ListStockTables(names_, last); });
    EXPECT_FALSE(returned_);
    EXPECT_EQ(dialogs_.size(), 1u);
    EXPECT_EQ(last, -99);
}

TEST_F(StoreListTest, ProbeFilesNeverTouchOtherFiles) {
    // Number 0 keeps the name as it is. A number n keeps at most five characters of the base, adds
    // n in three digits and keeps the extension. For example, A with 1 gives A001.TMP.
    EXPECT_EQ(common::ProbeFileName("A.TMP", 0), "A.TMP");
    EXPECT_EQ(common::ProbeFileName("A.TMP", 1), "A001.TMP");
    EXPECT_EQ(common::ProbeFileName("QZXJJXZQ.KXQ", 12), "QZXJJ012.KXQ");

    write_file(work("A.TMP"), "keep");
    write_file(work("A001.TMP"), "keep too");
    bool created = false;
    // Names that already exist are skipped: with A.TMP and A001.TMP present, A002.TMP is created
    // and reported through created.
    const std::string made = common::CreateProbeFile("", "A.TMP", created);
    EXPECT_TRUE(created);
    EXPECT_EQ(made, "A002.TMP");
    EXPECT_EQ(read_file(work("A.TMP")), "keep");
    EXPECT_EQ(read_file(work("A001.TMP")), "keep too");

    // Removed meanwhile by another station: no dialog.
    fs::remove(work("A002.TMP"));
    // Deleting a probe file that is already gone brings up no dialog.
    common::DeleteProbeFile(made);
    EXPECT_TRUE(dialogs_.empty());
    common::disarm_handlers();
}

// ---- the picker ----------------------------------------------------------------------

class StorePickerTest : public StoreListTest {
protected:
    // key carries the last index into the picker and the key that ended it back out: 13 for ENTER,
    // 9 for TAB. index is the chosen position.
    struct Pick {
        std::string selected;
        int key = -1, index = -1;
    };
    // The picker over `count` names N00, N01 ... (last index count - 1).
    Pick pick(const std::string& keys, int count = 20) {
        // Only the first count entries are filled; the rest of the kMaxStoreNames stay empty.
        std::vector<std::string> names(receive::kMaxStoreNames);
        for (int i = 0; i < count; ++i) names[size_t(i)] = numbered("N", i);
        return pick(keys, names, count - 1);
    }
    Pick pick(const std::string& keys, std::vector<std::string>& names, int last) {
        Pick p;
        p.key = last;
        EXPECT_EQ(run(keys, [&] { receive::ChooseStockTable(p.selected, names, p.key, p.index); }),
                  0);
        return p;
    }
    static std::string times(const std::string& key, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += key;
        return s;
    }
};

TEST_F(StorePickerTest, ArrowsMoveOverTheGridWithinTheNames) {
    struct Case {
        std::string keys;
        int index;
    };
    const std::string to15 = times("{DOWN}", 15), to19 = times("{DOWN}", 19);
    // A column holds 16 names, on rows 8 to 23, so DOWN from the bottom of a column continues at
    // the top of the next one. RIGHT and LEFT jump 16 names, from 3 to 19 and back. A RIGHT that
    // would pass the last name does nothing.
    const Case cases[] = {
        {"{ENTER}", 0},
        {"{UP}{LEFT}{ENTER}", 0},                       // nothing before the first name
        {to15 + "{DOWN}{ENTER}", 16},                   // bottom of a column to the top of the next
        {to15 + "{DOWN}{UP}{ENTER}", 15},               // and back
        {"{DOWN}{DOWN}{DOWN}{RIGHT}{ENTER}", 19},       // 3 + 15 < 19
        {"{DOWN}{DOWN}{DOWN}{DOWN}{RIGHT}{ENTER}", 4},  // 4 + 15 = 19: no move
        {to19 + "{LEFT}{ENTER}", 3},
        {to19 + "{DOWN}{ENTER}", 19},            // nothing after the last name
        {"{DOWN}{DOWN}{DOWN}{LEFT}{ENTER}", 3},  // the first column has no left
    };
    for (const Case& c : cases) {
        restart();
        const Pick p = pick(c.keys);
        EXPECT_EQ(p.index, c.index) << c.keys;
        EXPECT_EQ(p.key, 13) << c.keys;
        // The chosen name comes back padded to eight characters.
        EXPECT_EQ(p.selected, numbered("N", c.index) + "     ") << c.keys;
    }
}

TEST_F(StorePickerTest, DrawsTheNamesInColumnsAndHighlightsTheCursor) {
    std::vector<std::string> names(receive::kMaxStoreNames);
    for (int i = 0; i < 71; ++i) names[size_t(i)] = numbered("N", i);
    EXPECT_EQ(pick(times("{DOWN}", 17) + "{ENTER}", names, 70).index, 17);
    EXPECT_TRUE(showed("Use arrow keys to choose stock table file, then press [ENTER]."));
    EXPECT_TRUE(showed("Press [TAB] to change to another disk drive."));
    EXPECT_TRUE(showed("Press [ESC] to quit."));
    EXPECT_EQ(text_at(8, 3, 3), "N00");
    EXPECT_EQ(text_at(23, 3, 3), "N15");
    EXPECT_EQ(text_at(8, 12, 3), "N16");
    // Name 70 is 4 × 16 + 6. That puts it in column 3 + 4 × 9 = 39 and row 8 + 6 = 14, since grid
    // columns lie nine screen columns apart.
    EXPECT_EQ(text_at(14, 39, 3), "N70");  // name 70: grid column 4, row 6
    // An unhighlighted name has background 1, and the highlight uses 3, as the next test shows.
    EXPECT_EQ(h().bg(8, 3), 1);
}

TEST_F(StorePickerTest, HighlightFollowsTheCursor) {
    std::vector<int> highlight_backgrounds;
    std::vector<std::string> names(receive::kMaxStoreNames);
    names[0] = "A", names[1] = "B", names[2] = "C";
    // The hook runs before each key is taken and records the background of name B, which sits on
    // row 9.
    h().on_key([&](size_t) { highlight_backgrounds.push_back(h().bg(9, 3)); });
    Pick p;
    p.key = 2;
    h().keys("{DOWN}{ENTER}");
    h().run([&] { receive::ChooseStockTable(p.selected, names, p.key, p.index); });
    ASSERT_EQ(highlight_backgrounds.size(), 2u);
    EXPECT_EQ(highlight_backgrounds[0], 1);  // name 1 before the move
    EXPECT_EQ(highlight_backgrounds[1], 3);  // highlighted after it
}

TEST_F(StorePickerTest, TabAsksForAnotherDriveOnlyWithoutADataFolder) {
    // Without a data folder, TAB ends the picker with key 9 and keeps the current index.
    Pick p = pick("{DOWN}{DOWN}{TAB}");
    EXPECT_EQ(p.key, 9);
    EXPECT_EQ(p.index, 2);

    restart();
    common::shared().DataPath = "F:\\POS\\";
    // With DataPath set, TAB is ignored and its prompt is not shown.
    p = pick("{TAB}{DOWN}{ENTER}");
    EXPECT_EQ(p.key, 13);
    EXPECT_EQ(p.index, 1);
    EXPECT_FALSE(showed("Press [TAB] to change to another disk drive."));
}

TEST_F(StorePickerTest, LongNamesAreShownAndChosenCut) {
    std::vector<std::string> names(receive::kMaxStoreNames);
    names[0] = "A";
    names[1] = "MYLONGSTORE";
    const Pick p = pick("{DOWN}{ENTER}", names, 1);
    // Long names are cut to eight characters in the result, in the names vector and on screen.
    EXPECT_EQ(p.selected, "MYLONGST");
    EXPECT_EQ(names[1], "MYLONGST");
    EXPECT_EQ(text_at(9, 3, 9), "MYLONGST ");
}

TEST_F(StorePickerTest, EscapeEndsTheProgramThroughGoodbye) {
    std::vector<std::string> names = {"A", "B"};
    Pick p;
    p.key = 1;
    run("{ESC}", [&] { receive::ChooseStockTable(p.selected, names, p.key, p.index); });
    // ESC shows Goodbye. and ends the program, so the call never returns.
    EXPECT_FALSE(returned_);
    EXPECT_TRUE(h().shows("Goodbye."));
}

TEST_F(StorePickerTest, AKeyBeyondTheListIsKeptWithinIt) {
    std::vector<std::string> names = {"A", "B"};
    // A last index of 500 with only two names is held to the list, and the cursor stops at index
    // 1. An empty list gives index 0.
    const Pick p = pick(times("{DOWN}", 5) + "{ENTER}", names, 500);
    EXPECT_EQ(p.index, 1);
    std::vector<std::string> none;
    const Pick q = pick("{ENTER}", none, 3);
    EXPECT_EQ(q.index, 0);
}

}  // namespace
}  // namespace stock_access_test

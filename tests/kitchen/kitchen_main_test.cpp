// The main flow: start-up order, the settings and store checks that lead to the setup, the
// quit menu and the in-process restart.
#include <gtest/gtest.h>

#include <string>

#include "console/dospath.h"
#include "import_fixture.h"
#include "kitchen/kitchen_main.h"
#include "kitchen/quit_menu.h"
#include "support/fixtures_kitchen.h"

namespace kitchen_test {
namespace {

using kitchen::state;

class MainFlowTest : public ImportTest {
protected:
    void settings(const std::string& data_path) {
        testing_support::write_kitchen_settings(
            prog().path(), testing_support::kitchen_settings(data_path, kStore, 1));
    }
    int main_flow(const std::string& keys) {
        return run(keys, [] { kitchen::MainFlow(); });
    }
    const std::string& snap(size_t i) { return h().snapshots().at(i); }
    static bool has(const std::string& snap, const std::string& text) {
        return snap.find(text) != std::string::npos;
    }
};

// [F8] on the setup screen ends the program without saving.
TEST_F(MainFlowTest, AFirstStartWithoutSettingsGoesToTheSetupAfterTheBanner) {
    std::filesystem::remove(prog() / "KITCHEN.DAT");
    EXPECT_NE(main_flow("{SNAP}x{SNAP}{F8}y"), 3);
    EXPECT_TRUE(has(snap(0), "This is Version VEXO"));
    EXPECT_TRUE(has(snap(1), " KITCHEN SETUP "));
    EXPECT_TRUE(has(snap(1), "Network PATH"));
    EXPECT_FALSE(testing_support::file_present(prog() / "KITCHEN.DAT"));
}

TEST_F(MainFlowTest, AnUnreachableDataFolderLeadsToTheSetupAfterTheWelcome) {
    settings("Q:\\NOWHERE\\");
    EXPECT_NE(main_flow("x{SNAP}{ENTER}{SNAP}{F8}y"), 3);
    EXPECT_TRUE(has(snap(0), "Welcome to 'Marrowick'"));
    EXPECT_TRUE(has(snap(1), " KITCHEN SETUP "));
    EXPECT_TRUE(has(snap(1), "Q:\\NOWHERE\\"));  // the loaded PATH, ready to be corrected
}

TEST_F(MainFlowTest, AMistypedStoreNameMakesNoOrderStore) {
    testing_support::write_kitchen_settings(
        prog().path(), testing_support::kitchen_settings(data().data_path(), "HILSIDE", 1));
    EXPECT_NE(main_flow("x{ENTER}{SNAP}{F8}y"), 3);
    EXPECT_TRUE(has(snap(0), " KITCHEN SETUP "));
    EXPECT_FALSE(testing_support::file_present(prog() / "HILSIDE.KT2"));
}

TEST_F(MainFlowTest, OrdersWaitingShowAndAQuitMenuRestartKeepsThem) {
    settings(data().data_path());
    write_transfer({Order("11", 2), Order("12", 1)});
    // A scratch file of another station's probe is left alone.
    testing_support::write_file(data() / "QWERTY.DAT", "theirs");
    const int status = main_flow(
        "x{ENTER}{SNAP}{ESC}{SNAP}{ENTER}{ESC}x{F1}2"  // the quit menu ignores other keys
        "x{ENTER}{SNAP}{ESC}1x");
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(has(snap(0), "TRANS 11"));
    EXPECT_TRUE(has(snap(0), "TRANS 12"));
    EXPECT_TRUE(has(snap(1), "2. Restart program."));
    EXPECT_TRUE(has(snap(2), "TRANS 11"));  // reloaded from the store after the restart
    EXPECT_EQ(state().SlotStates[1], 1);
    EXPECT_EQ(state().SlotStates[2], 1);
    EXPECT_EQ(testing_support::read_file(data() / "QWERTY.DAT"), "theirs");
    for (const char* probe : {"QWERT001.DAT", "QWERT002.DAT"})  // one probe a start
        EXPECT_FALSE(testing_support::file_present(data() / probe))
            << probe << ": the probe's own scratch file is deleted again";
    EXPECT_FALSE(testing_support::file_present(transfer_path()));
}

TEST_F(MainFlowTest, TheQuitMenuImportsNothing) {
    write_transfer({Order("21")});
    state().ImportEnabled = 1;
    ASSERT_EQ(run("{WAIT 5}{ESC}{ENTER}2", [] { kitchen::QuitMenu(); }), 0);
    EXPECT_EQ(state().ImportEnabled, 0);
    EXPECT_TRUE(testing_support::file_present(transfer_path()));
    EXPECT_EQ(h().keys_given(), 3u);
}

TEST_F(MainFlowTest, CtrlAQuitsAsOneDoes) {
    EXPECT_EQ(run("{CTRL+A}x", [] { kitchen::QuitMenu(); }), 0);
    EXPECT_EQ(h().keys_given(), 2u);  // the second one answers the console's end prompt
}

TEST_F(MainFlowTest, TheSetupFromTheTitleScreenTakesTheStoresNewRanges) {
    // The setup's PATH check refuses a host path: the data folder as drive D:.
    con::map_drive('D', data().path());
    auto spec = testing_support::kitchen_settings("D:\\", kStore, 1);
    spec.options[kitchen::opt::PaperKind] = 1;  // continuous paper: no page lengths to check
    testing_support::write_kitchen_settings(prog().path(), spec);
    h().on_key([&](size_t index) {
        if (index != 2) return;  // [ESC], the key that ends the setup
        testing_support::StoreFileImage store;
        store.kitchen1_first = 7;
        store.kitchen1_last = 8;
        testing_support::write_store_file(data() / (std::string(kStore) + ".POS"), store);
    });
    EXPECT_EQ(main_flow("x{F1}{SNAP}{ESC}{ENTER}{ESC}1x"), 0);
    EXPECT_TRUE(has(snap(0), " KITCHEN SETUP "));
    EXPECT_EQ(state().KitchenCodeRange, (std::array<int, 2>{7, 8}));
    con::map_drive('D', "");
}

}  // namespace
}  // namespace kitchen_test

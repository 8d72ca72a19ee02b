// The built kitchen program with its data folder on a share that stops answering: the store
// file's check gives up within its bound and shows the setup's message, the import passes
// give up on the transfer file and the order screen goes on taking keys, and once the share
// answers again orders come in once.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/dead_share_run.h"
#include "support/fixtures.h"
#include "support/fixtures_kitchen.h"
#include "support/fixtures_transfer.h"
#include "support/process.h"

namespace kitchen_test {
namespace {

namespace fs = std::filesystem;
using testing_support::transfer_item;
using testing_support::TransferOrder;

// How often `text` is in `bytes`.
size_t Count(const std::string& bytes, const std::string& text) {
    size_t n = 0;
    for (size_t at = bytes.find(text); at != std::string::npos; at = bytes.find(text, at + 1)) ++n;
    return n;
}

// The installed kitchen whose data folder DATA is a link to the dead share, which holds the
// store SHOP and two orders in its transfer file.
class KitchenOnADeadShare : public testing_support::ProgramOnADeadShare {
protected:
    KitchenOnADeadShare() : ProgramOnADeadShare("kitchen", "DATA") {}
    void SetUp() override {
        ProgramOnADeadShare::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        testing_support::write_kitchen_settings(
            folder_.path(), testing_support::kitchen_settings("DATA\\", "SHOP", 1));
        testing_support::StoreFileImage store;
        store.kitchen1_first = 1;
        store.kitchen1_last = 5;
        testing_support::write_store_file(backing_ + "/SHOP.POS", store);
        testing_support::append_transfer_orders(
            backing_ + "/SHOP.KIT", {{"10001", "TABLE 4", "0001", {transfer_item("BURGER", 2000)}},
                                     {"10002", "SMITH", "0002", {transfer_item("SALAD", 1000)}}});
    }

    // A take whose share stops answering at the call `block` names (none: a trigger set
    // already), with a key typed every second for 12 seconds, then `then`; the share answers
    // again once the station has been through `unblock_at` keys. Every key is answered within about 3 seconds (each snapshot
    // within 4 seconds of the one before), and once the share answers the take is finished:
    // each order is filed once, and no lock file or journal is left.
    void ATakeWhoseShareDies(void (testing_support::DeadShare::*block)(const std::string&),
                             const std::string& then, int unblock_at = 8,
                             const std::vector<std::string>& left = {"SHOP.POS"}) {
        if (block) ((*share_).*block)("SHOP.KIT");
        std::string keys = "{UNTIL \"Press any key.\" 10}x{UNTIL \"[ENTER] to start.\" 10}{ENTER}";
        for (int n = 0; n < 12; ++n) keys += "{WAIT 1}{SNAP}";
        keys += then + "{WAIT 3}{ESC}{UNTIL \"Restart program.\" 10}1x";
        const int status = Run(keys, {.unblock_at = unblock_at, .blocks_itself = true});
        ASSERT_EQ(status, 0) << screens;
        ExpectTwelveKeysAnsweredAndEachOrderOnce(left);
    }

    // Each of the 12 keys was answered within about 3 seconds (each snapshot within 4 seconds
    // of the one before), each order is filed once, `left` is what the share holds and no
    // journal is left.
    void ExpectTwelveKeysAnsweredAndEachOrderOnce(const std::vector<std::string>& left) {
        ASSERT_GE(snap_seconds.size(), 12u);
        for (size_t n = 1; n < 12; ++n)
            EXPECT_LT(snap_seconds[n] - snap_seconds[n - 1], 4.0) << "snapshot " << n + 1;
        const std::string store = testing_support::read_file(folder_ / "SHOP.KT2");
        for (const char* trans : {"TRANS 10001", "TRANS 10002"})
            EXPECT_EQ(Count(store, trans), 1u) << trans;
        EXPECT_EQ(ShareFiles(), left);
        EXPECT_FALSE(fs::exists(folder_ / "SHOP.KTJ"));
    }
};

TEST_F(KitchenOnADeadShare, AtTheStartTheDeadFolderGivesTheSetupAndItsMessage) {
    // The data folder's probes fail in time: the setup screen; leaving it, the folder is
    // refused within the bound, and the station takes the next key.
    const int status =
        Run("{UNTIL \"Press any key.\" 20}x{UNTIL \"[ENTER] to start.\" 20}{ENTER}"
            "{UNTIL \"KITCHEN SETUP\" 20}{SNAP}{ESC}{UNTIL \"DOES NOT EXIST\" 3}{SNAP}{WAIT 2}x"
            "{F8}{UNTIL \"Press any key to continue\" 10}x",
            {.block_at = 0, .unblock_at = 2});
    ASSERT_EQ(status, 0) << screens;
    const auto snaps = testing_support::snapshots(screens);
    ASSERT_GE(snaps.size(), 2u);
    EXPECT_NE(snaps[1].find("PATH 'DATA\\' DOES NOT EXIST"), std::string::npos) << snaps[1];
    // Nothing was taken from the folder nor left in it.
    EXPECT_TRUE(fs::exists(backing_ + "/SHOP.KIT"));
    for (const auto& e : fs::directory_iterator(backing_)) {
        const std::string name = e.path().filename();
        EXPECT_TRUE(name == "SHOP.POS" || name == "SHOP.KIT" || name.rfind(".anchor.", 0) == 0)
            << name;
    }
}

// The data folder dead from the start: each key is answered within 3 seconds (after the
// welcome the folder's probe and the store file's check: one bound between them).
TEST_F(KitchenOnADeadShare, AtTheStartWithTheFolderDeadEachKeyIsAnsweredWithinThreeSeconds) {
    const int status =
        Run("{SNAP}{UNTIL \"Press any key.\" 10}x{UNTIL \"[ENTER] to start.\" 10}{SNAP}{ENTER}"
            "{UNTIL \"KITCHEN SETUP\" 10}{SNAP}{ESC}{UNTIL \"DOES NOT EXIST\" 10}{SNAP}{WAIT 2}x"
            "{F8}{UNTIL \"Press any key to continue\" 10}x",
            {.block_at = 0, .unblock_at = 4});
    ASSERT_EQ(status, 0) << screens;
    EXPECT_TRUE(Shows(3, "KITCHEN SETUP")) << screens;
    ExpectEachSnapshotWithin(3.0, 4);
}

TEST_F(KitchenOnADeadShare, TheOrderScreenTakesKeysWhileTheFolderIsDeadAndTakesOrdersOnceAfter) {
    // Snapshot 1: the orders are in, the share goes; the import passes meet it for a while;
    // 2: the key was taken; a new order comes, the share answers again and the restart takes
    // the order: the script shows the second and third slots and leaves once the new order
    // shows there (the stored ones show before a pass has found the transfer file).
    const int status =
        Run("{UNTIL \"Press any key.\" 10}x{UNTIL \"[ENTER] to start.\" 10}{ENTER}"
            "{UNTIL \"TRANS 10002\" 10}{SNAP}{WAIT 6}{ESC}{UNTIL \"Restart program.\" 3}{SNAP}"
            "{WAIT 2}2{UNTIL \"Press any key.\" 10}x{UNTIL \"[ENTER] to start.\" 10}{ENTER}{UNTIL "
            "\"TRANS 10001\" 10}{RIGHT}{UNTIL \"TRANS 10003\" 10}{SNAP}"
            "{ESC}{UNTIL \"Restart program.\" 10}1x",
            {.block_at = 1, .unblock_at = 2}, {}, {}, [&] {
                testing_support::append_transfer_orders(
                    backing_ + "/SHOP.KIT",
                    {{"10003", "TAKE OUT", "0003", {transfer_item("WINGS", 1000)}}});
            });
    ASSERT_EQ(status, 0) << screens;
    EXPECT_TRUE(Shows(2, "Restart program.")) << screens;
    const std::string store = testing_support::read_file(folder_ / "SHOP.KT2");
    for (const char* trans : {"TRANS 10001", "TRANS 10002", "TRANS 10003"})
        EXPECT_EQ(Count(store, trans), 1u) << trans;
    EXPECT_FALSE(fs::exists(backing_ + "/SHOP.KIT"));
    for (const auto& e : fs::directory_iterator(backing_)) {
        const std::string name = e.path().filename();
        EXPECT_TRUE(name == "SHOP.POS" || name.rfind(".anchor.", 0) == 0) << name;
    }
}

// At the take's first read of the transfer file: the read gives up within its bound and the
// pass ends, the anchor kept; the next pass once the share answers finishes the take.
TEST_F(KitchenOnADeadShare, ATakeWhoseShareDiesAtItsFirstReadAnswersKeysAndFilesEachOrderOnce) {
    ATakeWhoseShareDies(&testing_support::DeadShare::block_at_next_read,
                        "{UNTIL \"TRANS 10002\" 10}{SNAP}");
}

// At the take's close of the transfer file, after its orders were filed and the file
// deleted: the close gives up within its bound and the orders show while the share is dead;
// the close and the lock's release answer once it answers.
TEST_F(KitchenOnADeadShare, ATakeWhoseShareDiesAtItsCloseAnswersKeysAndFilesEachOrderOnce) {
    ATakeWhoseShareDies(&testing_support::DeadShare::block_at_next_close_after_read, "");
    EXPECT_TRUE(Shows(5, "TRANS 10002")) << screens;
}

// A share that answers every request a quarter of a second late is slow, not dead: the
// start-up's check of the data folder passes, the station reaches its order screen, files each
// order once and deletes the transfer file.
// The script ends on the order screen once the orders show (exit status 3): the take's delete
// and the lock's release, which may still be under way then, are finished on the way out.
TEST_F(KitchenOnADeadShare, OnAShareThatAnswersEachRequestLateTheStationTakesOrders) {
    share_->set_delay(0.25);
    const int status = testing_support::run_on_dead_share(
        folder_ / program_, folder_.path(),
        "{UNTIL \"Press any key.\" 20}x{UNTIL \"[ENTER] to start.\" 20}{ENTER}"
        "{UNTIL \"TRANS 10002\" 50}{SNAP}",
        *share_, {.blocks_itself = true}, screens, {}, {}, {}, 80);
    ASSERT_EQ(status, 3) << screens;
    EXPECT_TRUE(Shows(1, "TRANS 10001")) << screens;
    const std::string store = testing_support::read_file(folder_ / "SHOP.KT2");
    for (const char* trans : {"TRANS 10001", "TRANS 10002"})
        EXPECT_EQ(Count(store, trans), 1u) << trans;
    EXPECT_EQ(ShareFiles(), std::vector<std::string>{"SHOP.POS"});
}

// A share that answers every request a tenth of a second late: a take of the transfer file
// there makes some 90 requests (the lock, the looks, the reads, the delete, the release), 9
// seconds in all, yet a key typed every second on the order screen while it runs is answered
// within about 3 seconds (each snapshot within 4 seconds of the one before), between the take's
// calls. The take still files each order once and leaves no file, lock or journal.
TEST_F(KitchenOnADeadShare, OnAShareThatAnswersEachRequestATenthLateEachKeyIsAnsweredWhileItTakes) {
    share_->set_delay(0.1);
    std::string keys = "{UNTIL \"Press any key.\" 20}x{UNTIL \"[ENTER] to start.\" 20}{ENTER}";
    for (int n = 0; n < 12; ++n) keys += "{WAIT 1}{SNAP}";
    keys += "{UNTIL \"TRANS 10002\" 20}{ESC}{UNTIL \"Restart program.\" 20}1x";
    const int status = Run(keys, {.blocks_itself = true});
    ASSERT_EQ(status, 0) << screens;
    ExpectTwelveKeysAnsweredAndEachOrderOnce({"SHOP.POS"});
}

// The same kitchen on a share that syncs a folder only when asked (its power-cut model), so
// that the folder syncs of the take's delete and rename meet the share like its other calls.
class KitchenOnADeadShareThatSyncsFolders : public KitchenOnADeadShare {
protected:
    KitchenOnADeadShareThatSyncsFolders() { durability_ = testing_support::Durability::Mild; }
};

// Right after the share answered the take's delete of its own file (the transfer file renamed
// aside), for 12 s: the
// delete's folder sync gives up within its bound, the orders show while the share is dead,
// and the delete is made durable once it answers.
TEST_F(KitchenOnADeadShareThatSyncsFolders, ATakeWhoseShareDiesRightAfterItsDeleteAnswersKeys) {
    share_->block_all_but_names_after_delete_of(".~SHOP.KIT.*.taken");
    ATakeWhoseShareDies(nullptr, "{WAIT 6}", 12);
    EXPECT_TRUE(Shows(5, "TRANS 10002")) << screens;
}

// The same right after the share answered the take's rename of the transfer file aside: 161
// orders, of which the store takes 160, so that the last one stays in the station's own file,
// which is then the take's last change: no file of the name is put back.
TEST_F(KitchenOnADeadShareThatSyncsFolders,
       ATakeWhoseShareDiesRightAfterItsRenameAsideAnswersKeys) {
    std::vector<TransferOrder> orders;
    for (int n = 1; n <= 161; ++n)
        orders.push_back(
            {std::to_string(10000 + n), "GUEST", "0001", {transfer_item("TEA", 1000)}});
    fs::remove(backing_ + "/SHOP.KIT");
    testing_support::append_transfer_orders(backing_ + "/SHOP.KIT", orders);
    share_->block_all_but_names_after_rename_from("SHOP.KIT");
    std::string keys = "{UNTIL \"Press any key.\" 10}x{UNTIL \"[ENTER] to start.\" 10}{ENTER}";
    for (int n = 0; n < 12; ++n) keys += "{WAIT 1}{SNAP}";
    keys += "{WAIT 6}{WAIT 3}{ESC}{UNTIL \"Restart program.\" 10}1x";
    const int status = Run(keys, {.unblock_at = 12, .blocks_itself = true});
    ASSERT_EQ(status, 0) << screens;
    ASSERT_GE(snap_seconds.size(), 12u);
    for (size_t n = 1; n < 12; ++n)
        EXPECT_LT(snap_seconds[n] - snap_seconds[n - 1], 4.0) << "snapshot " << n + 1;
    const std::string store = testing_support::read_file(folder_ / "SHOP.KT2");
    for (int n = 1; n <= 160; ++n)
        EXPECT_EQ(Count(store, "TRANS " + std::to_string(10000 + n)), 1u) << n;
    EXPECT_EQ(Count(store, "TRANS 10161"), 0u);
    // The share holds the store file and the station's own file, whose last order waits for
    // a free slot; no file of the name and no lock file.
    const std::vector<std::string> files = ShareFiles();
    ASSERT_EQ(files.size(), 2u) << testing::PrintToString(files);
    std::string aside;
    for (const std::string& name : files)
        if (name != "SHOP.POS") aside = name;
    EXPECT_EQ(aside.rfind(".~SHOP.KIT.", 0), 0u) << aside;
    EXPECT_TRUE(aside.size() > 6 && aside.compare(aside.size() - 6, 6, ".taken") == 0) << aside;
    const std::string left = testing_support::read_file(backing_ + "/" + aside);
    EXPECT_EQ(Count(left, "10161"), 1u);
}

}  // namespace
}  // namespace kitchen_test

namespace kitchen_test {
namespace {

// The same kitchen set up to print only, with no transfer file waiting.
class PrintOnlyKitchenOnADeadShare : public KitchenOnADeadShare {
protected:
    void SetUp() override {
        KitchenOnADeadShare::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        auto settings = testing_support::kitchen_settings("DATA\\", "SHOP", 1);
        settings.options[2] = 1;  // print only
        testing_support::write_kitchen_settings(folder_.path(), settings);
        fs::remove(backing_ + "/SHOP.KIT");
    }
};

// The loop reads one key per probe and pauses 2 seconds after a probe that found no file. With
// the data folder dead, a probe waits for nothing while its folder is known dead: each key is
// answered at the next probe, as with a folder that answers, [ESC] too.
TEST_F(PrintOnlyKitchenOnADeadShare, WithTheFolderDeadEachKeyIsAnsweredAtTheNextProbe) {
    // Snapshot 1: the loop runs, the share goes; 2-4: one key each; 5: the quit menu.
    const int status =
        Run("{UNTIL \"Press any key.\" 20}x{UNTIL \"[ENTER] to start.\" 20}{ENTER}"
            "{UNTIL \"receipts only\" 20}{SNAP}x{SNAP}x{SNAP}x{SNAP}{ESC}"
            "{UNTIL \"Restart program.\" 10}{SNAP}{WAIT 2}1x",
            {.block_at = 1, .unblock_at = 5});
    ASSERT_EQ(status, 0) << screens;
    EXPECT_TRUE(Shows(4, "receipts only")) << screens;
    EXPECT_TRUE(Shows(5, "Restart program.")) << screens;
    ASSERT_GE(snap_seconds.size(), 5u);
    for (size_t n = 1; n < 5; ++n)  // the pause, and no bound
        EXPECT_LT(snap_seconds[n] - snap_seconds[n - 1], 2.4) << "snapshot " << n + 1;
}

}  // namespace
}  // namespace kitchen_test

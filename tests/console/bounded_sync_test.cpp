// The bounded delete that syncs its folder, and the bounded folder sync, on a share that stops
// answering right after it answered the delete: the delete is known made, its sync is not, and
// no call waits longer than the bound; once the share answers, a later sync makes it durable.
// A file that changed since it was looked at is not deleted. A call of many steps on a share
// that answers each of them is not given up.
#include <chrono>
#include <thread>

#include "console/bounded/layer.h"
#include "console/file_identity.h"
#include "console/files.h"
#include "console/temporaries.h"
#include "dead_share_fixture.h"

namespace {

using namespace con;
using fs_test::seconds_of;

// The share keeps a folder's names as of the folder's last sync (its strict power-cut model),
// so that a folder's sync meets the share like every other call and a cut shows what it kept.
// It holds SHOP.KIT from the start.
class BoundedSyncOnADeadShare : public fs_test::FsOnADeadShare {
protected:
    BoundedSyncOnADeadShare() { durability = testing_support::Durability::Strict; }
    void before_mount() override { write("backing/SHOP.KIT", std::string(160, 'o')); }
    FileIdentity identity_of(const std::string& name) const {
        const IdentityLook look = file_look_bounded(on_share(name));
        EXPECT_EQ(look.kind, IdentityLook::Found) << name;
        return look.identity;
    }
};

TEST_F(BoundedSyncOnADeadShare, ADeleteWhoseFolderSyncDoesNotAnswerIsMadeAndSyncedLater) {
    const FileIdentity made = identity_of("SHOP.KIT");
    share->block_all_but_names_after_next_delete();
    bool synced = true;
    DeleteEnd end = DeleteEnd::Failed;
    EXPECT_LT(
        seconds_of([&] { end = file_delete_synced_bounded(on_share("SHOP.KIT"), made, synced); }),
        3.0);
    EXPECT_EQ(end, DeleteEnd::Deleted);
    EXPECT_FALSE(synced);
    EXPECT_FALSE(exists("backing/SHOP.KIT"));
    // The sync still out: another is refused at once.
    EXPECT_LT(
        seconds_of([&] { EXPECT_EQ(folder_sync_bounded(on_share("SHOP.KIT")), SyncEnd::Failed); }),
        0.5);

    share->unblock();
    SyncEnd sync = SyncEnd::Failed;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((sync = folder_sync_bounded(on_share("SHOP.KIT"))) != SyncEnd::Synced &&
           std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(sync, SyncEnd::Synced);
    share->power_cut();
    EXPECT_FALSE(exists("backing/SHOP.KIT"));  // the delete is on the disk
}

TEST_F(BoundedSyncOnADeadShare, AFileThatChangedSinceItsLookIsNotDeleted) {
    const FileIdentity made = identity_of("SHOP.KIT");
    write("backing/SHOP.KIT", std::string(240, 'o'));  // a register appended meanwhile
    bool synced = true;
    EXPECT_EQ(file_delete_synced_bounded(on_share("SHOP.KIT"), made, synced), DeleteEnd::NotThere);
    EXPECT_FALSE(synced);
    EXPECT_EQ(read("backing/SHOP.KIT").size(), 240u);
    const FileIdentity now = identity_of("SHOP.KIT");
    EXPECT_EQ(file_delete_synced_bounded(on_share("SHOP.KIT"), now, synced), DeleteEnd::Deleted);
    EXPECT_TRUE(synced);
    EXPECT_FALSE(exists("backing/SHOP.KIT"));
}

}  // namespace

namespace {

// A call of many steps on a share that answers each of them late, together longer than the
// bound: the share answers, so the call is waited for and made.
TEST_F(BoundedSyncOnADeadShare, ACallOfManyStepsOnAShareThatAnswersEachLateIsMade) {
    share->set_delay(0.3);
    bool existed = false;
    FileIdentity made;
    bool created = false;
    const double took = seconds_of([&] {
        created = file_create_witnessed_bounded(on_share("QWERTY.DAT"),
                                                new_temporary_name("QWERTY.DAT"), &existed, &made);
    });
    EXPECT_TRUE(created);
    EXPECT_GT(took, kShareBoundSeconds);  // more steps than one bound holds
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(exists("backing/QWERTY.DAT"));
}

}  // namespace

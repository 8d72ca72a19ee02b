// The bounded look at a file's identity, the bounded close of a lock's open and the bounded
// length and read of a file by number: what a look finds (only a name the system says does not
// exist is gone), a share that stops answering costs the caller one bound, and a close that
// answers has let its byte-range lock go. A folder whose call gave up is dead for the calls
// that follow until the next look at the keys.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "console/bounded/layer.h"
#include "console/errors.h"
#include "console/files.h"
#include "console/keyboard.h"
#include "console/state_registry.h"
#include "dead_share_fixture.h"

namespace {

using namespace con;

using fs_test::seconds_of;

class BoundedLooks : public fs_test::FsTest {};

TEST_F(BoundedLooks, ALookFindsTheFileGoneOnlyWhenTheNameDoesNotExist) {
    make_folder("DATA");
    write("DATA/SHOP.KIT", "orders");
    make_folder("DATA/SUB.KIT");
    const IdentityLook found = file_look_bounded("C:\\DATA\\shop.kit");
    EXPECT_EQ(found.kind, IdentityLook::Found);
    EXPECT_EQ(found.identity, file_identity("C:\\DATA\\SHOP.KIT"));
    struct Case {
        const char* path;
        IdentityLook::Kind kind;
        int error;
    };
    for (const Case& c : {Case{"C:\\DATA\\NONE.KIT", IdentityLook::Gone, 0},
                          Case{"C:\\NOFOLDER\\SHOP.KIT", IdentityLook::Gone, 0},
                          Case{"C:\\DATA\\SUB.KIT", IdentityLook::Failed, err::PathAccess},
                          Case{"Q:\\SHOP.KIT", IdentityLook::Failed, err::DiskNotReady},
                          Case{"C:\\DATA\\SH*P.KIT", IdentityLook::Failed, err::BadFileName}}) {
        const IdentityLook look = file_look_bounded(c.path);
        EXPECT_EQ(look.kind, c.kind) << c.path;
        EXPECT_EQ(look.error, c.error) << c.path;
    }
    EXPECT_TRUE(errors.empty());  // raises nothing
}

// Two opens of one file are two holders: the second gets the lock only once the first's
// close has ended, which close_bounded waits for.
TEST_F(BoundedLooks, AClosedAnchorIsFreeForTheNextOpenOnReturn) {
    const std::string anchor = at(".anchor._HOP.KIT");
    for (int round = 0; round < 50; ++round) {
        UniqueFd holder;
        ASSERT_EQ(anchor_try_lock(anchor, holder), ByteLock::Granted) << round;
        UniqueFd other;
        ASSERT_EQ(anchor_try_lock(anchor, other), ByteLock::Busy);
        close_bounded(std::move(holder), anchor);
        EXPECT_FALSE(holder.is_open());
    }
}

TEST_F(BoundedLooks, AFolderKnownDeadHoldsItsFilesAndSubfoldersUntilTheNextLookAtTheKeys) {
    note_dead_share(folder_holding("F:\\POS\\MAIN.IDX"));
    for (const char* dead : {"F:\\POS\\MAIN.TBL", "f:/pos/main.tbl", "F:\\POS\\", "F:\\POS",
                             "F:\\POS\\HILL\\HILL.GFT"})
        EXPECT_TRUE(known_dead_share(dead)) << dead;
    for (const char* live :
         {"F:\\POSTS\\MAIN.TBL", "F:\\MAIN.TBL", "MAIN.POS", "C:\\POS\\MAIN.TBL"})
        EXPECT_FALSE(known_dead_share(live)) << live;
    keyboard().inkey_string();
    EXPECT_FALSE(known_dead_share("F:\\POS\\MAIN.TBL"));

    note_dead_share(folder_holding("MAIN.POS"));  // the working folder
    EXPECT_TRUE(known_dead_share("MAIN.TBL"));
    EXPECT_FALSE(known_dead_share("F:\\POS\\MAIN.TBL"));
    keyboard().wait_key(0);
    EXPECT_FALSE(known_dead_share("MAIN.TBL"));
}

// The length and a read of a file open by number, on the bounded calls' thread, answer as the
// plain calls do.
TEST_F(BoundedLooks, TheLengthAndAReadAnswerAsThePlainCallsDo) {
    write("SHOP.KIT", "0123456789");
    ASSERT_TRUE(file_open(3, at("SHOP.KIT"), OpenMode::Random, 80, Access::ReadWrite));
    EXPECT_EQ(file_length_bounded(3), 10);
    std::string bytes;
    EXPECT_TRUE(file_read_at_bounded(3, 2, 5, bytes));
    EXPECT_EQ(bytes, "23456");
    EXPECT_TRUE(file_read_at_bounded(3, 8, 5, bytes));  // fewer at the end
    EXPECT_EQ(bytes, "89");
    EXPECT_TRUE(file_read_at_bounded(3, 20, 5, bytes));
    EXPECT_EQ(bytes, "");
    file_close_bounded(3);
    EXPECT_FALSE(file_is_open(3));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(file_length_bounded(3), -1);  // not open
    EXPECT_EQ(errors, std::vector<int>{err::BadFileNameOrNumber});
}

class BoundedLooksOnADeadShare : public fs_test::FsOnADeadShare {};

TEST_F(BoundedLooksOnADeadShare, ALookThatDoesNotAnswerFailsWithinTheBoundAndTheNextAtOnce) {
    write("backing/_HOP.KIT", "\"STOP\"\r\n");
    ASSERT_EQ(file_look_bounded(on_share("_HOP.KIT")).kind, IdentityLook::Found);
    share->block();
    IdentityLook look;
    EXPECT_LT(seconds_of([&] { look = file_look_bounded(on_share("_HOP.KIT")); }), 3.0);
    EXPECT_EQ(look.kind, IdentityLook::Failed);
    EXPECT_EQ(look.error, err::DiskNotReady);
    EXPECT_LT(seconds_of([&] { look = file_look_bounded(on_share("_HOP.KIT")); }), 0.5);
    EXPECT_EQ(look.error, err::DiskNotReady);
    EXPECT_TRUE(errors.empty());
    share->unblock();
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (look.kind != IdentityLook::Found && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        look = file_look_bounded(on_share("_HOP.KIT"));
    }
    EXPECT_EQ(look.kind, IdentityLook::Found);
}

TEST_F(BoundedLooksOnADeadShare, AfterOneCallGaveUpTheOthersOfTheKeyFailAtOnce) {
    write("backing/MAIN.IDX", "index");
    make_folder("backing/CARDS");
    share->block();
    EXPECT_EQ(file_look_bounded(on_share("_AIN.RCV")).error, err::DiskNotReady);
    const double rest = seconds_of([&] {
        EXPECT_FALSE(file_open_bounded(1, on_share("MAIN.IDX"), OpenMode::Input));
        EXPECT_FALSE(file_create_exclusive_bounded(on_share("_AIN.RCV"), "STOP"));
        EXPECT_FALSE(dir_exists_bounded(on_share("CARDS")));
        EXPECT_EQ(file_look_bounded(on_share("CARDS/X.GFT")).error, err::DiskNotReady);
    });
    EXPECT_LT(rest, 0.5);
    EXPECT_EQ(errors, std::vector<int>(3, err::DiskNotReady));
    // The next key tries the share again, for one bound.
    keyboard().inkey_string();
    EXPECT_GT(seconds_of([&] { file_open_bounded(1, on_share("MAIN.IDX"), OpenMode::Input); }),
              1.5);
    share->unblock();
}

TEST_F(BoundedLooksOnADeadShare, ACloseThatDoesNotAnswerCostsOneBound) {
    write("backing/.anchor._HOP.KIT", "");
    UniqueFd fd(open(on_share(".anchor._HOP.KIT").c_str(), O_RDWR | O_CLOEXEC));
    ASSERT_TRUE(fd.is_open());
    share->block();
    EXPECT_LT(seconds_of([&] { close_bounded(std::move(fd), on_share(".anchor._HOP.KIT")); }), 3.0);
    EXPECT_TRUE(errors.empty());
    share->unblock();
}

// A try of an anchor's lock that the share does not answer: nothing within one bound, error 71
// raised; the lock it takes once the share answers is let go again by the late answer's close,
// so the anchor is free for the next try.
TEST_F(BoundedLooksOnADeadShare, AnAnchorTryThatDoesNotAnswerLetsItsLateLockGo) {
    write("backing/.anchor._HOP.KIT", "");
    const std::string anchor = on_share(".anchor._HOP.KIT");
    share->block();
    UniqueFd holder;
    std::optional<ByteLock> got = ByteLock::Granted;
    EXPECT_LT(seconds_of([&] { got = anchor_try_lock_bounded(anchor, holder); }), 3.0);
    EXPECT_FALSE(got.has_value());
    EXPECT_FALSE(holder.is_open());
    EXPECT_EQ(errors, std::vector<int>{err::DiskNotReady});
    share->unblock();
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    keyboard().inkey_string();  // the next key tries the share again
    while ((got = anchor_try_lock_bounded(anchor, holder)) != ByteLock::Granted &&
           got != ByteLock::Unsupported && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(got == ByteLock::Granted || got == ByteLock::Unsupported);
    if (got == ByteLock::Granted) {  // held by this try alone
        UniqueFd other;
        EXPECT_EQ(anchor_try_lock(anchor, other), ByteLock::Busy);
    }
}

// A call on a file open by number (its length, a read) gives up within one bound; the calls
// on that file and its folder that follow in the key fail at once, its close is not waited
// for, and the file answers again once the share does.
TEST_F(BoundedLooksOnADeadShare, ACallOnAFileByNumberCostsOneBoundAndTheRestOfTheKeyNone) {
    struct Closed {
        ~Closed() { file_close_all(); }
    } closed;
    write("backing/SHOP.KIT", "orders");
    ASSERT_TRUE(file_open_bounded(3, on_share("SHOP.KIT"), OpenMode::Random, 80, Access::ReadWrite,
                                  Create::NoCreate));
    share->block();
    std::string bytes;
    EXPECT_LT(seconds_of([&] { EXPECT_FALSE(file_read_at_bounded(3, 0, 6, bytes)); }), 3.0);
    EXPECT_LT(seconds_of([&] {
                  EXPECT_EQ(file_length_bounded(3), -1);
                  EXPECT_EQ(file_look_bounded(on_share("_HOP.KIT")).error, err::DiskNotReady);
                  file_close_bounded(3);
              }),
              0.5);
    EXPECT_EQ(errors, std::vector<int>(2, err::DiskNotReady));
    EXPECT_FALSE(file_is_open(3));
    share->unblock();

    // Once the share answers (and the call given up has ended), the file answers again.
    keyboard().inkey_string();
    // Refused only while the read given up is still out (it may end between the open and a
    // look after it, so the look comes first).
    const bool read_out = bounded_given_up_on(on_share("SHOP.KIT"));
    ASSERT_TRUE(file_open_bounded(3, on_share("SHOP.KIT"), OpenMode::Random, 80, Access::ReadWrite,
                                  Create::NoCreate) ||
                read_out);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!file_is_open(3) && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        keyboard().inkey_string();
        file_open_bounded(3, on_share("SHOP.KIT"), OpenMode::Random, 80, Access::ReadWrite,
                          Create::NoCreate);
    }
    EXPECT_TRUE(file_read_at_bounded(3, 0, 6, bytes));
    EXPECT_EQ(bytes, "orders");
    EXPECT_EQ(file_length_bounded(3), 6);
}

}  // namespace

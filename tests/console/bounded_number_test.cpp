// The bounded length, read and close of a file open by number: they answer as the plain calls
// do, and on a share that stops answering the first gives up within one bound with error 71,
// the calls on that file and its folder that follow in the key fail or close at once, and the
// file answers again once the share does.
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "console/bounded_number.h"
#include "console/bounded_open.h"
#include "console/errors.h"
#include "console/files.h"
#include "console/keyboard.h"
#include "console/state_registry.h"
#include "fs_fixture.h"
#include "support/dead_share.h"

namespace {

using namespace con;

double seconds_of(const std::function<void()>& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class BoundedNumber : public fs_test::FsTest {};

TEST_F(BoundedNumber, TheLengthAndAReadAnswerAsThePlainCallsDo) {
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

class BoundedNumberOnADeadShare : public fs_test::FsTest {
protected:
    void SetUp() override {
        FsTest::SetUp();
        make_folder("backing");
        share = std::make_unique<testing_support::DeadShare>(at("backing"));
        if (!share->mounted()) GTEST_SKIP() << testing_support::dead_share_skip_reason();
    }
    void TearDown() override {
        file_close_all();
        share.reset();
        reset_state(StateGroup::Platform);
        FsTest::TearDown();
    }
    std::string on_share(const std::string& name) const { return share->path() + "/" + name; }

    std::unique_ptr<testing_support::DeadShare> share;
};

TEST_F(BoundedNumberOnADeadShare, ACallThatDoesNotAnswerCostsOneBoundAndTheRestOfTheKeyNone) {
    write("backing/SHOP.KIT", "orders");
    ASSERT_TRUE(file_open_bounded(3, on_share("SHOP.KIT"), OpenMode::Random, 80, Access::ReadWrite,
                                  Create::NoCreate));
    share->block();
    std::string bytes;
    EXPECT_LT(seconds_of([&] { EXPECT_FALSE(file_read_at_bounded(3, 0, 6, bytes)); }), 3.0);
    EXPECT_LT(seconds_of([&] {
                  EXPECT_EQ(file_length_bounded(3), -1);
                  EXPECT_EQ(file_identity_bounded(on_share("_HOP.KIT")).error, err::DiskNotReady);
                  file_close_bounded(3);
              }),
              0.5);
    EXPECT_EQ(errors, std::vector<int>(2, err::DiskNotReady));
    EXPECT_FALSE(file_is_open(3));
    share->unblock();

    // Once the share answers (and the call given up has ended), the file answers again.
    keyboard().inkey_string();
    ASSERT_TRUE(file_open_bounded(3, on_share("SHOP.KIT"), OpenMode::Random, 80, Access::ReadWrite,
                                  Create::NoCreate) ||
                bounded_given_up_on(on_share("SHOP.KIT")));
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

// A save into the store's .LKP while another live station of the suite holds its update lock
// for longer than 5 seconds: the lock is never taken over; after 5 seconds more the save
// fails as an open that failed, reported once, and the file stays as it was.
#include "lookup/lookup_file.h"
#include "lookup_fixture.h"
#include "support/other_station.h"

namespace lookup_test {
namespace {

TEST_F(LookupTest, ASaveUnderALiveStationsLockFailsWithTheErrorBoxAfterFiveSecondsMore) {
    use_store();
    write_lookup_file({});
    const std::string before = read_file(data("SHOP.LKP"));
    const std::string stop = "\"STOP\"\r\n";
    write_file(data("_HOP.LKP"), stop);
    testing_support::OtherStation other(data(".anchor._HOP.LKP"));
    ASSERT_TRUE(other.holds());
    int boxes = 0;
    h().on_key([&](size_t) { boxes += h().shows("Unhandled Error #70") ? 1 : 0; });
    const double start = h().clock().seconds_since_midnight();
    bool saved = true;
    EXPECT_EQ(run("y", [&] { saved = lookup::SavePassword("ABC"); }), 0);
    EXPECT_GE(h().clock().seconds_since_midnight() - start, 10.0);
    EXPECT_FALSE(saved);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(read_file(data("SHOP.LKP")), before);
    EXPECT_EQ(read_file(data("_HOP.LKP")), stop);
}

}  // namespace
}  // namespace lookup_test

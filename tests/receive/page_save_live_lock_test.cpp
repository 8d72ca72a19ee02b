// A save or an erase of the page file while another live station of the suite holds the
// update lock for longer than 5 seconds: the lock is never taken over; after 5 seconds more
// the save fails into the disk-error dialog and the page file stays as it was.
#include <filesystem>
#include <string>

#include "page_fixture.h"
#include "receive/steps.h"
#include "support/other_station.h"

namespace page_test {
namespace {

const std::string kStop = "\"STOP\"\r\n";

class LiveLockTest : public PageFileTest {
protected:
    LiveLockTest() { write_file(lock(), kStop); }
    std::string lock() const { return data_ / "_YSTORE.RCV"; }
    double now() { return h().clock().seconds_since_midnight(); }

    testing_support::OtherStation other_{data_ / ".anchor._YSTORE.RCV"};
};

TEST_F(LiveLockTest, TheSaveFailsIntoTheDialogAfterFiveSecondsMore) {
    ASSERT_TRUE(other_.holds());
    auto& st = receive::state();
    st.HeaderFields[1] = "V";
    st.HeaderFields[2] = "1";
    st.HeaderFields[3] = "1";
    st.LineStock[1] = 42;
    st.LinePieces[1] = 5000;
    bool dialog = false, saved = false;
    h().on_key([&](size_t) {
        dialog = dialog || h().shows("DISK ERROR");
        saved = saved || h().shows("PAGE SAVED");
    });
    const double start = now();
    receive::Step next = receive::Step::SavePage;
    EXPECT_EQ(run("2", [&] { next = receive::SavePage(); }), 0);
    EXPECT_GE(now() - start, 10.0);
    EXPECT_EQ(next, receive::Step::EditorCommon);
    EXPECT_TRUE(dialog);
    EXPECT_FALSE(saved);
    EXPECT_FALSE(testing_support::file_present(page_path()));
    EXPECT_EQ(read_file(lock()), kStop);  // the other station's, still in place
}

TEST_F(LiveLockTest, TheEraseNeverDeletesWithoutTheLock) {
    ASSERT_TRUE(other_.holds());
    write_file(page_path(), std::string(1584, 'p'));
    bool dialog = false;
    h().on_key([&](size_t) { dialog = dialog || h().shows("DISK ERROR"); });
    EXPECT_EQ(run("ERASE{ENTER}2", [] { receive::EraseFile(); }), 0);
    EXPECT_TRUE(dialog);
    EXPECT_EQ(read_file(page_path()), std::string(1584, 'p'));
}

}  // namespace
}  // namespace page_test

#include "console/keyboard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "console/clock.h"
#include "console/errors.h"
#include "console/state_registry.h"

namespace {

using con::ext_key;
using con::keyboard;
using con::KeyQueue;

// A pass for the life of the object (a program is in one while it holds an update lock).
class PassScope {
public:
    PassScope() { keyboard().enter_pass(); }
    ~PassScope() { keyboard().leave_pass(); }
    PassScope(const PassScope&) = delete;
    PassScope& operator=(const PassScope&) = delete;
};

class KeyQueueTest : public ::testing::Test {
protected:
    void SetUp() override { con::reset_all_state(); }
    void TearDown() override { con::reset_all_state(); }
};

TEST_F(KeyQueueTest, HoldsFifteenKeysAndDropsFurtherOnes) {
    for (int i = 0; i < 15; ++i) EXPECT_TRUE(keyboard().push(std::string(1, char('a' + i))));
    EXPECT_FALSE(keyboard().push("z"));
    EXPECT_EQ(keyboard().pending(), 15u);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(keyboard().inkey_string(), std::string(1, char('a' + i)));
    EXPECT_EQ(keyboard().inkey_string(), "");
}

TEST_F(KeyQueueTest, ExtendedKeysComeAsZeroAndCode) {
    keyboard().push("x");
    keyboard().push(ext_key(con::pc::Up));
    EXPECT_EQ(keyboard().inkey_string(), "x");
    con::KeyString k = keyboard().inkey_string();
    ASSERT_EQ(k.size(), 2u);
    EXPECT_EQ(k[0], '\0');
    EXPECT_TRUE(con::is_ext_key(k));
    EXPECT_EQ(con::ext_code(k), 72);
    EXPECT_EQ(con::ext_code("H"), 0);
}

TEST_F(KeyQueueTest, DrainDropsPendingKeysWithoutAskingTheFeeder) {
    int asked = 0;
    keyboard().push("a");
    keyboard().push("b");
    keyboard().set_feeder([&](double) { ++asked; });
    keyboard().drain();
    EXPECT_EQ(keyboard().pending(), 0u);
    EXPECT_EQ(asked, 0);
}

TEST_F(KeyQueueTest, FeederIsAskedOnlyWhenTheQueueIsEmpty) {
    std::vector<double> asked;
    keyboard().set_feeder([&](double t) {
        asked.push_back(t);
        keyboard().push("f");
    });
    keyboard().push("q");
    EXPECT_EQ(keyboard().inkey_string(), "q");
    EXPECT_EQ(keyboard().inkey_string(), "f");
    EXPECT_EQ(keyboard().wait_key(2.5), "f");
    EXPECT_EQ(keyboard().wait_key(KeyQueue::kNoTimeout), "f");
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0], 0);
    EXPECT_EQ(asked[1], 2.5);
    EXPECT_LT(asked[2], 0);
}

TEST_F(KeyQueueTest, WaitReturnsAPendingKeyAtOnce) {
    keyboard().push("k");
    EXPECT_EQ(keyboard().wait_key(1000), "k");
}

TEST_F(KeyQueueTest, RealClockWaitWakesWhenAnotherThreadPushes) {
    con::KeyString got;
    std::thread waiter([&] { got = keyboard().wait_key(600); });
    std::thread typist([] { keyboard().push("t"); });
    typist.join();
    waiter.join();
    EXPECT_EQ(got, "t");
}

// News from another thread ends a wait with no time-out without a key, once: whether it came
// during the wait or before it, and a script's pause (doze) takes it alike.
TEST_F(KeyQueueTest, AWakeFromAnotherThreadEndsOneWaitWithoutAKey) {
    con::KeyString got = "none";
    std::thread waiter([&] { got = keyboard().wait_key(KeyQueue::kNoTimeout); });
    std::thread news([] { keyboard().wake_wait(); });
    news.join();
    waiter.join();
    EXPECT_EQ(got, "");
    keyboard().wake_wait();
    EXPECT_EQ(keyboard().wait_key(1000), "");
    EXPECT_EQ(keyboard().wait_key(0.01), "");  // taken: the next wait times out as before
    keyboard().wake_wait();
    EXPECT_TRUE(keyboard().doze(1000));
    EXPECT_FALSE(keyboard().doze(0.01));
    keyboard().push("k");
    keyboard().wake_wait();
    EXPECT_EQ(keyboard().wait_key(1000), "k");  // a key comes first
    EXPECT_EQ(keyboard().wait_key(0.01), "");
}

TEST_F(KeyQueueTest, RealClockWaitTimesOutEmpty) { EXPECT_EQ(keyboard().wait_key(0.01), ""); }

TEST_F(KeyQueueTest, VirtualClockWaitWithoutFeederLetsTheTimeOutPass) {
    con::set_clock(std::make_unique<con::VirtualClock>(0, 100.0));
    EXPECT_EQ(keyboard().wait_key(5), "");
    EXPECT_DOUBLE_EQ(con::clock().seconds_since_midnight(), 105.0);
}

TEST_F(KeyQueueTest, InterruptEndsAWaitingProgramAndLaterPolls) {
    bool ended = false;
    std::thread program([&] {
        try {
            keyboard().wait_key(KeyQueue::kNoTimeout);
        } catch (const con::ProgramExit& e) {
            ended = e.status == 0;
        }
    });
    keyboard().interrupt();
    program.join();
    EXPECT_TRUE(ended);
    EXPECT_THROW(keyboard().inkey_string(), con::ProgramExit);
    keyboard().reset();
    EXPECT_EQ(keyboard().inkey_string(), "");
}

// The timed pauses (good-bye, lock wait, a tone) sleep on the real clock: closing the
// window must not leave them to run out.
TEST_F(KeyQueueTest, InterruptEndsAPauseOnTheRealClock) {
    bool ended = false;
    std::thread program([&] {
        try {
            con::sleep_seconds(600);
        } catch (const con::ProgramExit& e) {
            ended = e.status == 0;
        }
    });
    keyboard().interrupt();
    program.join();
    EXPECT_TRUE(ended);
    EXPECT_THROW(con::sleep_seconds(0.5), con::ProgramExit) << "a pause after the interrupt";
}

// A stop asked for by a signal ends a waiting or pausing program at once, like a closed
// window, when no pass is under way.
TEST_F(KeyQueueTest, AStopRequestEndsAWaitOrAPauseOutsideAPass) {
    const std::vector<std::function<void()>> waits = {
        [] { keyboard().wait_key(KeyQueue::kNoTimeout); },
        [] { con::sleep_seconds(600); },
    };
    for (size_t i = 0; i < waits.size(); ++i) {
        bool ended = false;
        std::thread program([&] {
            try {
                waits[i]();
            } catch (const con::ProgramExit& e) {
                ended = e.status == 0;
            }
        });
        keyboard().request_stop();
        program.join();
        EXPECT_TRUE(ended) << i;
        EXPECT_THROW(keyboard().inkey_string(), con::ProgramExit) << i;
        keyboard().reset();
    }
}

// Inside a pass the stop waits: the pass's pauses run out whole (no spinning), its polls
// and waits take keys as usual, and the first poll after the outermost pass ends it. A
// closed window ends it inside a pass too.
TEST_F(KeyQueueTest, AStopRequestWaitsForTheEndOfAPass) {
    keyboard().request_stop();
    {
        PassScope pass;
        {
            PassScope nested;
            const auto start = std::chrono::steady_clock::now();
            EXPECT_NO_THROW(con::sleep_seconds(0.05));
            EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
            keyboard().push("k");
            EXPECT_EQ(keyboard().wait_key(1), "k");
        }
        EXPECT_EQ(keyboard().inkey_string(), "");
        EXPECT_TRUE(keyboard().stop_requested());
        keyboard().interrupt();
        EXPECT_THROW(keyboard().inkey_string(), con::ProgramExit);
    }
    keyboard().reset();
    keyboard().request_stop();
    { PassScope pass; }
    EXPECT_THROW(keyboard().inkey_string(), con::ProgramExit);
    EXPECT_THROW(con::sleep_seconds(0.5), con::ProgramExit);
}

TEST_F(KeyQueueTest, APauseLeavesTheKeysThatCome) {
    std::thread typist([] { keyboard().push("t"); });
    keyboard().pause(0.02);
    typist.join();
    EXPECT_EQ(keyboard().pending(), 1u);
    EXPECT_EQ(keyboard().inkey_string(), "t");
}

TEST(PcCodes, AltLetterFollowsTheKeyboardRows) {
    struct Case {
        char letter;
        int code;
    } cases[] = {{'Q', 16}, {'P', 25}, {'A', 30}, {'L', 38}, {'Z', 44},
                 {'M', 50}, {'x', 45}, {'e', 18}, {'1', 0},  {';', 0}};
    for (const auto& c : cases) EXPECT_EQ(con::pc::alt_letter(c.letter), c.code) << c.letter;
}

TEST(PcCodes, AltDigits) {
    EXPECT_EQ(con::pc::alt_digit('1'), 120);
    EXPECT_EQ(con::pc::alt_digit('9'), 128);
    EXPECT_EQ(con::pc::alt_digit('0'), 129);
    EXPECT_EQ(con::pc::alt_digit('a'), 0);
}

}  // namespace

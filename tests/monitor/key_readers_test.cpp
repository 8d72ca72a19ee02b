// The monitor's two key readers: GetKey with the full key-code convention, and the monitor
// screen's polling reader with its register polls, its clock on row 25 and no "+" rule.
#include <functional>
#include <memory>

#include "common/shared.h"
#include "console/clock.h"
#include "monitor/polling_reader.h"
#include "monitor/state.h"
#include "monitor_fixture.h"

namespace monitor_test {
namespace {

using monitor::state;

class KeyReadersTest : public MonitorTest {
protected:
    int code_of(const std::string& key, void (*reader)()) {
        common::shared().KeyCode = -1;
        EXPECT_EQ(run(key, reader), 0) << key;
        return common::shared().KeyCode;
    }
};

TEST_F(KeyReadersTest, TheCodesOfBothReaders) {
    struct Case {
        std::string key;
        int get_key, polling;
    } cases[] = {
        {"+", 43, 0},        {"A", 0, 0},         {"a", 0, 0},           {"0", 0, 0},
        {"7", 7, 7},         {"9", 9, 9},         {"{BS}", 8, 8},        {"{ESC}", 27, 27},
        {"{F11}", 27, 27},   {"{ALT+-}", 27, 27}, {"{F1}", 59, 59},      {"{ALT+1}", 59, 59},
        {"{ALT+0}", 68, 68}, {"{F12}", 134, 134}, {"{ALT+=}", 134, 134}, {"{DOWN}", 80, 80},
        {"{CTRL+A}", 1, 1},  {" ", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(code_of(c.key, monitor::GetKey), c.get_key) << c.key;
        EXPECT_EQ(code_of(c.key, monitor::ReadKeyWhilePolling), c.polling) << c.key;
    }
}

TEST_F(KeyReadersTest, TheClockOnTheBottomRow) {
    struct Case {
        double advance;  // from 10:00 of the day before
        std::string date, time;
    } cases[] = {
        {2 * 3600 + 5 * 60, "12-15-2026", "12:05pm"},
        {55 * 60, "12-15-2026", " 1:00pm"},
        {11.5 * 3600, "12-16-2026", "12:30am"},
    };
    for (const Case& c : cases) {
        h().clock().advance(c.advance);
        ASSERT_EQ(run("x", monitor::ReadKeyWhilePolling), 0);
        EXPECT_EQ(text_at(25, 3, 12), "╣" + c.date + "╠") << c.time;
        EXPECT_EQ(text_at(25, 70, 9), "╣" + c.time + "╠") << c.time;
        EXPECT_EQ(h().fg(25, 70), 15);
        EXPECT_EQ(h().bg(25, 70), 1);
    }
}

TEST_F(KeyReadersTest, TheClockIsSevenOnZeroInBlackAndWhite) {
    common::shared().ColorMode = 0;
    common::shared().MonoForeground = 15;
    ASSERT_EQ(run("x", monitor::ReadKeyWhilePolling), 0);
    EXPECT_EQ(h().fg(25, 5), 7);
    EXPECT_EQ(h().bg(25, 5), 0);
}

TEST_F(KeyReadersTest, AKeyInAPassWithAChangeIsLost) {
    follow_all();
    ring(1, "SODA", "1.25", 3);
    ring(4, "CHIPS", "2.00", 5);
    ASSERT_EQ(run("x", monitor::ReadKeyWhilePolling), 0);
    EXPECT_EQ(common::shared().KeyCode, 0);
    EXPECT_EQ(h().keys_given(), 1u);
    // Both registers of the one pass are taken.
    EXPECT_EQ(state().ChangedFlags[1], 1);
    EXPECT_EQ(state().ChangedFlags[4], 1);
    EXPECT_EQ(state().ChangedFlags[2], 0);
    // The next wait reads the key pressed again.
    ASSERT_EQ(run("7", monitor::ReadKeyWhilePolling), 0);
    EXPECT_EQ(common::shared().KeyCode, 7);
    EXPECT_EQ(state().ChangedFlags[1], 0);
}

TEST_F(KeyReadersTest, AChangeEndsTheWaitWithoutAKey) {
    follow_all();
    ring(2, "LATE", "ITEM", 1);
    ASSERT_EQ(run("{WAIT 1}7", monitor::ReadKeyWhilePolling), 0);
    EXPECT_EQ(common::shared().KeyCode, 0);
    EXPECT_EQ(h().keys_given(), 0u);
    EXPECT_EQ(line(2, 1).substr(0, 4), "LATE");
}

// The program clock of the test, on which a register rings while the program sleeps in its
// wait: the sleep that passes `ring_at` rings it (the program sees it as a change made at any
// moment of that sleep).
class RingingClock : public con::VirtualClock {
public:
    RingingClock(double now, std::function<void()> ring)
        : VirtualClock(static_cast<long>(now / con::kSecondsPerDay),
                       now - static_cast<long>(now / con::kSecondsPerDay) * con::kSecondsPerDay),
          ring_(std::move(ring)) {}
    double ring_at = 0;
    void sleep(double seconds) override {
        const double before = absolute_seconds();
        advance(seconds);
        if (before < ring_at && absolute_seconds() >= ring_at) ring_();
    }

private:
    std::function<void()> ring_;
};

TEST_F(KeyReadersTest, AnItemRungWhileTheReaderWaitsIsOnItsPanelWithinAQuarterSecond) {
    follow_all();
    int counter = 0;
    auto owned = std::make_unique<RingingClock>(h().clock().absolute_seconds(),
                                                [&] { ring(3, "ITEM", "1.00", ++counter); });
    RingingClock& clock = *owned;
    con::set_clock(std::move(owned));
    for (double into : {0.001, 0.05, 0.13, 0.199, 0.2, 0.74, 3.05}) {
        SCOPED_TRACE(into);
        clock.ring_at = clock.absolute_seconds() + into;
        ASSERT_EQ(run("{WAIT 10}", monitor::ReadKeyWhilePolling), 0);
        EXPECT_EQ(state().ChangedFlags[3], 1);
        EXPECT_GE(clock.absolute_seconds(), clock.ring_at);
        EXPECT_LE(clock.absolute_seconds() - clock.ring_at, 0.25);
        EXPECT_EQ(state().LastCounters[3], counter);
    }
}

TEST_F(KeyReadersTest, NoRegisterIsReadWhileTheCalculatorIsOpen) {
    follow_all();
    bool read_meanwhile = true;
    h().on_key([&](size_t k) {
        if (k == 1) {  // the calculator is open
            fs::remove(pole(3));
            ring(2, "LATE", "ITEM", 1);
        }
        if (k == 2) read_meanwhile = file_present(pole(3)) || !line(2, 1).empty();
    });
    ASSERT_EQ(run("{F2}{WAIT 0.5}1{WAIT 0.5}{ESC}{WAIT 0.5}", monitor::ReadKeyWhilePolling), 0);
    EXPECT_FALSE(read_meanwhile);
    // The first pass after it closed reads again.
    EXPECT_TRUE(file_present(pole(3)));
    EXPECT_EQ(line(2, 1).substr(0, 4), "LATE");
    EXPECT_EQ(common::shared().KeyCode, 0);
}

TEST_F(KeyReadersTest, GetKeyOpensTheCalculatorAgainAsItWasLeft) {
    // F2, F2 (the strip), ESC, F2: the strip again; the ESC that closed it is not reported.
    bool strip = false, face = true;
    h().on_key([&](size_t k) {
        if (k == 4) {  // the calculator reopened
            strip = h().ch(23, 20) == 201;
            face = h().ch(3, 19) == 201;
        }
    });
    ASSERT_EQ(run("{F2}{F2}{ESC}{F2}{ESC}7", monitor::GetKey), 0);
    EXPECT_TRUE(strip);
    EXPECT_FALSE(face);
    EXPECT_EQ(common::shared().KeyCode, 7);
}

}  // namespace
}  // namespace monitor_test

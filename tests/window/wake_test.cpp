// The window thread's sleep: what wakes it, and when the next blink edge is due.
#include "console/window/wake.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <thread>
#include <utility>

#include "console/render.h"

namespace {

using con::BlinkPhase;
using con::window::Waker;
using Woken = Waker::Woken;

// A pipe standing in for the X connection.
struct Pipe {
    // Stands in for the X connection: writing to fd[1] makes fd[0] readable, which is the Input
    // case of wait.
    Pipe() { EXPECT_EQ(pipe(fd), 0); }
    ~Pipe() { close(fd[0]), close(fd[1]); }
    int fd[2] = {-1, -1};
};

TEST(NextBlinkEdge, IsWhereWhatIsShownTurnsAndNotBefore) {
    using con::blink_phase;
    using con::next_blink_edge;
    // One microsecond each side of an edge: short enough that no other edge falls between.
    constexpr double kJustBefore = 1e-6;
    // Times on both sides of blink boundaries and far out, each with only the cursor, only the
    // text, or both blinking.
    for (double t : {0.0, 0.1, 0.2285, 0.23, 1.0, 3.7, 12345.678}) {
        for (auto [cursor, text] : {std::pair{true, false}, {false, true}, {true, true}}) {
            const double edge = next_blink_edge(t, cursor, text);
            // The edge must lie strictly ahead, and no further than one blink period of the
            // fastest thing that blinks.
            ASSERT_GT(edge, t) << t;
            EXPECT_LE(edge - t, cursor ? con::kCursorBlinkSeconds : con::kTextBlinkSeconds);
            // What is shown of the phase: the cursor's part, the text's part, or both.
            auto shown = [&](BlinkPhase p) {
                return std::pair{cursor && p.cursor_on, text && p.text_on};
            };
            EXPECT_EQ(shown(blink_phase(t)), shown(blink_phase(edge - kJustBefore)))
                << "at " << t << " an edge comes before " << edge;
            EXPECT_NE(shown(blink_phase(t)), shown(blink_phase(edge + kJustBefore)))
                << "at " << t << " the edge at " << edge << " changes nothing shown";
        }
    }
    // With nothing blinking the edge is infinite, so the wait has no blink deadline.
    EXPECT_TRUE(std::isinf(next_blink_edge(2.5, false, false)))
        << "nothing blinks: no edge to wake for";
}

// Three notifies before a wait collapse into one wake-up.
TEST(Waker, ANotifyBeforeTheWaitEndsItAtOnceAndCountsOnce) {
    Pipe x;
    Waker w;
    w.notify();
    w.notify();
    w.notify();
    EXPECT_EQ(w.wait(x.fd[0], -1), Woken::Notified);
    // A deadline of 0 returns at once when nothing is pending. A -1 deadline, as the test names
    // have it, waits with no deadline.
    EXPECT_EQ(w.wait(x.fd[0], 0), Woken::Deadline) << "the notifies were used up by one wait";
    w.notify();
    EXPECT_EQ(w.wait(x.fd[0], -1), Woken::Notified) << "a notify after a wait wakes the next";
}

TEST(Waker, AnotherThreadsNotifyEndsAWaitWithNoDeadline) {
    Pipe x;
    Waker w;
    std::thread program([&] { w.notify(); });
    EXPECT_EQ(w.wait(x.fd[0], -1), Woken::Notified);
    program.join();
}

TEST(Waker, InputOnTheConnectionEndsTheWait) {
    Pipe x;
    Waker w;
    ASSERT_EQ(write(x.fd[1], "e", 1), 1);
    // A byte waiting on the connection ends the wait as Input.
    EXPECT_EQ(w.wait(x.fd[0], -1), Woken::Input);
    w.notify();
    // With input and a notify both pending, wait reports Input.
    EXPECT_EQ(w.wait(x.fd[0], -1), Woken::Input) << "input wins over a notify";
    char c;
    ASSERT_EQ(read(x.fd[0], &c, 1), 1);
    // Once the byte is read, a zero deadline times out, so the earlier Input wait also consumed
    // the notify.
    EXPECT_EQ(w.wait(x.fd[0], 0), Woken::Deadline) << "that wait used the notify up";
}

TEST(Waker, NothingPendingWaitsTillTheDeadline) {
    Pipe x;
    Waker w;
    EXPECT_EQ(w.wait(x.fd[0], 0), Woken::Deadline);
    // A one-millisecond deadline expires as Deadline when nothing arrives.
    EXPECT_EQ(w.wait(x.fd[0], 0.001), Woken::Deadline);
}

}  // namespace

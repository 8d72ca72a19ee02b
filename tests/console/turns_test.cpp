// Work that takes turns with the program thread: the two never run at once, the work goes on
// where it yielded, every work runs on the same thread of its own, and what ended a work is
// thrown to the program thread.
#include "console/turns.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>

#include "console/errors.h"

namespace {

TEST(Turns, TheWorkAndTheProgramTakeTurnsUntilTheWorkEnds) {
    con::Turns turns;
    std::string steps;
    bool in_work = false;
    EXPECT_TRUE(turns.start([&] {
        in_work = turns.in_work();
        for (char c : std::string("abc")) {
            steps += c;
            turns.yield();
        }
    }));
    EXPECT_TRUE(in_work);
    EXPECT_FALSE(turns.in_work());  // the program thread
    for (char c : std::string("123")) {
        steps += c;
        const bool going_on = turns.resume();
        EXPECT_EQ(going_on, c != '3');
    }
    EXPECT_EQ(steps, "a1b2c3");
    EXPECT_FALSE(turns.under_way());
    EXPECT_FALSE(turns.resume());
}

TEST(Turns, EveryWorkRunsOnTheSameThreadOfItsOwn) {
    con::Turns turns;
    std::thread::id first, second;
    EXPECT_FALSE(turns.start([&] { first = std::this_thread::get_id(); }));
    EXPECT_FALSE(turns.start([&] { second = std::this_thread::get_id(); }));
    EXPECT_EQ(first, second);
    EXPECT_NE(first, std::this_thread::get_id());
}

TEST(Turns, WhatEndedTheWorkIsThrownToTheProgramThread) {
    con::Turns turns;
    EXPECT_TRUE(turns.start([&] {
        turns.yield();
        con::end_program_now(5);
    }));
    try {
        turns.finish();
        ADD_FAILURE() << "no exception";
    } catch (const con::ProgramExit& e) {
        EXPECT_EQ(e.status, 5);
    }
    EXPECT_FALSE(turns.under_way());
    // The next work starts as ever.
    EXPECT_THROW(turns.start([] { throw std::runtime_error("x"); }), std::runtime_error);
    int runs = 0;
    EXPECT_FALSE(turns.start([&] { ++runs; }));
    EXPECT_EQ(runs, 1);
}

TEST(Turns, AWorkUnderWayWhenItsTurnsEndIsFinishedFirst) {
    bool ended = false;
    {
        con::Turns turns;
        turns.start([&] {
            turns.yield();
            turns.yield();
            ended = true;
        });
    }
    EXPECT_TRUE(ended);
}

}  // namespace

namespace {

// A turn point runs the work's own point on its thread, and nothing outside a work: a wait
// deep in a call (the update lock's, the layer's) hands the turn back where the work chose.
TEST(Turns, ATurnPointRunsTheWorksPointOnlyInsideTheWork) {
    con::Turns turns;
    int points = 0;
    turns.set_point([&] {
        ++points;
        turns.yield();
    });
    con::turn_point();  // the program thread: nothing
    EXPECT_FALSE(con::in_turns());
    bool inside = false;
    std::string steps;
    EXPECT_TRUE(turns.start([&] {
        inside = con::in_turns();
        steps += 'a';
        con::turn_point();
        steps += 'b';
    }));
    EXPECT_TRUE(inside);
    EXPECT_EQ(steps, "a");
    EXPECT_EQ(points, 1);
    EXPECT_FALSE(turns.resume());
    EXPECT_EQ(steps, "ab");
}

}  // namespace

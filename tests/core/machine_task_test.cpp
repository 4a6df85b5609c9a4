// The machine's sequences wait without a loop of their own: a wait suspends,
// a turn resumes it when its condition holds or its time passed.
#include <gtest/gtest.h>

#include <string>

#include "controller/machine_task.h"

namespace korvida {
namespace {

struct Clock {
    double t = 0;
};

MachineTask<bool> wait_for(MachineTasks& tasks, bool& flag, double seconds, std::string& log)
{
    log += "a";
    const bool met = co_await tasks.until([&flag] { return flag; }, seconds);
    log += met ? "m" : "t";
    co_return met;
}

MachineTask<int> two_parts(MachineTasks& tasks, bool& flag, std::string& log)
{
    const bool first = co_await wait_for(tasks, flag, 1.0, log);
    co_await tasks.pause(0.5);
    log += "p";
    co_return first ? 1 : 2;
}

TEST(MachineTasks, AWaitResumesOnItsConditionOrItsTimeAndNotBefore)
{
    Clock c;
    MachineTasks tasks([&c] { return c.t; });
    bool flag = false;
    std::string log;
    MachineTask<int> t = two_parts(tasks, flag, log);
    EXPECT_EQ(log, "a");
    EXPECT_FALSE(t.done());
    tasks.drive();
    EXPECT_EQ(log, "a");
    flag = true;
    tasks.drive();
    EXPECT_EQ(log, "am");
    c.t = 0.4; // the pause began at 0
    tasks.drive();
    EXPECT_FALSE(t.done());
    c.t = 0.6;
    bool told = false;
    t.when_done([&told] { told = true; });
    tasks.drive();
    ASSERT_TRUE(t.done());
    EXPECT_TRUE(told);
    EXPECT_EQ(t.result(), 1);
    EXPECT_EQ(log, "amp");
    EXPECT_EQ(tasks.waiting(), 0U);

    // Without the condition the time ends the wait.
    flag = false;
    log.clear();
    MachineTask<int> u = two_parts(tasks, flag, log);
    c.t = 1.7;
    tasks.drive();
    EXPECT_EQ(log, "at");
    c.t = 2.3;
    tasks.drive();
    ASSERT_TRUE(u.done());
    EXPECT_EQ(u.result(), 2);
}

TEST(MachineTasks, AConditionThatHoldsRunsThroughAtOnce)
{
    Clock c;
    MachineTasks tasks([&c] { return c.t; });
    bool flag = true;
    std::string log;
    MachineTask<bool> t = wait_for(tasks, flag, 1.0, log);
    EXPECT_TRUE(t.done());
    EXPECT_TRUE(t.result());
    EXPECT_EQ(tasks.waiting(), 0U);
}

TEST(MachineTasks, ASequenceDroppedWhileItWaitsLeavesNoWaitBehind)
{
    Clock c;
    MachineTasks tasks([&c] { return c.t; });
    bool flag = false;
    std::string log;
    {
        MachineTask<int> t = two_parts(tasks, flag, log);
        EXPECT_EQ(tasks.waiting(), 1U);
    }
    EXPECT_EQ(tasks.waiting(), 0U);
    flag = true;
    tasks.drive();
    EXPECT_EQ(log, "a");
}

// A sequence that ends another one while both wait: the other's wait is gone
// before its turn comes, and the turn does not touch it.
TEST(MachineTasks, ASequenceMayEndAnotherInTheSameTurn)
{
    Clock c;
    MachineTasks tasks([&c] { return c.t; });
    MachineTask<void> victim;
    bool victim_ran = false;
    auto killer = [](MachineTasks& ts, MachineTask<void>& v) -> MachineTask<void> {
        co_await ts.next_turn();
        v.reset();
    };
    auto sleeper = [](MachineTasks& ts, bool& ran) -> MachineTask<void> {
        co_await ts.next_turn();
        ran = true;
    };
    MachineTask<void> k = killer(tasks, victim);
    victim = sleeper(tasks, victim_ran);
    tasks.drive();
    EXPECT_TRUE(k.done());
    EXPECT_FALSE(victim_ran);
    EXPECT_EQ(tasks.waiting(), 0U);
}

} // namespace
} // namespace korvida

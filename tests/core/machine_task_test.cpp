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

// Every hold ends a sequence at its next wait, unless it declared it runs
// under it: the turn that finds the hold does not resume it, its declared
// ends run innermost first, its owner is told, and its result is a failure.
// A stop counts only when it is asked during the wait.
TEST(MachineTasks, AHoldEndsASequenceAtItsWaitUnlessItRunsUnderIt)
{
    Clock c;
    HoldReading held;
    MachineTasks tasks([&c] { return c.t; }, [&held] { return held; });
    std::string log;
    static constexpr auto inner = [](MachineTasks& ts, std::string& l) -> MachineTask<bool> {
        co_await holds_end_this({}, [&l](Hold) { l += "i"; });
        co_await ts.pause(1);
        l += "p";
        co_return true;
    };
    const auto outer = [](MachineTasks& ts, std::string& l, Holds runs_under) -> MachineTask<bool> {
        co_await holds_end_this(runs_under, [&l](Hold h) { l += h == Hold::LimitSwitch ? "L" : "?"; });
        const bool ok = co_await inner(ts, l);
        co_await ts.next_turn();
        l += "n";
        co_return ok;
    };

    MachineTask<bool> t = outer(tasks, log, {});
    bool told = false;
    t.when_done([&told] { told = true; });
    held.lasting = Hold::LimitSwitch;
    c.t = 2; // the pause's time passed too: the hold comes first
    tasks.drive();
    ASSERT_TRUE(t.done());
    EXPECT_TRUE(told);
    EXPECT_EQ(t.ended_by(), Hold::LimitSwitch);
    EXPECT_FALSE(t.result());
    EXPECT_EQ(log, "iL");
    EXPECT_EQ(tasks.waiting(), 0U);

    // The nearest declaration rules: the inner part runs under nothing, so
    // the limit switch ends the whole sequence where the inner part waits,
    // although the outer one would run under it.
    log.clear();
    MachineTask<bool> u = outer(tasks, log, Hold::LimitSwitch);
    c.t = 4;
    tasks.drive();
    EXPECT_TRUE(u.done());
    EXPECT_EQ(u.ended_by(), Hold::LimitSwitch);
    EXPECT_EQ(log, "iL");

    // A wait begun while the hold lasts does not run through either.
    held.lasting = {};
    held.stops = 1;
    log.clear();
    bool ready = true;
    MachineTask<bool> v = [](MachineTasks& ts, bool& flag) -> MachineTask<bool> {
        co_await holds_end_this(Hold::EmergencyStop);
        co_return co_await ts.until([&flag] { return flag; }, 1);
    }(tasks, ready);
    EXPECT_TRUE(v.done()) << "nothing holds: a condition that holds runs through";
    EXPECT_TRUE(v.result());
    held.lasting = Hold::LimitSwitch;
    MachineTask<bool> w = outer(tasks, log, {});
    EXPECT_FALSE(w.done());
    EXPECT_EQ(tasks.waiting(), 1U);

    // Stops asked before the wait began do not end it; one asked during it does.
    held.lasting = {};
    log.clear();
    MachineTask<bool> x = outer(tasks, log, {});
    tasks.drive();
    EXPECT_FALSE(x.done());
    held.stops = 2;
    tasks.drive();
    EXPECT_EQ(x.ended_by(), Hold::Stop);
}

} // namespace
} // namespace korvida

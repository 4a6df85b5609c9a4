// Runs a machine sequence to its end in a test that has no event loop of its
// own: each turn is the test's controller (the link's pump) and then the
// tasks' turn. Bounded, so a sequence that never ends fails the test instead
// of hanging it.
#pragma once

#include <gtest/gtest.h>

#include "controller/controller_link.h"
#include "controller/machine_task.h"

namespace korvida {

template <class Task>
void drive_to_end(Task& task, ControllerLink& link, long max_turns = 10'000'000)
{
    while (!task.done() && max_turns-- > 0) {
        if (link.pump)
            link.pump();
        link.tasks.drive();
    }
    EXPECT_TRUE(task.done()) << "the sequence did not end";
}

// A sequence whose waits all answer at once (the tests' ports, the time
// estimate, the recorder) has ended when its call returns.
template <class Task>
void ended_at_once(const Task& task)
{
    EXPECT_TRUE(task.done()) << "the sequence waits";
}

} // namespace korvida

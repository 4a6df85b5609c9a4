// A machine sequence run to its end on the event loop, as the program runs
// it: its waits resume on the link's turns while the loop runs. Bounded, so
// a sequence that never ends fails the test instead of hanging it.
#pragma once

#include <gtest/gtest.h>

#include "controller/machine_task.h"
#include "tests/support/event_wait.h"

namespace korvida::test {

template <class T>
T run_on_events(MachineTask<T> task, int timeout_ms = 180000)
{
    const bool ended = korvida::wait_until([&] { return task.done(); }, timeout_ms, 200);
    EXPECT_TRUE(ended) << "the sequence did not end";
    return ended ? task.result() : T {};
}

} // namespace korvida::test

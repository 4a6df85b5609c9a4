// The end signals as events: the first one reaches the event loop and ends
// nothing by itself; a second one ends the process at once, but never before
// the stop the first asked for is on the line. Each case runs in a process of
// its own, which the signals end.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/signal_events.h"
#include "tests/support/event_wait.h"

using korvida::SignalEvents;

namespace {

// Raises `signal` once, lets the event take it, raises it again and says
// "waiting"; then marks the stop written (or not) and ends with 0.
void second_signal_run(int signal, bool mark_written)
{
    int argc = 1;
    char name[] = "signal_events_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    int taken = 0;
    SignalEvents events([&taken](int s) { taken = s; });
    std::raise(signal);
    if (!korvida::wait_until([&] { return taken != 0; }, 10000) || taken != signal)
        std::_Exit(3);
    std::raise(signal);
    std::fprintf(stderr, "waiting\n");
    std::fflush(stderr);
    if (mark_written)
        SignalEvents::stop_written();
    std::_Exit(0);
}

} // namespace

TEST(SignalEvents, ASecondSignalEndsTheProcessOnlyOnceTheStopIsWritten)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        const std::string line =
            std::string("waiting\n.*Abgebrochen durch Signal ") + SignalEvents::name(signal) + ": Stopp gesendet";
        EXPECT_EXIT(second_signal_run(signal, true), testing::ExitedWithCode(128 + signal), line);
        // Without the stop written the second signal waits for it.
        EXPECT_EXIT(second_signal_run(signal, false), testing::ExitedWithCode(0), "waiting");
    }
}

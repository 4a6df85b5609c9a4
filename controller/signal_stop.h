// A program ended by a signal (SIGINT, SIGTERM, SIGHUP) stops the machine
// first, as the red Stop and closing the milling window do: the stop goes out
// ahead of everything queued, the machine's standstill is awaited on the
// link's events (about 2 s at most, and no longer than the link lives), the
// port is closed, and the program exits with "Abgebrochen durch Signal …" on
// standard error and 128 + the signal's number. Without an open connection
// the signal ends the program as it did without these handlers. The wait is
// steps of a tick: whatever wait of the program runs when the signal comes
// keeps running the events, and nothing waits inside this code.
#pragma once

#include <QTimer>
#include <functional>
#include <memory>

#include "platform/signal_events.h"

namespace korvida {

class MillingConnection;

class SignalStop {
public:
    // `connection` gives the connection to stop, asked again on every tick:
    // one that went (its window closed) is not touched any more.
    // `operator_stop`: what the red Stop does at this moment (a job's abort,
    // a jog's stop); none: only the link's stop.
    SignalStop(std::function<MillingConnection*()> connection, std::function<void()> operator_stop);

    // The stop now (the connection is open); then `done(standing)` once the machine was seen standing
    // (true), or the wait ran out or the line went (false). The port is
    // closed by then.
    void start(std::function<void(bool standing)> done);
    // The stop has been handed to the line.
    std::function<void()> on_stop_written;
    double bound_s = 2.0;

private:
    // The operator's Stop, then the machine session's stop ahead of
    // everything queued, as closing the milling window sends it.
    void stop_first();
    void tick();
    void finish(bool standing);

    std::function<MillingConnection*()> connection_of_;
    MillingConnection* connection_ = nullptr;
    std::function<void()> operator_stop_;
    std::function<void(bool)> done_;
    QTimer timer_;
    double started_s_ = 0;
    double last_ask_s_ = -1;
    int64_t asked_before_ = 0;
    bool written_ = false;
};

// The end signals of a program that may drive a machine. `connection` gives
// the connection open at that moment (null: none), `operator_stop` what its
// red Stop does.
class MachineSignals {
public:
    MachineSignals(std::function<MillingConnection*()> connection, std::function<void()> operator_stop);

private:
    void on_signal(int signal);

    std::function<MillingConnection*()> connection_;
    std::function<void()> operator_stop_;
    std::unique_ptr<SignalStop> stop_;
    SignalEvents events_;
};

} // namespace korvida

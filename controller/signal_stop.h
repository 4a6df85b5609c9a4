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
#include <memory>

#include "platform/signal_events.h"

namespace korvida {

class MillingConnection;

// What a signal's stop asks of the program that may drive a machine.
class SignalStopTarget {
public:
    // The connection open at this moment (null: none); asked again on every
    // tick of a stop: one that went (its window closed) is not touched any
    // more.
    virtual MillingConnection* open_connection() = 0;
    // What the red Stop does at this moment (a job's abort, a jog's stop).
    virtual void operator_stop() = 0;

protected:
    ~SignalStopTarget() = default;
};

class SignalStop {
public:
    // The stop of `target`'s connection for `signal`.
    SignalStop(SignalStopTarget& target, int signal);

    // The stop now (the connection is open); once the machine was seen
    // standing, or the wait ran out or the line went, the port is closed and
    // the program ends with the signal's message and exit code.
    void start();
    double bound_s = 2.0;

private:
    // The operator's Stop, then the machine session's stop ahead of
    // everything queued, as closing the milling window sends it.
    void stop_first();
    void tick();
    void finish(bool standing);

    SignalStopTarget& target_;
    int signal_;
    MillingConnection* connection_ = nullptr;
    QTimer timer_;
    double started_s_ = 0;
    double last_ask_s_ = -1;
    int64_t asked_before_ = 0;
    bool written_ = false;
};

// The end signals of a program that may drive a machine, while this object
// lives: the program derives from it and answers for its connection and its
// red Stop.
class MachineSignals : public SignalStopTarget {
public:
    MachineSignals();
    virtual ~MachineSignals();

private:
    void on_signal(int signal);

    std::unique_ptr<SignalStop> stop_;
    SignalEvents events_;
};

} // namespace korvida

// The machine's stop when a signal ends the program (see signal_stop.h).
#include "controller/signal_stop.h"

#include <cstdio>
#include <unistd.h>

#include "controller/command_catalogue.h"
#include "controller/machine_session.h"
#include "controller/milling_connection.h"

namespace korvida {

SignalStop::SignalStop(SignalStopTarget& target, int signal) : target_(target), signal_(signal)
{
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
}

void SignalStop::start()
{
    connection_ = target_.open_connection();
    ControllerLink& link = connection_->link;
    started_s_ = link.clock();
    stop_first();
    // Only an answer to a motion poll asked after the stop tells standstill.
    asked_before_ = link.moving_asked();
    timer_.start();
}

void SignalStop::stop_first()
{
    target_.operator_stop();
    ControllerLink& link = connection_->link;
    // Nothing queued matters beside the stop: the queues may hold seconds of
    // records and polls.
    link.discard_queues();
    stop_machine_now(link, StopCause::Signal);
    // An upload still running has not started the transmit pump yet.
    if (!connection_->link_running())
        connection_->port.start_transmit();
}

void SignalStop::tick()
{
    if (target_.open_connection() != connection_) {
        // Its window closed meanwhile, and its own close stopped the machine
        // and closed the port.
        connection_ = nullptr;
        finish(false);
        return;
    }
    ControllerLink& link = connection_->link;
    if (!written_ && !link.stop_waiting() && connection_->unsent_bytes() == 0) {
        written_ = true;
        SignalEvents::stop_written();
    }
    if (!connection_->port.is_open() || link.link_lost() || !link.fraes.controller_aktive) {
        finish(false);
        return;
    }
    if (written_ && link.moving_reported() > asked_before_ && machine_stopped(link)) {
        finish(true);
        return;
    }
    const double now = link.clock();
    // One motion poll at a time, asked again when its answer is overdue.
    if (link.command_queue.count == 0 && now - last_ask_s_ >= 0.1) {
        link.queue_message(command(cmd::moving));
        last_ask_s_ = now;
    }
    if (now - started_s_ > bound_s)
        finish(false);
}

void SignalStop::finish(bool standing)
{
    timer_.stop();
    // The port hands its last bytes to the line before it closes.
    if (connection_)
        connection_->close();
    std::fprintf(stderr, "Abgebrochen durch Signal %s: %s\n", SignalEvents::name(signal_),
                 standing ? "Maschine angehalten" : "Stopp gesendet, Stillstand nicht bestätigt");
    std::fflush(nullptr);
    // The machine stands (or was told to) and the port is closed: the run
    // ends here, whatever waits of the program are still on the stack,
    // without their questions and without saving anything.
    ::_exit(SignalEvents::exit_code(signal_));
}

MachineSignals::MachineSignals() : events_([this](int signal) { on_signal(signal); }) { }

MachineSignals::~MachineSignals() = default;

void MachineSignals::on_signal(int signal)
{
    MillingConnection* connection = open_connection();
    if (!connection || !connection->port.is_open() || !connection->link.fraes.controller_aktive)
        SignalEvents::end_as_before(signal);
    stop_ = std::make_unique<SignalStop>(*this, signal);
    stop_->start();
}

} // namespace korvida

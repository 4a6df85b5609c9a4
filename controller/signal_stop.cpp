// The machine's stop when a signal ends the program (see signal_stop.h).
#include "controller/signal_stop.h"

#include <cstdio>
#include <unistd.h>

#include "controller/command_catalogue.h"
#include "controller/machine_session.h"
#include "controller/milling_connection.h"

namespace korvida {

SignalStop::SignalStop(std::function<MillingConnection*()> connection, std::function<void()> operator_stop)
    : connection_of_(std::move(connection)), operator_stop_(std::move(operator_stop))
{
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
}

void SignalStop::start(std::function<void(bool standing)> done)
{
    done_ = std::move(done);
    connection_ = connection_of_();
    ControllerLink& link = connection_->link;
    started_s_ = link.clock();
    stop_first();
    // Only an answer to a motion poll asked after the stop tells standstill.
    asked_before_ = link.moving_asked();
    timer_.start();
}

void SignalStop::stop_first()
{
    if (operator_stop_)
        operator_stop_();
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
    if (connection_of_() != connection_) {
        // Its window closed meanwhile, and its own close stopped the machine
        // and closed the port.
        connection_ = nullptr;
        finish(false);
        return;
    }
    ControllerLink& link = connection_->link;
    if (!written_ && !link.stop_waiting() && connection_->unsent_bytes() == 0) {
        written_ = true;
        if (on_stop_written)
            on_stop_written();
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
    if (done_)
        done_(standing);
}

MachineSignals::MachineSignals(std::function<MillingConnection*()> connection, std::function<void()> operator_stop)
    : connection_(std::move(connection)), operator_stop_(std::move(operator_stop)),
      events_([this](int signal) { on_signal(signal); })
{ }

void MachineSignals::on_signal(int signal)
{
    MillingConnection* connection = connection_();
    if (!connection || !connection->port.is_open() || !connection->link.fraes.controller_aktive)
        SignalEvents::end_as_before(signal);
    stop_ = std::make_unique<SignalStop>(connection_, operator_stop_);
    stop_->on_stop_written = [] { SignalEvents::stop_written(); };
    stop_->start([signal](bool standing) {
        std::fprintf(stderr, "Abgebrochen durch Signal %s: %s\n", SignalEvents::name(signal),
                     standing ? "Maschine angehalten" : "Stopp gesendet, Stillstand nicht bestätigt");
        std::fflush(nullptr);
        // The machine stands (or was told to) and the port is closed: the run
        // ends here, whatever waits of the program are still on the stack,
        // without their questions and without saving anything.
        ::_exit(SignalEvents::exit_code(signal));
    });
}

} // namespace korvida

// Wiring of the program's link to the simulated controller.
#include "link_rig.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "controller/command_catalogue.h"
#include "tests/support/event_wait.h"

namespace korvida::sim {

LinkRig::LinkRig(SimOptions options) : sim(options) { }

bool LinkRig::wait_until(const std::function<bool()>& done, int timeout_ms)
{
    return korvida::wait_until(done, timeout_ms, 200);
}

bool LinkRig::connect(QString* error, int timeout_ms)
{
    if (!sim.open(error) || !port.open(sim.slave_path(), error))
        return false;
    port.start_writer();
    if (!wait_until([&] { return fraes.controller_aktive; }, timeout_ms)) {
        if (error)
            *error = QStringLiteral("Kann Controller nicht finden!");
        return false;
    }
    // Set-up frames past the queues: directions, limit monitoring at
    // connect, end of a limit stop, connection start.
    fraes.bytes_to_send += frame_bytes(cmd::directions, std::string(1, '\0'));
    fraes.bytes_to_send += frame_bytes(cmd::limit_monitoring, std::string(1, '\xFF'));
    fraes.bytes_to_send += frame_bytes(cmd::end_limit_stop);
    fraes.bytes_to_send += frame_bytes(cmd::connection_start);
    link.last_keepalive_sent = link.clock();
    port.start_transmit();
    return wait_until([&] { return sim.handshake_done(); }, timeout_ms);
}

} // namespace korvida::sim

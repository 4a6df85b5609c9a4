// The program's link and the simulated controller wired together over a
// pseudo-terminal, as the tests and the benchmark use them: the program's
// side is the real link with QSerialPort on the pty's slave end.
#pragma once

#include <functional>
#include <memory>

#include "controller/controller_link.h"
#include "controller/link_port.h"
#include "platform/user_port.h"
#include "sim_controller.h"

namespace korvida::sim {

// Both orders of a trigger and the port report that shows its input, for
// tests that must hold in either.
inline constexpr ReportOrder kReportOrders[] = {ReportOrder::TriggerFirst, ReportOrder::PortFirst};

inline SimOptions in_order(ReportOrder order, SimOptions options = {})
{
    options.report_order = order;
    return options;
}

struct LinkRig {
    explicit LinkRig(SimOptions options = {});
    explicit LinkRig(ReportOrder order, SimOptions options = {}) : LinkRig(in_order(order, options)) { }

    MillingState fraes;
    MachineState machine;
    ScriptedUserPort user;
    ControllerLink link {fraes, machine};
    SimController sim;
    LinkPort port {link};

    // Opens both ends, waits for the presence message, sends the set-up
    // frames of the connect and starts the transmit pump.
    bool connect(QString* error, int timeout_ms = 10000);

    // Runs the event loop until done() or the time is up; returns done().
    static bool wait_until(const std::function<bool()>& done, int timeout_ms);
};

} // namespace korvida::sim

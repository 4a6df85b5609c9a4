// Random byte streams through the receive framer and the dispatcher, in
// random chunks, with the switch set-up and the job state taken from the
// input: nothing may crash, hang or read past a payload.
//
// Input: byte 0 = set-up bits (controller active, job running, reference
// run, simulation, spindle check, "high" switches, steps per unit set,
// transmit steps between chunks), byte 1 = monitored switches, byte 2 =
// chunk size, then the received stream. The seeds in corpus/link_receive
// were written by hand as frames of the controller's messages (presence,
// credits, positions, ports, triggers, keys, operator messages) and noise.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "controller/controller_link.h"

using namespace korvida;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    MillingState fraes;
    MachineState machine;
    ControllerLink link(fraes, machine);
    double now = 100;
    link.clock = [&] { return now += 0.001; };
    // A wait's pump: the controller takes what is queued.
    link.pump = [&] {
        link.command_credit = 50;
        link.data_credit = 100;
        link.transmit_tick();
        fraes.bytes_to_send.clear();
    };
    const uint8_t setup = data[0], switches = data[1];
    fraes.controller_aktive = (setup & 1) != 0;
    if ((setup & 2) != 0)
        fraes.session.job_begins_running();
    if ((setup & 4) != 0)
        fraes.session.reference_run_begins();
    fraes.simulationsflag = (setup & 8) != 0;
    link.spindle_check_armed = (setup & 16) != 0;
    for (int i = 0; i < 6; ++i)
        machine.limit_switch_config.set(i, (switches & (1 << i)) != 0, (setup & 32) != 0);
    for (int i = 0; i < 4; ++i)
        machine.signal_config.set(i, (switches & 64) != 0, (switches & 128) != 0);
    machine.steps_per_unit.fill((setup & 64) ? 0.04 : 0);

    const std::string_view stream(reinterpret_cast<const char*>(data) + 3, size - 3);
    const size_t chunk = 1 + data[2] % 64;
    for (size_t pos = 0; pos < stream.size(); pos += chunk) {
        link.receive_bytes(stream.substr(pos, chunk));
        if (setup & 128)
            link.transmit_tick();
    }
    return 0;
}

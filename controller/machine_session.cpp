// The machine session's one stop and its reading of the machine's mode.
#include "controller/machine_session.h"

#include "controller/manual_moves.h"

namespace korvida {

QString machine_mode_name(MachineMode mode)
{
    switch (mode) {
    case MachineMode::Offline:
        return QStringLiteral("offline");
    case MachineMode::Connecting:
        return QStringLiteral("connecting");
    case MachineMode::Idle:
        return QStringLiteral("idle");
    case MachineMode::Moving:
        return QStringLiteral("moving");
    case MachineMode::Job:
        return QStringLiteral("job");
    case MachineMode::Sequence:
        return QStringLiteral("sequence");
    case MachineMode::Stopping:
        return QStringLiteral("stopping");
    case MachineMode::Alarm:
        return QStringLiteral("alarm");
    case MachineMode::LineLost:
        return QStringLiteral("line lost");
    }
    return {};
}

void stop_machine_now(ControllerLink& link, StopCause cause)
{
    (void)cause; // every cause stops alike
    FraesState& fraes = link.fraes;
    const int64_t stops_before = link.stops_queued();
    // A job ends first, by the job's own stop (an emergency stop still
    // pressed makes it a fault): it then winds down by its end steps, and
    // its abort stays until then.
    if (fraes.job_running || link.hooks->job_button_aborts())
        link.hooks->stop_button(link);
    // What is not yet on the port must not follow the stop, nor reach the
    // controller before it.
    drop_record_bytes(fraes.bytes_to_send);
    if (link.stops_queued() == stops_before)
        link.send_stop_now();
}

bool machine_stopped(const ControllerLink& link)
{
    if (!link.fraes.controller_aktive || link.link_lost())
        return true;
    return link.stop_carried_out();
}

MachineMode machine_mode(const ControllerLink& link, bool connection_complete, bool sequence_running)
{
    const FraesState& fraes = link.fraes;
    if (link.link_lost())
        return MachineMode::LineLost;
    if (!fraes.controller_aktive)
        return MachineMode::Offline;
    if (!connection_complete)
        return MachineMode::Connecting;
    if (link.emergency_latched || fraes.endschalter_aktiv)
        return MachineMode::Alarm;
    if (!link.stop_carried_out())
        return MachineMode::Stopping;
    if (fraes.job_active || fraes.job_running)
        return MachineMode::Job;
    if (sequence_running || fraes.referenzfahrt_flag)
        return MachineMode::Sequence;
    if (fraes.fahrflag || link.records_pending())
        return MachineMode::Moving;
    return MachineMode::Idle;
}

} // namespace korvida

// The move to a typed coordinate and its fields.
#include "controller/move_to_coordinate.h"
#include "controller/machine_session.h"
#include "controller/manual_moves.h"
#include "model/units.h"
#include "platform/number_text.h"

namespace korvida {

MillimetreEdit millimetre_field_changed(const QString& typed, QString& last_accepted, bool allow_minus)
{
    QString text = typed;
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    if (allow_minus && text.size() > 1 && text.endsWith(QLatin1Char('-')))
        text.chop(1);
    const bool minus_refused = !allow_minus && text.contains(QLatin1Char('-'));
    const bool lone_minus = allow_minus && text == QStringLiteral("-");
    MillimetreEdit out;
    // parse_number skips a point between digits as a group separator; the
    // points are commas by now, and a second comma is no number.
    if (!minus_refused && (text.isEmpty() || lone_minus || parse_number(text))) {
        last_accepted = text;
    } else {
        out.beep = true;
        text = last_accepted;
    }
    if (text.isEmpty())
        text = QStringLiteral("0");
    out.text = text;
    out.select_all = text == QStringLiteral("0");
    return out;
}

QString millimetre_field_left(const QString& text)
{
    return text == QStringLiteral("-") ? QStringLiteral("0") : text;
}

std::optional<Axis3> CoordinateMove::target(const QString& x_mm, const QString& y_mm) const
{
    const std::optional<double> fx = parse_number(x_mm == QStringLiteral("-") ? QStringLiteral("0") : x_mm);
    const std::optional<double> fy = parse_number(y_mm == QStringLiteral("-") ? QStringLiteral("0") : y_mm);
    if (!fx || !fy)
        return std::nullopt;
    Axis3 t {link.tool_position[0], link.tool_position[1], link.tool_position[2]};
    const double f[2] = {*fx, *fy};
    for (size_t a = 0; a < 2; ++a) {
        // The typed millimetres are not scaled; only the zero point is.
        t[a] = absolute
            ? f[a] * kModelUnitsPerMm + machine.file_unit_factor * machine.zero_point[a] * machine.axis_scale[a]
            : t[a] + f[a] * kModelUnitsPerMm;
    }
    return t;
}

bool CoordinateMove::refused() const
{
    const StartVerdict v = machine_may_start(link);
    if (!v.allowed())
        link.notices.tell(start_refused_text(QStringLiteral("Anfahren"), v), QStringLiteral("Koordinate anfahren"));
    return !v.allowed();
}

bool CoordinateMove::machine_stands() const
{
    return !link.fraes.fahrflag && !link.records_pending() && link.position_at_rest() && link.stop_carried_out();
}

bool CoordinateMove::wait_ends() const
{
    const MillingState& f = link.fraes;
    const MachineSession& session = f.session;
    return session.sequence() != MachineSequence::MoveToCoordinate || !f.controller_aktive || session.job_active() ||
        session.job_running();
}

MachineTask<bool> CoordinateMove::go(QString x_mm, QString y_mm)
{
    if (refused() || !target(x_mm, y_mm))
        co_return false;
    link.fraes.session.sequence_begins(MachineSequence::MoveToCoordinate);
    // A hold ends the wait without resuming it; the window may keep the
    // ended task until the next click, so the sequence ends here, not with
    // the frame.
    co_await holds_end_this({}, [this](Hold) {
        if (link.fraes.session.sequence() == MachineSequence::MoveToCoordinate)
            link.fraes.session.sequence_ends();
    });
    // Ends the sequence also when the owner drops the task while it waits.
    struct Ending {
        MillingState& fraes;
        ~Ending()
        {
            if (fraes.session.sequence() == MachineSequence::MoveToCoordinate)
                fraes.session.sequence_ends();
        }
    } ending {link.fraes};
    // A jog or a move still running: the move follows once the machine
    // stands, as if asked then. A stop from anywhere, an alarm, an abort,
    // the line lost or the program's end during the wait ends the sequence
    // at the wait (the holds of the task mechanism), never resuming it here.
    const bool stands =
        co_await link.tasks.until([this] { return machine_stands() || wait_ends(); }, standstill_bound_s);
    if (wait_ends())
        co_return false;
    if (!stands) {
        link.notices.tell(QStringLiteral("Die Maschine kommt nicht zum Stillstand. Die Koordinate wird nicht "
                                         "angefahren."),
                          QStringLiteral("Koordinate anfahren"));
        co_return false;
    }
    const std::optional<Axis3> to = target(x_mm, y_mm);
    // The reported position holds every step made so far.
    planner.step_remainder = {};
    const Axis3 from {link.tool_position[0], link.tool_position[1], link.tool_position[2]};
    const MoveResult r =
        planner.vector_fahren(from[0], from[1], from[2], (*to)[0], (*to)[1], from[2], machine.rapid_speed[0]);
    if (r.status == MoveResult::Status::Refused)
        link.fraes.session.refusal_outside_job();
    co_return r.status == MoveResult::Status::Planned;
}

void CoordinateMove::stop()
{
    if (!link.fraes.controller_aktive || link.link_lost())
        return;
    // Nothing of the move still on the PC may follow the stop.
    drop_record_bytes(link.fraes.bytes_to_send);
    link.send_stop_now();
}

} // namespace korvida

// Jogging, the zero, park and reference points, and the hand terminal's
// actions, as the milling window and the hand terminal run them.
#include "controller/manual_moves.h"

#include <algorithm>
#include <cmath>

#include "controller/command_catalogue.h"
#include "controller/machine_session.h"
#include "controller/status_poll.h"
#include "model/units.h"
#include "platform/number_text.h"

namespace korvida {

namespace {

// Jog buttons: the axis and direction of each.
struct JogButton {
    int axis;
    int sign;
};
constexpr JogButton kJogButtons[6] = {{1, 1}, {0, -1}, {1, -1}, {0, 1}, {2, 1}, {2, -1}};

// The distance and jog-mode bits of each trimmed list text.
struct JogChoice {
    const char* text;
    double units; // < 0: computed (endless, user)
    uint8_t bits;
};
const JogChoice kJogChoices[] = {
    {"endlos", -1, 2},    {"10 mm", 400000, 4}, {"1 mm", 40000, 8},
    {"0,1 mm", 4000, 16}, {"0,01 mm", 400, 32}, {"User", -1, 2},
};

const JogChoice* choice_of(const QString& trimmed)
{
    for (const JogChoice& c : kJogChoices)
        if (trimmed == QLatin1String(c.text))
            return &c;
    return nullptr;
}

// Axes of the zero-point popup's entries: XYZ, XY, Z, X, Y.
constexpr bool kZeroAxes[5][3] = {
    {true, true, true}, {true, true, false}, {false, false, true}, {true, false, false}, {false, true, false}};

} // namespace

const QStringList& jog_distance_entries()
{
    static const QStringList entries = {QStringLiteral("   endlos"), QStringLiteral("   10 mm"),
                                        QStringLiteral("     1 mm"), QStringLiteral("  0,1 mm"),
                                        QStringLiteral("0,01 mm"),   QStringLiteral("      User")};
    return entries;
}

void drop_record_bytes(std::string& stream)
{
    std::string kept;
    size_t i = 0;
    while (i < stream.size()) {
        const auto first = static_cast<uint8_t>(stream[i]);
        size_t length = 0;
        const bool frame = (first & 0x0F) == 0x0F;
        if (frame)
            length = first >> 4;
        else
            length = (first & 0x80) ? 8 : 13;
        length = std::max<size_t>(length, 1);
        if (frame)
            kept.append(stream, i, length);
        i += length;
    }
    stream = std::move(kept);
}

FieldEdit user_distance_changed(const QString& typed, int caret, QString& last_accepted)
{
    // A typed point is the decimal separator: read as a group separator,
    // "12.5" would jog 125 mm.
    QString text = typed;
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    const std::optional<double> v = parse_number(text);
    // A negative distance would jog against the button's arrow.
    if (v && *v >= 0) {
        last_accepted = text;
        return {text, caret};
    }
    if (last_accepted.isEmpty()) {
        last_accepted = QStringLiteral("2,50");
        return {last_accepted, static_cast<int>(last_accepted.size())};
    }
    if (caret <= 0)
        return {QStringLiteral("0"), 1};
    return {last_accepted, std::min(caret - 1, static_cast<int>(last_accepted.size()))};
}

QString user_distance_left(const QString& text)
{
    const QString t = text_dblformat(text);
    return t == QStringLiteral("0,00") ? QStringLiteral("2,50") : t;
}

ManualMoves::ManualMoves(ControllerLink& l, MotionPlanner& p, MachineState& m, ParamStore& s)
    : link(l), planner(p), machine(m), fraes(l.fraes), params(s)
{ }

uint8_t ManualMoves::jog_mode_byte() const
{
    const JogChoice* c = choice_of(distance.trimmed());
    return static_cast<uint8_t>((fast ? 1 : 0) + (c ? c->bits : 0));
}

void ManualMoves::send_jog_mode()
{
    link.queue_message(command(cmd::jog_mode, std::string(1, static_cast<char>(jog_mode_byte()))));
}

void ManualMoves::select_distance(int index)
{
    const QStringList& e = jog_distance_entries();
    if (index < 0 || index >= e.size())
        return;
    distance = e[index].trimmed();
    if (view)
        view->jog_choice_changed();
    send_jog_mode();
}

void ManualMoves::toggle_speed()
{
    fast = !fast;
    if (view)
        view->jog_choice_changed();
    send_jog_mode();
}

double ManualMoves::jog_distance(int axis, int sign) const
{
    const QString t = distance.trimmed();
    const JogChoice* c = choice_of(t);
    if (!c)
        return 0;
    const bool endless = t == QLatin1String("endlos");
    double wanted = c->units;
    if (t == QLatin1String("User")) {
        const std::optional<double> mm = parse_number(user_distance);
        wanted = mm && *mm > 0 ? *mm * kModelUnitsPerMm : 0;
    } else if (endless) {
        wanted = 1.5 * machine.max_travel_units;
    }
    // No jog goes beyond the machine area: a step of 10 mm near its end
    // would drive the axis into the end, and so would an endless jog whose
    // release got lost.
    const auto a = static_cast<size_t>(axis);
    const double spu = machine.steps_per_unit[a];
    if (!(spu > 0))
        return endless ? 0 : wanted;
    const double lo = std::min(machine.machine_area[a][0], machine.machine_area[a][1]) / spu;
    const double hi = std::max(machine.machine_area[a][0], machine.machine_area[a][1]) / spu;
    const double here = link.machine_position[axis];
    const double room = sign > 0 ? hi - here : here - lo;
    return std::max(0.0, std::min(wanted, room));
}

bool ManualMoves::moves_refused(StartScope scope) const
{
    // The session decides whether the machine may start, and the operator
    // is told why not; the machine still moving refuses silently, as a
    // press during a jog always did.
    if (const StartVerdict v = machine_may_start(link, scope); !v.allowed()) {
        link.notices.tell(start_refused_text(QStringLiteral("Verfahren"), v), QStringLiteral("Verfahren"));
        return true;
    }
    if (fraes.fahrflag)
        return true;
    // A move queued and not yet reported by the controller counts as motion,
    // also one held back until the end of a limit stop is worked off. The
    // room to the machine area's end is reckoned from the position: one from
    // before the last move ended would let a jog run past it.
    return link.records_pending() || !link.position_at_rest();
}

bool ManualMoves::queue_move(const Axis3& from, const Axis3& to, double speed)
{
    // A stop while the planner pumps events drops the rest of this move.
    // A stop from anywhere (the red Stop, a closing window, the hand
    // terminal) while the move is planned drops the rest of it.
    const int64_t stops_before = link.stops_queued();
    fraes.session.operator_command();
    const QueueMessageFn before = planner.queue_message;
    planner.queue_message = [this, before, stops_before](uint8_t code, const std::string& payload) {
        if (link.stops_queued() == stops_before && before)
            before(code, payload);
    };
    const MoveResult r = planner.vector_fahren(from[0], from[1], from[2], to[0], to[1], to[2], speed);
    planner.queue_message = before;
    if (r.status == MoveResult::Status::Refused)
        fraes.session.refusal_outside_job();
    return r.status == MoveResult::Status::Planned;
}

bool ManualMoves::jog_press(int index)
{
    if (index < 0 || index > 5)
        return false;
    const bool drill_z = fraes.session.job_running() && fraes.bohrloch_anfahren && fraes.is_plotpoint && index >= 4;
    // The job's own Z jog at a drill point that is only approached: the
    // moves it may not queue over are the job's, so only the session's
    // verdict counts.
    if (drill_z) {
        if (fraes.fahrflag || !machine_may_start(link, StartScope::WithinJob).allowed())
            return false;
    } else if ((fraes.session.job_active() || fraes.session.job_running()) || moves_refused()) {
        return false;
    }
    const JogButton b = kJogButtons[index];
    const double d = jog_distance(b.axis, b.sign);
    if (!(d > 0))
        return false;
    Axis3 end {};
    end[static_cast<size_t>(b.axis)] = b.sign * d;
    const double speed = machine.manual_speed[fast ? 0 : 1][static_cast<size_t>(b.axis)];
    if (!queue_move(Axis3 {}, end, speed))
        return false;
    endless_running_ = distance.trimmed() == QLatin1String("endlos");
    endless_stops_ = link.stops_queued();
    return true;
}

void ManualMoves::jog_release(int index)
{
    const bool drill_z = fraes.session.job_running() && fraes.bohrloch_anfahren && fraes.is_plotpoint && index >= 4;
    if ((fraes.session.job_active() || fraes.session.job_running()) && !drill_z)
        return;
    if (distance.trimmed() == QLatin1String("endlos"))
        stop_now();
}

void ManualMoves::window_deactivated()
{
    if (endless_jog_running())
        stop_now();
}

void ManualMoves::stop_now()
{
    endless_running_ = false;
    stop_machine_now(link, StopCause::Operator);
}

double ManualMoves::scaled(int axis, double c) const
{
    return machine.file_unit_factor * c * machine.axis_scale[static_cast<size_t>(axis)];
}

// Z up to the safe height (or stays higher), X and Y across, then Z to its
// target, each Z move at the Z rapid speed.
bool ManualMoves::approach_at_safe_height(const Axis3& from, const Axis3& to, double safe_z, bool z_target)
{
    const double top = std::max(from[2], safe_z);
    const double xy = machine.rapid_speed[0], z = machine.rapid_speed[1];
    bool any = false;
    if (top != from[2])
        any |= queue_move(from, Axis3 {from[0], from[1], top}, z);
    if (to[0] != from[0] || to[1] != from[1])
        any |= queue_move(Axis3 {from[0], from[1], top}, Axis3 {to[0], to[1], top}, xy);
    if (z_target && to[2] != top)
        any |= queue_move(Axis3 {to[0], to[1], top}, to, z);
    return any;
}

void ManualMoves::start_from_reported_position()
{
    // The position the controller reported holds every step it made: the
    // fraction of a step earlier moves left over is in it already, and
    // added once more it would put the end a step beyond the point.
    planner.step_remainder = {};
}

bool ManualMoves::approach_zero(int index)
{
    if (index < 0 || index > 4 || moves_refused())
        return false;
    start_from_reported_position();
    const Axis3 from {link.tool_position[0], link.tool_position[1], link.tool_position[2]};
    Axis3 to = from;
    for (int a = 0; a < 3; ++a)
        if (kZeroAxes[index][a])
            to[static_cast<size_t>(a)] = scaled(a, machine.zero_point[static_cast<size_t>(a)]);
    if (index == 2)
        return queue_move(from, to, machine.rapid_speed[1]);
    // X and Y alone stay at the safe height: lowering there could plunge
    // into the workpiece.
    return approach_at_safe_height(from, to, machine.safety_height, kZeroAxes[index][2]);
}

bool ManualMoves::approach_park()
{
    if (moves_refused())
        return false;
    start_from_reported_position();
    const Axis3 from {link.machine_position[0], link.machine_position[1], link.machine_position[2]};
    // The safe height is a tool height: in machine Z it lies below by the
    // drawing offset and above by the tool length.
    const double safe_z = machine.safety_height - machine.drawing_offset[2] + machine.tool_length_z;
    return approach_at_safe_height(from, machine.park_position, safe_z, true);
}

bool ManualMoves::approach_reference(int k)
{
    if (moves_refused())
        return false;
    start_from_reported_position();
    k = ((k % 4) + 4) % 4;
    const Axis3 from {link.tool_position[0], link.tool_position[1], 0};
    const Axis3 to {scaled(0, machine.ref_x(k)), scaled(1, machine.ref_y(k)), 0};
    return queue_move(from, to, machine.rapid_speed[0]);
}

void workpiece_zero_from_offset(MachineState& m, ParamTexts& texts)
{
    for (size_t a = 0; a < 3; ++a) {
        m.workpiece_zero[a] = m.file_unit_factor * m.zero_point[a] * m.axis_scale[a] - m.drawing_offset[a];
        texts.coord_texts[0][a] = text_dblformat(number_qtext(m.workpiece_zero[a] / kModelUnitsPerMm));
    }
}

bool ManualMoves::set_zero(int index)
{
    if (index < 0 || index > 4 || sets_refused())
        return false;
    for (int a = 0; a < 3; ++a) {
        if (!kZeroAxes[index][a])
            continue;
        const auto k = static_cast<size_t>(a);
        const double at = scaled(a, machine.zero_point[k]);
        machine.drawing_offset[k] = at - link.machine_position[a] + (a == 2 ? machine.tool_length_z : 0);
        link.tool_position[a] = at;
    }
    workpiece_zero_from_offset(machine, params.param_texts);
    if (follow_up)
        follow_up->berechne_param_np();
    if (view)
        view->point_set(PointSet::Zero);
    return true;
}

bool ManualMoves::set_reference(int k)
{
    if (k < 0 || k > 3 || sets_refused())
        return false;
    const double x = scaled(0, machine.ref_x(k)), y = scaled(1, machine.ref_y(k));
    machine.drawing_offset[0] = x - link.machine_position[0];
    machine.drawing_offset[1] = y - link.machine_position[1];
    link.tool_position[0] = x;
    link.tool_position[1] = y;
    workpiece_zero_from_offset(machine, params.param_texts);
    if (follow_up)
        follow_up->berechne_param_np();
    if (view)
        view->point_set(PointSet::Reference);
    return true;
}

bool ManualMoves::set_park()
{
    if (sets_refused())
        return false;
    for (size_t a = 0; a < 3; ++a) {
        machine.park_position[a] = link.machine_position[a];
        params.param_texts.coord_texts[1][a] =
            format_position_text(number_qtext(link.machine_position[a] / kModelUnitsPerMm));
    }
    if (follow_up)
        follow_up->show_park_position();
    if (view)
        view->point_set(PointSet::Park);
    return true;
}

void ManualKeyHooks::later(const KeyAction& action)
{
    pending_.push_back(action);
    if (window)
        window->action_waiting();
}

void ManualKeyHooks::run_pending()
{
    while (!pending_.empty()) {
        const KeyAction action = pending_.front();
        pending_.pop_front();
        run(action);
    }
}

void ManualKeyHooks::run(const KeyAction& a)
{
    switch (a.kind) {
    case KeyAction::Kind::Approach:
        if (a.point == Point::Zero)
            moves_.approach_zero(a.index);
        else if (a.point == Point::Park)
            moves_.approach_park();
        else
            moves_.approach_reference(a.index);
        break;
    case KeyAction::Kind::Set:
        if (a.point == Point::Zero)
            moves_.set_zero(a.index);
        else if (a.point == Point::Park)
            moves_.set_park();
        else
            moves_.set_reference(a.index);
        break;
    case KeyAction::Kind::Distance:
        moves_.select_distance(a.index);
        break;
    case KeyAction::Kind::Speed:
        moves_.fast = a.on;
        if (moves_.view)
            moves_.view->jog_choice_changed();
        break;
    case KeyAction::Kind::Jog:
        if (a.on)
            moves_.jog_press(a.index);
        else
            moves_.jog_release(a.index);
        break;
    }
}

void ManualKeyHooks::approach_point(Point point, int index)
{
    later({KeyAction::Kind::Approach, point, index});
}

void ManualKeyHooks::set_point(Point point, int index)
{
    later({KeyAction::Kind::Set, point, index});
}

void ManualKeyHooks::select_jog_distance(int index)
{
    later({KeyAction::Kind::Distance, Point::Zero, index});
}

void ManualKeyHooks::set_speed_caption(bool fast)
{
    later({KeyAction::Kind::Speed, Point::Zero, 0, fast});
}

void ManualKeyHooks::jog_button(int index, bool pressed)
{
    later({KeyAction::Kind::Jog, Point::Zero, index, pressed});
}

} // namespace korvida

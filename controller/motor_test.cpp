// The motor test's two test patterns as a tick-driven state machine on the
// link: start checks, the batches of moves each tick queues, the stop and
// the watch for standstill after it.
#include "controller/motor_test.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "controller/command_catalogue.h"
#include "controller/link_bytes.h"
#include "controller/machine_session.h"
#include "controller/manual_moves.h"
#include "controller/milling_job.h"
#include "model/units.h"
#include "platform/number_text.h"
#include "platform/numeric.h"

namespace korvida {

namespace {

// Runs the motor test from its start checks to standstill. start() validates the fields, converts
// them to model units and zeroes the controller's executed count; while the test runs, tick() tops
// up a short queue with back-and-forth moves or circle chords. stop() only asks for the halt, and
// later ticks wait for reports of a standing machine before finish() returns to Idle. The current
// phase decides which of these calls has an effect.
constexpr double kChordUnits = 20000; // the circle test's chords span 0.5 mm of arc
constexpr double kMaxCircleStep = 10; // degrees
// The whole millimetres within the 32-bit units a length is counted in.
constexpr int kMaxLengthMm = 53687;
static_assert(int64_t {kMaxLengthMm} * kModelUnitsPerMm <= std::numeric_limits<int32_t>::max());

double field_number(const QString& text)
{
    // Unreadable text counts as 0, which the greater-than-zero checks in start() and vkonst_text()
    // then turn away.
    return parse_number(text).value_or(0);
}

} // namespace

MotorFieldEdit motor_field_changed(const QString& typed, int caret, QString& last_valid, const QString& fallback)
{
    if (validate_textval(typed)) {
        last_valid = typed;
        return {typed, caret};
    }
    if (last_valid.isEmpty()) {
        last_valid = fallback;
        return {fallback, static_cast<int>(fallback.size())};
    }
    if (caret <= 0)
        return {QStringLiteral("0"), 1};
    // The rejected keystroke moved the caret on by one, so it goes back one: "12" edited to "1x2"
    // with the caret at 2 returns "12" with the caret at 1. The min keeps it inside a shorter old
    // text.
    return {last_valid, std::min(caret - 1, static_cast<int>(last_valid.size()))};
}

QString motor_length_field_left(const QString& text)
{
    const QString t = text_dblformat(text);
    return t == QStringLiteral("0,00") ? QStringLiteral("1,00") : t;
}

QString motor_pause_field_left(const QString& text)
{
    const std::optional<int32_t> v = parse_whole_number(text, 32);
    // Text that is no whole number stays as typed; start() parses it again and decides on the
    // range.
    return v ? QString::number(*v) : text;
}

MotorTest::MotorTest(ControllerLink& link, MotionPlanner& planner, MachineState& machine)
    : link_(link), planner_(planner), machine_(machine)
{ }

// Stopping neither begins nor ends the session's sequence, so that lasts until Idle is set.
// on_phase runs last and sees the new phase.
void MotorTest::set_phase(Phase p)
{
    phase_ = p;
    if (p == Phase::Running)
        link_.fraes.session.sequence_begins(MachineSequence::MotorTest);
    else if (p == Phase::Idle)
        link_.fraes.session.sequence_ends();
    if (on_phase)
        on_phase();
}

bool MotorTest::faulted() const
{
    return link_.fraes.session.alarm_held() || link_.link_lost() || !link_.fraes.controller_aktive;
}

MotorTest::Start MotorTest::start(Mode mode, QString* why)
{
    const auto refuse = [&](const QString& text) {
        if (why)
            *why = text;
        return Start::Refused;
    };
    if (phase_ != Phase::Idle)
        return refuse(QStringLiteral("Der Motortest läuft noch."));
    test_mode = mode;
    if (!link_.fraes.controller_aktive || link_.link_lost())
        return Start::NoLink;
    const MillingState& f = link_.fraes;
    if (const StartVerdict v = machine_may_start(link_); !v.allowed())
        return refuse(start_refused_text(QStringLiteral("Motortest"), v));
    if (f.fahrflag || link_.records_pending())
        return refuse(QStringLiteral("Die Maschine fährt noch: der Motortest startet nicht."));

    // Fields that give the planners nothing sensible are refused before
    // anything goes out.
    const bool circle = mode == Mode::Circle;
    const double length_mm = field_number(circle ? radius_text : distance_text);
    const double feed_mm = field_number(circle ? circle_feed_text : feed_text);
    if (circle && !(length_mm > 0))
        return refuse(QStringLiteral("Der Radius muss größer als 0 sein."));
    if (!(feed_mm > 0))
        return refuse(QStringLiteral("Der Vorschub muss größer als 0 sein."));
    // The test counts its distance and its circle's points in 32-bit units:
    // beyond them a circle's points would be cut to a straight run, and a
    // distance would be refused by the planner pass after pass.
    if (circle && length_mm > kMaxLengthMm)
        return refuse(QStringLiteral("Der Radius muss zwischen 0 und %1 mm liegen.").arg(kMaxLengthMm));
    if (!circle && std::fabs(length_mm) > kMaxLengthMm)
        return refuse(QStringLiteral("Die Strecke muss zwischen -%1 und %1 mm liegen.").arg(kMaxLengthMm));
    if (!circle) {
        const std::optional<double> pause = parse_number(pause_text);
        // The rounded value is what counts: -0.4 becomes 0 and passes, 65535.5 becomes 65536 and
        // is refused.
        if (!pause || round_half_even(*pause) < 0 || round_half_even(*pause) > 65535)
            return refuse(QStringLiteral("Die Pause muss zwischen 0 und 65535 ms liegen."));
        pause_ms_ = static_cast<uint16_t>(round_half_even(*pause));
    }

    test_continue = true;
    test_running = true;
    test_length = length_mm * kModelUnitsPerMm;
    test_feed = feed_mm * kModelUnitsPerMm;
    if (circle) {
        // The step is 360 degrees over the number of chords in the circumference: a 10 mm radius
        // is 400000 units, about 125.7 chords, so about 2.86 degrees. A 1 mm radius would give
        // 28.6 degrees, a coarse polygon, and is held to 10.
        circle_step = std::min(360 / (test_length * 2 * kPi / kChordUnits), kMaxCircleStep);
        circle_point = {round_to_int32(std::sin(circle_angle * kPi / 180) * test_length),
                        round_to_int32(std::cos(circle_angle * kPi / 180) * test_length)};
    }
    // tick() measures the backlog from this mark, so it is taken along with zeroing the
    // controller's count; otherwise records of earlier work would count as the test's.
    sent_at_start_ = link_.records_sent();
    link_.queue_message(command(cmd::reset_executed_count, long_to_bytes(0)));
    link_.queue_message(command(cmd::executed_count));
    set_phase(Phase::Running);
    return Start::Started;
}

void MotorTest::stop()
{
    if (phase_ != Phase::Running)
        return;
    link_.fraes.session.abort(AbortCause::MotorTest);
    test_continue = false;
    test_running = false;
    // Reports up to this number answer questions asked before the stop and may describe the old
    // state. With 12 asked, tick() counts from report 13 on.
    asked_at_stop_ = link_.moving_asked();
    seen_reports_ = link_.moving_reported();
    standing_reports_ = 0;
    if (link_.fraes.controller_aktive && !link_.link_lost()) {
        // Nothing still on the PC may follow the stop.
        drop_record_bytes(link_.fraes.bytes_to_send);
        link_.send_stop_now();
    }
    set_phase(Phase::Stopping);
}

void MotorTest::finish()
{
    link_.fraes.session.motor_test_ends();
    set_phase(Phase::Idle);
}

void MotorTest::tick()
{
    if (phase_ == Phase::Running) {
        if (faulted()) {
            stop();
            return;
        }
        const double began = clock();
        for (int pass = 0; pass < kPassesPerTick && test_continue; ++pass) {
            if (pass > 0 && clock() - began > kTickBudgetSeconds)
                break;
            // Topping up only while the queue is short keeps queue_message
            // from waiting for room inside the tick.
            if (link_.data_queue.count >= kRefillBelow)
                break;
            // Records sent since the start plus the queue's count, less those executed: 40, 10 and
            // 30 leave 20 ahead. The queue check alone would miss records already sent but not yet
            // executed.
            const int64_t ahead =
                link_.records_sent() - sent_at_start_ + link_.data_queue.count - link_.executed_record_count;
            if (ahead >= kMostAhead)
                break;
            if (test_mode == Mode::Continuous)
                queue_continuous_pass();
            else
                queue_circle_pass();
        }
        return;
    }
    if (phase_ != Phase::Stopping)
        return;
    if (link_.link_lost() || !link_.fraes.controller_aktive) {
        finish(); // the controller stops on its own when the link is gone
        return;
    }
    // Standstill: two motion reports in a row, asked after the stop, that
    // say the machine stands with nothing of ours pending.
    const int64_t reported = link_.moving_reported();
    // Without a new report there is no new evidence, so one report cannot count twice. Several
    // arriving between two ticks count as one.
    if (reported == seen_reports_)
        return;
    seen_reports_ = reported;
    if (reported > asked_at_stop_ && !link_.fraes.fahrflag && !link_.records_pending())
        ++standing_reports_;
    else
        standing_reports_ = 0;
    if (standing_reports_ >= 2)
        finish();
}

void MotorTest::queue_continuous_pass()
{
    if (axis < 0 || axis > 2)
        return;
    std::string pause;
    macro_step_record(MacroCell {0, double(pause_ms_), {}}, {}, pause);
    Axis3 out {};
    out[static_cast<size_t>(axis)] = test_length;
    // Both moves are given from 0, so the way back is a move to -test_length and the pair ends
    // where it began. A negative length runs the other way first.
    planner_.vector_fahren(0, 0, 0, out[0], out[1], out[2], test_feed);
    link_.queue_message(LinkMessage {kDataRecordCode, pause});
    planner_.vector_fahren(0, 0, 0, -out[0], -out[1], -out[2], test_feed);
    link_.queue_message(LinkMessage {kDataRecordCode, pause});
}

void MotorTest::queue_circle_pass()
{
    circle_angle += circle_step;
    if (circle_angle > 360)
        circle_angle -= 360;
    const std::array<int32_t, 2> next {round_to_int32(std::sin(circle_angle * kPi / 180) * test_length),
                                       round_to_int32(std::cos(circle_angle * kPi / 180) * test_length)};
    planner_.vector_fahren2(circle_point[0], circle_point[1], 0, next[0], next[1], 0, test_feed);
    // The rounded end point becomes the next start, so the chords join without gaps. Each point is
    // computed from the angle, so rounding does not add up.
    circle_point = next;
}

QString MotorTest::vkonst_text() const
{
    const double feed = field_number(circle_feed_text);
    const double radius = field_number(radius_text);
    if (!(radius > 0) || !(feed > 0))
        return {};
    const double s = machine_.steps_per_unit[0];
    // At a radius of 25 the divisor is 1000 to the power 2/3, or 100; a feed of 10 at 0.01 steps
    // per unit then gives 10 * 400000 * 0.01 / 100 = 400.
    return QString::number(round_half_even(feed * 400 * 1000 * s / std::pow(radius * 40, 2.0 / 3.0)), 'f', 0);
}

void MotorTest::raise_circle_feed()
{
    // test_feed also drives the continuous pattern, so a change now would give its moves the
    // circle's feed. A running circle takes the new feed with its next queued chord.
    if (test_running && test_mode == Mode::Continuous)
        return;
    circle_feed_text = text_dblformat(number_qtext(field_number(circle_feed_text) + 1));
    test_feed = field_number(circle_feed_text) * 40 * 1000;
}

void MotorTest::lower_circle_feed()
{
    // The limit is tested before subtracting: 2.5 goes down to 1.5, while 2 stays.
    if (!(field_number(circle_feed_text) > 2) || (test_running && test_mode == Mode::Continuous))
        return;
    circle_feed_text = text_dblformat(number_qtext(field_number(circle_feed_text) - 1));
    test_feed = field_number(circle_feed_text) * 40 * 1000;
}

bool MotorTest::take_vkonst(ParamStore& params)
{
    const QString text = vkonst_text();
    const std::optional<int32_t> v = parse_whole_number(text, 32);
    // Text that is no 32-bit whole number leaves the setting and its parameter text untouched;
    // otherwise both change together so that they agree.
    if (!v)
        return false;
    machine_.path_planning.const_speed = *v;
    params.param_texts.planning_texts[5] = text;
    return true;
}

} // namespace korvida

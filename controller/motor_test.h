// The motor test without its window: the continuous test runs one axis back
// and forth with a pause at each end, the circle test runs a circle in the
// X/Y plane as a chain of unbraked chords, both until they are stopped. A
// test is a state machine driven by ticks (the window's 1 ms timer, a test's
// own calls): each tick tops up the link's data queue, and after a stop the
// test is idle only once the controller has reported standstill. It refuses
// to start while a job is active, the machine moves or the emergency stop is
// latched, and stops itself on the emergency stop, a limit switch or a lost
// link.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "controller/controller_link.h"
#include "controller/motion_planner.h"
#include "params/machine_state.h"
#include "params/param_texts.h"

namespace korvida {

// A number field of the window: what a change leaves in it (the number
// check keeps the last text that was a number). `caret` is where the caret
// stood after the change; the result's caret where it goes.
struct MotorFieldEdit {
    QString text;
    int caret = 0;
};
MotorFieldEdit motor_field_changed(const QString& typed, int caret, QString& last_valid, const QString& fallback);
// Leaving a distance, feed or radius field: two decimals, "0,00" becomes "1,00".
QString motor_length_field_left(const QString& text);
// Leaving the pause field: a whole number.
QString motor_pause_field_left(const QString& text);

class MotorTest {
public:
    enum class Mode : uint8_t { Continuous = 0, Circle = 1 };
    enum class Phase { Idle, Running, Stopping };
    enum class Start { Started, NoLink, Refused };

    MotorTest(ControllerLink& link, MotionPlanner& planner, MachineState& machine);

    // The fields as the window shows them.
    int axis = 0; // 0 X, 1 Y, 2 Z; -1 none chosen
    QString distance_text = QStringLiteral("5,00");
    QString feed_text = QStringLiteral("5,00");
    QString pause_text = QStringLiteral("100");
    QString radius_text = QStringLiteral("10,00");
    QString circle_feed_text = QStringLiteral("30,00");

    // The test's state (kept for the life of the window).
    double test_feed = 0; // units per second
    Mode test_mode = Mode::Continuous;
    double test_length = 0;  // distance or radius, units
    double circle_angle = 0; // degrees from +Y towards +X
    std::array<int32_t, 2> circle_point {};
    double circle_step = 0; // degrees
    bool test_running = false;
    bool test_continue = false;

    // Start; Refused and NoLink send nothing. `why` gets a refusal's message.
    Start start(Mode mode, QString* why = nullptr);
    // The STOP click (and the window's close): the stop goes out, the data
    // still queued is dropped, and the test waits for standstill.
    void stop();
    // One tick of the timer: a batch of moves while running, the watch for
    // standstill while stopping.
    void tick();
    Phase phase() const { return phase_; }

    // "V konst" for the circle fields; empty when they give no circle
    // (radius or feed not above 0).
    QString vkonst_text() const;
    // "+" and "-" of the circle feed; "-" only above 2 mm/s.
    void raise_circle_feed();
    void lower_circle_feed();
    // "übernehmen": the shown constant becomes the planner's "V konst" and
    // the parameter field's text. False when there is none to take.
    bool take_vkonst(ParamStore& params);

    // Told when the phase changed (the window sets its buttons).
    std::function<void()> on_phase;

    // Data records queued on the PC below which a tick queues more.
    static constexpr int32_t kRefillBelow = 200;
    // Records of the test the controller has not yet executed, counted from
    // its executed count, at which a tick queues no more: the test keeps
    // the controller busy without filling its buffer, all of which a stop
    // throws away.
    static constexpr int64_t kMostAhead = 500;
    static constexpr int kPassesPerTick = 31;
    // A tick plans passes for at most this long: planning is slow on a
    // loaded machine, and a tick that runs on keeps the link's own timers
    // (the keep-alive among them) from running.
    static constexpr double kTickBudgetSeconds = 0.01;
    std::function<double()> clock = steady_clock_seconds;

private:
    bool faulted() const;
    void queue_continuous_pass();
    void queue_circle_pass();
    void finish();
    void set_phase(Phase p);

    ControllerLink& link_;
    MotionPlanner& planner_;
    MachineState& machine_;
    Phase phase_ = Phase::Idle;
    uint16_t pause_ms_ = 0;
    int64_t sent_at_start_ = 0; // data records the link had sent when the test started
    int64_t asked_at_stop_ = 0; // motion requests made before the stop
    int64_t seen_reports_ = 0;
    int standing_reports_ = 0;
};

} // namespace korvida

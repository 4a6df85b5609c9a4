// The machine's switch sequences from the milling window: the reference run
// of each axis, "manuell Referenz", the free run off triggered limit
// switches, and the tool-length sensor (store its place, move over it,
// measure the tool). A sequence that moves the machine is a MachineTask: it
// starts at once and suspends in every wait, and the link's turns resume it.
//
// Every wait is bounded: an acknowledgement by `ack_timeout_s`, a move by
// its distance at its speed (twice that, plus `move_slack_s`) and by the
// controller's silence. A search runs at most 1.5 times the axis' machine
// area, and a position or a tool length is taken only when the search
// stopped short of that (at its switch). Every hold of the session (the
// emergency stop, a limit switch, a stop, a lost line, the program's end)
// ends a sequence at its next wait (the free run goes on under the limit
// switch it clears); the machine is stopped and limit monitoring is turned
// on again if the sequence turned it off. A failure is told through the
// UserPort and nothing is set.
#pragma once

#include <QString>
#include <cstdint>
#include <string>

#include "controller/controller_link.h"
#include "controller/machine_task.h"
#include "controller/motion_planner.h"
#include "params/machine_state.h"

namespace korvida {

// The tool-length sensor's place; lives as long as the program.
struct ToolSensorState {
    Axis3 wls_position {};               // machine coordinates, units
    double wls_approach_offset = 400000; // height above the sensor where a measurement starts (10 mm)
};

class ReferenceRun {
public:
    ReferenceRun(ControllerLink& link, MotionPlanner& planner, MachineState& machine, ToolSensorState& sensor);
    // A sequence whose owner went while it waited (its task was reset) is
    // given up here: the machine stopped, the session told.
    ~ReferenceRun();
    ReferenceRun(const ReferenceRun&) = delete;
    ReferenceRun& operator=(const ReferenceRun&) = delete;

    ControllerLink& link;
    MotionPlanner& planner;
    MachineState& machine;
    MillingState& fraes;
    ToolSensorState& sensor;
    // What the run tells the window that shows it.
    class View {
    public:
        // After a reference ("Referenzfahrt" or "manuell Referenz"): the
        // window redraws by its view buttons.
        virtual void reference_done() = 0;
        // The busy state changed (the window enables its buttons by it).
        virtual void busy_changed() = 0;

    protected:
        ~View() = default;
    };
    View* view = nullptr; // none: nobody is told

    double ack_timeout_s = 5;
    double silence_timeout_s = 3; // no motion report this long: the controller is silent
    double move_slack_s = 10;

    // "Referenzfahrt": the axes in the configured order. False when refused
    // (ended at once) or ended by a fault (the message says which).
    MachineTask<bool> run_reference();
    // One axis (0 X, 1 Y, 2 Z): true when referenced or when the axis takes
    // no part.
    MachineTask<bool> referenzfahrt(int axis);
    // "manuell Referenz": the controller is told the machine stands at the
    // reference ends. Refused while a job runs.
    bool manual_reference();
    // The alarm frame's "Freifahren": moves 20 mm off every triggered limit
    // switch and lifts the limit stop.
    MachineTask<bool> free_run();

    // The tool-length sensor: store its place (the machine position), move
    // over it, measure the tool (tool_length_z, when the sensor was reached).
    bool store_sensor_position();
    MachineTask<bool> move_to_sensor();
    MachineTask<bool> measure_tool_length();

    // The window's "Stop" during a sequence: the machine stops, and the
    // stop's hold ends the sequence at its next wait.
    void stop();
    // The owner of a waiting sequence's task goes (its window closes): the
    // task is reset by the owner, then this stops the machine, turns the
    // limit monitoring on again if the sequence turned it off, and ends the
    // sequence in the session. Nothing when no sequence runs.
    void abandon();
    bool busy() const { return busy_ != Busy::None; }
    // The run's message, also in the link's notices for the window.
    const QString& last_message() const { return message_; }

private:
    enum class Busy { None, Reference, FreeRun, Sensor };
    bool begin(Busy what, const QString& refused_title);
    void start_sequence();
    void end();
    bool refused_for_moves(const QString& title);

    void queue(uint8_t code, std::string payload = {});
    MachineTask<bool> acknowledged(uint8_t code, uint8_t value);
    // A relative move on one axis from where the machine stands.
    bool move_axis(int axis, double distance, double speed);
    bool move(const Axis3& from, const Axis3& to, double speed);
    // Up to the safe height, over the sensor, down to its approach height.
    MachineTask<bool> approach_sensor();
    MachineTask<bool> wait_standstill(double distance, double speed);
    MachineTask<bool> move_to_trigger(int axis, double distance, double speed);
    MachineTask<bool> pause(double seconds);
    // The sequence failed already (its message told why).
    bool interrupted() const;
    // A hold of the session ended the sequence where it waited.
    void ended_by_hold(Hold hold);
    QString hold_text(Hold hold) const;
    bool fail(const QString& text);
    void clean_up_after_fault(bool monitoring_off);
    double now() const;
    void set_position(int axis, bool plus_end);
    bool limit_switch_closed(int pin) const;

    Busy busy_ = Busy::None;
    Holds runs_under_;            // the holds the running sequence goes on under
    bool monitoring_off_ = false; // a reference search turned limit monitoring off
    int64_t stops_at_start_ = 0;
    bool failed_ = false;
    QString title_;
    QString message_;
};

} // namespace korvida

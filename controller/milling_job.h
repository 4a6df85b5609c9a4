// The milling job: the whole run of a drawing on the machine, tool by tool,
// object by object and pass by pass, with the I/O macros around it, the
// machine waits and the tool-change prompts. A class without widgets: the
// milling window and korvida-tool drive it through a JobPort and observe it
// through the Job notification.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "controller/machine_path.h"
#include "controller/milling_state.h"
#include "controller/motion_planner.h"
#include "params/job_choices.h"
#include "params/machine_state.h"
#include "params/param_texts.h"

namespace korvida {

class ChangeHub;

// Macro columns the run uses.
enum JobMacro : int {
    MACRO_JOB_START = 2,
    MACRO_JOB_END = 3,
    MACRO_PEN_DOWN_BEFORE = 6,
    MACRO_PEN_DOWN_AFTER = 7,
    MACRO_PEN_UP_BEFORE = 8,
    MACRO_PEN_UP_AFTER = 9,
    MACRO_TOOL_CHANGE_BEFORE = 10,
    MACRO_TOOL_CHANGE_AFTER = 11,
    MACRO_RAPID_BEFORE_X = 22, // + axis
    MACRO_RAPID_AFTER_X = 25,  // + axis
};

// What the job needs from the machine side: the waits, the prompts and the
// machine's reported positions. The link's waits suspend the job until the
// link's turns find them answered; the tests' answer at once.
class JobPort {
public:
    virtual ~JobPort() = default;
    // Until the controller stands, nothing is left to send and every record
    // queued so far was executed. False when the wait could not end so (the
    // link fell silent, the program closes): the job then aborts.
    virtual MachineTask<bool> wait_standstill() = 0;
    // The spindle signal, when it is watched; ends on an abort.
    virtual MachineTask<void> wait_spindle();
    // The operator's confirmation of a manual infeed ("manuelle Zustellung").
    virtual MachineTask<void> wait_manual_infeed();
    // The tool-change prompt ("Bitte Werkzeug" NAME "einlegen").
    virtual MachineTask<void> ask_tool_change(QString tool_name);
    // Before the next object or pass: until the data waiting on the PC is
    // short again (see LinkMoveSink::make_room).
    virtual MachineTask<void> make_room();
    // Between the pieces of a long plan: whether the program is due a turn,
    // and the turn.
    virtual bool turn_due() { return false; }
    virtual MachineTask<void> give_turn();
    virtual Axis3 tool_position() const = 0;
    virtual Axis3 machine_position() const = 0;
    // The stop command (18) goes out now, ahead of anything queued, and the
    // PC's queued and unsent data are dropped.
    virtual void stop_now() = 0;
    // Things the job tells as they start (tool changes, macros, objects) and
    // why it ended early.
    virtual void note(const QString& line) { (void)line; }
    virtual void message(const QString& text) { (void)text; }
    // The program has closed the line itself (the milling window closes, the
    // program ends): a wait that ends then is no silence of the controller.
    virtual bool line_closed() const { return false; }
};

// The job's settings, taken at its start.
struct JobSettings {
    ToolChangeMode tool_change = ToolChangeMode::None;
    JobEndPosition end_position = JobEndPosition::Stay;
    bool lead_arcs = false;               // "An- und Abbögen berücksichtigen"
    bool drill_approach = false;          // "Bohrlöcher nur anfahren"
    bool chip_breaking = false;           // "Bohren mit Spanbrechen"
    bool ignore_speed = false;            // G-code feeds ignored
    std::array<bool, 11> tool_enabled {}; // tool layers 1..10
};

// Why a job ended early.
enum class JobAbort { None, Operator, Fault };

class MillingJob {
public:
    MillingJob(MachineState& machine, MillingState& fraes, MotionPlanner& planner, const MacroTable& macros,
               ObjectSource source, JobPort& port)
        : machine(machine), fraes(fraes), planner(planner), macros(macros), source(source), port(port)
    { }

    MachineState& machine;
    MillingState& fraes;
    MotionPlanner& planner;
    const MacroTable& macros;
    ObjectSource source;
    JobPort& port;
    JobSettings settings;
    const ChangeHub* changes = nullptr; // told Job at the start, each tool and the end
    // Sees every move the job plans before the sink gets it: rapids, plunges
    // and retracts (from and to relative to the pass' zero), object paths
    // (to = the object's end); for the trace and the tests.
    std::function<void(const MoveRecord& move)> on_move;
    bool diniso_document = false; // the drawing is a G-code import

    // "job active": from the start until the job's end steps are done. Every
    // manual operation checks this, not job_running alone.
    bool active() const { return active_; }
    JobAbort abort_reason() const { return abort_; }
    int32_t record_sequence() const { return record_sequence_; }
    // The total time text of the last run ("hh : mm : ss").
    const QString& job_time_text() const { return job_time_text_; }
    void set_job_time_text(const QString& t) { job_time_text_ = t; }
    // The refusal or fault that ended the run, empty after a clean run.
    const QString& end_message() const { return end_message_; }
    // How many objects the last run's tool loop milled (or timed).
    int32_t objects_milled() const { return objects_milled_; }

    // Runs the whole job into the controller link: the task ends with the
    // job (its owner learns of it through when_done). A start while a run
    // is active is refused: the task ends at once and nothing is sent.
    MachineTask<void> run();
    // The same into another sink (the time estimate, a recorder), chosen for
    // the whole run: the planner hands it the moves too. Those sinks never
    // wait: the task has ended when the call returns.
    MachineTask<void> run(MoveSink& sink);
    // The operator's abort (a second click, STOP key): returns at once.
    void abort();
    // An emergency stop or limit switch: the job ends for good and nothing
    // moves any more.
    void fault_abort(const QString& why);
    // Runs one macro column.
    void macro(int number);

    // A rapid move with the macros of the axes that travel; exposed for the
    // operations that share the rule.
    void rapid(const Axis3& from, const Axis3& to, double speed);

private:
    double scale(int axis) const;
    Axis3 drawing_point(double x, double y, double z) const;
    double height_now() const;
    void z_rapid(double from_height, double to_height);
    MachineTask<void> start();
    MachineTask<void> tool_loop();
    MachineTask<void> tool_change(int tool);
    // Announces the new tool, runs the change macros and asks for the tool
    // where the mode says (in place, or at the park position, lifted to the
    // safe height first with lift_before_park); `at` becomes where the tool
    // stands after the question. Gives the mode whose question ran, None
    // when the job was aborted before it.
    MachineTask<ToolChangeMode> change_tool(int tool, Axis3& at, bool lift_before_park);
    MachineTask<void> finish();
    MachineTask<void> mill_object(int32_t slot, int32_t contour, int tool);
    MachineTask<void> open_passes(int32_t slot, int32_t contour, DrawObject o, ToolEntry t, Axis3 start, double feed);
    MachineTask<void> closed_passes(int32_t slot, int32_t contour, DrawObject o, ToolEntry t, Axis3 start, double feed);
    void z_move(double dz, double speed);
    MachineTask<void> approach(Axis3 start, bool z_too);
    void lift();
    MachineTask<void> path(int32_t slot, int32_t contour, double feed);
    Axis3 pass_start(const DrawObject& o, int32_t contour) const;
    bool closed_pair(const DrawObject& o) const;
    MachineTask<void> run_diniso();
    MachineTask<bool> standstill();
    bool aborted();
    void refuse(const QString& why);

    LinkMoveSink link_sink_ {planner, &port};
    MoveSink* sink_ = &link_sink_; // the run's
    bool active_ = false;
    JobAbort abort_ = JobAbort::None;
    Axis3 last_ {};
    bool height_unknown_ = false;
    bool lift_from_measured_ = false; // a hand-fed drill hole was the last object
    int32_t record_sequence_ = 0;
    int32_t objects_milled_ = 0;
    QString job_time_text_ = QStringLiteral("--- : ---- : ---");
    QString end_message_;
};

// The step record of one macro line: 13 bytes, lead-axis bits all set.
// False (and a German reason naming event and line) for a value outside
// 0..65535 after flooring.
bool macro_step_record(const MacroCell& cell, const std::array<PortConfig, 4>& ports, std::string& record);
// Whether a macro command moves an axis (the moves and reference runs).
bool macro_step_moves(int16_t command_code);

// "hh : mm : ss" of a time in milliseconds (seconds rounded half to even).
QString job_time_of(double ms);

} // namespace korvida

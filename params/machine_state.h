// The machine state: every value, in internal units, that the canvas, the
// planner, the milling run and the link read. Lengths are 1/40000 mm (units),
// speeds units per second, motor steps = units x steps_per_unit of the axis.
// The parameter conversion writes it whole; the zero-point procedures and a
// few machine commands change single values between conversions.
#pragma once

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/flags.h"

namespace korvida {

// One tool of `tool_table`.
struct ToolEntry {
    QString name;             // "Bezeichnung"
    int32_t colour = 0;       // Windows RGB of "Farbe"
    uint8_t active = 0;       // "aktiv": 0 clear, 1 checked
    double plunge_speed = 0;  // units/s
    double feed_speed = 0;    // units/s
    double retract_speed = 0; // units/s
    double first_depth = 0;   // units
    double step_down = 0;     // units
    int32_t passes = 0;       // "Anzahl"
    double diameter = 0;      // units

    friend bool operator==(const ToolEntry&, const ToolEntry&) = default;
};

// One 8-bit I/O port of the controller, pins 0..7.
struct PortConfig {
    std::array<QString, 8> input_names; // 15 characters each
    std::array<bool, 8> input_logic {}; // true: "LOW = EIN"
    std::array<bool, 8> input_shown {}; // "im Fräsfenster"
    bool input_whole_port = false;      // "kompletter Port ist Eingang"
    QString input_scale_name;           // 15 characters
    double input_scale_factor = 0;
    QString input_scale_unit; // 8 characters
    bool input_scale_shown = false;
    std::array<QString, 8> output_names; // 15 characters each
    std::array<bool, 8> output_logic {}; // true: "EIN = LOW"
    std::array<bool, 8> output_shown {};
    std::array<bool, 8> output_manual {}; // "manuell schaltbar"
    bool output_whole_port = false;       // "kompletter Port ist Ausgang"
    QString output_scale_name;            // 15 characters
    double output_scale_factor = 0;
    QString output_scale_unit; // 8 characters
    bool output_scale_manual = false;
    bool output_scale_shown = false;

    friend bool operator==(const PortConfig&, const PortConfig&) = default;
};

// The page "Bahnplanung".
struct PathPlanning {
    int32_t start_stop_speed = 0; // "V Start/Stopp"
    int32_t smoothing = 0;        // 1000 - 10 x "Glättung"; 1000 = none
    double distance = 0;          // "Distanz" in units
    int16_t segments = 0;         // "Segmente"
    double angle = 0;             // "Winkel"
    int32_t const_speed = 0;      // "V konst"

    friend bool operator==(const PathPlanning&, const PathPlanning&) = default;
};

// Six limit switches: 0 X-, 1 X+, 2 Y-, 3 Y+, 4 Z-, 5 Z+ (port 0 pins 0..5).
struct LimitSwitchConfig {
    std::array<bool, 6> monitored {};
    std::array<bool, 6> active_high {};
    void set(int i, bool monitor, bool high)
    {
        monitored[static_cast<std::size_t>(i)] = monitor;
        active_high[static_cast<std::size_t>(i)] = high;
    }
    friend bool operator==(const LimitSwitchConfig&, const LimitSwitchConfig&) = default;
};

// 0 "NOT- AUS", 1 "Spindelsignal", 2 and 3 the supervision inputs.
struct SignalConfig {
    std::array<bool, 4> monitored {};
    std::array<bool, 4> active_high {};
    std::array<QString, 2> names {QStringLiteral("Überwachung 1"), QStringLiteral("Überwachung 2")};
    void set(int i, bool monitor, bool high)
    {
        monitored[static_cast<std::size_t>(i)] = monitor;
        active_high[static_cast<std::size_t>(i)] = high;
    }
    friend bool operator==(const SignalConfig&, const SignalConfig&) = default;
};

// Reference switches per axis.
struct RefSwitchConfig {
    std::array<bool, 3> use_switch {};
    std::array<bool, 3> separate_switch {}; // true: a switch of its own
    std::array<bool, 3> at_plus_end {};
    uint8_t axis_order = 0; // 0 "XYZ" .. 5 "ZYX"
    friend bool operator==(const RefSwitchConfig&, const RefSwitchConfig&) = default;
};

using Axis3 = std::array<double, 3>;

struct MachineState {
    // The drawing's placement on the machine. The parameter block and every
    // undo step carry these.
    Axis3 zero_point {};                 // X, Y, Z in drawing units: the drawing's zero point
    std::array<double, 8> ref_points {}; // R1..R4 x, then R1..R4 y, drawing units
    Axis3 drawing_offset {};             // machine + offset = scaled drawing coordinates
    Axis3 workpiece_zero {};             // where the zero point lies in machine coordinates
    Axis3 park_position {};              // machine coordinates, units

    // Written by the parameter conversion.
    Axis3 axis_scale {1, 1, 1};
    Axis3 steps_per_unit {};
    std::array<std::array<double, 2>, 3> machine_area {}; // [axis][from, to], motor steps
    int32_t max_travel_units = 0;
    double file_unit_factor = 1;                          // units per drawing unit
    int32_t safety_height = 0;                            // units
    int32_t chipbreak_retract = 0;                        // units
    std::array<double, 2> rapid_speed {};                 // [0] XY, [1] Z
    std::array<std::array<double, 3>, 2> manual_speed {}; // [fast, slow][axis]
    std::array<std::array<double, 3>, 2> ref_speed {};    // ["Referenz 1", "Referenz 2"][axis]
    std::array<int16_t, 3> direction_flags {};            // 1 not inverted, 0 inverted
    Axis3 backlash_steps {};                              // motor steps
    PathPlanning path_planning;
    uint8_t com_port_number = 0; // n of "COM<n>"; 0 for a port named otherwise
    QString com_port_name;       // the chosen port as the system names it
    LimitSwitchConfig limit_switch_config;
    SignalConfig signal_config;
    RefSwitchConfig ref_switch_config;
    std::array<ToolEntry, 11> tool_table; // tool n at n - 1; entry 10 stays empty
    std::array<PortConfig, 4> port_config;

    // The values behind steps_per_unit as the last conversion took them: the
    // stand-alone set-up sends these, so that what the controller keeps for
    // itself is the same set-up that the program runs with.
    Axis3 steps_per_revolution {};
    Axis3 mm_per_revolution {};

    // The backlash compensation currently applied per axis, motor steps, kept
    // by the planner's backlash compensation; the conversion rescales it.
    Axis3 backlash_state {};

    // The measured tool length: machine Z at the tool-length sensor, 0 until
    // the first measurement. Lives only while the program runs.
    double tool_length_z = 0;

    double ref_x(int r) const { return ref_points[static_cast<std::size_t>(r)]; }
    double ref_y(int r) const { return ref_points[static_cast<std::size_t>(r + 4)]; }

    friend bool operator==(const MachineState&, const MachineState&) = default;
};

// Start values of the axis geometry: the scale and the steps per unit from
// the start values of their parameter rows (1, and 1600 steps per 3 mm),
// drawing unit 1, safety height 2 units. Nothing else is written.
void init_maschine_param(MachineState& machine);

} // namespace korvida

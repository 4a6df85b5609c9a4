// The lookup tables the motion planners read, built once from the active
// acceleration ramp: ramp step speeds, ramp step of a speed, accumulated ramp
// time, ramp position of a speed and the junction speed limits.
//
// Speeds are lead-axis step frequencies (steps per second); times are
// milliseconds; the controller's step clock runs at 2303750 Hz.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace korvida {

inline constexpr int32_t kStepClock = 2303750;    // Hz of the controller's step clock
inline constexpr int32_t kMaxReload = 65534;      // largest reload the controller takes
inline constexpr int32_t kRampTopStep = 31999;    // highest ramp step a position can name
inline constexpr int32_t kRampSpeedsLast = 32000; // ramp_speeds[0..32000]
inline constexpr int32_t kSpeedOffset = 40000;    // ramp_index_of_speed[s + 40000]
inline constexpr int32_t kTimeOffset = 40002;     // ramp_time_ms[s + 40002]
inline constexpr int32_t kRampPointLast = 65536;  // ramp_point_of_speed[0..65536]
inline constexpr int32_t kCornerLast = 2000;      // corner_speed_limits[0..2000]

// A position on the ramp. half_flag -1: the speed lies strictly between the
// previous run of steps and step ramp_index, so along the ramp
// {i, 0} < {i, -1} < {i + 1, 0}.
struct RampPoint {
    int32_t ramp_index = 0;
    int16_t half_flag = 0;

    friend bool operator==(const RampPoint&, const RampPoint&) = default;
};

// Reload of a step frequency: floor(2303750 / speed), 1..65534.
int32_t reload_of_speed(int32_t speed);

struct RampTables {
    std::vector<int32_t> ramp_speeds;           // [0..32000]
    std::vector<int32_t> ramp_index_of_speed;   // [s + 40000], s = -40000..40000
    std::vector<double> ramp_time_ms;           // [0..80001], speed s at s + 40002
    std::vector<RampPoint> ramp_point_of_speed; // [0..65536], index = speed
    std::vector<int32_t> corner_speed_limits;   // [0..2000]
    // [0..31999]: the last step of the run of equal reloads that step i is
    // in, so the planner finds a run's top in one look, not by a walk that
    // costs thousands of steps per segment where the ramp's top is flat.
    std::vector<int32_t> reload_run_end;

    bool built() const { return !ramp_speeds.empty(); }

    // Checked readers: an index outside a table reads its nearest end, so a
    // planner given a value the tables do not cover never reads past them.
    int32_t speed_at(int64_t step) const;          // ramp_speeds
    int32_t index_of_speed(int64_t speed) const;   // ramp_index_of_speed of a signed speed
    double time_at(int64_t index) const;           // ramp_time_ms by raw index
    RampPoint point_of_speed(int64_t speed) const; // ramp_point_of_speed
    // Effective frequency of ramp step i: floor(2303750 / reload(i)).
    int32_t effective_frequency(int64_t step) const;
    // The last ramp step of the run of steps from `step` on whose reload is
    // `reload`; `step` itself when its own reload is another.
    int32_t last_step_of_reload(int64_t step, int32_t reload) const;
};

// Builds every table from the ramp's step-frequency table (entries 1..31999
// are used). Refuses, with a German message and `tables` unchanged, a table
// with fewer than 32000 entries, an entry 1..31999 that is not positive or
// above the step clock (a reload of 0), or an entry 1..31997 above 39999.
bool build_ramp_tables(const std::vector<int32_t>& step_frequencies, RampTables& tables, QString& error);

// Ramp steps between two speeds: |index(a) - index(b)| + 1; 0 when either
// speed lies outside -40000..40000.
int32_t ramp_steps_between(const RampTables& tables, int32_t a, int32_t b);

// The speed reached s ramp steps after speed v.
int32_t Endgeschwindigkeit(const RampTables& tables, int32_t v, int32_t s);

} // namespace korvida

// The acceleration ramp of the stepper motors: its definition by fixed points,
// the computation of its table of step frequencies and the ramp file (.rmp),
// which is the definition's little-endian byte image.
//
// Who uses what:
//   - the ramp editor edits a working RampDefinition, computes it with
//     compute_ramp and stores it with save_ramp_file / load_ramp_file;
//   - the milling window loads default_ramp_path() with load_ramp_file and
//     reads step_frequencies[1..31999]; a loaded definition is checked, so
//     those entries are whole numbers 1..39999 that never decrease.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvida {

inline constexpr int kRampMaxFixpoints = 41;           // fixed points 0..40
inline constexpr int kRampTableEntries = 33002;        // step_frequencies[0..33001]
inline constexpr int kRampSteps = 32000;               // entries 1..32000 are computed
inline constexpr int kRampSubSteps = 320000;           // tenths of a step
inline constexpr int kRampFrequencyCap = 39999;        // Hz; no entry reaches 40000
inline constexpr double kRampFrequencyRange = 40000.0; // Hz across the diagram
inline constexpr int kRampScrollMin = 4;               // scroll bar range of a fixed point
inline constexpr int kRampScrollMax = 197;
inline constexpr int kRampScrollRange = 200; // 0 = accel_max, 200 = accel_min
inline constexpr size_t kRampFileSize = 132118;

// A plain record; design_ramp() gives one that can be computed.
struct RampDefinition {
    int16_t interval_count = 1;                                // fixed points - 1, 1..40
    std::array<int16_t, kRampMaxFixpoints> fixpoint_values {}; // scroll values; above interval_count unused
    int32_t accel_max = 100;                                   // kHz/s^2 at scroll value 0
    int32_t accel_min = 10;                                    // kHz/s^2 at scroll value 200
    std::vector<int32_t> step_frequencies = std::vector<int32_t>(kRampTableEntries, 0);
    double total_time_ms = 0.0; // sum of 1000 / f over steps 1..32000

    friend bool operator==(const RampDefinition&, const RampDefinition&) = default;
};

// The ramp a new editor starts from: 5 fixed points, a max 100, a min 10,
// every scroll value 100, table computed.
RampDefinition design_ramp();

// Acceleration of fixed point i in Hz/s^2.
double fixpoint_acceleration(const RampDefinition& ramp, int i);

// Empty when the fixed points and accelerations can be computed: 1..40
// intervals, scroll values of the used fixed points 4..197, accel_min > 0 and
// accel_max >= accel_min (so the acceleration is positive everywhere and the
// frequency rises). Otherwise a German message saying what is wrong.
QString check_ramp_settings(const RampDefinition& ramp);

// Computes step_frequencies[1..32000] and total_time_ms from the fixed points
// ("Berechne Rampe"). Entry 0 and entries above 32000 keep what they held.
// Returns false and changes nothing when check_ramp_settings refuses.
bool compute_ramp(RampDefinition& ramp);

// The byte image of the file: 132118 bytes.
std::string ramp_file_bytes(const RampDefinition& ramp);

// Reads a byte image; bytes after the record are ignored. On failure returns
// false with a German message and leaves `ramp` unchanged. Refused: fewer
// bytes than the record, a table shape other than one dimension of 33002
// entries from index 0, settings that check_ramp_settings refuses, table
// entries 1..32000 outside 1..39999 or decreasing, entries 0 and 32001.. not
// 0, a ramp time that is not a positive number.
bool parse_ramp_file(std::string_view bytes, RampDefinition& ramp, QString& error);

// Loads the file at `path` into `ramp`. Nothing changes and no file is
// created when it fails.
bool load_ramp_file(const QString& path, RampDefinition& ramp, QString& error);

// Writes `ramp` to `path`, replacing an existing file only once the new one is
// complete. The table written is always the one computed from the fixed
// points, even when `ramp` holds an older one; a definition that cannot be
// computed is refused and nothing is written.
bool save_ramp_file(const QString& path, const RampDefinition& ramp, QString& error);

// The default ramp file "default.rmp" in the program folder `app_dir`.
QString default_ramp_path(const QString& app_dir);

} // namespace korvida

// Radius compensation: the path the centre of the cutter follows so that its
// edge runs along an object, on the object's left (inner, side 1) or right
// (outer, side 2). The path is computed through the contour-offset library at
// half the cutter diameter, oriented and, for open objects, trimmed to run
// from the offset of the first point to the offset of the last; it hangs on
// the object as a directory chain of CompensatedContourEntry cells in the
// vector pool, each naming one point chain.
#pragma once

#include <cstdint>
#include <vector>

#include <QString>

#include "model/drawing.h"
#include "model/vector_pool.h"
#include "params/machine_state.h"
#include "platform/tarvo/tarvo.h"
#include "platform/user_port.h"
#include "state/options.h"

namespace korvida {

// The cutter diameter of tool 1..10 from the tool table, model units; 0 for
// any other number.
double cutter_diameter_of(const MachineState& machine, int tool);

// Where the compensation takes what other parts of the program own: the tool
// table (its cutter diameters are 0 until the parameters are wired in) and two
// values of the options (those of options never loaded while there are none).
struct CompensationSources {
    const MachineState* machine = nullptr;
    const OptionValues* options = nullptr;

    // Tool 1..10, model units.
    double cutter_diameter(int tool) const { return machine ? cutter_diameter_of(*machine, tool) : 0.0; }
    // "Kreisauflösung"/"Segmentlänge"; its default 10 (1/100 mm) = 4000 model
    // units while the options' value is not above 0.
    double arc_segment_length() const;
    // The smoothing threshold of the options page "HPGL"; 0 = no thinning.
    int32_t hpgl_glatt() const;
};

// What one computation works on. Tests make their own.
struct RadiusCompensation {
    DrawingModel& drawing;
    VectorPool& pool;
    OffsetLibrary& library;
    const CompensationSources& sources;
};

// Recomputes the compensated path of the object in the given slot. When no
// path can be made its radius_comp becomes 0, which is how callers see the
// failure. A slot outside the table does nothing.
void compute_radius_compensation(const RadiusCompensation& rc, int32_t slot);

// The stored compensated contours of an object (points only, no header).
std::vector<std::vector<PathVector>> read_compensated_contours(const VectorPool& pool, const DrawObject& object);

// For drawing the milling paths: computes the path when it is not valid,
// then returns it.
std::vector<std::vector<PathVector>> milling_paths(const RadiusCompensation& rc, int32_t slot);

// The edit menu's "Keine", "Innen (links)", "Aussen (rechts)": every selected
// object in drawing order gets the side and is recomputed. Returns the slots
// whose side came back as 0 (none for side 0).
std::vector<int32_t> set_radius_compensation_of_selection(const RadiusCompensation& rc, uint8_t side);

// After the cutter diameters changed: recomputes every object in drawing
// order that has a side; returns the slots whose side came back as 0.
std::vector<int32_t> recompute_radius_compensations(const RadiusCompensation& rc);

// "Radiuskorrektur bei Objekt 3 nicht möglich - setze auf Mittelpunktbahn!"
// ("Objekten" and the slots joined by ", " for several).
QString radius_compensation_failure_text(const std::vector<int32_t>& failed_slots);

// Shows that text in the message box "Radiuskorrektur" with "OK" and
// "Abbrechen" when there are failed slots; the answer is not used.
void report_radius_compensation_failures(UserPort& port, const std::vector<int32_t>& failed_slots);

} // namespace korvida

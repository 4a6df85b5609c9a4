// Fuzz target: any object (points, planning parameters, feed, resolution and
// backlash taken from the input, NaN and infinities included) is planned or
// refused without a crash, and every record sent, in either form, stays
// within the record's rules.
//
// Input: steps per unit, backlash and feed (three little-endian doubles),
// "Distanz" and "Winkel" (two doubles), "Segmente" (int16), "V Start/Stopp",
// smoothing and "V konst" (three int32), then the points as x, y, z (int32
// each, at most 2000). The seeds in corpus/planner_object were packed that
// way with Python's struct: a 10 mm square with the built-in parameters
// (square), a short zig-zag with "Segmente" 30000 (many_segments), and a
// feed of 0 with a "V Start/Stopp" above the ramp (bad_values); and an input
// the fuzzer found whose smoothing value lies far below 0 (negative_smoothing).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "controller/motion_planner.h"
#include "model/drawing.h"
#include "params/ramp.h"

namespace {

korvida::MachineState machine;
korvida::MillingState fraes;

korvida::MotionPlanner& planner()
{
    static korvida::MotionPlanner p(machine, fraes);
    static const bool tables_built = [] {
        QString error;
        return korvida::build_ramp_tables(korvida::design_ramp().step_frequencies, p.tables, error);
    }();
    (void)tables_built;
    return p;
}

template <typename T>
T take(const uint8_t*& data, size_t& size)
{
    T v {};
    if (size >= sizeof v) {
        std::memcpy(&v, data, sizeof v);
        data += sizeof v;
        size -= sizeof v;
    }
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    korvida::MotionPlanner& p = planner();
    p.step_remainder = {};
    p.backlash_direction = {};
    machine.backlash_state = {};
    p.trace.reset_indexes();
    fraes.reset();
    const double spu = take<double>(data, size), backlash = take<double>(data, size);
    const double feed = take<double>(data, size);
    korvida::PathPlanning& pl = p.machine.path_planning;
    pl.distance = take<double>(data, size);
    pl.angle = take<double>(data, size);
    pl.segments = take<int16_t>(data, size);
    pl.start_stop_speed = take<int32_t>(data, size);
    pl.smoothing = take<int32_t>(data, size);
    pl.const_speed = take<int32_t>(data, size);
    // Arcs of many thousand segments per corner are legal but slow; the
    // fuzzer looks at the rest.
    if (pl.segments > 2000)
        pl.segments = 2000;
    p.machine.steps_per_unit = {spu, spu * 0.5, spu * 2};
    p.machine.backlash_steps = {std::fabs(backlash), 0, std::fabs(backlash)};

    std::vector<korvida::PathVector> pts;
    while (size >= 12 && pts.size() < 2000) {
        const int32_t x = take<int32_t>(data, size), y = take<int32_t>(data, size), z = take<int32_t>(data, size);
        pts.push_back(korvida::PathVector {pts.empty() ? korvida::CODE_FIRST : korvida::CODE_FOLLOWING, x, y, z});
    }
    korvida::DrawingModel drawing;
    korvida::VectorPool pool;
    const int32_t slot =
        korvida::append_object(drawing, pool, pts, 1, korvida::KIND_POLYLINE, korvida::SlotPolicy::Reader);
    p.queue_message = [](uint8_t, const std::string& bytes) {
        const auto r = korvida::parse_any_motion_record(bytes);
        if (!r || r->lead_axis() < 0 || r->braking_steps > r->lead_steps || r->timer_reload == 0 ||
            (r->flags & 15) == 15 || (bytes.size() == 8) != (r->lead_steps <= 255))
            __builtin_trap();
    };
    p.plan_object_path(korvida::ObjectSource {&drawing, &pool, false, 4000}, slot, -1, feed, p.link_sink);
    for (double r : p.step_remainder)
        if (!std::isfinite(r))
            __builtin_trap();
    return 0;
}

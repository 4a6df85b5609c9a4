// Fuzz target: any sequence of straight moves (coordinates, feeds, step
// resolutions and backlash taken from the input, NaN and infinities
// included) is planned or refused without a crash, and every record sent
// stays within the record's rules.
//
// Input: steps per unit and backlash (two little-endian doubles), then per
// move x0, y0, z0, x1, y1, z1 and the feed (seven doubles). The seeds in
// corpus/planner_move were packed that way with Python's struct: a 100.7-step
// X move, a reversal with backlash and a sub-step move (short_moves), 1 m at
// the design resolution (long_move), and zero, negative and vanishing feeds
// (bad_feed).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "controller/motion_planner.h"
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

double take(const uint8_t*& data, size_t& size)
{
    double v = 0;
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
    const double spu = take(data, size), backlash = take(data, size);
    p.machine.steps_per_unit = {spu, spu * 0.5, spu * 2};
    p.machine.backlash_steps = {std::fabs(backlash), 0, std::fabs(backlash)};
    int moves = 0;
    p.queue_message = [](uint8_t, const std::string& bytes) {
        const auto r = korvida::parse_motion_record(bytes);
        // Every record has a lead axis at full ratio and brakes within its
        // steps; only the rest piece of a split move may have no steps.
        if (!r || r->lead_axis() < 0 || r->ratio(r->lead_axis()) != 65535 || r->braking_steps > r->lead_steps ||
            r->timer_reload == 0 || (r->flags & 15) == 15 ||
            (r->lead_steps == 0 && !(r->flags & korvida::kFlagLastOfMove)))
            __builtin_trap();
    };
    while (size >= 7 * sizeof(double) && moves++ < 20) {
        double v[7];
        for (double& x : v)
            x = take(data, size);
        p.vector_fahren(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
        for (double r : p.step_remainder)
            if (!std::isfinite(r))
                __builtin_trap();
    }
    return 0;
}

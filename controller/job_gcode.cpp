// The run of an imported G-code drawing: its objects in drawing order, each
// handed to the object planner as it is, with a tool change whenever the
// tool number changes and the rapid macros around the file's rapid moves.
#include <cmath>

#include "controller/milling_job.h"
#include "model/drawing.h"
#include "platform/change_hub.h"

namespace korvida {

// Walks the imported drawing's objects in order and turns them into motion, as a coroutine that
// can suspend while the machine comes to rest, a tool is changed or the planner works. For each
// object it settles the tool, then the feed, and hands the object to the planner, with macros
// before and after a rapid move for the axes that travel.
MachineTask<void> MillingJob::run_diniso()
{
    const DrawingModel& model = *source.drawing;
    // No clamped tool number equals -1, so the first cutting object gets a tool change whenever
    // changes are on.
    int last_tool = -1;
    Axis3 change_at {};
    for (int32_t k = 0; k <= model.last_object_index; ++k) {
        const int32_t slot = model.slot_at(k);
        if (slot < 0 || static_cast<size_t>(slot) >= model.object_table.size())
            continue;
        const DrawObject& o = model.object_table[static_cast<size_t>(slot)];
        // The tool table is read at t - 1 below, so 0 becomes 1 and 12 becomes 10.
        const int t = std::clamp<int>(o.tool, 1, 10);
        const Axis3 first = drawing_point(o.first_vector.x, o.first_vector.y, o.first_vector.z);
        if (settings.tool_change != ToolChangeMode::None && !o.rapid.is_set() && t != last_tool) {
            co_await standstill();
            const double h = height_now();
            z_rapid(h, machine.safety_height);
            co_await standstill();
            co_await change_tool(t, change_at, true);
            // X and Y travel first at the change position's Z; only then does Z go alone to the
            // object's start.
            rapid(change_at, Axis3 {first[0], first[1], change_at[2]}, machine.rapid_speed[0]);
            co_await standstill();
            rapid(Axis3 {first[0], first[1], change_at[2]}, first, machine.rapid_speed[1]);
            last_tool = t;
        }
        double feed = machine.tool_table[static_cast<size_t>(t - 1)].feed_speed;
        // Rapid speed comes before the file's feed, and that before the tool's own. A feed of 1.5
        // becomes 1500; 0 leaves the tool's value.
        if (o.rapid.is_set())
            feed = machine.rapid_speed[0];
        else if (o.feed != 0 && !settings.ignore_speed)
            feed = o.feed * 1000;
        std::array<bool, 3> travels {};
        if (o.rapid.is_set()) {
            const std::array<double, 3> d {double(o.last_vector.x) - o.first_vector.x,
                                           double(o.last_vector.y) - o.first_vector.y,
                                           double(o.last_vector.z) - o.first_vector.z};
            for (int a = 0; a < 3; ++a) {
                // A travel of exactly 1 counts as none: differences of 500, 0 and -1 mark X only.
                travels[static_cast<size_t>(a)] = std::fabs(d[static_cast<size_t>(a)]) > 1;
                if (travels[static_cast<size_t>(a)])
                    macro(MACRO_RAPID_BEFORE_X + a);
            }
        }
        co_await sink_->make_room();
        const ObjectPathResult r =
            co_await planner.plan_object_path_in_turns(source, slot, -1, std::nearbyint(feed), *sink_);
        if (r.status == ObjectPathResult::Status::Refused)
            refuse(r.message);
        else if (r.status == ObjectPathResult::Status::Planned && on_move)
            on_move(MoveRecord::cut(first, r.end, std::nearbyint(feed), slot, -1));
        for (int a = 0; a < 3; ++a)
            if (travels[static_cast<size_t>(a)])
                macro(MACRO_RAPID_AFTER_X + a);
    }
}

} // namespace korvida

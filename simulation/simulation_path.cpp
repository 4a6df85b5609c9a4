// The simulation path and the workpiece box.
#include "simulation/simulation_path.h"

#include <algorithm>
#include <span>

#include "params/pass_depth.h"
#include "platform/number_text.h"
#include "platform/numeric.h"
#include "platform/private_profile.h"

namespace korvida {

namespace {

// Turns the drawing into the ordered list of points the simulated tool visits, and derives, reads
// and stores the workpiece box. build_simulation_path takes the switched-on tools in ascending
// order, and append_object adds every pass of each object from its vector chain. A point carries
// the feed, diameter and kind of the move that ends at it, so readers must take these from the
// destination. Tool numbers outside 1 to 10 give null here, so code that dereferences the result
// first asks layer_on, which checks the same range.
const ToolEntry* tool_of(const MachineState& machine, int t)
{
    if (t < 1 || t > 10)
        return nullptr;
    return &machine.tool_table[static_cast<size_t>(t - 1)];
}

// tool_enabled is indexed by the tool number itself, while tool_table starts at tool 1 in entry 0.
// The range test comes first so that a stray number does not index the array.
bool layer_on(const SimulationSource& s, int t)
{
    return t >= 1 && t <= 10 && s.tool_enabled[static_cast<size_t>(t)];
}

int32_t diameter_of(const MachineState& machine, int t)
{
    const ToolEntry* tool = tool_of(machine, t);
    return tool ? round_to_int32(tool->diameter) : 0;
}

// Entries 0 .. count of an object's chain: the header, its points, and one
// zero entry more, so that an object without points moves at (0, 0). A
// broken chain counts as one without points.
std::vector<PathVector> chain_of(const SimulationSource& s, const DrawObject& o, int32_t& count)
{
    // count is also an output: a chain shorter than the record claims sets it to 1, and the caller
    // must loop by the changed value. If 3 entries are expected and none come back, count is 1 and
    // the result holds two zero entries, so entry 1 can be read in any case.
    std::vector<PathVector> v = read_object_chain(s.pool, o);
    if (static_cast<int64_t>(v.size()) < count)
        count = 1;
    v.resize(static_cast<size_t>(count) + 1);
    return v;
}

void append_object(std::vector<SimulationPoint>& path, const SimulationSource& s, const DrawObject& o,
                   const ToolEntry& tool, int32_t diameter)
{
    // A record without even its header is taken as one without points.
    int32_t c = std::max(o.vector_count, 1);
    const std::vector<PathVector> v = chain_of(s, o, c);
    const PathVector& first = v[1];
    // Points are entries 1 to c - 1. With c = 4 the tool plunges at entry 1, cuts to 2 and 3 and
    // retracts at 3; with c of 1 or 2 there is no cut and it retracts where it plunged.
    const PathVector& last = c - 1 >= 2 ? v[static_cast<size_t>(c - 1)] : first;
    const MachineState& m = s.machine;
    const int32_t rapid_xy = round_to_int32(m.rapid_speed[0]);
    const int32_t rapid_z = round_to_int32(m.rapid_speed[1]);
    // An object of rapid moves takes the rapid speed whatever its own feed says; otherwise a
    // nonzero object feed, times 1000, replaces the tool's, and 0 means the tool's feed applies.
    int32_t feed = round_to_int32(tool.feed_speed);
    if (o.rapid)
        feed = rapid_xy;
    else if (o.feed != 0)
        feed = round_to_int32(o.feed * 1000.0);
    const int32_t safe = m.safety_height;
    // The bound is inclusive: passes = 2 runs l = 0, 1 and 2, and passes = 0 still cuts once. Each
    // pass travels back to the first point at the safety height before it descends again.
    for (int32_t l = 0; l <= tool.passes; ++l) {
        const int32_t z = round_to_int32(m.zero_point[2] - pass_depth(tool, l));
        path.push_back({first.x, first.y, safe, diameter, rapid_xy, kMovePositioning});
        path.push_back({first.x, first.y, 0, diameter, rapid_z, kMovePositioning});
        path.push_back({first.x, first.y, z, diameter, round_to_int32(tool.plunge_speed), kMovePositioning});
        for (int32_t k = 2; k <= c - 1; ++k) {
            const PathVector& p = v[static_cast<size_t>(k)];
            path.push_back({p.x, p.y, z, diameter, feed, kMoveCut});
        }
        path.push_back({last.x, last.y, 0, diameter, round_to_int32(tool.retract_speed), kMovePositioning});
        path.push_back({last.x, last.y, safe, diameter, rapid_z, kMovePositioning});
    }
}

} // namespace

std::vector<SimulationPoint> build_simulation_path(const SimulationSource& s)
{
    const DrawingModel& d = s.drawing;
    const MachineState& m = s.machine;
    // Only the diameter of points 0 and 1 depends on this choice: the first object whose tool is
    // switched on, else the last object's tool, else tool 1.
    int start_tool = 1;
    if (d.last_object_index >= 0)
        start_tool = d.object_at(d.last_object_index).tool;
    for (int32_t p = 0; p <= d.last_object_index; ++p)
        if (layer_on(s, d.object_at(p).tool)) {
            start_tool = d.object_at(p).tool;
            break;
        }
    const int32_t start_diameter = diameter_of(m, start_tool);
    const int32_t rapid_xy = round_to_int32(m.rapid_speed[0]);

    std::vector<SimulationPoint> path;
    path.reserve(11);
    // These two points and the closing one are added unconditionally, so a built path is not empty
    // even for an empty drawing.
    path.push_back({0, 0, 0, start_diameter, 0, kMoveCut});
    path.push_back({0, 0, m.safety_height, start_diameter, rapid_xy, kMoveCut});
    int32_t last_diameter = 0;
    for (int t = 1; t <= 10; ++t) {
        if (!layer_on(s, t))
            continue;
        const ToolEntry& tool = *tool_of(m, t);
        const int32_t diameter = round_to_int32(tool.diameter);
        // Objects keep their drawing order within a tool, but the tool number comes first: objects
        // with tools 2, 1, 2 are visited as second, first, third.
        for (int32_t p = 0; p <= d.last_object_index; ++p) {
            const DrawObject& o = d.object_at(p);
            if (o.tool != t)
                continue;
            append_object(path, s, o, tool, diameter);
            last_diameter = diameter;
        }
    }
    // The return to the origin keeps the diameter of the tool used last, or 0 when no object was
    // added.
    path.push_back({0, 0, 0, last_diameter, rapid_xy, kMovePositioning});
    return path;
}

double simulation_lowest_z(const SimulationSource& s)
{
    // Without any object on a switched-on tool the safety height itself is returned, and the
    // result never lies above it.
    double lowest = s.machine.safety_height;
    const DrawingModel& d = s.drawing;
    for (int32_t p = 0; p <= d.last_object_index; ++p) {
        const int t = d.object_at(p).tool;
        if (!layer_on(s, t))
            continue;
        const ToolEntry& tool = *tool_of(s.machine, t);
        // The depth after the last pass: a zero point of 0, 2 passes of step 500 and a first depth
        // of 300 give -1300.
        const double depth = s.machine.zero_point[2] - tool.passes * tool.step_down - tool.first_depth;
        lowest = std::min(lowest, depth);
    }
    return lowest;
}

SimulationBox default_workpiece_box(const SimulationSource& s)
{
    return {s.extent_min_x, s.extent_min_y, round_to_int32(simulation_lowest_z(s)), s.extent_max_x, s.extent_max_y, 0};
}

namespace {

// Ties a key to the box member it fills. Reading and storing both loop over the one table, so a
// new entry takes effect in both.
struct BoxKey {
    const char* key;
    int32_t SimulationBox::*field;
};

constexpr BoxKey kBoxKeys[] = {
    {"xmin", &SimulationBox::xmin}, {"ymin", &SimulationBox::ymin}, {"zmin", &SimulationBox::zmin},
    {"xmax", &SimulationBox::xmax}, {"ymax", &SimulationBox::ymax}, {"zmax", &SimulationBox::zmax},
};

const QString kSection = QStringLiteral("Simulation");

} // namespace

SimulationBox read_workpiece_box(const PrivateProfile& options, const SimulationBox& defaults)
{
    SimulationBox box = defaults;
    box.zmax = 0;
    for (const BoxKey& k : kBoxKeys) {
        const auto text = options.value(kSection, QString::fromLatin1(k.key));
        if (!text)
            continue;
        // The value is cut as a 256-character buffer cuts it.
        if (const auto n = parse_whole_number(text->left(255), 32))
            box.*k.field = *n;
    }
    return box;
}

void store_workpiece_box(PrivateProfile& options, const SimulationBox& box)
{
    for (const BoxKey& k : kBoxKeys)
        options.set_value(kSection, QString::fromLatin1(k.key), QString::number(box.*k.field));
}

// Returns a reference into simulation_path, so it must not be held while the path is rebuilt; an
// empty path yields a static zero point instead. On a path of 5 points, index 1 gives point 2 and
// index 4 stays at point 4.
const SimulationPoint& SimulationState::heading_point() const
{
    static const SimulationPoint none;
    if (simulation_path.empty())
        return none;
    const size_t i = static_cast<size_t>(std::clamp(sim_point_index + 1, 0, point_count() - 1));
    return simulation_path[i];
}

} // namespace korvida

// korvida-tool plan ramp / plan move / plan object: the planner's tables for
// a ramp file, the motion records of one straight move, and the machine path,
// segment listing and records of one drawing object, decoded.
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "controller/motion_planner.h"
#include "controller/segment_listing.h"
#include "params/param_conversion.h"
#include "params/param_model.h"
#include "params/param_texts.h"
#include "params/ramp.h"
#include "platform/number_text.h"
#include "tools/korvida-tool/builtin_machine.h"
#include "tools/korvida-tool/command.h"
#include "tools/korvida-tool/drawing_file_io.h"
#include "tools/korvida-tool/number_args.h"

namespace korvida::tool {
namespace {

// Runs the motion planner from the command line and prints what it yields as text. The three
// subcommands fill their ramp tables through load_tables; plan_move and plan_object also hang a
// collector on queue_message before they plan, then decode the collected byte strings and print
// them with print_record. Usage mistakes end with 2; an unusable file or ramp and a refused plan
// end with 1. This first constant, with its negative, is the range given to german_arg where every
// finite number may pass.
constexpr double kAnyNumber = std::numeric_limits<double>::max();
// For a double, min() is the smallest positive normal value, not the most negative one. As a lower
// bound it therefore refuses 0 and everything below it.
constexpr double kSmallestPositive = std::numeric_limits<double>::min();

// Prints the reason to stderr itself, so a caller only has to return 1 on false. An empty path
// stands for the design ramp, which is how plan_move and plan_object work without --ramp.
bool load_tables(const std::string& path, RampTables& tables)
{
    RampDefinition ramp;
    QString error;
    if (path.empty()) {
        ramp = design_ramp();
    } else if (!load_ramp_file(QString::fromStdString(path), ramp, error)) {
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
        return false;
    }
    // A second, separate refusal: a ramp that was read without error can still fail here, so both
    // results have to be checked before the tables are used.
    if (!build_ramp_tables(ramp.step_frequencies, tables, error)) {
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
        return false;
    }
    return true;
}

std::string point_text(const RampPoint& p)
{
    return "{" + std::to_string(p.ramp_index) + ", " + std::to_string(p.half_flag) + "}";
}

// Prints chosen entries of the tables rather than all of them, so two ramp files can be compared
// by their output.
int plan_ramp(const Args& args)
{
    if (args.size() != 1)
        return 2;
    RampTables t;
    if (!load_tables(args[0], t))
        return 1;
    std::printf("ramp_speeds[0..3] %d %d %d %d; [31998] %d; [32000] %d\n", t.ramp_speeds[0], t.ramp_speeds[1],
                t.ramp_speeds[2], t.ramp_speeds[3], t.ramp_speeds[31998], t.ramp_speeds[32000]);
    // The numbers in brackets are indexes into ramp_speeds, not speeds: reload(1) is the reload
    // for the speed stored in ramp_speeds[1].
    std::printf("reload(0) %d reload(1) %d reload(31999) %d\n", reload_of_speed(t.ramp_speeds[0]),
                reload_of_speed(t.ramp_speeds[1]), reload_of_speed(t.ramp_speeds[31999]));
    std::printf("f(0) %d f(1) %d f(31999) %d\n", t.effective_frequency(0), t.effective_frequency(1),
                t.effective_frequency(31999));
    std::printf("ramp_index_of_speed:");
    // Speeds of both signs are asked for, close around 0 and out to 40000 either way; each is
    // printed as speed:index.
    for (int s : {-40000, -1000, -2, -1, 0, 1, 2, 100, 1000, 10000, 39999, 40000})
        std::printf(" %d:%d", s, t.index_of_speed(s));
    std::printf("\nramp_time_ms:");
    for (int i : {39999, 40000, 40001, 40002, 40003, 40004, 41002, 50002, 80001})
        std::printf(" [%d] %s", i, fixed_text(t.time_at(i), 4).c_str());
    std::printf("\nramp_point_of_speed:");
    for (int s : {0, 34, 35, 36, 100, 1000, 10000, 39999, 40000, 65536})
        std::printf(" %d:%s", s, point_text(t.point_of_speed(s)).c_str());
    // Keeps the last speed whose ramp_index is not 0. The scan runs through kRampPointLast itself
    // and does not stop at a gap: with entries only at 35 and 100 it gives 100, and with none it
    // stays 0.
    int top = 0;
    for (int s = 0; s <= kRampPointLast; ++s)
        if (t.ramp_point_of_speed[static_cast<size_t>(s)].ramp_index != 0)
            top = s;
    std::printf("\nhighest speed with a ramp position %d\ncorner_speed_limits:", top);
    for (int k : {0, 1, 10, 100, 500, 1000, 1001, 1500, 2000})
        std::printf(" [%d] %d", k, t.corner_speed_limits[static_cast<size_t>(k)]);
    std::printf("\n");
    return 0;
}

// Prints one record as one line with padded columns, so that the records of a move line up below
// each other.
void print_record(const MotionRecord& r)
{
    static const char* const axis[] = {"X", "Y", "Z", "?"};
    const int lead = r.lead_axis();
    // A negative lead_axis() picks the fourth name, "?", instead of indexing before the array. The
    // five blanks are as wide as " last" and keep the columns in place. A direction of 0 prints as
    // "-", like a negative one.
    std::printf("flags %3d lead %s%s dir %c%c%c ratios %5d %5d %5d lead_steps %5d braking %5d reload %5d%s\n", r.flags,
                axis[lead < 0 ? 3 : lead], (r.flags & kFlagLastOfMove) ? " last" : "     ",
                r.direction(0) > 0 ? '+' : '-', r.direction(1) > 0 ? '+' : '-', r.direction(2) > 0 ? '+' : '-',
                r.x_ratio, r.y_ratio, r.z_ratio, r.lead_steps, r.braking_steps, r.timer_reload,
                (r.flags & kFlagShortForm) ? " short" : "");
}

// Plans one straight move from X0 Y0 Z0 to X1 Y1 Z1 at FEED. The options are taken out of a copy
// of the words first, so exactly the seven numbers must be left over.
int plan_move(const Args& in)
{
    Args args = in;
    std::string ramp_path, spu_text, backlash_text;
    take_option(args, "--ramp", ramp_path);
    take_option(args, "--steps-per-unit", spu_text);
    take_option(args, "--backlash", backlash_text);
    if (args.size() != 7)
        return 2;
    // Points and feed as the planner takes them, which refuses what it
    // cannot move; the machine's steps per unit must be positive.
    double v[7];
    // Indexes 0 to 2 are the start, 3 to 5 the end and 6 the feed. With the decimal comma, "12,5"
    // is 12.5 and "1.000" is 1000.
    for (size_t i = 0; i < 7; ++i) {
        const auto n = german_arg("plan move", args[i], -kAnyNumber, kAnyNumber);
        if (!n)
            return kUsageExit;
        v[i] = *n;
    }
    MachineState machine;
    init_maschine_param(machine);
    MillingState fraes;
    MotionPlanner planner(machine, fraes);
    if (!load_tables(ramp_path, planner.tables))
        return 1;
    // An empty text means the option was not given, and the value from init_maschine_param stays.
    // A given value applies to all three axes alike.
    if (!spu_text.empty()) {
        const auto s = german_arg("plan --steps-per-unit", spu_text, kSmallestPositive, kAnyNumber);
        if (!s)
            return kUsageExit;
        planner.machine.steps_per_unit = {*s, *s, *s};
    }
    if (!backlash_text.empty()) {
        const auto b = german_arg("plan --backlash", backlash_text, 0.0, kAnyNumber);
        if (!b)
            return kUsageExit;
        planner.machine.backlash_steps = {*b, *b, *b};
    }
    std::vector<std::string> queued;
    // Must be set before the move is planned, since the records arrive through this call. It
    // stores each payload in the local list and ignores the first argument.
    planner.queue_message = [&](uint8_t, const std::string& payload) { queued.push_back(payload); };
    const MoveResult result = planner.vector_fahren(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
    if (!result.message.isEmpty())
        std::fprintf(stderr, "%s\n", result.message.toUtf8().constData());
    // A message alone does not end the command: it goes to stderr and the records still follow.
    // Only the status Refused does.
    if (result.status == MoveResult::Status::Refused)
        return 1;
    // A payload that does not parse as a motion record is passed over, while the total below
    // counts every queued payload. The total can thus be higher than the number of lines.
    for (const std::string& bytes : queued)
        if (const auto r = parse_any_motion_record(bytes))
            print_record(*r);
    std::printf("records %zu time_ms %s\n", queued.size(), fixed_text(planner.fraes.fraeszeit, 4).c_str());
    std::printf("step_remainder %s %s %s\n", number_text(planner.step_remainder[0]).c_str(),
                number_text(planner.step_remainder[1]).c_str(), number_text(planner.step_remainder[2]).c_str());
    return 0;
}

// Plans one object of a drawing file and prints the stages in turn: path points, segments, then
// motion records.
int plan_object(const Args& in)
{
    Args args = in;
    std::string ramp_path, contour_text, feed_text;
    take_option(args, "--ramp", ramp_path);
    take_option(args, "--contour", contour_text);
    take_option(args, "--feed", feed_text);
    if (args.size() != 2)
        return 2;
    // All three numbers are read before the check below, so several wrong words are each reported
    // in one run. The upper bound INT32_MAX lets the later casts to int32_t keep the value.
    const auto slot = whole_arg("plan object SLOT", args[1], 0, INT32_MAX);
    // Leaving out --contour is the same as typing -1.
    const auto contour =
        contour_text.empty() ? std::optional<int64_t>(-1) : whole_arg("plan --contour", contour_text, -1, INT32_MAX);
    const auto feed = feed_text.empty() ? std::optional<double>(200000)
                                        : german_arg("plan --feed", feed_text, -kAnyNumber, kAnyNumber);
    if (!slot || !contour || !feed)
        return kUsageExit;
    std::string raw;
    DrawingFileContent content;
    if (!read_drawing_for_tool(args[0], raw, content))
        return 1;

    // The machine is the built-in one, and only the model and the pool of the file's content are
    // used below. Parameters stored in the drawing therefore do not change the plan.
    MachineState machine = builtin_machine();
    MillingState fraes;
    MotionPlanner planner(machine, fraes);
    if (!load_tables(ramp_path, planner.tables))
        return 1;
    std::vector<std::string> queued;
    planner.queue_message = [&](uint8_t, const std::string& payload) { queued.push_back(payload); };
    // Holds pointers into content, so content has to live until the planning is done.
    const ObjectSource src {&content.model, &content.pool, false, 4000};
    const ObjectPathResult result = planner.plan_object_path(src, static_cast<int32_t>(*slot),
                                                             static_cast<int32_t>(*contour), *feed, planner.link_sink);
    if (!result.message.isEmpty())
        std::fprintf(stderr, "%s\n", result.message.toUtf8().constData());
    if (result.status == ObjectPathResult::Status::Refused)
        return 1;

    std::printf("machine path %d points\n", result.path_points);
    for (int32_t i = 0; i < result.path_points; ++i) {
        const PathPoint& p = planner.machine_path[static_cast<size_t>(i)];
        std::printf("%5d %s %s %s radius %s\n", i, fixed_text(p.x, 3).c_str(), fixed_text(p.y, 3).c_str(),
                    fixed_text(p.z, 3).c_str(), number_text(p.radius).c_str());
    }
    std::printf("segments %d\n", result.segments);
    PlannedSegmentListing list;
    // The second argument is the count less one: 5 segments pass 4, and none pass -1.
    list.vectorinlistfeld(planner.planned_segments, result.segments - 1);
    for (const std::string& line : list.lines)
        std::printf("%s\n", line.c_str());
    std::printf("records %zu\n", queued.size());
    for (const std::string& bytes : queued)
        if (const auto r = parse_any_motion_record(bytes))
            print_record(*r);
    std::printf("time_ms %s\n", fixed_text(fraes.fraeszeit, 4).c_str());
    std::printf("end %s %s %s\n", number_text(result.end[0]).c_str(), number_text(result.end[1]).c_str(),
                number_text(result.end[2]).c_str());
    std::printf("step_remainder %s %s %s\n", number_text(planner.step_remainder[0]).c_str(),
                number_text(planner.step_remainder[1]).c_str(), number_text(planner.step_remainder[2]).c_str());
    return 0;
}

// Picks the subcommand by the first word and hands on the rest, so each subcommand counts only its
// own words.
int plan(const Args& args)
{
    if (args.empty())
        return 2;
    // Needs the check above: with no words, begin() + 1 would lie past the end.
    const Args rest(args.begin() + 1, args.end());
    if (args[0] == "ramp")
        return plan_ramp(rest);
    if (args[0] == "move")
        return plan_move(rest);
    if (args[0] == "object")
        return plan_object(rest);
    // An unknown subcommand ends like a wrong number of words.
    return 2;
}

KORVIDA_TOOL_COMMAND("plan",
                     "plan ramp FILE.rmp | plan move X0 Y0 Z0 X1 Y1 Z1 FEED [--ramp FILE.rmp] "
                     "[--steps-per-unit S] [--backlash STEPS] | plan object FILE.fdt SLOT [--contour N] [--feed F] "
                     "[--ramp FILE.rmp]",
                     "the planner's ramp tables, the motion records of one straight move, or the machine path, "
                     "segment listing and records of one drawing object with the built-in parameters "
                     "(units, units/s, decimal comma; design ramp when no file)",
                     plan);

} // namespace
} // namespace korvida::tool

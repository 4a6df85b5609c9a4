// korvida-tool ramp-design / ramp-dump: write the design ramp, show a ramp file.
#include <cstdio>
#include <string>

#include "params/ramp.h"
#include "tools/korvida-tool/command.h"
#include "tools/korvida-tool/number_args.h"

namespace korvida::tool {
namespace {

// ramp-design OUT [A_MAX A_MIN V0 V1 ...]: the design ramp, or one with the given
// accelerations and scroll values (one per fixed point).
int ramp_design(const Args& args)
{
    // Allowed are OUT alone, or OUT with both accelerations and at least one fixed point. Two or
    // three words would leave the fixed points out.
    if (args.empty() || args.size() == 2 || args.size() == 3 || args.size() > 3 + kRampMaxFixpoints)
        return 2;
    // Starts from the design ramp, so whatever the words do not set keeps its design value.
    RampDefinition ramp = design_ramp();
    // The words' own ranges; what the ramp allows within them is the ramp's
    // check below.
    if (args.size() > 1) {
        const auto accel_max = whole_arg("ramp-design A_MAX", args[1], INT32_MIN, INT32_MAX);
        const auto accel_min = whole_arg("ramp-design A_MIN", args[2], INT32_MIN, INT32_MAX);
        if (!accel_max || !accel_min)
            return kUsageExit;
        ramp.accel_max = static_cast<int32_t>(*accel_max);
        ramp.accel_min = static_cast<int32_t>(*accel_min);
        // There is one interval less than fixed points, and three words come before those. OUT
        // A_MAX A_MIN V0 V1 V2 is 6 words: 3 fixed points, 2 intervals.
        ramp.interval_count = static_cast<int16_t>(args.size() - 4);
        for (size_t i = 3; i < args.size(); ++i) {
            // The bounds are those of int16_t, so the cast below cannot change the value.
            const auto v = whole_arg("ramp-design V", args[i], INT16_MIN, INT16_MAX);
            if (!v)
                return kUsageExit;
            ramp.fixpoint_values[i - 3] = static_cast<int16_t>(*v);
        }
    }
    QString error;
    if (!save_ramp_file(QString::fromStdString(args[0]), ramp, error)) {
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
        return 1;
    }
    return 0;
}

// Shows a ramp file's fields; the only second word it takes is --table.
int ramp_dump(const Args& args)
{
    if (args.empty() || args.size() > 2 || (args.size() == 2 && args[1] != "--table"))
        return 2;
    RampDefinition ramp;
    QString error;
    if (!load_ramp_file(QString::fromStdString(args[0]), ramp, error)) {
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
        return 1;
    }
    std::printf("interval_count %d\nfixpoint_values", ramp.interval_count);
    // Runs to interval_count inclusive, because the last interval ends in a fixed point of its
    // own.
    for (int i = 0; i <= ramp.interval_count; ++i)
        std::printf(" %d", ramp.fixpoint_values[i]);
    std::printf("\naccel_max %d\naccel_min %d\ntotal_time_ms %.6f\n", ramp.accel_max, ramp.accel_min,
                ramp.total_time_ms);
    // Walks back from the last entry while the one before equals the final frequency. If just the
    // last four entries are equal, the result is kRampSteps - 3; if only the last has that value,
    // it is kRampSteps. It never goes below 1, so entry 0 is not looked at.
    int plateau = kRampSteps;
    while (plateau > 1 && ramp.step_frequencies[plateau - 1] == ramp.step_frequencies[kRampSteps])
        --plateau;
    std::printf("first entries %d %d %d\nfinal %d from entry %d\n", ramp.step_frequencies[1], ramp.step_frequencies[2],
                ramp.step_frequencies[3], ramp.step_frequencies[kRampSteps], plateau);
    // Two words can only mean --table here, as the check at the top refused everything else.
    if (args.size() == 2)
        for (int s = 0; s < kRampTableEntries; ++s)
            std::printf("%d %d\n", s, ramp.step_frequencies[s]);
    return 0;
}

KORVIDA_TOOL_COMMAND("ramp-design", "ramp-design OUT.rmp [A_MAX A_MIN V0 V1 ...]",
                     "write the design ramp, or one of the given fixed points, to a ramp file", ramp_design);
KORVIDA_TOOL_COMMAND("ramp-dump", "ramp-dump FILE.rmp [--table]", "show a ramp file's fields (and its table)",
                     ramp_dump);

} // namespace
} // namespace korvida::tool

// The parameter window's commands reach the simulated controller over the
// real link: the conversion's set-up sequence and the six stand-alone blocks
// of "SET AUTARK", taken from the confirmed values.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>

#include "controller/link_setup_queue.h"
#include "link_rig.h"
#include "params/param_dialog.h"
#include "state/document_state.h"
#include "state/tool_layers.h"

using namespace korvida;
using korvida::sim::LinkRig;

namespace {

// Matches the prefix only at the start of a line and keeps the log's order, so callers can compare
// whole sequences.
std::vector<std::string> frames_of(const LinkRig& rig, const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& line : rig.sim.log())
        if (line.rfind(prefix, 0) == 0)
            out.push_back(line);
    return out;
}

} // namespace

TEST(ParameterSetup, ConversionAndSetAutarkReachTheController)
{
    LinkRig rig;
    QString error;
    ASSERT_TRUE(rig.connect(&error)) << error.toStdString();
    // The connect may log frames with the same codes; the search for the set-up sequence starts at
    // this index to leave them out.
    const size_t connect_lines = rig.sim.log().size();

    // A new, empty directory, so no parameter file of an earlier run changes the expected values.
    QTemporaryDir dir;
    ParamStore store;
    ToolLayers layers;
    DocumentState document;
    LinkSetupQueue queue(rig.link);
    ConversionEnv env;
    // The environment holds plain pointers; queue and rig are declared before the dialog and so
    // outlive it.
    env.queue = &queue;
    env.user = &rig.user;
    ParamDialog dialog(store, rig.machine, layers, document, env);
    init_maschine_param(rig.machine);
    dialog.init_werkzeug_param();
    dialog.load_default_params(dir.filePath(QStringLiteral("fraes_default.par")));

    ParamDialogModel& m = dialog.model;
    m.write(m.travel_per_revolution[1], QStringLiteral("2,5"));
    m.set_check(m.invert_direction[0], 1); // X inverted
    ASSERT_TRUE(dialog.press_ok());
    m.write(m.travel_per_revolution[0], QStringLiteral("7")); // typed, not confirmed
    dialog.press_set_autark();

    // Exactly six: a repeated block would run this into the timeout.
    ASSERT_TRUE(LinkRig::wait_until([&] { return frames_of(rig, "frame 41").size() == 6; }, 10000));
    // Values are 16 bits, low byte first. In block 01 the confirmed 2,5 arrives as 25 (19 00) on
    // the second axis, while the first still holds 30 (1E 00): the unconfirmed 7 has not leaked
    // in.
    EXPECT_EQ(frames_of(rig, "frame 41"),
              (std::vector<std::string> {
                  "frame 41 00 14",
                  "frame 41 01 1E 00 19 00 1E 00",
                  "frame 41 02 40 06 40 06 40 06",
                  "frame 41 03 FA 00 FA 00 FA 00",
                  "frame 41 04 64 00 64 00 64 00",
                  "frame 41 05 1F 00",
              }));
    // The last conversion's set-up sequence, in order, after the connect.
    std::vector<std::string> setup;
    const auto& log = rig.sim.log();
    for (size_t i = connect_lines; i < log.size(); ++i)
        for (const char* code : {"frame 4 ", "frame 35 ", "frame 36 ", "frame 40 "})
            if (log[i].rfind(code, 0) == 0)
                setup.push_back(log[i]);
    // Must stop the test here: with fewer than 11 entries the iterator below would lie before the
    // beginning.
    ASSERT_GE(setup.size(), 11u);
    const std::vector<std::string> last(setup.end() - 11, setup.end());
    EXPECT_EQ(last,
              (std::vector<std::string> {"frame 4 06", "frame 35 00 00", "frame 35 01 00", "frame 35 02 00",
                                         "frame 35 03 00", "frame 35 00 5F", "frame 36 00", "frame 36 01",
                                         "frame 36 02", "frame 36 03", "frame 40 01"}));
    // The message is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(rig.sim.violations().empty()) << rig.sim.violations().front();
}

// korvida-tool job as a separate process against the simulated controller on
// a pseudo-terminal, with a parameter file that watches the emergency stop:
// the whole job of two tools runs and the tool exits 0; an emergency stop in
// the middle ends it with the German message and a non-zero exit, and
// nothing moves afterwards.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <functional>

#include "document/drawing_file.h"
#include "link_rig.h"
#include "model/drawing.h"
#include "params/default_params.h"
#include "params/machine_state.h"
#include "params/param_block.h"
#include "params/param_texts.h"
#include "platform/user_port.h"
#include "program/program.h"
#include "sim_controller.h"

using namespace korvida;
using korvida::sim::LinkRig;
using korvida::sim::SimController;
using korvida::sim::SimOptions;

namespace {

constexpr int32_t kMm = 40000;

struct ToolRun {
    int exit_code = -1;
    QString out, err;
};

struct JobToolRig {
    QTemporaryDir dir;
    SimController sim;

    explicit JobToolRig(SimOptions o) : sim(o) { }

    // The drawing: an open and a closed contour with tool 1, two drill
    // points with tool 2; `params` gives the drawing its own parameters.
    QString write_drawing(const std::function<void(ParamStore&)>& params = {})
    {
        Program p;
        if (params)
            params(p.params);
        p.pool.init_vector_pool(1);
        p.drawing.reset_new();
        const auto chain = [](const std::vector<std::array<int32_t, 3>>& pts) {
            std::vector<PathVector> v;
            for (const auto& q : pts)
                v.push_back(PathVector {v.empty() ? CODE_FIRST : CODE_FOLLOWING, q[0], q[1], q[2]});
            return v;
        };
        append_object(p.drawing, p.pool, chain({{0, 0, 0}, {4 * kMm, 0, 0}, {4 * kMm, 4 * kMm, 0}}), 1, KIND_POLYLINE,
                      SlotPolicy::Reader);
        const int32_t closed = append_object(
            p.drawing, p.pool, chain({{6 * kMm, 0, 0}, {10 * kMm, 0, 0}, {10 * kMm, 4 * kMm, 0}, {6 * kMm, 0, 0}}), 1,
            KIND_POLYLINE, SlotPolicy::Reader);
        p.drawing.object_table[static_cast<size_t>(closed)].closed = ByteFlag::from(true);
        for (int32_t y : {8, 12}) {
            const int32_t s =
                append_object(p.drawing, p.pool, chain({{2 * kMm, y * kMm, 0}}), 2, KIND_DRILL, SlotPolicy::Reader);
            p.drawing.object_table[static_cast<size_t>(s)].closed = ByteFlag::from(true);
        }
        p.undo.reset_import(p.drawing.last_object_index);
        ScriptedUserPort user;
        const QString path = dir.filePath(QStringLiteral("job.fdt"));
        EXPECT_TRUE(save_drawing_file(path, p.drawing_targets(), user));
        return path;
    }

    // The built-in parameters with the emergency stop watched, triggered
    // high (port 0 pin 6, as the simulated controller has it), and with
    // `limit_x` the limit switch X- too (pin 0, high).
    QString write_params(bool limit_x = false)
    {
        ParamStore store;
        fill_builtin_default_params(store);
        store.param_texts.signal_monitor[0] = 1;
        store.param_texts.signal_high[0] = 1;
        if (limit_x) {
            store.param_texts.limit_monitor[0] = 1;
            store.param_texts.limit_high[0] = 1;
        }
        const QString path = dir.filePath(QStringLiteral("job.par"));
        EXPECT_TRUE(write_param_file(path, store, builtin_default_machine()));
        return path;
    }

    // Runs the tool; `during` is called on every turn while it runs.
    ToolRun run(const QStringList& args, const std::function<void(const QString& out)>& during = {})
    {
        QProcess tool;
        tool.start(QStringLiteral(KORVIDA_TOOL), args);
        EXPECT_TRUE(tool.waitForStarted(10000));
        ToolRun r;
        LinkRig::wait_until(
            [&] {
                r.out += QString::fromUtf8(tool.readAllStandardOutput());
                if (during)
                    during(r.out);
                return tool.state() == QProcess::NotRunning;
            },
            120000);
        if (tool.state() != QProcess::NotRunning) {
            tool.kill();
            tool.waitForFinished(5000);
            return r;
        }
        r.out += QString::fromUtf8(tool.readAllStandardOutput());
        r.err = QString::fromUtf8(tool.readAllStandardError());
        r.exit_code = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
        return r;
    }
};

} // namespace

TEST(JobToolOnTheSimulatedController, RunsTheWholeJobOrEndsOnAnEmergencyStop)
{
    for (const bool emergency : {false, true}) {
        SimOptions o;
        o.time_scale = emergency ? 5 : 20;
        o.standstill_between_records = true;
        JobToolRig rig(o);
        QString error;
        ASSERT_TRUE(rig.sim.open(&error)) << error.toStdString();
        const QStringList args = {QStringLiteral("job"),      rig.write_drawing(),        QStringLiteral("--port"),
                                  rig.sim.slave_path(),       QStringLiteral("--params"), rig.write_params(),
                                  QStringLiteral("--answer"), QStringLiteral("ja")};
        size_t executed_at_stop = 0;
        const ToolRun r = rig.run(args, [&](const QString& out) {
            // The emergency stop while the closed contour is being milled.
            if (emergency && executed_at_stop == 0 && out.contains(QStringLiteral("Objekt 1")) && rig.sim.moving()) {
                rig.sim.set_input_pin(0, 6, true);
                executed_at_stop = rig.sim.executed().size();
            }
        });
        const std::string what = (emergency ? "emergency: " : "") + r.out.toStdString() + " / " + r.err.toStdString();
        if (!emergency) {
            EXPECT_EQ(r.exit_code, 0) << what;
            EXPECT_TRUE(r.err.isEmpty()) << what;
            const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            QStringList order;
            for (const QString& l : lines)
                if (l.startsWith(QStringLiteral("Werkzeugwechsel")) || l.startsWith(QStringLiteral("Objekt")))
                    order << l.section(QLatin1Char(' '), 0, 1);
            EXPECT_EQ(order.join(QLatin1Char('|')),
                      QStringLiteral("Werkzeugwechsel 1|Objekt 0|Objekt 1|"
                                     "Werkzeugwechsel 2|Objekt 2|Objekt 3"))
                << what;
            // Every record the tool sent ran, and the machine stands.
            EXPECT_GT(rig.sim.records_received(), 0);
            EXPECT_EQ(rig.sim.records_executed(), rig.sim.records_received());
            EXPECT_FALSE(rig.sim.moving());
        } else {
            ASSERT_NE(executed_at_stop, 0u) << what;
            EXPECT_NE(r.exit_code, 0) << what;
            EXPECT_TRUE(r.err.contains(QStringLiteral("NOT-AUS ausgelöst!"))) << what;
            // The PC runs ahead up to the second tool change; its prompt
            // waits for the machine and never comes.
            EXPECT_FALSE(r.out.contains(QStringLiteral("Bitte Werkzeug Werkzeug 2"))) << what;
            // Nothing moved after the emergency stop.
            for (size_t i = executed_at_stop; i < rig.sim.executed().size(); ++i)
                EXPECT_NE(rig.sim.executed()[i].rfind("move", 0), 0u) << rig.sim.executed()[i];
        }
        EXPECT_TRUE(rig.sim.violations().empty()) << rig.sim.violations().front();
    }
}

// A limit switch or the emergency stop mid-job, also from a controller that
// does not report its ports by itself: the controller stops at once (the
// tool armed its trigger), the tool ends with the milling window's alarm
// text and a non-zero exit, and nothing moves afterwards.
TEST(JobToolOnTheSimulatedController, EndsOnALimitSwitchOrEmergencyStopAndNothingMovesAfter)
{
    struct Case {
        int pin;          // of input port 0
        bool reports;     // the controller reports the changed port by itself
        const char* text; // what the tool ends with
    };
    const Case cases[] = {
        {0, true, "Endschalter -X angefahren"},
        {0, false, "Endschalter -X angefahren"},
        {6, false, "NOT-AUS ausgelöst!"},
    };
    for (const Case& c : cases) {
        SimOptions o;
        o.time_scale = 5;
        o.standstill_between_records = true;
        o.report_input_changes = c.reports;
        JobToolRig rig(o);
        QString error;
        ASSERT_TRUE(rig.sim.open(&error)) << error.toStdString();
        const QStringList args = {QStringLiteral("job"),      rig.write_drawing(),        QStringLiteral("--port"),
                                  rig.sim.slave_path(),       QStringLiteral("--params"), rig.write_params(true),
                                  QStringLiteral("--answer"), QStringLiteral("ja")};
        size_t executed_at_stop = 0;
        const ToolRun r = rig.run(args, [&](const QString& out) {
            if (executed_at_stop == 0 && out.contains(QStringLiteral("Objekt 1")) && rig.sim.moving()) {
                rig.sim.set_input_pin(0, c.pin, true);
                executed_at_stop = rig.sim.executed().size();
            }
        });
        const std::string what = std::string(c.text) + (c.reports ? "" : ", not reported") + ": " +
            r.out.toStdString() + " / " + r.err.toStdString();
        ASSERT_NE(executed_at_stop, 0u) << what;
        EXPECT_NE(r.exit_code, 0) << what;
        EXPECT_NE(r.exit_code, -1) << "the tool did not end: " << what;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.text))) << what;
        for (size_t i = executed_at_stop; i < rig.sim.executed().size(); ++i)
            EXPECT_NE(rig.sim.executed()[i].rfind("move", 0), 0u) << rig.sim.executed()[i] << " / " << what;
        EXPECT_TRUE(rig.sim.violations().empty()) << rig.sim.violations().front();
    }
}

// Without --params the drawing is milled as the program mills it on its
// built-in values: tool 1 of this drawing goes 0,5 mm deep and one pass of
// 0,5 mm more, so Z reaches 1 mm below the drawing's zero and no further.
TEST(JobToolOnTheSimulatedController, WithoutParamsMillsAtTheDrawingsToolDepths)
{
    SimOptions o;
    o.time_scale = 20;
    o.standstill_between_records = true;
    JobToolRig rig(o);
    QString error;
    ASSERT_TRUE(rig.sim.open(&error)) << error.toStdString();
    const QString drawing = rig.write_drawing([](ParamStore& store) {
        fill_builtin_default_params(store);
        store.param_texts.tool_texts[0][4] = QStringLiteral("0,5"); // first depth
        store.param_texts.tool_texts[0][5] = QStringLiteral("0,5"); // step down
        store.param_texts.tool_texts[0][6] = QStringLiteral("1");   // passes
    });
    int32_t deepest = 0;
    rig.sim.step_observer = [&](const int32_t position[3]) { deepest = std::min(deepest, position[2]); };
    const ToolRun r = rig.run({QStringLiteral("job"), drawing, QStringLiteral("--port"), rig.sim.slave_path(),
                               QStringLiteral("--answer"), QStringLiteral("ja")});
    ASSERT_EQ(r.exit_code, 0) << r.out.toStdString() << " / " << r.err.toStdString();
    // The controller's count holds the Z backlash the way down took up.
    const MachineState builtin = builtin_default_machine();
    const double steps_per_mm = builtin.steps_per_unit[2] * kMm;
    EXPECT_EQ(deepest, -std::lround(1.0 * steps_per_mm) - std::lround(builtin.backlash_steps[2]))
        << steps_per_mm << " steps per mm, backlash " << builtin.backlash_steps[2];
    EXPECT_TRUE(rig.sim.violations().empty()) << rig.sim.violations().front();
}

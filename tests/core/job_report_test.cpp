// The note of a run that milled nothing: the job runs as the settings ask
// (over switched-off layers, deactivated objects, an empty drawing or no
// selected object), and the note says that nothing was milled and why; a run
// that milled an object, or was aborted, has none.
#include <gtest/gtest.h>

#include "controller/job_report.h"
#include "controller/milling_job.h"
#include "controller/move_sink.h"
#include "model/drawing.h"
#include "params/macro_table.h"
#include "params/ramp.h"
#include "task_driver.h"

using namespace korvida;

namespace {

// A machine that stands still at once.
struct StillPort : JobPort {
    // Finishes without awaiting anything, so a run that asks for standstill can go on within the
    // same call.
    MachineTask<bool> wait_standstill() override { co_return true; }
    // A fixed point that does not follow the moves: Z 200000 is 5 mm at the 40000 units per mm
    // used in JobRun, above the 80000 set there as safety height.
    Axis3 tool_position() const override { return {0, 0, 200000}; }
    Axis3 machine_position() const override { return {0, 0, 200000}; }
    void stop_now() override { }
};

// Everything a job needs, wired together. Members are initialised in the order they are declared,
// so planner and job must stay below the objects they are built from.
struct JobRun {
    DrawingModel drawing;
    VectorPool pool;
    MachineState machine;
    MillingState fraes;
    MacroTable macros;
    StillPort port;
    MotionPlanner planner {machine, fraes};
    // The source takes the addresses of drawing and pool. The job is built before add() puts
    // objects in, and it still finds them when it runs.
    MillingJob job {machine, fraes, planner, macros, ObjectSource {&drawing, &pool, false, 4000}, port};

    // Sets up the machine, the ramp tables and the macros, so that a test adds only objects and
    // settings. It checks with EXPECT because gtest's ASSERT macros return from the function and
    // cannot be used in a constructor.
    JobRun()
    {
        // Has to come before the assignments below, which replace the values that matter here.
        init_maschine_param(machine);
        // A small machine with room for the drawing and plain tools.
        const double mm = 40000;
        // 1600 steps per 3 mm: 1600 / 120000 is about 0.0133 steps per unit, or 533.3 steps per
        // mm.
        machine.steps_per_unit = {1600.0 / (3 * mm), 1600.0 / (3 * mm), 1600.0 / (3 * mm)};
        machine.safety_height = static_cast<int32_t>(2 * mm);
        machine.rapid_speed = {400000, 200000};
        // The same values go into each entry, so a case can use any tool number without setting
        // that tool up first.
        for (ToolEntry& e : machine.tool_table) {
            e.plunge_speed = 20000;
            e.feed_speed = 100000;
            e.retract_speed = 40000;
            e.first_depth = 1 * mm;
            e.step_down = 0.5 * mm;
            e.passes = 1;
        }
        QString error;
        // Fills the tables inside the planner, which therefore has to exist already; error only
        // receives the text of a failure.
        EXPECT_TRUE(build_ramp_tables(design_ramp().step_frequencies, planner.tables, error));
        // Drops the queued messages: these tests judge a run by the job's state and the note, not
        // by its moves.
        planner.queue_message = [](uint8_t, const std::string&) {};
        for (int c = 0; c < kMacroEvents; ++c)
            macros.at(0, c).code = -1;
    }
    // Appends an open path of two 10 mm legs at Z 0, first along X, then along Y. The two flags
    // are set afterwards through the slot that append_object returns.
    void add(uint8_t tool, bool active, bool selected)
    {
        const int32_t slot = append_object(
            drawing, pool, {{CODE_FIRST, 0, 0, 0}, {CODE_FOLLOWING, 400000, 0, 0}, {CODE_FOLLOWING, 400000, 400000, 0}},
            tool, KIND_POLYLINE, SlotPolicy::Reader);
        DrawObject& o = drawing.object_table[static_cast<size_t>(slot)];
        o.active = ByteFlag::from(active);
        o.selected = ByteFlag::from(selected);
    }
};

} // namespace

// Each case gets a fresh JobRun, so enabled tools and objects of one case cannot leak into the
// next.
TEST(NothingMilledNote, SaysWhyTheRunMilledNothing)
{
    struct Object {
        uint8_t tool;
        bool active, selected;
    };
    // layers_on lists the tool numbers to switch on; the others keep their default. An empty note
    // means that the run milled something, and estimate also changes the wording from "wurde" to
    // "würde".
    struct Case {
        const char* name;
        std::vector<Object> objects;
        std::vector<int> layers_on;
        bool selected_only, estimate;
        const char* note;
    };
    // With several objects the table also fixes the wording. Tools 3 and 1 are reported in
    // ascending order as "1, 3", and tool 2, which is on but has no object, is not named. In
    // "deactivated" one object is inactive on a layer that is on and the other is active on a
    // layer that is off; the note gives the deactivation as the reason.
    const Case cases[] = {
        {"milled", {{1, true, false}}, {1}, false, false, ""},
        {"milled, estimate", {{1, true, false}}, {1}, false, true, ""},
        {"layer off",
         {{1, true, false}},
         {},
         false,
         false,
         "Es wurde nichts gefräst: das Werkzeug 1 der Zeichnung ist ausgeschaltet. Sein Knopf neben der Dateileiste "
         "schaltet es ein."},
        {"two layers off, estimate",
         {{3, true, false}, {1, true, false}},
         {2},
         false,
         true,
         "Es würde nichts gefräst: die Werkzeuge 1, 3 der Zeichnung sind ausgeschaltet. Ihre Knöpfe neben der "
         "Dateileiste schalten sie ein."},
        {"empty drawing", {}, {1}, false, false, "Es wurde nichts gefräst: die Zeichnung enthält keine Objekte."},
        {"deactivated",
         {{1, false, false}, {2, true, false}},
         {1},
         false,
         false,
         "Es wurde nichts gefräst: die Objekte der eingeschalteten Werkzeuge sind deaktiviert."},
        {"nothing selected on a layer that is on",
         {{1, true, false}, {2, true, true}},
         {1},
         true,
         false,
         "Es wurde nichts gefräst: kein ausgewähltes Objekt liegt auf einem eingeschalteten Werkzeug."},
        {"selected milled", {{1, true, true}}, {1}, true, false, ""},
    };
    for (const Case& c : cases) {
        JobRun r;
        for (const Object& o : c.objects)
            r.add(o.tool, o.active, o.selected);
        for (int t : c.layers_on)
            r.job.settings.tool_enabled[static_cast<size_t>(t)] = true;
        // The job reads this flag from the milling state, while the note gets the same choice as
        // an argument below. The two must agree, or the note would explain a different run.
        r.fraes.sel_fraes_flag = c.selected_only;
        // An estimate runs the same job into another sink; without an argument the job uses its
        // own.
        if (c.estimate) {
            EstimateSink estimate(r.planner);
            ended_at_once(r.job.run(estimate));
        } else {
            ended_at_once(r.job.run());
        }
        // Milling nothing is a normal end. Without this check an empty note could also come from
        // an aborted run, as the next test shows.
        EXPECT_EQ(r.job.abort_reason(), JobAbort::None) << c.name << ": " << r.job.end_message().toStdString();
        EXPECT_EQ(nothing_milled_note(r.job, c.selected_only, c.estimate).toStdString(), std::string(c.note)) << c.name;
    }
}

// An aborted run says why it ended, not that it milled nothing.
TEST(NothingMilledNote, NoneAfterAnAbort)
{
    // The object is active and its tool is on, as in the "milled" case above, so it is the abort
    // that keeps it from being milled.
    JobRun r;
    r.add(1, true, false);
    r.job.settings.tool_enabled[1] = true;
    r.job.settings.tool_change = ToolChangeMode::Ask;
    // Aborts from inside the run, while the job awaits the prompt. The pointer is filled in later
    // because the job needs the port for its own construction.
    struct AbortingPort : StillPort {
        MillingJob* job = nullptr;
        MachineTask<void> ask_tool_change(QString) override
        {
            job->abort();
            co_return;
        }
    };
    // The tool-change prompt's "Abbrechen" ends the run before any object.
    AbortingPort port;
    // r.job is already bound to r.port, so a second job is built over the same drawing and state
    // with the aborting port. It starts with its own settings, hence the copy below.
    MillingJob job(r.machine, r.fraes, r.planner, r.macros, ObjectSource {&r.drawing, &r.pool, false, 4000}, port);
    port.job = &job;
    job.settings = r.job.settings;
    ended_at_once(job.run());
    // With no object milled and an abort reason set, the empty note can only be due to the abort.
    EXPECT_EQ(job.objects_milled(), 0);
    EXPECT_NE(job.abort_reason(), JobAbort::None);
    EXPECT_EQ(nothing_milled_note(job, false, false), QString());
}

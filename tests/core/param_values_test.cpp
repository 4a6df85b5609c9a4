// The parameters' values as the page tables describe them: which machine
// values a running job keeps from changing, and the job's settings read
// where the parameter file stores them.
#include <gtest/gtest.h>

#include <functional>

#include "params/job_choices.h"
#include "params/machine_state.h"
#include "params/param_pages.h"
#include "params/param_texts.h"

using namespace korvida;

// A conversion during a job is refused exactly when it changes a value the
// job reads; everything else (names, ports, the park position, the values
// behind the steps per unit) may change under it.
TEST(ParamValues, JobValuesDifferExactlyInWhatARunningJobReads)
{
    struct Case {
        const char* what;
        std::function<void(MachineState&)> change;
        bool job_reads;
    };
    const Case cases[] = {
        {"steps per unit", [](MachineState& m) { m.steps_per_unit[2] += 1; }, true},
        {"direction", [](MachineState& m) { m.direction_flags[1] = 1; }, true},
        {"backlash", [](MachineState& m) { m.backlash_steps[0] = 3; }, true},
        {"rapid speed", [](MachineState& m) { m.rapid_speed[1] = 9; }, true},
        {"manual speed", [](MachineState& m) { m.manual_speed[1][2] = 9; }, true},
        {"reference speed", [](MachineState& m) { m.ref_speed[0][0] = 9; }, true},
        {"machine area", [](MachineState& m) { m.machine_area[2][1] = 9; }, true},
        {"path planning", [](MachineState& m) { m.path_planning.segments = 7; }, true},
        {"limit switch", [](MachineState& m) { m.limit_switch_config.active_high[5] = true; }, true},
        {"signal monitored", [](MachineState& m) { m.signal_config.monitored[3] = true; }, true},
        {"signal level", [](MachineState& m) { m.signal_config.active_high[0] = true; }, true},
        {"axis scale", [](MachineState& m) { m.axis_scale[1] = 2; }, true},
        {"file unit", [](MachineState& m) { m.file_unit_factor = 4; }, true},
        {"drawing offset", [](MachineState& m) { m.drawing_offset[0] = 5; }, true},
        {"zero point", [](MachineState& m) { m.zero_point[2] = 5; }, true},
        {"safety height", [](MachineState& m) { m.safety_height = 5; }, true},
        {"chip break retract", [](MachineState& m) { m.chipbreak_retract = 5; }, true},
        {"tool 1 plunge", [](MachineState& m) { m.tool_table[0].plunge_speed = 5; }, true},
        {"tool 2 feed", [](MachineState& m) { m.tool_table[1].feed_speed = 5; }, true},
        {"tool 3 retract", [](MachineState& m) { m.tool_table[2].retract_speed = 5; }, true},
        {"tool 4 first depth", [](MachineState& m) { m.tool_table[3].first_depth = 5; }, true},
        {"tool 5 step down", [](MachineState& m) { m.tool_table[4].step_down = 5; }, true},
        {"tool 6 passes", [](MachineState& m) { m.tool_table[5].passes = 5; }, true},
        {"tool 10 diameter", [](MachineState& m) { m.tool_table[9].diameter = 5; }, true},

        {"the empty eleventh tool", [](MachineState& m) { m.tool_table[10].feed_speed = 5; }, false},
        {"tool name", [](MachineState& m) { m.tool_table[0].name = QStringLiteral("x"); }, false},
        {"tool colour and switch", [](MachineState& m) { m.tool_table[0].colour = 5, m.tool_table[0].active = 1; },
         false},
        {"steps per revolution", [](MachineState& m) { m.steps_per_revolution[0] = 3200; }, false},
        {"mm per revolution", [](MachineState& m) { m.mm_per_revolution[0] = 6; }, false},
        {"longest travel", [](MachineState& m) { m.max_travel_units = 5; }, false},
        {"workpiece zero alone", [](MachineState& m) { m.workpiece_zero[0] = 5; }, false},
        {"park position", [](MachineState& m) { m.park_position[0] = 5; }, false},
        {"reference points", [](MachineState& m) { m.ref_points[3] = 5; }, false},
        {"signal names", [](MachineState& m) { m.signal_config.names[0] = QStringLiteral("x"); }, false},
        {"reference switches", [](MachineState& m) { m.ref_switch_config.axis_order = 3; }, false},
        {"port", [](MachineState& m) { m.com_port_name = QStringLiteral("ttyUSB0"); }, false},
        {"inputs and outputs", [](MachineState& m) { m.port_config[2].output_manual[1] = true; }, false},
        {"backlash state", [](MachineState& m) { m.backlash_state[0] = 5; }, false},
        {"tool length", [](MachineState& m) { m.tool_length_z = 5; }, false},
    };
    MachineState base;
    init_maschine_param(base);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MachineState changed = base;
        c.change(changed);
        ASSERT_FALSE(changed == base);
        EXPECT_EQ(job_values_differ(base, changed), c.job_reads);
        EXPECT_EQ(job_values_differ(changed, base), c.job_reads);
        EXPECT_FALSE(job_values_differ(changed, changed));
    }
}

// Every row a job reads says how its value is compared; a row converted
// from the table says where its value goes.
TEST(ParamValues, RowsSayHowTheirValueIsComparedAndPlaced)
{
    for (const ParamPageTable& page : param_page_tables())
        for (const ParamControl& row : page.controls) {
            SCOPED_TRACE(row.old_id);
            EXPECT_TRUE(!row.state.job || row.state.same);
            EXPECT_TRUE(
                row.state.step == Step::Own ||
                (row.state.unit == Unit::Number || row.state.unit == Unit::Scale || row.state.unit == Unit::Millimetres
                     ? row.state.number_at != nullptr
                     : row.state.whole_at != nullptr));
        }
}

// The milling window and korvida-tool take both settings from the stored
// texts: "Werkzeugwechsel" and "Position nach Jobende" at the places the
// parameter file keeps them.
TEST(ParamValues, JobSettingsAreReadWhereTheFileStoresThem)
{
    struct Case {
        const char* tool_change;
        const char* after_job;
        ToolChangeMode mode;
        JobEndPosition end;
    };
    const Case cases[] = {
        {"nein", "stehen bleiben", ToolChangeMode::None, JobEndPosition::Stay},
        {"ja", "Parkposition", ToolChangeMode::Ask, JobEndPosition::Park},
        {" ja, an Parkposition ", "Nullpunkt", ToolChangeMode::AskAtPark, JobEndPosition::Zero},
        {"", "", ToolChangeMode::None, JobEndPosition::Stay},
        {"vielleicht", "irgendwo", ToolChangeMode::None, JobEndPosition::Stay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool_change);
        ParamTexts texts;
        texts.coord_texts[6][2] = QString::fromUtf8(c.tool_change);
        texts.coord_texts[6][1] = QString::fromUtf8(c.after_job);
        EXPECT_EQ(stored_tool_change(texts), c.mode);
        EXPECT_EQ(stored_end_position(texts), c.end);
    }
}

// The machine state before any parameter file: the scale and the steps per
// unit are what the rows start with, 1600 steps per 3 mm to the last bit,
// and nothing else is written.
TEST(ParamValues, MachineStartValuesAreTheRowsStartValues)
{
    MachineState expected;
    expected.axis_scale = {1, 1, 1};
    expected.file_unit_factor = 1;
    expected.steps_per_unit = {1600.0 / 120000.0, 1600.0 / 120000.0, 1600.0 / 120000.0};
    expected.safety_height = 2;
    MachineState m;
    init_maschine_param(m);
    EXPECT_TRUE(m == expected);
}

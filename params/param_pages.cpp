// The page tables of the parameter dialog, and the stored places they name.
#include "params/param_pages.h"

#include <QSet>

namespace korvida {

namespace {

using M = ParamDialogModel;
using LF = LeaveFormat;

// One rule per field family; `zero` "1,00" etc. replaces a zero on leaving.
const FieldRule RULE_SPEED_TOOL {FieldKind::Standard, QStringLiteral("1,00"), LF::TwoDecimals, QStringLiteral("1,00"),
                                 true};
// The zero text is left empty, so a depth of 0 is a valid entry and stays, whereas RULE_SPEED_TOOL
// turns a zero into "1,00". First depth and step-down share this rule.
const FieldRule RULE_DEPTH {FieldKind::Depth, QStringLiteral("0,00"), LF::TwoDecimals, {}, true};
// Same kind as the depths, because the number of passes enters the same total: first depth +
// step-down x passes. It differs in being left as a whole number, which matches its int32_t place
// in the tool entry.
const FieldRule RULE_PASSES {FieldKind::Depth, QStringLiteral("0"), LF::Whole, {}, true};
// A zero becomes "200" on leaving. That is not the start value: a new dialog shows the row's
// `initial`, "1600", and the 200 appears only after the field has been left with a zero.
const FieldRule RULE_RESOLUTION {FieldKind::Standard, QStringLiteral("200"), LF::Whole, QStringLiteral("200"), true};
// Serves both the travel per revolution and the backlash. Three decimals keep thousandths of a
// millimetre, which the two-decimal rules would round away. No text replaces a zero.
const FieldRule RULE_TRAVEL {FieldKind::Standard, QStringLiteral("0,000"), LF::ThreeDecimals, {}, false};
// No replacement for a zero here, unlike the other speed rules. The start value "50,00" comes from
// the table row, not from this rule.
const FieldRule RULE_MAX_SPEED {FieldKind::Standard, QStringLiteral("20,00"), LF::TwoDecimals, {}, false};
// For the rapid and the two manual speeds. It differs from RULE_SPEED_REF in the last flag only,
// so a change to formats or zero texts usually has to be made in both.
const FieldRule RULE_SPEED_ENTER {FieldKind::Standard, QStringLiteral("1,00"), LF::TwoDecimals, QStringLiteral("1,00"),
                                  true};
const FieldRule RULE_SPEED_REF {FieldKind::Standard, QStringLiteral("1,00"), LF::TwoDecimals, QStringLiteral("1,00"),
                                false};
// The machine area's limits. It equals RULE_POSITION but for the last flag; a zero is kept, since
// 0 is the usual lower limit.
const FieldRule RULE_AREA {FieldKind::Standard, QStringLiteral("0,00"), LF::TwoDecimals, {}, false};
// Shared by the per-axis positions and the two single heights (safety height and chip-break
// retract), so a change made for one reaches the others. Zero is a valid position and is not
// replaced.
const FieldRule RULE_POSITION {FieldKind::Standard, QStringLiteral("0,00"), LF::TwoDecimals, {}, true};
// A zero factor would collapse the axis, so leaving the field with zero puts the neutral factor
// "1,000" back.
const FieldRule RULE_SCALE {FieldKind::Standard, QStringLiteral("1,000"), LF::ThreeDecimals, QStringLiteral("1,000"),
                            true};
// All defaults. Besides the free texts such as tool and pin names, this rule also serves number
// fields: the output scaling and five of the six path planning values. Adding a check here would
// therefore touch both sorts.
const FieldRule RULE_PLAIN {};
const FieldRule RULE_MACRO_PARAM {FieldKind::MacroParam, {}, LF::None, {}, false};
// Used by the input scaling alone; the output scaling takes RULE_PLAIN. The model keeps its extra
// state (last valid text, busy flag, beep count) for this one field.
const FieldRule RULE_INPUT_SCALE {FieldKind::Scale, {}, LF::None, {}, false};
const FieldRule RULE_AUTARK {FieldKind::Autark, {}, LF::None, {}, false};
const FieldRule RULE_SMOOTHING {FieldKind::Smoothing, {}, LF::None, {}, false};

// One overload per control type, each filling a single span and leaving the other four empty.
// Callers rely on that: they can walk all five spans, or test `texts.empty()` to learn whether a
// row holds text fields. `first` is the index, within the model's member, of the first control in
// the span.
ControlGroup group_of(std::span<TextControl> s, size_t first)
{
    ControlGroup g;
    g.texts = s;
    g.first = first;
    return g;
}
ControlGroup group_of(std::span<CheckControl> s, size_t first)
{
    ControlGroup g;
    g.checks = s;
    g.first = first;
    return g;
}
ControlGroup group_of(std::span<ListControl> s, size_t first)
{
    ControlGroup g;
    g.lists = s;
    g.first = first;
    return g;
}
ControlGroup group_of(std::span<LabelControl> s, size_t first)
{
    ControlGroup g;
    g.labels = s;
    g.first = first;
    return g;
}
ControlGroup group_of(std::span<int32_t> s, size_t first)
{
    ControlGroup g;
    g.colours = s;
    g.first = first;
    return g;
}

// A whole member: a row of controls, or a single one.
template <auto Member>
ControlGroup all(M& m)
{
    // A reference, not a copy: the spans must point at the controls inside `m` itself, because
    // declaring_row compares their addresses. The group is therefore valid only as long as that
    // model lives.
    auto& member = m.*Member;
    // Tells an array member from a single control by whether it has size(). A control type that
    // gained a size() method of its own would be taken for a row here. A single control becomes a
    // span of length 1, so callers need no special case.
    if constexpr (requires { member.size(); })
        return group_of(std::span(member.data(), member.size()), 0);
    else
        return group_of(std::span(&member, 1), 0);
}

// Element E of a member whose elements are declared one by one.
template <auto Member, size_t E>
ControlGroup one(M& m)
{
    // `first` is E and not 0, so the group still says which element it holds. The path planning
    // rows need this: their slot carries no item number, so only the element number tells
    // path_planning[3], the distance, from its neighbours. E is not checked against the array's
    // size.
    return group_of(std::span((m.*Member).data() + E, 1), E);
}

using S = Stored;

// --- A row's value in the machine state.
using MS = MachineState;

// Compares the whole member, so for a value per axis a difference on one axis is enough. The
// comparison is exact, without a tolerance: floating-point values that differ in the last bit
// count as different.
template <auto Member>
bool same_value(const MS& a, const MS& b)
{
    return a.*Member == b.*Member;
}
// Compares one part of a configuration member, so that the monitoring row and the polarity row of
// the same switches each answer for their own half.
template <auto Member, auto Part>
bool same_part(const MS& a, const MS& b)
{
    return (a.*Member).*Part == (b.*Member).*Part;
}
// Over the ten tools; the table's eleventh entry stays empty.
template <auto Field>
bool same_tool_value(const MS& a, const MS& b)
{
    // The bound is fixed at the ten tools the dialog shows. Using the table's size instead would
    // bring the eleventh entry into the comparison.
    for (size_t i = 0; i < 10; ++i)
        if (!(a.tool_table[i].*Field == b.tool_table[i].*Field))
            return false;
    return true;
}

// A value a running job reads, converted by the conversion's own code.
template <auto Member>
constexpr StateValue job_reads()
{
    return {.same = same_value<Member>, .job = true};
}
template <auto Member, auto Part>
constexpr StateValue job_reads_part()
{
    return {.same = same_part<Member, Part>, .job = true};
}

// The places of element e.
template <auto Member>
double* element_of(MS& m, size_t e)
{
    return &(m.*Member)[e];
}
// For members that hold several rows of axis values: K picks the row, e the axis. With
// manual_speed, K = 0 is the fast and K = 1 the slow speed, so the slow speed of Y is
// manual_speed[1][1]. Both rows use the same `same` function, which compares the whole member.
template <auto Member, size_t K>
double* element_of_row(MS& m, size_t e)
{
    return &(m.*Member)[K][e];
}
// For single values. The element number is ignored but must stay in the signature, since
// `whole_at` is called the same way for every row.
template <auto Member>
int32_t* whole_of(MS& m, size_t)
{
    return &(m.*Member);
}
// The double fields of a tool. Element e is used directly as the table index, so element 0,
// "Werkzeug 1", is tool_table[0].
template <auto Field>
double* tool_number_of(MS& m, size_t e)
{
    return &(m.tool_table[e].*Field);
}
// The counterpart for int32_t fields, used for the number of passes. A row names either this or a
// number place, in line with the type of its field.
template <auto Field>
int32_t* tool_whole_of(MS& m, size_t e)
{
    return &(m.tool_table[e].*Field);
}

// A tool's value in mm, read by a running job.
template <auto Field>
constexpr StateValue tool_mm(uint8_t turn = 0)
{
    return {.step = Step::Tools,
            .unit = Unit::Millimetres,
            .turn = turn,
            .number_at = tool_number_of<Field>,
            .same = same_tool_value<Field>,
            .job = true};
}
// --- "Werkzeuge": the columns of the tool table, left to right.
const ParamControl kTools[] = {
    {.old_id = "Text1",
     .controls = all<&M::tool_names>,
     .caption = "Bezeichnung",
     .rule = &RULE_PLAIN,
     .initial = "Werkzeug %1",
     .stored = {S::ToolText, 0, 0}},
    {.old_id = "Picture1", .controls = all<&M::tool_colours>, .caption = "Farbe", .stored = {S::ToolColour}},
    {.old_id = "Check1",
     .controls = all<&M::tool_active>,
     .caption = "aktiv",
     .initial = "1",
     .stored = {S::ToolActive}},
    {.old_id = "Text80",
     .controls = all<&M::tool_diameters>,
     .caption = "Durchmesser",
     .naming = Naming::Tool,
     .rule = &RULE_SPEED_TOOL,
     .initial = "1,00",
     .stored = {S::ToolText, 0, 8},
     .state = tool_mm<&ToolEntry::diameter>(1)},
    {.old_id = "Text2",
     .controls = all<&M::plunge_speeds>,
     .caption = "Einstechen",
     .naming = Naming::Tool,
     .rule = &RULE_SPEED_TOOL,
     .initial = "1,00",
     .stored = {S::ToolText, 0, 1},
     .state = tool_mm<&ToolEntry::plunge_speed>()},
    {.old_id = "Text3",
     .controls = all<&M::feed_speeds>,
     .caption = "Vorschub",
     .naming = Naming::Tool,
     .rule = &RULE_SPEED_TOOL,
     .initial = "1,00",
     .stored = {S::ToolText, 0, 2},
     .state = tool_mm<&ToolEntry::feed_speed>()},
    {.old_id = "Text4",
     .controls = all<&M::retract_speeds>,
     .caption = "Ausziehen",
     .naming = Naming::Tool,
     .rule = &RULE_SPEED_TOOL,
     .initial = "5,00",
     .stored = {S::ToolText, 0, 3},
     .state = tool_mm<&ToolEntry::retract_speed>()},
    {.old_id = "Text5",
     .controls = all<&M::first_depths>,
     .caption = "1.Tiefe",
     .naming = Naming::Tool,
     .rule = &RULE_DEPTH,
     .initial = "0,00",
     .stored = {S::ToolText, 0, 4},
     .state = tool_mm<&ToolEntry::first_depth>()},
    {.old_id = "Text6",
     .controls = all<&M::step_downs>,
     .caption = "Zustellung",
     .naming = Naming::Tool,
     .rule = &RULE_DEPTH,
     .initial = "0,00",
     .stored = {S::ToolText, 0, 5},
     .state = tool_mm<&ToolEntry::step_down>()},
    {.old_id = "Text7",
     .controls = all<&M::pass_counts>,
     .caption = "Anzahl",
     .naming = Naming::Tool,
     .rule = &RULE_PASSES,
     .initial = "0",
     .stored = {S::ToolText, 0, 6},
     .state = {.step = Step::Tools,
               .unit = Unit::Whole16,
               .turn = 2,
               .whole_at = tool_whole_of<&ToolEntry::passes>,
               .same = same_tool_value<&ToolEntry::passes>,
               .job = true}},
    {.old_id = "Label1",
     .controls = all<&M::total_depths>,
     .caption = "Tiefe gesamt",
     .initial = "  1,00mm",
     .stored = {S::ToolText, 0, 7}},
};

// --- "Maschine": a row per value, a column per axis.
const ParamControl kMachine[] = {
    {.old_id = "Text8",
     .controls = all<&M::axis_resolutions>,
     .caption = "Achsauflösung",
     .naming = Naming::Axis,
     .rule = &RULE_RESOLUTION,
     .initial = "1600",
     .stored = {S::AxisText, 0},
     .unit = "Schritte/Umdrehung",
     .state = job_reads<&MS::steps_per_unit>()},
    {.old_id = "Text9",
     .controls = all<&M::travel_per_revolution>,
     .caption = "Weg pro Umdrehung",
     .naming = Naming::Axis,
     .rule = &RULE_TRAVEL,
     .initial = "3,000",
     .stored = {S::AxisText, 1},
     .unit = "mm",
     .state = job_reads<&MS::steps_per_unit>()},
    {.old_id = "Text24",
     .controls = all<&M::backlash>,
     .caption = "Umkehrspiel",
     .naming = Naming::Axis,
     .rule = &RULE_TRAVEL,
     .initial = "0,010",
     .stored = {S::AxisText, 3},
     .unit = "mm",
     .state = job_reads<&MS::backlash_steps>()},
    {.old_id = "Text10",
     .controls = all<&M::max_speeds>,
     .caption = "Maximale Geschwindigkeit",
     .naming = Naming::Axis,
     .rule = &RULE_MAX_SPEED,
     .initial = "50,00",
     .stored = {S::AxisText, 2},
     .unit = "mm/s"},
    {.old_id = "Check2",
     .controls = all<&M::invert_direction>,
     .caption = "Fahrtrichtung invertieren",
     .initial = "0",
     .stored = {S::AxisInvert},
     .state = job_reads<&MS::direction_flags>()},
    {.old_id = "Text36",
     .controls = all<&M::autark_acceleration>,
     .caption = "Beschleunigung AUTARK",
     .naming = Naming::Plain,
     .rule = &RULE_AUTARK,
     .initial = "20"},
    {.old_id = "Label81", .controls = all<&M::autark_readout>, .initial = "Tmax=31KHz  Vmax_X=98mm/s"},
};

// --- "Geschwindigkeit"
const ParamControl kSpeeds[] = {
    {.old_id = "Text11",
     .controls = all<&M::rapid_speeds>,
     .caption = "Eilgeschwindigkeit",
     .naming = Naming::Axis,
     .rule = &RULE_SPEED_ENTER,
     .initial = "30,00",
     .stored = {S::SpeedText, 0},
     .unit = "mm/s",
     .state = job_reads<&MS::rapid_speed>()},
    {.old_id = "Text12",
     .controls = all<&M::manual_fast_speeds>,
     .caption = "Manuell schnell",
     .naming = Naming::Axis,
     .rule = &RULE_SPEED_ENTER,
     .initial = "25,00",
     .stored = {S::SpeedText, 1},
     .unit = "mm/s",
     .state = {.step = Step::Speeds,
               .unit = Unit::Millimetres,
               .number_at = element_of_row<&MS::manual_speed, 0>,
               .same = same_value<&MS::manual_speed>,
               .job = true}},
    {.old_id = "Text13",
     .controls = all<&M::manual_slow_speeds>,
     .caption = "Manuell langsam",
     .naming = Naming::Axis,
     .rule = &RULE_SPEED_ENTER,
     .initial = "10,00",
     .stored = {S::SpeedText, 2},
     .unit = "mm/s",
     .state = {.step = Step::Speeds,
               .unit = Unit::Millimetres,
               .number_at = element_of_row<&MS::manual_speed, 1>,
               .same = same_value<&MS::manual_speed>,
               .job = true}},
    {.old_id = "Text20",
     .controls = all<&M::reference_speeds_1>,
     .caption = "Referenz 1",
     .naming = Naming::Axis,
     .rule = &RULE_SPEED_REF,
     .initial = "10,00",
     .stored = {S::SpeedText, 3},
     .unit = "mm/s",
     .state = {.step = Step::Speeds,
               .unit = Unit::Millimetres,
               .number_at = element_of_row<&MS::ref_speed, 0>,
               .same = same_value<&MS::ref_speed>,
               .job = true}},
    {.old_id = "Text21",
     .controls = all<&M::reference_speeds_2>,
     .caption = "Referenz 2",
     .naming = Naming::Axis,
     .rule = &RULE_SPEED_REF,
     .initial = "2,00",
     .stored = {S::SpeedText, 4},
     .unit = "mm/s",
     .state = {.step = Step::Speeds,
               .unit = Unit::Millimetres,
               .number_at = element_of_row<&MS::ref_speed, 1>,
               .same = same_value<&MS::ref_speed>,
               .job = true}},
};

// --- "Koordinaten": the rows per axis, then the single values, then the
// list boxes.
const ParamControl kCoordinates[] = {
    {.old_id = "Text22",
     .controls = all<&M::machine_area_from>,
     .caption = "Maschinenbereich von",
     .naming = Naming::Axis,
     .rule = &RULE_AREA,
     .initial = "0,00",
     .stored = {S::CoordText, 4},
     .unit = "mm",
     .state = job_reads<&MS::machine_area>()},
    {.old_id = "Text23",
     .controls = all<&M::machine_area_to>,
     .caption = "bis",
     .name = "Maschinenbereich bis",
     .naming = Naming::Axis,
     .rule = &RULE_AREA,
     .initial = "1000,00|600,00|200,00",
     .stored = {S::CoordText, 5},
     .unit = "mm",
     .state = job_reads<&MS::machine_area>()},
    {.old_id = "Text14",
     .controls = all<&M::workpiece_zero>,
     .caption = "Werkstück-Nullpunkt in Maschinenkoordinaten",
     .name = "Werkstück-Nullpunkt",
     .naming = Naming::Axis,
     .rule = &RULE_POSITION,
     .initial = "0,00",
     .stored = {S::CoordText, 0},
     .unit = "mm",
     .state = {.step = Step::Positions,
               .unit = Unit::Millimetres,
               .number_at = element_of<&MS::workpiece_zero>,
               .same = same_value<&MS::drawing_offset>,
               .job = true}},
    {.old_id = "Text15",
     .controls = all<&M::park_position>,
     .caption = "Parkposition in Maschinenkoordinaten",
     .name = "Parkposition",
     .naming = Naming::Axis,
     .rule = &RULE_POSITION,
     .initial = "0,00",
     .stored = {S::CoordText, 1},
     .unit = "mm",
     .state = {.step = Step::Positions, .unit = Unit::Millimetres, .number_at = element_of<&MS::park_position>}},
    {.old_id = "Text16",
     .controls = all<&M::axis_scale>,
     .caption = "Skalierungsfaktor",
     .naming = Naming::Axis,
     .rule = &RULE_SCALE,
     .initial = "1,000",
     .stored = {S::CoordText, 2},
     .state = {.step = Step::AxisScale,
               .unit = Unit::Scale,
               .number_at = element_of<&MS::axis_scale>,
               .same = same_value<&MS::axis_scale>,
               .job = true}},
    {.old_id = "Text17(0)",
     .controls = all<&M::safety_height>,
     .caption = "Sicherheitsabstand",
     .naming = Naming::Plain,
     .rule = &RULE_POSITION,
     .initial = "1,00",
     .stored = {S::CoordCell, 3, 0},
     .unit = "mm",
     .state = {.step = Step::Heights,
               .unit = Unit::Units,
               .whole_at = whole_of<&MS::safety_height>,
               .same = same_value<&MS::safety_height>,
               .job = true}},
    {.old_id = "Text17(1)",
     .controls = all<&M::chipbreak_retract>,
     .caption = "Strecke Ausziehen bei Spanbrechen",
     .naming = Naming::Plain,
     .rule = &RULE_POSITION,
     .initial = "1,00",
     .stored = {S::CoordCell, 6, 0},
     .unit = "mm",
     .state = {.step = Step::Heights,
               .unit = Unit::Units,
               .whole_at = whole_of<&MS::chipbreak_retract>,
               .same = same_value<&MS::chipbreak_retract>,
               .job = true}},
    {.old_id = "Combo1",
     .controls = all<&M::file_unit>,
     .caption = "Maßeinheit in Datei",
     .initial = "1/10mm|1/40mm|1/100mm|1/1000mm|1mil|1/10mil|1/72inch",
     .stored = {S::CoordCell, 3, 1},
     .state = job_reads<&MS::file_unit_factor>()},
    {.old_id = "Combo2",
     .controls = all<&M::file_zero_point>,
     .caption = "Nullpunkt in Datei",
     .initial = "Links oben|Links unten|Rechts oben|Rechts unten|Koordinaten Ursprung|Zentrum|User defined",
     .stored = {S::CoordCell, 3, 2},
     .state = job_reads<&MS::zero_point>()},
    {.old_id = "Combo5",
     .controls = all<&M::position_after_job>,
     .caption = "Position nach Jobende",
     .initial = "stehen bleiben|Parkposition|Nullpunkt",
     .stored = {S::CoordCell, 6, 1}},
    {.old_id = "Combo6",
     .controls = all<&M::tool_change>,
     .caption = "Werkzeugwechsel",
     .initial = "nein|ja|ja, an Parkposition",
     .stored = {S::CoordCell, 6, 2}},
};

// --- "Schnittstelle"
const ParamControl kInterface[] = {
    {.old_id = "Combo3",
     .controls = all<&M::com_port>,
     .caption = "COM - Schnittstelle",
     .initial = "COM1|COM2|COM3|COM4|COM5|COM6|COM7|COM8|COM9|COM10",
     .stored = {S::ComPort}},
};

// Stands in for rows that own no model control. Each row needs a callable `controls`, because
// declaring_row and is_old_field_id call it without a null check. The empty group then matches no
// address and adds no field id.
ControlGroup no_controls(M&)
{
    return {};
}

// --- "Makro": the page's frame holds the macro editor.
const ParamControl kMacro[] = {
    {.old_id = "Frame18", .controls = no_controls, .caption = "Makro"},
    {.old_id = "Text18", .controls = all<&M::macro_parameter>, .caption = "Parameter...", .rule = &RULE_MACRO_PARAM},
};

// --- "Ein- und Ausgänge": the shown port's controls, stored in the I/O
// staging table (which the parameter texts are rebuilt from). The names and
// units start empty: the user names the pins. The text fields
// in the order Tab walks them. The frame "Eingänge": a row per pin (number,
// name, logic, shown in the milling window), the whole-port switch, the
// scaled input; "Ausgänge" likewise, with the manual switch.
const PageFrame kIoFrames[] = {
    {.title = "Ein- und Ausgänge"},
    {.title = "Eingänge", .parent = 0, .row = 1, .column = 0, .column_span = 2},
    {.title = "Ausgänge", .parent = 0, .row = 1, .column = 2},
};
// Row 0 carries the heads, and the eight pin numbers start at row 1, level with the names, logic
// buttons and check boxes of kIo. Row 9 belongs to the whole-port switch and row 11 to the scaled
// value. The two frames follow different labels, so the input side and the output side can be
// switched separately.
const PageText kIoTexts[] = {
    {.frame = 1, .row = 0, .column = 0, .text = "PIN", .follows = &M::input_pin_heads},
    {.frame = 1, .row = 1, .column = 0, .text = "%1", .count = 8, .follows = &M::input_pin_heads},
    {.frame = 2, .row = 0, .column = 0, .text = "PIN", .follows = &M::output_pin_heads},
    {.frame = 2, .row = 1, .column = 0, .text = "%1", .count = 8, .follows = &M::output_pin_heads},
};
// The IoEntry numbers lay out one port without gaps. Eight entries each: input names 0, input
// logic 8, input shown 16, output names 24, output logic 32, output manual 40, output shown 48.
// Then single entries: input scaling 56 to 59, input whole port 60, output scaling 61 to 65,
// output whole port 66. The bases of the pin rows lie 8 apart, so pin 3 of the output logic falls
// on 35. A new entry must not land inside one of these ranges.
const ParamControl kIo[] = {
    {.old_id = "Combo8",
     .controls = all<&M::io_port>,
     .caption = "PORT",
     .initial = "Port 0|Port 1|Port 2|Port 3",
     .place =
         {.frame = 0, .row = 0, .column = 1, .head = HeadAt::Left, .emphasised = true, .shown = ShownAs::PortList}},
    {.old_id = "Text27",
     .controls = all<&M::input_names>,
     .caption = "Bezeichnung",
     .rule = &RULE_PLAIN,
     .stored = {S::IoEntry, 0},
     .max_length = 15,
     .place = {.frame = 1, .row = 1, .column = 1, .head = HeadAt::Above, .head_follows = &M::input_pin_heads}},
    {.old_id = "Text28",
     .controls = all<&M::output_names>,
     .caption = "Bezeichnung",
     .rule = &RULE_PLAIN,
     .stored = {S::IoEntry, 24},
     .max_length = 15,
     .place = {.frame = 2, .row = 1, .column = 1, .head = HeadAt::Above, .head_follows = &M::output_pin_heads}},
    {.old_id = "Text29",
     .controls = all<&M::input_scale_name>,
     .caption = "Bezeichnung",
     .rule = &RULE_PLAIN,
     .stored = {S::IoEntry, 56},
     .max_length = 15,
     .place = {.frame = 1, .row = 11, .column = 1, .head = HeadAt::Above, .head_follows = &M::input_scale_heads}},
    {.old_id = "Text30",
     .controls = all<&M::input_scale>,
     .caption = "Skalierung",
     .name = "Skalierung Eingänge",
     .naming = Naming::Plain,
     .rule = &RULE_INPUT_SCALE,
     .initial = "1",
     .stored = {S::IoEntry, 57},
     .max_length = 8,
     .place = {.frame = 1, .row = 11, .column = 2, .head = HeadAt::Above, .head_follows = &M::input_scale_heads}},
    {.old_id = "Text31",
     .controls = all<&M::input_scale_unit>,
     .caption = "Einheit",
     .rule = &RULE_PLAIN,
     .stored = {S::IoEntry, 58},
     .max_length = 8,
     .place = {.frame = 1, .row = 11, .column = 3, .head = HeadAt::Above, .head_follows = &M::input_scale_heads}},
    {.old_id = "Text32",
     .controls = all<&M::output_scale_name>,
     .caption = "Bezeichnung",
     .rule = &RULE_PLAIN,
     .stored = {S::IoEntry, 61},
     .max_length = 15,
     .place = {.frame = 2, .row = 11, .column = 0, .head = HeadAt::Above, .head_follows = &M::output_scale_heads}},
    {.old_id = "Text33",
     .controls = all<&M::output_scale>,
     .caption = "Skalierung",
     .name = "Skalierung Ausgänge",
     .naming = Naming::Plain,
     .rule = &RULE_PLAIN,
     .initial = "1",
     .stored = {S::IoEntry, 62},
     .max_length = 8,
     .place = {.frame = 2, .row = 11, .column = 1, .head = HeadAt::Above, .head_follows = &M::output_scale_heads}},
    {.old_id = "Text34",
     .controls = all<&M::output_scale_unit>,
     .caption = "Einheit",
     .rule = &RULE_PLAIN,
     .stored = {S::IoEntry, 63},
     .max_length = 8,
     .place = {.frame = 2, .row = 11, .column = 2, .head = HeadAt::Above, .head_follows = &M::output_scale_heads}},
    {.old_id = "Check5",
     .controls = all<&M::input_logic>,
     .caption = "Logik",
     .initial = "0",
     .stored = {S::IoEntry, 8},
     .place = {.frame = 1, .row = 1, .column = 2, .head = HeadAt::Above, .shown = ShownAs::Button}},
    {.old_id = "Check4",
     .controls = all<&M::input_shown>,
     .caption = "im Fräsfenster",
     .initial = "0",
     .stored = {S::IoEntry, 16},
     .place = {.frame = 1, .row = 1, .column = 3, .head = HeadAt::Above}},
    {.old_id = "Check11",
     .controls = all<&M::input_whole_port>,
     .caption = "kompletter Port ist Eingang",
     .initial = "0",
     .stored = {S::IoEntry, 60},
     .place = {.frame = 1, .row = 9, .column = 0, .span = 4, .head = HeadAt::Inside}},
    {.old_id = "Check13",
     .controls = all<&M::input_scale_shown>,
     .initial = "0",
     .stored = {S::IoEntry, 59},
     .place = {.frame = 1, .row = 11, .column = 4}},
    {.old_id = "Check7",
     .controls = all<&M::output_logic>,
     .caption = "Logik",
     .initial = "0",
     .stored = {S::IoEntry, 32},
     .place = {.frame = 2,
               .row = 1,
               .column = 2,
               .head = HeadAt::Above,
               .shown = ShownAs::Button,
               .head_follows = &M::output_pin_heads}},
    {.old_id = "Check8",
     .controls = all<&M::output_manual>,
     .caption = "manuell schaltbar",
     .initial = "0",
     .stored = {S::IoEntry, 40},
     .place = {.frame = 2, .row = 1, .column = 3, .head = HeadAt::Above}},
    {.old_id = "Check10",
     .controls = all<&M::output_shown>,
     .caption = "im Fräsfenster",
     .initial = "0",
     .stored = {S::IoEntry, 48},
     .place = {.frame = 2, .row = 1, .column = 4, .head = HeadAt::Above}},
    {.old_id = "Check14",
     .controls = all<&M::output_whole_port>,
     .caption = "kompletter Port ist Ausgang",
     .initial = "0",
     .stored = {S::IoEntry, 66},
     .place = {.frame = 2, .row = 9, .column = 0, .span = 5, .head = HeadAt::Inside}},
    {.old_id = "Check16",
     .controls = all<&M::output_scale_manual>,
     .initial = "0",
     .stored = {S::IoEntry, 64},
     .place = {.frame = 2, .row = 11, .column = 3}},
    {.old_id = "Check15",
     .controls = all<&M::output_scale_shown>,
     .initial = "0",
     .stored = {S::IoEntry, 65},
     .place = {.frame = 2, .row = 11, .column = 4}},
};

// --- "Endschalter": six limit switches (a row each: position, pin, level,
// monitored); emergency stop, spindle signal and two supervision inputs.
const PageFrame kLimitFrames[] = {
    {},
    {.title = "Endschalter", .parent = 0, .row = 0, .column = 0},
    {.title = "NOT- AUS und Überwachung", .parent = 0, .row = 1, .column = 0},
};
// Texts split at '|' give one part per row, so `count` must agree with the number of parts. The
// second frame names only its first two rows; rows 3 and 4 are the supervision inputs, whose names
// the user edits in signal_names.
const PageText kLimitTexts[] = {
    {.frame = 1, .row = 0, .column = 0, .text = "Position"},
    {.frame = 1, .row = 0, .column = 1, .text = "angeschlossen an"},
    {.frame = 1,
     .row = 1,
     .column = 0,
     .text = "X-Achse links (-Ende)|X-Achse rechts (+Ende)|Y-Achse vorn (-Ende)|Y-Achse hinten (+Ende)|"
             "Z-Achse unten (-Ende)|Z-Achse oben (+Ende)",
     .count = 6},
    {.frame = 1, .row = 1, .column = 1, .text = "PORT0 PIN%1", .count = 6},
    {.frame = 2, .row = 0, .column = 1, .text = "angeschlossen an"},
    {.frame = 2, .row = 1, .column = 0, .text = "NOT- AUS|Spindelsignal", .count = 2},
    {.frame = 2, .row = 1, .column = 1, .text = "PORT0 PIN6|PORT0 PIN7", .count = 2},
};
// In the check box rows `initial` lists values per element, and the last part also serves the
// elements after it: "1|1|0" for four signals gives 1, 1, 0, 0, so both supervision inputs start
// unmonitored. In the list box rows the parts are the entries. Their order matters: polarity_value
// takes 1 - index, so "high" must stay first to give 1 and "low" second to give 0.
const ParamControl kLimitSwitches[] = {
    {.old_id = "Check3",
     .controls = all<&M::limit_monitored>,
     .caption = "überwachen",
     .initial = "1|1|1|1|1|0",
     .stored = {S::LimitMonitor},
     .place = {.frame = 1, .row = 1, .column = 3, .head = HeadAt::Above},
     .state = job_reads_part<&MS::limit_switch_config, &LimitSwitchConfig::monitored>()},
    {.old_id = "Combo4",
     .controls = all<&M::limit_polarity>,
     .caption = "wenn ausgelöst, ist PIN",
     .initial = "high|low",
     .stored = {S::LimitHigh},
     .place = {.frame = 1, .row = 1, .column = 2, .head = HeadAt::Above},
     .state = job_reads_part<&MS::limit_switch_config, &LimitSwitchConfig::active_high>()},
    {.old_id = "Check6",
     .controls = all<&M::signal_monitored>,
     .caption = "überwachen",
     .initial = "1|1|0",
     .stored = {S::SignalMonitor},
     .place = {.frame = 2, .row = 1, .column = 3, .head = HeadAt::Above},
     .state = job_reads_part<&MS::signal_config, &SignalConfig::monitored>()},
    {.old_id = "Combo9",
     .controls = all<&M::signal_polarity>,
     .caption = "wenn ausgelöst, ist PIN",
     .initial = "high|low",
     .stored = {S::SignalHigh},
     .place = {.frame = 2, .row = 1, .column = 2, .head = HeadAt::Above},
     .state = job_reads_part<&MS::signal_config, &SignalConfig::active_high>()},
    {.old_id = "Text35",
     .controls = all<&M::signal_names>,
     .caption = "Bezeichnung",
     .rule = &RULE_PLAIN,
     .initial = "Überwachung 1|Überwachung 2",
     .stored = {S::SignalName},
     .place = {.frame = 2, .row = 3, .column = 0, .head = HeadAt::Above, .head_row = 0}},
};

// --- "Referenzschalter": a frame per axis with its switch and end, then
// the use of the switches and the order of the reference run.
const PageFrame kReferenceFrames[] = {
    {.title = "Referenzschalter"},
    {.title = "X", .parent = 0, .row = 0, .column = 0},
    {.title = "Y", .parent = 0, .row = 0, .column = 1},
    {.title = "Z", .parent = 0, .row = 0, .column = 2},
};
// The rows with `frame_per_element` start at frame 1, which is X, so the order of kReferenceFrames
// has to follow the axis order. The two check box rows share one stored kind and are told apart by
// the item, 0 or 1. End and order are kept as texts, and none of these rows has a `state`, so
// changing them does not count as a changed job value.
const ParamControl kReferenceSwitches[] = {
    {.old_id = "Check12",
     .controls = all<&M::limit_is_reference>,
     .caption = "Endschalter ist Referenzschalter",
     .initial = "1",
     .stored = {S::RefSwitchFlag, 0},
     .place = {.frame = 1, .row = 0, .column = 0, .frame_per_element = true, .head = HeadAt::Inside}},
    {.old_id = "Combo7",
     .controls = all<&M::reference_end>,
     .caption = "Position Referenzschalter",
     .initial = "+ Ende|- Ende",
     .stored = {S::RefEnd},
     .place = {.frame = 1, .row = 2, .column = 0, .frame_per_element = true, .head = HeadAt::Above}},
    {.old_id = "Check9",
     .controls = all<&M::use_reference>,
     .caption = "Referenzschalter verwenden",
     .initial = "0",
     .stored = {S::RefSwitchFlag, 1},
     .place = {.frame = 0, .row = 1, .column = 0, .across = true, .head = HeadAt::Inside}},
    {.old_id = "Combo10",
     .controls = all<&M::reference_order>,
     .caption = "Reihenfolge Referenzfahrt",
     .initial = "XYZ|XZY|YXZ|YZX|ZXY|ZYX",
     .stored = {S::RefOrder},
     .place = {.frame = 0, .row = 2, .column = 1, .head = HeadAt::Left}},
};

// --- "Bahnplanung"
const ParamControl kPlanning[] = {
    {.old_id = "Text25(0)",
     .controls = one<&M::path_planning, 0>,
     .caption = "Glättung",
     .naming = Naming::Plain,
     .rule = &RULE_SMOOTHING,
     .initial = "50",
     .stored = {S::Planning},
     .unit = "in %  (0-99)",
     .expert = true,
     .state = job_reads<&MS::path_planning>()},
    {.old_id = "Text25(1)",
     .controls = one<&M::path_planning, 1>,
     .caption = "V Start/Stopp",
     .naming = Naming::Plain,
     .rule = &RULE_PLAIN,
     .initial = "100",
     .stored = {S::Planning},
     .state = job_reads<&MS::path_planning>()},
    {.old_id = "Text25(2)",
     .controls = one<&M::path_planning, 2>,
     .caption = "Segmente",
     .naming = Naming::Plain,
     .rule = &RULE_PLAIN,
     .initial = "3",
     .stored = {S::Planning},
     .expert = true,
     .state = job_reads<&MS::path_planning>()},
    {.old_id = "Text25(3)",
     .controls = one<&M::path_planning, 3>,
     .caption = "Distanz",
     .naming = Naming::Plain,
     .rule = &RULE_PLAIN,
     .initial = "10",
     .stored = {S::Planning},
     .unit = "in 1/400mm",
     .state = job_reads<&MS::path_planning>()},
    {.old_id = "Text25(4)",
     .controls = one<&M::path_planning, 4>,
     .caption = "Winkel",
     .naming = Naming::Plain,
     .rule = &RULE_PLAIN,
     .initial = "5",
     .stored = {S::Planning},
     .expert = true,
     .state = job_reads<&MS::path_planning>()},
    {.old_id = "Text25(5)",
     .controls = one<&M::path_planning, 5>,
     .caption = "V konst",
     .naming = Naming::Plain,
     .rule = &RULE_PLAIN,
     .initial = "100",
     .stored = {S::Planning},
     .state = job_reads<&MS::path_planning>()},
};

// One entry per page, in the order of ParamPage. Lookup goes by the page number in the entry and
// not by position, except that the first entry is also the fallback of param_page_table. The
// entries refer to the tables above without copying them.
const ParamPageTable kPages[] = {
    {PAGE_WERKZEUGE, "Werkzeugparameter", TabWalk::ByColumn, kTools},
    {PAGE_MASCHINE, "Maschine", TabWalk::ByRow, kMachine},
    {PAGE_GESCHWINDIGKEIT, "Geschwindigkeit", TabWalk::ByRow, kSpeeds},
    {PAGE_KOORDINATEN, "Koordinaten", TabWalk::ByRow, kCoordinates},
    {PAGE_SCHNITTSTELLE, "Schnittstelle", TabWalk::None, kInterface},
    {PAGE_MAKRO, "Makro", TabWalk::None, kMacro},
    {PAGE_EIN_AUSGAENGE, "Ein- und Ausgänge", TabWalk::ByRow, kIo, kIoFrames, kIoTexts},
    {PAGE_ENDSCHALTER, "Endschalter", TabWalk::None, kLimitSwitches, kLimitFrames, kLimitTexts},
    {PAGE_REFERENZSCHALTER, "Referenzschalter", TabWalk::None, kReferenceSwitches, kReferenceFrames, {}, 3},
    {PAGE_BAHNPLANUNG, "Bahnplanung", TabWalk::ByRow, kPlanning},
};

} // namespace

// The span covers static data, so it and pointers to its rows can be kept for the whole run of the
// program.
std::span<const ParamPageTable> param_page_tables()
{
    return kPages;
}

// A linear search over ten entries. It returns a reference, so callers have nothing to test for
// null.
const ParamPageTable& param_page_table(ParamPage page)
{
    for (const ParamPageTable& t : kPages)
        if (t.page == page)
            return t;
    // A number that no entry carries gives the tool page instead of an error.
    return kPages[0];
}

// Finds the row by address, so `control` must point to a control inside this same `m`; the
// matching control of another model is not found. The address of an array member equals that of
// its first element and leads to the same row. The result points into the static tables and
// outlives the model. Controls that no table declares, such as input_pin_heads or autark_button,
// give null.
const ParamControl* declaring_row(const ParamDialogModel& m, const void* control)
{
    auto& model = const_cast<ParamDialogModel&>(m); // only compared
    // Generic, because the five spans have different element types. The comparison is by address
    // only; the values of the controls play no part.
    auto holds = [control](auto span) {
        for (auto& c : span)
            if (static_cast<const void*>(&c) == control)
                return true;
        return false;
    };
    for (const ParamPageTable& page : kPages)
        for (const ParamControl& row : page.controls) {
            const ControlGroup g = row.controls(model);
            // At most one of the five spans is filled, so the other calls loop zero times and
            // cannot give a false match.
            if (holds(g.texts) || holds(g.checks) || holds(g.lists) || holds(g.labels) || holds(g.colours))
                return &row;
        }
    return nullptr;
}

// Empty in two cases: no row declares the control, or its row has no caption, as with
// input_scale_shown. The tables hold their texts as UTF-8, which the umlauts need.
QString caption_of(const ParamDialogModel& m, const void* control)
{
    const ParamControl* row = declaring_row(m, control);
    return row && row->caption ? QString::fromUtf8(row->caption) : QString();
}

// Gives element e its part of the '|' list. For "1000,00|600,00|200,00", e = 1 gives "600,00". For
// a list box row the parts are its entries, so e then selects an entry and not a control.
QString initial_value(const ParamControl& row, size_t e)
{
    const QStringList parts = QString::fromUtf8(row.initial).split(QLatin1Char('|'));
    // Clamps to the last part, so one text can serve a whole row: "1600" holds for all three axes,
    // and "1|1|0" with e = 3 gives min(3, 2) = 2, hence "0". The subtraction cannot wrap below
    // zero, because split() returns at least one part even for an empty text.
    const QString v = parts[static_cast<qsizetype>(std::min<size_t>(e, static_cast<size_t>(parts.size()) - 1))];
    // Numbers shown to the user start at 1: "Werkzeug %1" with e = 0 becomes "Werkzeug 1". The
    // marker is looked for first because arg() on a text without one prints a Qt warning.
    return v.contains(QLatin1String("%1")) ? v.arg(e + 1) : v;
}

// Tells whether two machine states differ in a value that a running job reads. Only rows marked
// `job` count: the maximum speeds, the park position and the position after the job can change
// without a true result. Some members are compared by several rows, for instance steps_per_unit by
// resolution and travel; this costs time but does not alter the result. The row of the workpiece
// zero compares drawing_offset.
bool job_values_differ(const MachineState& a, const MachineState& b)
{
    for (const ParamPageTable& page : kPages)
        for (const ParamControl& row : page.controls)
            if (row.state.job && !row.state.same(a, b))
                return true;
    return false;
}

// Reads the stored text of a single list box without a dialog. The member pointer type admits only
// single ListControl members, not arrays, which is why element 0 is enough. For file_unit the
// row's slot is CoordCell 3, 1, so the result is coord_texts[3][1].
QString stored_choice(const ParamTexts& p, ListControl ParamDialogModel::*member)
{
    // Needed for its addresses only: a member pointer becomes a control address, which
    // declaring_row can look up. Its values are never read, so one model built on the first call
    // serves all later ones.
    static const ParamDialogModel model;
    const ParamControl* row = declaring_row(model, &(model.*member));
    // A row whose slot is no text place gives null here, and the caller then gets an empty text,
    // just as for a member without a row.
    const QString* text = row ? stored_text(p, row->stored, 0) : nullptr;
    return text ? *text : QString();
}

// True only for the ids of rows that hold text fields; "Check1" or "Combo1" are not recognised.
// Blanks around the text are ignored, but case counts. Ids are compared as written in the tables,
// so "Text17(0)" matches while "Text17" does not.
bool is_old_field_id(const QString& text)
{
    // Built once, on the first call, by a lambda that is called on the spot. Later calls are a
    // plain lookup.
    static const QSet<QString> ids = [] {
        QSet<QString> found;
        // The rows need some model to build their groups from. It can go when the lambda ends,
        // because the set keeps its own copies of the ids and no pointer into the model.
        ParamDialogModel m;
        for (const ParamPageTable& page : param_page_tables())
            for (const ParamControl& row : page.controls)
                if (!row.controls(m).texts.empty())
                    found.insert(QString::fromLatin1(row.old_id));
        return found;
    }();
    return ids.contains(text.trimmed());
}

// Turns a slot and an element number into a place inside `p`. The caller reads or writes through
// the pointer, which is valid no longer than `p` itself. Nothing checks the indices: e must be the
// element's index in the model's member, and item and column must come from a table row.
QString* stored_text(ParamTexts& p, const StoredSlot& s, size_t e)
{
    switch (s.where) {
    case Stored::ToolText:
        // The tool comes first here and the column second, the reverse of the item-then-axis order
        // below. Columns do not follow the page from left to right: the diameter is the fourth
        // column shown but is stored as column 8.
        return &p.tool_texts[e][s.column];
    case Stored::AxisText:
        // The item is the storage row and not the page row: the backlash is shown before the
        // maximum speed but stored as item 3, the speed as item 2.
        return &p.axis_texts[s.item][e];
    case Stored::SpeedText:
        return &p.speed_texts[s.item][e];
    case Stored::CoordText:
        return &p.coord_texts[s.item][e];
    case Stored::CoordCell:
        // Single values packed into rows of three, so the column replaces e, which is ignored. Row
        // 3 holds safety height, file unit and file zero point; row 6 holds chip-break retract,
        // position after the job and tool change.
        return &p.coord_texts[s.item][s.column];
    case Stored::ComPort:
        return &p.com_port_text;
    case Stored::RefEnd:
        return &p.ref_end_texts[e];
    case Stored::RefOrder:
        return &p.ref_order_text;
    case Stored::SignalName:
        return &p.signal_names[e];
    case Stored::Planning:
        // Only e chooses the value, so the index that `one` put into the group has to reach this
        // point.
        return &p.planning_texts[e];
    default:
        // The slot is no text: a flag byte, a colour, or an entry of the I/O page, which goes
        // through IoPageTexts instead.
        return nullptr;
    }
}

// The counterpart of stored_text for check boxes and polarities, with the same conditions on `p`
// and the indices. The slot kinds of the two functions do not overlap, so a slot gets a place from
// at most one of them.
uint8_t* stored_byte(ParamTexts& p, const StoredSlot& s, size_t e)
{
    switch (s.where) {
    case Stored::ToolActive:
        return &p.tool_active[e];
    case Stored::AxisInvert:
        return &p.axis_invert[e];
    case Stored::RefSwitchFlag:
        // Item 0 holds "limit switch is reference switch", item 1 "use reference switch"; e is the
        // axis.
        return &p.ref_switch_flags[s.item][e];
    case Stored::LimitMonitor:
        return &p.limit_monitor[e];
    case Stored::LimitHigh:
        // A byte and not a bool because polarity_value knows three results: 1 for "high", 0 for
        // "low" and 2 when no entry is chosen (index -1, so 1 - (-1) = 2).
        return &p.limit_high[e];
    case Stored::SignalMonitor:
        return &p.signal_monitor[e];
    case Stored::SignalHigh:
        return &p.signal_high[e];
    default:
        return nullptr;
    }
}

int32_t* stored_colour(ParamTexts& p, const StoredSlot& s, size_t e)
{
    // Colours have a single slot kind; any other gives null, so this can be tried on any row along
    // with stored_text and stored_byte.
    return s.where == Stored::ToolColour ? &p.tool_box_colors[e] : nullptr;
}

} // namespace korvida

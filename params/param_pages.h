// The parameter dialog's controls, each declared once: one table per page,
// a row per control or per row of controls (one for each tool, axis or pin),
// with its id in the old window layout, its caption, check rule, start value
// and the place in `param_texts` where it is stored. The model's start values,
// the names under which the conversion reports a field, both directions
// between the controls and the stored texts, the pages' grids and their Tab
// order are all read from these tables.
#pragma once

#include <span>

#include "params/machine_state.h"
#include "params/param_model.h"

namespace korvida {

// The controls of one row; exactly one of the spans is filled.
struct ControlGroup {
    std::span<TextControl> texts;
    std::span<CheckControl> checks;
    std::span<ListControl> lists;
    std::span<LabelControl> labels;
    std::span<int32_t> colours;
    size_t first = 0; // the first control's element in its member

    size_t size() const { return texts.size() + checks.size() + lists.size() + labels.size() + colours.size(); }
};

// Where a row is stored in `param_texts`; element e is the control's element
// in its member: the tool, axis, switch or planning value e.
enum class Stored : uint8_t {
    None,          // not stored there (the I/O staging table, or nowhere)
    ToolText,      // tool_texts[e][column]
    ToolActive,    // tool_active[e]
    ToolColour,    // tool_box_colors[e]
    AxisText,      // axis_texts[item][e]
    AxisInvert,    // axis_invert[e]
    SpeedText,     // speed_texts[item][e]
    CoordText,     // coord_texts[item][e]
    CoordCell,     // coord_texts[item][column], a single control
    ComPort,       // com_port_text, fitted to its ten characters
    RefSwitchFlag, // ref_switch_flags[item][e]
    RefEnd,        // ref_end_texts[e]
    RefOrder,      // ref_order_text, fitted to ten characters, shown without the blanks
    LimitMonitor,  // limit_monitor[e]
    LimitHigh,     // limit_high[e]: 1 "high", 0 "low", 2 none chosen
    SignalMonitor, // signal_monitor[e]
    SignalHigh,    // signal_high[e]
    SignalName,    // signal_names[e]
    Planning,      // planning_texts[e]
    IoEntry,       // the shown port's entry item + e of `io_page_texts`, check values as "0"/"1"
};

struct StoredSlot {
    Stored where = Stored::None;
    uint8_t item = 0; // up to kIoPageEntries
    uint8_t column = 0;
};

// Where the conversion takes a row from the table. The steps go in this
// order; the rows of one step element by element (tool by tool, axis by
// axis), by their turn, then in table order. The first value that does not
// convert is the one reported, so this order is kept as it always was. Rows
// of `Own` are converted by the conversion's own code (values made of
// several rows, lists, checks), or are no machine value.
enum class Step : uint8_t {
    Own,
    Tools,     // the tools' speeds, depths, diameter and passes
    AxisScale, // "Skalierungsfaktor"
    Heights,   // "Sicherheitsabstand", "Strecke Ausziehen bei Spanbrechen"
    Speeds,    // manual and reference speeds
    Positions, // workpiece zero and park position
};

// How a row's text becomes its value.
enum class Unit : uint8_t {
    Number,      // the number as typed
    Scale,       // a factor coordinates are divided by: not 0 at its three decimals
    Millimetres, // mm (mm/s) into units (units/s)
    Units,       // mm into a 32-bit whole number of units
    Whole16,     // a 16-bit whole number
};

// A row's value in the machine state: where it goes, how it converts, and
// whether a running job reads it.
struct StateValue {
    Step step = Step::Own;
    Unit unit = Unit::Number;
    uint8_t turn = 0;                                        // within its step, for each element
    double* (*number_at)(MachineState&, size_t e) = nullptr; // element e's place: Number, Millimetres
    int32_t* (*whole_at)(MachineState&, size_t e) = nullptr; // element e's place: Units, Whole16
    // Whether two states hold the same value as the job reads it: the value
    // itself, or what the conversion makes of it (the steps per unit of the
    // resolution, the drawing offset of the workpiece zero).
    bool (*same)(const MachineState&, const MachineState&) = nullptr;
    // A running job reads the value: a conversion that would change it is
    // refused while the job runs.
    bool job = false;
};

// How a failed conversion names element e of a text row.
enum class Naming : uint8_t {
    None,  // never reported: the row holds no number
    Plain, // the name alone
    Tool,  // "Werkzeug <e + 1>: <name>"
    Axis,  // "<name> X", "… Y", "… Z"
};

// Where a row's caption goes on a page laid out as frames of grids.
enum class HeadAt : uint8_t {
    None,
    Above,  // in the cell above the first element (above each, one frame per element)
    Left,   // in the cell left of the first element, emphasised
    Inside, // the control's own text (a check box)
};

// How a row's controls are shown where the kind alone doesn't say.
enum class ShownAs : uint8_t {
    Default,  // field, check box, list box or label by the control's kind
    Button,   // a check shown as a push button that toggles its caption
    PortList, // the list of ports: opening it stores the shown port first
};

// Where a row's controls sit on a page laid out as frames of grids (the I/O,
// limit switch and reference switch pages): element after element down a
// column or across a row of one frame's grid, or each element into a frame
// of its own. A row without a place (frame -1) is laid out by its page's own
// code.
struct GridPlace {
    int8_t frame = -1; // index in the page's frames
    uint8_t row = 0;   // the first element's cell
    uint8_t column = 0;
    uint8_t span = 1;               // columns each control spans
    bool across = false;            // elements go across columns, else down rows
    bool frame_per_element = false; // element e into frame + e, each at the same cell
    HeadAt head = HeadAt::None;
    int8_t head_row = -1;    // Above: the head's row when it is not the one above the first element
    bool emphasised = false; // the head in a larger bold font
    ShownAs shown = ShownAs::Default;
    LabelControl ParamDialogModel::*head_follows = nullptr; // the head's enabled and shown state
};

// A frame of such a page: the first is the page's own (a titled frame, or a
// plain area without a title); the others sit in a cell of an earlier one.
struct PageFrame {
    const char* title = nullptr;
    uint8_t parent = 0;
    uint8_t row = 0;
    uint8_t column = 0;
    uint8_t column_span = 1;
};

// A fixed text of such a page that belongs to no control: column heads,
// pin numbers, switch positions. `count` texts go down from `row`: '|'
// separates them (the last standing for the rest); "%1" is the text's
// number from 0.
struct PageText {
    uint8_t frame = 0;
    uint8_t row = 0;
    uint8_t column = 0;
    const char* text = "";
    uint8_t count = 1;
    LabelControl ParamDialogModel::*follows = nullptr; // enabled and shown state
};

// One row of a page table.
struct ParamControl {
    const char* old_id;                          // the control's id in the old window layout
    ControlGroup (*controls)(ParamDialogModel&); // the model's members
    const char* caption = nullptr;               // as the page shows it
    const char* name = nullptr;                  // in a conversion's message; null: the caption
    Naming naming = Naming::None;
    const FieldRule* rule = nullptr; // text fields: change check and leave format; null: none
    // Start value: texts and labels their text, check boxes 0/1, list boxes
    // their entries; '|' between elements (lists: entries), the last one
    // standing for the rest; "%1" is the element's number from 1.
    const char* initial = "";
    StoredSlot stored = {};
    const char* unit = nullptr; // the page's unit or note beside the row
    int max_length = 0;         // text fields; 0 any length
    bool expert = false;        // shown in red: for experienced users only
    GridPlace place = {};       // pages laid out as frames of grids
    StateValue state = {};      // the row's value in the machine state
};

// The order in which Tab walks a page's text fields.
enum class TabWalk : uint8_t {
    None,     // the page sets none
    ByRow,    // each group in table order, element by element
    ByColumn, // element by element (tool by tool), the groups in table order
};

struct ParamPageTable {
    ParamPage page;
    const char* title; // the page's frame
    TabWalk tab_walk;
    std::span<const ParamControl> controls;
    // Pages laid out as frames of grids: their frames and fixed texts, and
    // the row of the page's own frame that takes the remaining height (-1:
    // none). Empty for the pages laid out by their own code.
    std::span<const PageFrame> frames = {};
    std::span<const PageText> texts = {};
    int stretch_row = -1;
};

// The ten pages, in tab order.
std::span<const ParamPageTable> param_page_tables();
const ParamPageTable& param_page_table(ParamPage page);

// The row that declares a control (any element of it) of the model; null
// for a control no table declares.
const ParamControl* declaring_row(const ParamDialogModel& m, const void* control);
// That row's caption as the page shows it; empty for none.
QString caption_of(const ParamDialogModel& m, const void* control);

// A row's start value for element e (see ParamControl::initial).
QString initial_value(const ParamControl& row, size_t e);

// Whether two machine states differ in a value that a running job reads:
// a row's value marked `job` in the tables.
bool job_values_differ(const MachineState& a, const MachineState& b);

// The stored text of a single list box (a setting such as "Werkzeugwechsel"),
// at the place its row names; empty for a member no row stores as text.
QString stored_choice(const ParamTexts& p, ListControl ParamDialogModel::*member);

// Whether the text (blanks around it aside) is the old layout's id of a text
// field the tables declare: what earlier built-in parameter files carried as
// the I/O page's names, never a name the user gave.
bool is_old_field_id(const QString& text);

// The stored place of element e of a row, or null when the row keeps no text
// (check value, colour) there.
QString* stored_text(ParamTexts& p, const StoredSlot& s, size_t e);
uint8_t* stored_byte(ParamTexts& p, const StoredSlot& s, size_t e);
int32_t* stored_colour(ParamTexts& p, const StoredSlot& s, size_t e);
inline const QString* stored_text(const ParamTexts& p, const StoredSlot& s, size_t e)
{
    return stored_text(const_cast<ParamTexts&>(p), s, e);
}
inline const uint8_t* stored_byte(const ParamTexts& p, const StoredSlot& s, size_t e)
{
    return stored_byte(const_cast<ParamTexts&>(p), s, e);
}
inline const int32_t* stored_colour(const ParamTexts& p, const StoredSlot& s, size_t e)
{
    return stored_colour(const_cast<ParamTexts&>(p), s, e);
}

} // namespace korvida

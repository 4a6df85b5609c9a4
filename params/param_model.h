// The parameter dialog `frmParam` as a plain model: every control's value,
// enabled and visible state, with the behaviour of its fields, check boxes and
// list boxes. The window binds its widgets to this; the stored texts, the
// conversion and the tests read and write it directly.
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "params/param_controls.h"
#include "params/param_texts.h"

namespace korvida {

struct MachineState;

template <size_t N>
using Texts = std::array<TextControl, N>;
template <size_t N>
using Checks = std::array<CheckControl, N>;
template <size_t N>
using Lists = std::array<ListControl, N>;

// The ten pages, numbered as the tab strip numbers them.
enum ParamPage : int {
    PAGE_WERKZEUGE = 1,
    PAGE_MASCHINE,
    PAGE_GESCHWINDIGKEIT,
    PAGE_KOORDINATEN,
    PAGE_SCHNITTSTELLE,
    PAGE_MAKRO,
    PAGE_EIN_AUSGAENGE,
    PAGE_ENDSCHALTER,
    PAGE_REFERENZSCHALTER,
    PAGE_BAHNPLANUNG,
};

class ParamDialogModel {
public:
    ParamDialogModel();
    ParamDialogModel(const ParamDialogModel&) = delete;
    ParamDialogModel& operator=(const ParamDialogModel&) = delete;

    // The controls of the ten pages. Each is declared, with its caption,
    // start value, check rule and stored place, in the page tables of
    // param_pages.cpp; the comments here only say what a member holds.

    // --- "Werkzeuge": element i is tool i + 1
    Texts<10> tool_names;
    std::array<int32_t, 10> tool_colours {}; // Windows RGB
    Checks<10> tool_active;
    Texts<10> tool_diameters;
    Texts<10> plunge_speeds, feed_speeds, retract_speeds;
    Texts<10> first_depths, step_downs, pass_counts;
    std::array<LabelControl, 10> total_depths; // first depth + step-down x passes

    // --- "Maschine": element a is axis a (0 X, 1 Y, 2 Z)
    Texts<3> axis_resolutions, travel_per_revolution, backlash, max_speeds;
    Checks<3> invert_direction;
    TextControl autark_acceleration; // the stand-alone acceleration
    LabelControl autark_readout;     // its top frequency and X speed

    // --- "Geschwindigkeit"
    Texts<3> rapid_speeds, manual_fast_speeds, manual_slow_speeds, reference_speeds_1, reference_speeds_2;

    // --- "Koordinaten"
    Texts<3> machine_area_from, machine_area_to, workpiece_zero, park_position, axis_scale;
    TextControl safety_height, chipbreak_retract;
    ListControl file_unit, file_zero_point, position_after_job;
    ListControl tool_change; // held at "nein"

    // --- "Schnittstelle"
    ListControl com_port; // editable: any port name of this system

    // --- "Endschalter": six limit switches, then emergency stop, spindle
    // signal and two supervision inputs
    Checks<6> limit_monitored;
    Lists<6> limit_polarity; // "high", "low"
    Checks<4> signal_monitored;
    Lists<4> signal_polarity;
    Texts<2> signal_names; // of the supervision inputs

    // --- "Referenzschalter"
    Checks<3> limit_is_reference, use_reference;
    Lists<3> reference_end;
    ListControl reference_order;

    // --- "Bahnplanung": smoothing, start/stop speed, segments, distance,
    // angle, constant speed
    Texts<6> path_planning;

    // --- "Ein- und Ausgänge": the shown port's pins and whole-port rows
    ListControl io_port;
    Texts<8> input_names;
    Checks<8> input_logic, input_shown;
    CheckControl input_whole_port;
    TextControl input_scale_name, input_scale, input_scale_unit;
    CheckControl input_scale_shown;
    Texts<8> output_names;
    Checks<8> output_logic, output_manual, output_shown;
    CheckControl output_whole_port;
    TextControl output_scale_name, output_scale, output_scale_unit;
    CheckControl output_scale_manual, output_scale_shown;
    // Heads that follow the whole-port boxes: "PIN", "0".."7", "Bezeichnung"
    // (and "Logik" on the output side), and the whole-port row's heads.
    LabelControl input_pin_heads, input_scale_heads, output_pin_heads, output_scale_heads;

    // --- "Makro": the macro command's value
    TextControl macro_parameter;

    // --- buttons and pages
    LabelControl autark_button {QStringLiteral("NOT CONNECT"), true, true};
    int selected_page = PAGE_WERKZEUGE;

    // The stand-alone acceleration's read-out uses the X axis' steps per
    // unit in force; null: the start value.
    const MachineState* machine = nullptr;

    // The input-scaling field's own state, and the beeps it asked for.
    QString input_scale_last_valid;
    bool input_scale_busy = false;
    int beep_count = 0;

    // --- what the user does
    void edit(TextControl& c, const QString& text, int caret); // typed or pasted
    void leave(TextControl& c);                                // the field loses the focus
    void press_enter(TextControl& c);
    void click(CheckControl& c);            // toggles, then the box's handler
    void choose(ListControl& c, int index); // picks an entry
    void select_page(int page);

    // --- what the program does; each runs the control's handler as a user
    // change would
    void write(TextControl& c, const QString& text);
    void set_check(CheckControl& c, int value);
    void set_list_text(ListControl& c, const QString& text);
    void set_list_index(ListControl& c, int index);

    // The I/O page's port: the shown controls to and from io_page_texts.
    int shown_port() const { return io_port.index < 0 ? 0 : io_port.index; }
    void store_io_page(IoPageTexts& io) const;
    void show_io_port(const IoPageTexts& io);
    // Opening the port list stores the shown port; picking one shows it.
    void open_port_list(IoPageTexts& io) { store_io_page(io); }
    void pick_port(int index, const IoPageTexts& io);

    // Read-outs.
    void update_total_depth(int row);
    void update_autark_readout();

    // Every text field, with the caption under which a failed conversion
    // names it.
    QString field_caption(const TextControl& c) const;

private:
    std::vector<std::pair<const TextControl*, QString>> captions_;
    void name_fields();
    void change_check(TextControl& c);
    void standard_check(TextControl& c);
    void scale_check(TextControl& c);
    void macro_param_check(TextControl& c);
    void check_handler(CheckControl& c);
    void apply_whole_port_enabling();
};

// The polarity boxes as their stored value: 1 "high", 0 "low", 2 none chosen.
inline uint8_t polarity_value(const ListControl& c)
{
    return static_cast<uint8_t>(1 - c.index);
}

} // namespace korvida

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

    // --- page "Werkzeuge": row i is tool i + 1
    Texts<10> Text1;                     // "Bezeichnung"
    std::array<int32_t, 10> Picture1 {}; // "Farbe": Windows RGB
    Checks<10> Check1;                   // "aktiv"
    Texts<10> Text80;                    // "Durchmesser"
    Texts<10> Text2, Text3, Text4;       // "Einstechen", "Vorschub", "Ausziehen"
    Texts<10> Text5, Text6, Text7;       // "1.Tiefe", "Zustellung", "Anzahl"
    std::array<LabelControl, 10> Label1; // "Tiefe gesamt"

    // --- page "Maschine": axis a = 0 X, 1 Y, 2 Z
    Texts<3> Text8;     // "Achsauflösung"
    Texts<3> Text9;     // "Weg pro Umdrehung"
    Texts<3> Text24;    // "Umkehrspiel"
    Texts<3> Text10;    // "Maximale Geschwindigkeit"
    Checks<3> Check2;   // "Fahrtrichtung invertieren"
    TextControl Text36; // "Beschleunigung AUTARK"
    LabelControl Label81;

    // --- page "Geschwindigkeit"
    Texts<3> Text11, Text12, Text13, Text20, Text21;

    // --- page "Koordinaten"
    Texts<3> Text22, Text23, Text14, Text15, Text16;
    Texts<2> Text17;    // "Sicherheitsabstand", "Strecke Ausziehen bei Spanbrechen"
    ListControl Combo1; // "Maßeinheit in Datei"
    ListControl Combo2; // "Nullpunkt in Datei"
    ListControl Combo5; // "Position nach Jobende"
    ListControl Combo6; // "Werkzeugwechsel": always "nein"

    // --- page "Schnittstelle"
    ListControl Combo3; // "COM - Schnittstelle", editable

    // --- page "Endschalter"
    Checks<6> Check3; // limit switches "überwachen"
    Lists<6> Combo4;  // "wenn ausgelöst, ist PIN": "high", "low"
    Checks<4> Check6; // "NOT- AUS", "Spindelsignal", supervision inputs
    Lists<4> Combo9;
    Texts<2> Text35; // names of the supervision inputs

    // --- page "Referenzschalter"
    Checks<3> Check12;   // "Endschalter ist Referenzschalter"
    Lists<3> Combo7;     // "Position Referenzschalter"
    Checks<3> Check9;    // "Referenzschalter verwenden"
    ListControl Combo10; // "Reihenfolge Referenzfahrt"

    // --- page "Bahnplanung"
    Texts<6> Text25;

    // --- page "Ein- und Ausgänge"
    ListControl Combo8;   // "PORT"
    Texts<8> Text27;      // input names
    Checks<8> Check5;     // input logic
    Checks<8> Check4;     // input "im Fräsfenster"
    CheckControl Check11; // "kompletter Port ist Eingang"
    TextControl Text29, Text30, Text31;
    CheckControl Check13;
    Texts<8> Text28;      // output names
    Checks<8> Check7;     // output logic
    Checks<8> Check8;     // "manuell schaltbar"
    Checks<8> Check10;    // "im Fräsfenster"
    CheckControl Check14; // "kompletter Port ist Ausgang"
    TextControl Text32, Text33, Text34;
    CheckControl Check16, Check15;
    // Heads that follow the whole-port boxes: "PIN", "0".."7", "Bezeichnung"
    // (and "Logik" on the output side), and the whole-port row's heads.
    LabelControl input_pin_heads, input_scale_heads, output_pin_heads, output_scale_heads;

    // --- page "Makro": the macro parameter "Parameter..."
    TextControl Text18;

    // --- buttons and pages
    LabelControl Command12 {QStringLiteral("NOT CONNECT"), true, true};
    int selected_page = PAGE_WERKZEUGE;

    // The stand-alone acceleration's read-out uses the X axis' steps per
    // unit in force; null: the start value.
    const MachineState* machine = nullptr;

    // The input-scaling field's own state, and the beeps it asked for.
    QString text30_last_valid;
    bool text30_busy = false;
    int beep_count = 0;

    // --- what the user does
    void edit(TextControl& c, const QString& text, int caret); // typed or pasted
    void leave(TextControl& c);                                // the field loses the focus
    void press_enter(TextControl& c);
    void click(CheckControl& c);            // toggles, then the box's handler
    void choose(ListControl& c, int index); // picks an entry
    void TabStrip1_Click(int page);

    // --- what the program does; each runs the control's handler as a user
    // change would
    void write(TextControl& c, const QString& text);
    void set_check(CheckControl& c, int value);
    void set_list_text(ListControl& c, const QString& text);
    void set_list_index(ListControl& c, int index);

    // The I/O page's port: the shown controls to and from io_page_texts.
    int shown_port() const { return Combo8.index < 0 ? 0 : Combo8.index; }
    void store_io_page(IoPageTexts& io) const;
    void show_io_port(const IoPageTexts& io);
    // Opening the port list stores the shown port; picking one shows it.
    void open_port_list(IoPageTexts& io) { store_io_page(io); }
    void pick_port(int index, const IoPageTexts& io);

    // Read-outs.
    void update_label1(int row);
    void update_label81();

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

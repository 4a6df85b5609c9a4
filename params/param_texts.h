// The parameter dialog's stored values (`param_texts`), the I/O page's staging
// table (`io_page_texts`), the I/O macros (`macro_table`) and the messages
// list: the values that the parameter block carries. The dialog's controls are
// bound to these; the conversion into the machine state reads them.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

namespace korvida {

// A two-index table [first][second]. The parameter block writes such tables
// with the first index running fastest.
template <typename T, size_t A, size_t B>
using Table2 = std::array<std::array<T, B>, A>;
template <typename T, size_t A, size_t B, size_t C>
using Table3 = std::array<std::array<std::array<T, C>, B>, A>;

// Length of the two fixed texts (`com_port_text`, `ref_order_text`).
inline constexpr int kFixedParamText = 10;

// One text, check value (0 clear, 1 checked) or colour per control. Texts are
// kept exactly as the control holds them (decimal comma and all). Axes are
// 0 X, 1 Y, 2 Z, 3 unused; tool row i is tool i+1, row 10 unused.
struct ParamTexts {
    Table2<QString, 11, 10> tool_texts;         // [tool][column]: 0 name .. 8 diameter
    std::array<uint8_t, 11> tool_active {};     // "aktiv"
    std::array<int32_t, 11> tool_box_colors {}; // Windows RGB of "Farbe"
    Table2<QString, 5, 4> axis_texts;           // [item][axis]: resolution, travel, max speed, backlash
    std::array<uint8_t, 4> axis_invert {};      // "Fahrtrichtung invertieren"
    Table2<QString, 6, 4> speed_texts;          // [item][axis]: rapid, manual fast/slow, reference 1/2
    std::array<QString, 7> planning_texts;      // "Glättung" .. "V konst"
    Table2<QString, 8, 3> coord_texts;          // [item][axis]; items 3 and 6 hold six single values
    QString com_port_text;                      // "COM - Schnittstelle", fitted to 10 characters
    Table2<uint8_t, 3, 4> ref_switch_flags {};  // [item][axis]: 0 limit switch is reference, 1 use it
    std::array<QString, 4> ref_end_texts;       // "+ Ende" / "- Ende"
    QString ref_order_text;                     // "Reihenfolge Referenzfahrt", fitted to 10 characters
    std::array<uint8_t, 7> limit_monitor {};    // six limit switches, "überwachen"
    std::array<uint8_t, 7> limit_high {};       // 1 "high", 0 "low", 2 none chosen
    std::array<uint8_t, 4> signal_monitor {};   // "NOT- AUS", "Spindelsignal", two supervision inputs
    std::array<uint8_t, 4> signal_high {};
    std::array<QString, 3> signal_names;       // names of the two supervision inputs
    Table3<QString, 4, 8, 3> input_pin_texts;  // [port][pin][item]: name, logic, shown
    Table2<QString, 4, 5> input_port_texts;    // [port][item]: name, scaling, unit, shown, whole port
    Table3<QString, 4, 8, 4> output_pin_texts; // [port][pin][item]: name, logic, manual, shown
    Table2<QString, 4, 6> output_port_texts;   // [port][item]: name, scaling, unit, manual, shown, whole port
};

// The I/O page's staging table: 4 ports x 67 texts (check values as "0"/"1").
inline constexpr int kIoPageEntries = 67;
using IoPageTexts = Table2<QString, 4, kIoPageEntries>;

// Rebuilds all 67 entries of every port from the four I/O members.
void rebuild_io_page_texts(const ParamTexts& texts, IoPageTexts& io);

// One line of one I/O macro.
struct MacroCell {
    int16_t code = 0; // command 0..22; -1 = empty cell, end of the macro
    double value = 0.0;
    QString text; // the line as the editor shows it; the master of code and value
};

inline constexpr int kMacroLines = 101; // lines 0..100
inline constexpr int kMacroEvents = 29; // event columns 0..28

// 101 lines x 29 event columns. Stored line by line, the event running fastest.
class MacroTable {
public:
    MacroTable() : cells_(static_cast<size_t>(kMacroLines * kMacroEvents)) { }
    MacroCell& at(int line, int event) { return cells_[index(line, event)]; }
    const MacroCell& at(int line, int event) const { return cells_[index(line, event)]; }
    // All cells in stored order.
    std::vector<MacroCell>& cells() { return cells_; }
    const std::vector<MacroCell>& cells() const { return cells_; }
    void clear() { cells_.assign(cells_.size(), MacroCell {}); }

private:
    static size_t index(int line, int event) { return static_cast<size_t>(line * kMacroEvents + event); }
    std::vector<MacroCell> cells_;
};

// The parameter dialog's module state.
struct ParamStore {
    ParamTexts param_texts;
    IoPageTexts io_page_texts;
    MacroTable macro_table;
    // The messages list ("Meldungen..."): each entry its number, ": " and
    // its text.
    QStringList message_list = default_message_list();

    static QStringList default_message_list();
};

// A text fitted to exactly n characters: cut, or filled with blanks.
QString fit_fixed_text(const QString& text, int n);

} // namespace korvida

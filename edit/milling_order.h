// The milling order of one tool's objects: the milling-order window's lists,
// read-outs and flags as plain data, what its buttons do to them, the
// nearest-neighbour sort and the change of the drawing order as one undo
// step. The window only shows this state and passes its clicks on; tests and
// korvida-tool run it without a window.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "canvas/canvas_port.h"
#include "document/undo.h"
#include "model/drawing.h"
#include "platform/user_port.h"

namespace korvida {

// One row of a list: an object by its slot, and whether the row is selected.
struct MillingOrderRow {
    int32_t slot = 0;
    bool selected = false;
    friend bool operator==(const MillingOrderRow&, const MillingOrderRow&) = default;
};

// The window `frmOptimize`: its public variables under their own names and
// its controls' contents.
struct MillingOrderState {
    bool visible = false;
    double leerfahrt = 0.0;  // model units: empty travel of the current order
    uint8_t uebernommen = 0; // 0 none pending, 1 pending, 2 just applied
    int32_t akt_wkz = 0;     // combo entry last accepted by the tool selection
    std::array<int32_t, 11> optimize_tool_map {};

    QStringList tool_entries; // the tool combo's entries (tool names)
    int32_t tool_index = -1;  // the combo's selected entry; -1 none
    // The tool the lists hold: the one last accepted. The commands use it, so
    // that a combo without a selection, or one put back at the question,
    // never points them at another tool's objects.
    int accepted_tool = 1;

    std::vector<MillingOrderRow> current_rows; // "aktuelle Fräsreihenfolge"
    std::vector<MillingOrderRow> new_rows;     // "neue Fräsreihenfolge"

    bool apply_enabled = false; // "Übernehmen"
    bool sort_frame_shown = false;
    QString sort_tool_name = QStringLiteral("Label9");
    QString old_length_text = QStringLiteral("Leerfahrtweg alt in mm:");
    QString new_length_text = QStringLiteral("0");
    QString reduction_text = QStringLiteral("0 %");
    // Which list last took the focus: the window moves its keyboard focus there.
    bool focus_on_new_list = false;

    bool tool_selection_busy = false;
};

// What the operations read and change. The hub in undo.hooks hears
// Change::MillingOrder after each operation, so that the window shows the
// state again.
struct MillingOrderEnv {
    MillingOrderState& state;
    UndoContext undo;
    CanvasPort& canvas;
    UserPort& user;
};

// The text of a row and the key it is found by ("Objekt 12", "12K").
QString milling_order_row_text(int32_t slot);
QString milling_order_row_key(int32_t slot);
// A length in model units as the window shows it: whole mm, halves to even.
QString milling_order_length_text(double units);

// Empty travel from the end of object a to the start of object b.
double travel_between(const DrawObject& a, const DrawObject& b);
// The current order's empty travel of tool t: from each of its objects to
// whatever object follows it in the drawing order.
double old_travel_length(const DrawingModel& model, int tool);
// The empty travel of the given objects milled in that order.
double chain_travel_length(const DrawingModel& model, std::span<const int32_t> order);

// The nearest-neighbour chain of tool t's objects: the first of them in the
// drawing order, then always the nearest remaining one (end to start); among
// equally near ones the one met first in the working order of the sort, which
// swaps the nearer candidate to the place behind the chain's end. progress
// (none: nobody) hears the bar's value 0..99 of 100 when it grows.
std::vector<int32_t> nearest_neighbour_order(const DrawingModel& model, int tool, UserPort* progress = nullptr);

// Writes `order` into the positions of the drawing order that hold tool t's
// objects, as the undo step "Fräsreihenfolge ändern", and clears every
// object's selection and mark. Refuses (false, nothing changed) unless
// `order` names every live object of tool t exactly once.
bool apply_tool_order(UndoContext& undo, int tool, std::span<const int32_t> order);

// The window's operations, as its controls and the canvas start them.
void fill_optimize_lists(MillingOrderEnv& env);
// The tool combo's entry `index` was chosen (by the user or by the program).
void select_optimize_tool(MillingOrderEnv& env, int32_t index);
void move_to_new_order(MillingOrderEnv& env);     // "-->"
void move_to_current_order(MillingOrderEnv& env); // "<--"
void apply_new_order(MillingOrderEnv& env);       // "Übernehmen"
void reset_milling_order(MillingOrderEnv& env);   // "Reset"
void close_milling_order(MillingOrderEnv& env);   // "Beenden"
void show_sort_frame(MillingOrderEnv& env);       // "automstisch sortieren"
void hide_sort_frame(MillingOrderEnv& env);       // "Abbrechen"
void run_automatic_sort(MillingOrderEnv& env);    // "Start"
// The rows' selection of one list, as the user left it, becomes the drawing's.
void select_from_list(MillingOrderEnv& env, bool new_list);
// The drawing's selection becomes the rows'.
void sync_optimize_selection(MillingOrderEnv& env);
// The drawing changed under the window: rows of objects that went or changed
// their tool leave the lists, objects of the tool that came join the current
// list, the tool combo follows the tools in use and the read-outs are
// computed again. Without an order pending the current list is rebuilt from
// the drawing order; a new drawing starts the window over.
void keep_milling_order_in_step(MillingOrderEnv& env, bool new_drawing);

} // namespace korvida

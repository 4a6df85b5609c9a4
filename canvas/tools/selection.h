// Object selection on the canvas: a click picks the object under the cursor
// and repeated clicks on one spot step through the objects that overlap
// there; a window selects the objects inside it (with Alt those whose start
// point lies inside); Ctrl adds to the selection or takes one object out. In
// node editing the same gestures select nodes of the current object. When
// exactly one line, circle or arc, rectangle or drill hole ends selected, its
// input bar opens and the editor enters that shape's mode.
#pragma once

#include <cstdint>

#include "canvas/canvas_view.h"
#include "canvas/tools/canvas_port.h"

namespace korvida {

class Selection {
public:
    Selection(CanvasView& cv, CanvasEventPort& port) : cv_(cv), port_(port) { }

    // press and release in canvas pixels, equal for a click; node_flag while
    // the editor is in node editing.
    void select_objects(IntPoint press, IntPoint release, bool node_flag);
    // Closes the bars and, with exactly one object selected and node
    // editing off, opens the bar of that object.
    void open_property_bar();

    // The release's selection step: the release lies exactly on the press
    // point (on_press_point), or the editor selects (3, 1000).
    void selection_step(bool on_press_point);
    // The rubber band of a drag at `at` (the event's position); sets
    // mousemove_flag once the cursor is more than 10 pixels from the press.
    void rubber_band(double x, double y, bool& mousemove_flag);

    // The click cycle, kept between calls.
    int32_t pick_index = 0;
    int32_t pick_object = -1;
    bool pick_made = false;

private:
    CanvasView& cv_;
    CanvasEventPort& port_;

    DrawObject* object(int32_t slot);
    void deselect_others(bool keep_pick);
    void pick(IntPoint press, bool ctrl, bool node_flag);
    void select_window(IntPoint press, IntPoint release, bool ctrl, bool alt);
    bool select_nodes(IntPoint press, IntPoint release, bool ctrl);
    void begin_node_edit(int32_t slot);
    void open_bar_of_single();
};

} // namespace korvida

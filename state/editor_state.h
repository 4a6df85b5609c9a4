// The editor's shared values that the main window sets when a document starts
// and that the canvas handlers, menus, toolbars and bars read: the interaction
// mode, node editing, an open property bar, the construct of the drawing
// tools, the clipboard's count and the main window's public drawing flags.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/records.h"
#include "platform/flags.h"
#include "state/edit_mode.h"

namespace korvida {

struct EditorState {
    EditMode edit_mode = EditMode::Startup; // Idle after New and Open
    // The stages of tools interrupted by the active one (a zoom window inside
    // a line), oldest first; the canvas' tool stack hands back to them.
    std::vector<EditMode> suspended_modes;
    Flag16 node_edit_active;  // -1 while the current object's nodes are shown
    Flag16 property_bar_open; // -1 while one object's input bar is open
    int32_t clipboard_count = 0;
    Flag16 firstdraw;
    Flag16 mousedrawfirst;
    Flag16 noselect;

    // The points of the line under construction, or the nodes of the current
    // object in node editing (indexes 0..edit_points_last), and one selected
    // flag per node (1 = selected).
    std::vector<IntPoint> edit_points = std::vector<IntPoint>(2);
    int32_t edit_points_last = 0;
    std::vector<uint8_t> node_selected = std::vector<uint8_t>(2);
    int16_t construct_line_tool = 1;
    CircleShape construct_ellipse;
    RectShape construct_rect;
    Flag16 ellipse_edit_flag;
    Flag16 rect_edit_flag;

    Flag16 lead_arc_is_lead_in;          // -1: the pending arc pick builds a lead-in arc
    Flag16 move_in_snap = Flag16::yes(); // -1 lets snapping act
    Flag16 first_trans;                  // -1: the next move of a transform drag starts a step

    // The transform's working values, cleared when its frame opens.
    double scalex_sicher = 1.0;
    double scaley_sicher = 1.0;
    IntPoint move_offset;
    IntPoint last_drag_point;
    double rotation_angle = 0.0;
    double rotation_angle_saved = 0.0;

    IntPoint last_mouse_pixel; // canvas pixel of the last move or release
    IntPoint press_pixel;      // canvas pixel of the last press

    // What the canvas keeps while it draws: a pressed button, the node under
    // the cursor and a node drag, the snap marker's pixel and the 3-D view's
    // pending rebuild (1 scene, 2 workpiece box).
    Flag16 mousedown_flag;
    int32_t current_node = 0;
    Flag16 vertex_hit;
    IntPoint node_drag_offset;
    IntPoint mouse_pixel;
    IntPoint cursor_pixel;
    uint8_t view_3d_rebuild = 0;

    void reset() { *this = EditorState {}; }
};

} // namespace korvida

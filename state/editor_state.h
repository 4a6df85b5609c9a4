// The editor's shared values that the main window sets when a document starts
// and that the canvas handlers, menus, toolbars and bars read: the interaction
// mode, node editing, an open property bar, the construct of the drawing
// tools, the clipboard's count and the main window's public drawing flags.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/records.h"
#include "platform/flags.h"
#include "state/clipboard.h"
#include "state/edit_mode.h"
#include "state/shape_kind.h"

namespace korvida {

// The drill point under construction.
struct DrillPoint {
    int32_t x = 0;
    int32_t y = 0;
    int16_t tool = 0;
};

struct EditorState {
    EditMode edit_mode = EditMode::Startup; // Idle after New and Open
    // The stages of tools interrupted by the active one (a zoom window inside
    // a line), oldest first; the canvas' tool stack hands back to them.
    std::vector<EditMode> suspended_modes;
    bool node_edit_active = false;  // while the current object's nodes are shown
    bool property_bar_open = false; // while one object's input bar is open
    int32_t clipboard_count = 0;    // entries of clipboard_objects in use
    std::vector<ClipboardEntry> clipboard_objects;
    bool firstdraw = false;
    bool mousedrawfirst = false;
    bool noselect = false;
    // The object list's anchor row for Shift clicks; a tool change of the
    // selection puts it back to 0.
    int32_t last_obj = 0;

    // The points of the line under construction, or the nodes of the current
    // object in node editing (indexes 0..edit_points_last), and one selected
    // flag per node (1 = selected).
    std::vector<IntPoint> edit_points = std::vector<IntPoint>(2);
    int32_t edit_points_last = 0;
    std::vector<uint8_t> node_selected = std::vector<uint8_t>(2);
    // The shapes under construction by the drawing tools, or the selected
    // shape whose bar is open.
    int16_t construct_line_tool = 1; // the line's and the polyline's
    CircleShape construct_ellipse;
    RectShape construct_rect;
    DrillPoint construct_point;
    // The shape whose grips or bar edit the current object: a commit of that
    // kind rewrites the object in place; any other commit appends a new one.
    std::optional<ShapeKind> edited_shape;

    bool lead_arc_is_lead_in = false; // the pending arc pick builds a lead-in arc
    // Radians by which the lead-arc preview's right-button turn keeps the
    // arc's side; 0 when a pick begins and after the arc is built.
    double lead_arc_side_correction = 0.0;
    bool move_in_snap = true; // lets snapping act
    bool first_trans = false; // the next move of a transform drag starts a step

    // The transform's working values, cleared when its frame opens.
    double scalex_sicher = 1.0;
    double scaley_sicher = 1.0;
    IntPoint move_offset;
    IntPoint last_drag_point;
    double rotation_angle = 0.0;       // degrees, counter-clockwise
    double rotation_angle_saved = 0.0; // the angle when the current turn drag began
    double frame_angle = 0.0;          // the angle the frame's corners stand at
    // What the transform's release prepared for its bar's OK: the move from
    // the selection's box centre to the frame's centre and the two scales
    // (a y scale of an upright result is negative).
    IntPoint transform_move;
    double transform_scale_x = 1.0;
    double transform_scale_y = 1.0;
    IntPoint relative_point; // the transform bar's relative point, picked on the canvas

    IntPoint last_mouse_pixel; // canvas pixel of the last move or release
    IntPoint press_pixel;      // canvas pixel of the last press

    // What the canvas keeps while it draws: a pressed button, the node under
    // the cursor and a node drag, the snap marker's pixel and the 3-D view's
    // pending rebuild (1 scene, 2 workpiece box).
    bool mousedown_flag = false;
    int32_t current_node = 0;
    bool vertex_hit = false;
    IntPoint node_drag_offset;
    IntPoint node_drag_anchor; // the model point a node drag measures from
    IntPoint mouse_pixel;
    IntPoint cursor_pixel;
    uint8_t view_3d_rebuild = 0;

    void reset() { *this = EditorState {}; }
};

} // namespace korvida

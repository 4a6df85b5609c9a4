// The toolbars' event handlers: button clicks of the CAD, CAM, snap, file and
// view toolbars, and the press-and-drag flyouts of the CAD toolbar's draw-tool
// and colour buttons. They act on the toolbar state and call the command
// modes; the widgets only report clicks and mouse positions.
#pragma once

#include "editor/command_layer.h"
#include "editor/layout.h"

namespace korvida {

void click_cad_button(CommandContext& c, int number);
void click_cam_button(CommandContext& c, int number);
void click_snap_button(CommandContext& c, int number);
void click_file_button(CommandContext& c, int number);
void click_view_button(CommandContext& c, int number);

// Where the flyouts and the two buttons that open them lie, in pixels
// relative to the CAD toolbar.
struct FlyoutGeometry {
    int button13_top = 0, button13_height = 0;
    int button14_top = 0, button14_height = 0;
    PixelRect zeichnen; // the draw-tool flyout
    int zeichnen_button_width = 1;
    PixelRect colors; // the row of ten colour flyout buttons
    int color_button_width = 1;
};

// Mouse on the CAD toolbar (pixels relative to it). left_held: the left button is
// down during the move.
void flyout_mouse_down(CommandContext& c, const FlyoutGeometry& g, double x, double y);
void flyout_mouse_move(CommandContext& c, const FlyoutGeometry& g, double x, double y, bool left_held);
void flyout_mouse_up(CommandContext& c, const FlyoutGeometry& g, double x, double y);

} // namespace korvida

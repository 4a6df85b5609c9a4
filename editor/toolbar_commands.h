// The toolbars' clicks and commands: a click on a button of the CAD, CAM,
// snap, file or view toolbar does what every button of its toolbar does and
// then runs the button's command (its `command` in the toolbar's table,
// state/toolbar_state.cpp) from the command table the menus run theirs from;
// and the press-and-drag flyouts of the CAD toolbar's draw-tool and colour
// buttons. The widgets only report clicks and mouse positions.
#pragma once

#include <vector>

#include "editor/command_layer.h"
#include "editor/layout.h"
#include "editor/menu_commands.h"

namespace korvida {

// Puts the toolbar buttons' own commands into the command table.
void add_button_commands(CommandTable& table);

// A click on button `number` of a toolbar.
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
    // Its buttons' left edges, left to right, and the right edge of the
    // last: the toolbar's margins and spacing put them off a fixed pitch.
    std::vector<int> zeichnen_button_edges;
    PixelRect colors; // the row of ten colour flyout buttons
    int color_button_width = 1;
};

// Mouse on the CAD toolbar (pixels relative to it). left_held: the left button is
// down during the move.
void flyout_mouse_down(CommandContext& c, const FlyoutGeometry& g, double x, double y);
void flyout_mouse_move(CommandContext& c, const FlyoutGeometry& g, double x, double y, bool left_held);
void flyout_mouse_up(CommandContext& c, const FlyoutGeometry& g, double x, double y);

} // namespace korvida

// The toolbars' handlers and the flyouts.
#include "editor/toolbar_commands.h"

#include <cmath>

#include "editor/canvas_tools.h"
#include "editor/command_modes.h"
#include "editor/enable_state.h"
#include "editor/menu_commands.h"

namespace korvida {

void click_cad_button(CommandContext& c, int number)
{
    ToolbarState& t = c.toolbars.cad;
    if (!t.enabled(number))
        return;
    t.click(number);
    select_cad_tool(c, number);
    const auto then_select = [&c](void (EditOperations::*op)()) {
        (c.edits().*op)();
        enter_select_mode(c);
        update_edit_commands(c);
    };
    switch (number) {
    case 1:
        enter_select_mode(c);
        break;
    case 2:
        enter_node_edit_mode(c);
        break;
    case 4:
        delete_command(c);
        enter_select_mode(c);
        break;
    case 5:
        enter_transform_mode(c);
        break;
    case 6:
        open_input_bar(c, InputBar::Corner);
        break;
    case 7:
        then_select(&EditOperations::split_at_intersections);
        break;
    case 8:
        then_select(&EditOperations::join_objects);
        break;
    case 9:
        then_select(&EditOperations::split_at_nodes);
        break;
    case 10:
        // Closing needs an object; in a DIN/ISO program the button stays
        // enabled while there is none, and then nothing is touched.
        if (c.current())
            c.edits().close_object(c.model.current_object);
        enter_select_mode(c);
        update_edit_commands(c);
        break;
    case 11:
        open_input_bar(c, InputBar::ContourOffset);
        break;
    case 13:
        enter_draw_mode(c);
        break;
    case 16:
        enter_measure_mode(c);
        break;
    default:
        break;
    }
}

void click_cam_button(CommandContext& c, int number)
{
    if (!c.toolbars.cam.enabled(number))
        return;
    select_cam_tool(c, number);
    switch (number) {
    case 1:
        enter_start_point_mode(c);
        select_cad_tool(c, 1);
        release_cam_buttons(c);
        break;
    case 2:
        reverse_direction_tool(c);
        select_cad_tool(c, 1);
        release_cam_buttons(c);
        break;
    case 3:
        enter_lead_in_mode(c);
        break;
    case 4:
        enter_lead_out_mode(c);
        break;
    case 7:
        enter_reference_point_mode(c);
        break;
    default:
        break;
    }
}

void click_snap_button(CommandContext& c, int number)
{
    ToolbarState& t = c.toolbars.snap;
    if (number < 1 || number > t.count() || !t.enabled(number))
        return;
    t.click(number);
    c.canvas().redraw_canvas(true);
    c.construct().build_snap_points(true);
    if (number != 1) {
        t.set_pressed(1, false);
    } else {
        t.set_pressed(1, true);
        t.release_range(2, t.count());
    }
    bool any = false;
    for (int n = 1; n <= t.count(); ++n)
        any = any || t.pressed(n);
    if (!any)
        t.set_pressed(1, true);
    c.canvas().draw_mode_preview();
}

void click_file_button(CommandContext& c, int number)
{
    if (!c.toolbars.file.enabled(number))
        return;
    switch (number) {
    case 1:
        c.documents().new_document();
        break;
    case 2:
        c.documents().open_document();
        break;
    case 3:
        c.documents().save_document();
        break;
    case 5:
        c.perform_undo();
        break;
    case 6:
        c.perform_redo();
        break;
    default:
        break;
    }
}

namespace {

// "lupe" and "verschieben": a mode of the canvas while pressed.
void view_mode_button(CommandContext& c, const QString& key, CanvasCursor cursor, CanvasTool& (EditorTools::*tool)())
{
    ToolbarState& t4 = c.toolbars.view;
    if (t4.pressed(key)) {
        c.form.set_cursor(cursor);
        EditorTools tools(c);
        tools.stack().activate((tools.*tool)());
        select_cad_tool(c, 0);
        t4.set_pressed(key, true);
    } else {
        c.form.set_cursor(CanvasCursor::Default);
        c.editor.edit_mode = EditMode::Idle;
        select_cad_tool(c, 1);
        enter_select_mode(c);
    }
}

void view_plane_button(CommandContext& c, int plane)
{
    static const MenuItem ENTRIES[3] = {MenuItem::ViewPlaneXY, MenuItem::ViewPlaneXZ, MenuItem::ViewPlaneYZ};
    c.canvas().set_view_plane(plane);
    for (int i = 0; i < 3; ++i)
        c.form.menus.set_checked(ENTRIES[i], i == plane);
    // Editing and the CAM commands are offered in the XY view only, and not
    // before a mode that holds them off has ended.
    if (plane == 0) {
        if (!mode_holds_commands(c.editor.edit_mode)) {
            enable_object_commands(c, true);
            enable_cam_commands(c, true);
        }
    } else {
        disable_object_commands(c, true);
        disable_cam_commands(c, true);
    }
    c.canvas().zoom_to_fit();
}

} // namespace

void click_view_button(CommandContext& c, int number)
{
    ToolbarState& t4 = c.toolbars.view;
    if (!c.document.document_open || number < 1 || number > t4.count() || !t4.enabled(number))
        return;
    t4.click(number);
    const QString key = t4.button(number).key;
    if (key == QLatin1String("lupe")) {
        view_mode_button(c, key, CanvasCursor::Magnify, &EditorTools::zoom_window);
    } else if (key == QLatin1String("verschieben")) {
        view_mode_button(c, key, CanvasCursor::SizeAll, &EditorTools::pan);
    } else if (key == QLatin1String("ansicht3d")) {
        c.windows().open_window(ProgramWindow::View3D);
        c.view3d().build_3d_scene();
        c.view3d().open_3d_view();
    } else if (key == QLatin1String("xy")) {
        view_plane_button(c, 0);
    } else if (key == QLatin1String("xz")) {
        view_plane_button(c, 1);
    } else if (key == QLatin1String("yz")) {
        view_plane_button(c, 2);
    } else if (key == QLatin1String("vollbild")) {
        c.canvas().zoom_to_fit();
    } else if (!key.isEmpty()) {
        // The display switches and line widths: the drawing reads them.
        c.canvas().redraw_canvas(false);
    }
}

namespace {

bool strictly_within(double y, int top, int height)
{
    return y > top && y < top + height;
}

// The flyout button under x, 1-based; 0 or less left of the first.
int button_under(double x, const PixelRect& r, int width)
{
    return static_cast<int>(std::floor((x - r.left) / std::max(width, 1))) + 1;
}

bool in_band(double y, const PixelRect& r)
{
    return y > r.top - 10 && y < r.top + r.height;
}

bool dragged_far(const CommandContext& c, double x, double y)
{
    return std::hypot(x - c.form.toolbar_press_x, y - c.form.toolbar_press_y) > 3.0;
}

} // namespace

void flyout_mouse_down(CommandContext& c, const FlyoutGeometry& g, double x, double y)
{
    c.form.toolbar_press_x = static_cast<float>(x);
    c.form.toolbar_press_y = static_cast<float>(y);
    if (strictly_within(y, g.button13_top, g.button13_height))
        c.form.toolbar_mode = 1;
    else if (strictly_within(y, g.button14_top, g.button14_height))
        c.form.toolbar_mode = 2;
}

void flyout_mouse_move(CommandContext& c, const FlyoutGeometry& g, double x, double y, bool left_held)
{
    ToolbarState& fly = c.toolbars.draw_tools;
    ColorFlyout& colors = c.toolbars.colour_flyout;
    const bool open = dragged_far(c, x, y) && left_held;
    if (c.form.toolbar_mode == 1) {
        if (open && c.toolbars.cad.pressed(13))
            fly.set_shown(true);
        fly.release_range(1, fly.count());
        const int index = button_under(x, g.zeichnen, g.zeichnen_button_width);
        if (in_band(y, g.zeichnen) && index >= 1 && index <= fly.count())
            fly.set_pressed(index, true);
    } else if (c.form.toolbar_mode == 2) {
        if (open && c.toolbars.cad.pressed(14)) {
            for (int i = 0; i < 10; ++i) {
                colors.picture_tool[static_cast<size_t>(i)] = i + 1;
                colors.back_color[static_cast<size_t>(i)] = c.layers.tool_colors[static_cast<size_t>(i)];
            }
            colors.shown = true;
        }
        colors.mask_color.fill(kFlyoutMask);
        const int index = button_under(x, g.colors, g.color_button_width);
        if (in_band(y, g.colors) && index >= 1 && index <= 10)
            colors.mask_color[static_cast<size_t>(index - 1)] = kFlyoutMark;
        colors.touch();
    }
}

void flyout_mouse_up(CommandContext& c, const FlyoutGeometry& g, double x, double y)
{
    ToolbarState& fly = c.toolbars.draw_tools;
    if (c.form.toolbar_mode == 1) {
        if (!fly.shown())
            return; // a plain click: the flyout stays armed
        fly.set_shown(false);
        int k = 0;
        for (int n = 1; n <= fly.count(); ++n)
            if (fly.pressed(n))
                k = n;
        if (k >= 1 && k <= 9)
            c.toolbars.cad.set_image(13, kDrawToolImageBase + k);
        release_cad_buttons(c);
        c.toolbars.cad.set_pressed(13, true);
        enter_draw_mode(c);
    } else if (c.form.toolbar_mode == 2) {
        c.toolbars.colour_flyout.shown = false;
        c.toolbars.colour_flyout.touch();
        const int index = button_under(x, g.colors, g.color_button_width);
        if (in_band(y, g.colors) && index >= 1 && index <= 10) {
            c.layers.draw_tool = index;
            c.toolbars.cad.set_image(14, kColorToolImageBase + index);
        }
    }
    c.form.toolbar_mode = 0;
}

} // namespace korvida

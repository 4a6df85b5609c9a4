// The toolbars' handlers and the flyouts.
#include "editor/toolbar_commands.h"

#include <cmath>

#include "editor/canvas_tools.h"
#include "editor/command_modes.h"
#include "editor/enable_state.h"
#include "editor/menu_commands.h"

namespace korvida {

namespace {

template <void (EditOperations::*op)()>
void then_select(CommandContext& c)
{
    (c.edits().*op)();
    enter_select_mode(c);
    update_edit_commands(c);
}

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

// After a snap button's click: "Kein Fang" releases every other snap, any
// other snap releases it, and with none left it is pressed again. The snap
// points are built from the buttons as the click left them.
constexpr int kNoSnapButton = 1;

void snap_clicked(CommandContext& c, bool no_snap)
{
    ToolbarState& t = c.toolbars.snap;
    c.canvas().redraw_canvas(true);
    c.construct().build_snap_points(true);
    if (!no_snap) {
        t.set_pressed(kNoSnapButton, false);
    } else {
        t.set_pressed(kNoSnapButton, true);
        t.release_range(kNoSnapButton + 1, t.count());
    }
    bool any = false;
    for (int n = 1; n <= t.count(); ++n)
        any = any || t.pressed(n);
    if (!any)
        t.set_pressed(kNoSnapButton, true);
    c.canvas().draw_mode_preview();
}

// After a CAM button that acts at once: the select tool again.
void cam_done(CommandContext& c)
{
    select_cad_tool(c, 1);
    release_cam_buttons(c);
}

} // namespace

void add_button_commands(CommandTable& t)
{
    using B = ButtonCommand;
    using C = CommandContext;
    t[B::SelectObjects] = enter_select_mode;
    t[B::EditNodes] = enter_node_edit_mode;
    t[B::DeleteObjects] = [](C& c) {
        delete_command(c);
        enter_select_mode(c);
    };
    t[B::TransformObjects] = enter_transform_mode;
    t[B::SplitObjects] = then_select<&EditOperations::split_at_intersections>;
    t[B::JoinObjects] = then_select<&EditOperations::join_objects>;
    t[B::SplitAtNodes] = then_select<&EditOperations::split_at_nodes>;
    t[B::CloseObject] = [](C& c) {
        // Closing needs an object; in a DIN/ISO program the button stays
        // enabled while there is none, and then nothing is touched.
        if (c.current())
            c.edits().close_object(c.model.current_object);
        enter_select_mode(c);
        update_edit_commands(c);
    };
    t[B::DrawTool] = enter_draw_mode;
    t[B::Measure] = enter_measure_mode;

    t[B::StartPoint] = [](C& c) {
        enter_start_point_mode(c);
        cam_done(c);
    };
    t[B::Direction] = [](C& c) {
        reverse_direction_tool(c);
        cam_done(c);
    };
    t[B::LeadIn] = enter_lead_in_mode;
    t[B::LeadOut] = enter_lead_out_mode;
    t[B::ReferencePoints] = enter_reference_point_mode;

    t[B::ZoomWindow] = [](C& c) {
        view_mode_button(c, QStringLiteral("lupe"), CanvasCursor::Magnify, &EditorTools::zoom_window);
    };
    t[B::Pan] = [](C& c) {
        view_mode_button(c, QStringLiteral("verschieben"), CanvasCursor::SizeAll, &EditorTools::pan);
    };
    t[B::FitAll] = [](C& c) { c.canvas().zoom_to_fit(); };
    t[B::View3D] = [](C& c) {
        c.windows().open_window(ProgramWindow::View3D);
        c.view3d().build_3d_scene();
        c.view3d().open_3d_view();
    };
    t[B::PlaneXY] = [](C& c) { view_plane_button(c, 0); };
    t[B::PlaneXZ] = [](C& c) { view_plane_button(c, 1); };
    t[B::PlaneYZ] = [](C& c) { view_plane_button(c, 2); };
    // The display switches and line widths: the drawing reads them.
    t[B::DisplaySwitch] = [](C& c) { c.canvas().redraw_canvas(false); };

    t[B::SnapNone] = [](C& c) { snap_clicked(c, true); };
    t[B::SnapTo] = [](C& c) { snap_clicked(c, false); };
}

// The clicks: what every button of a toolbar does before its command runs.

void click_cad_button(CommandContext& c, int number)
{
    ToolbarState& t = c.toolbars.cad;
    if (!t.enabled(number))
        return;
    t.click(number);
    select_cad_tool(c, number);
    run_table_command(c, t.button(number).command);
}

void click_cam_button(CommandContext& c, int number)
{
    ToolbarState& t = c.toolbars.cam;
    if (!t.enabled(number))
        return;
    select_cam_tool(c, number);
    run_table_command(c, t.button(number).command);
}

void click_snap_button(CommandContext& c, int number)
{
    ToolbarState& t = c.toolbars.snap;
    if (number < 1 || number > t.count() || !t.enabled(number))
        return;
    t.click(number);
    run_table_command(c, t.button(number).command);
}

void click_file_button(CommandContext& c, int number)
{
    ToolbarState& t = c.toolbars.file;
    if (!t.enabled(number))
        return;
    run_table_command(c, t.button(number).command);
}

void click_view_button(CommandContext& c, int number)
{
    ToolbarState& t4 = c.toolbars.view;
    if (!c.document.document_open || number < 1 || number > t4.count() || !t4.enabled(number))
        return;
    t4.click(number);
    run_table_command(c, t4.button(number).command);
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

// The flyout button whose span holds x, 1-based; 0 for none.
int button_between(double x, const std::vector<int>& edges)
{
    for (size_t i = 0; i + 1 < edges.size(); ++i)
        if (x >= edges[i] && x < edges[i + 1])
            return static_cast<int>(i) + 1;
    return 0;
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
        // A drag that began on button 13 opens the flyout at once, before
        // any click has left the button pressed.
        const bool from_button = strictly_within(c.form.toolbar_press_y, g.button13_top, g.button13_height);
        if (open && (c.toolbars.cad.pressed(13) || from_button))
            fly.set_shown(true);
        fly.release_range(1, fly.count());
        const int index = button_between(x, g.zeichnen_button_edges);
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

// The menu bar's commands.
#include "editor/menu_commands.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "canvas/tools/tool_stages.h"
#include "construct/shape.h"
#include "editor/command_modes.h"
#include "editor/enable_state.h"
#include "editor/toolbar_commands.h"
#include "state/program_state.h"

namespace korvida {

namespace {

// Before the selection changes: node display and property bar off.
void tidy_before_selection(CommandContext& c)
{
    // Both parts work on the current object, so this has to run while current_object still names
    // the old one. Each flag is cleared even when there is nothing to draw, be it for want of a
    // current object or of a Shape for its kind.
    if (c.editor.node_edit_active) {
        if (c.model.current_object >= 0) {
            c.canvas().draw_node_markers(c.model.current_object, true);
            c.canvas().draw_object_normal(c.model.current_object);
        }
        c.editor.node_edit_active = false;
    }
    if (c.editor.property_bar_open) {
        if (const DrawObject* o = c.current()) {
            if (const Shape* shape = shape_of_object(o->kind))
                c.construct().draw_construct_preview(shape->edit_display(), true);
        }
        c.editor.property_bar_open = false;
    }
}

void after_selection(CommandContext& c)
{
    update_edit_commands(c);
    update_cam_commands(c);
    notify(c.form.changes, Change::ObjectMarks);
    c.canvas().redraw_canvas(false);
}

// Runs `change` on every object in list order, with the tidying before and the updates once after
// the whole loop. The object's position p and its slot are different numbers: current_object holds
// a slot, so the slot is what the callback receives. In here the template parameter hides the
// Change enumeration that after_selection uses.
template <typename Change>
void change_selection(CommandContext& c, Change change)
{
    if (stage_has(c.editor.edit_mode, StageFact::BlocksSelection))
        return;
    // Has to come before the loop, because the callbacks move current_object and the old object's
    // markers or preview could no longer be found.
    tidy_before_selection(c);
    // last_object_index is inclusive. If it is negative the loop does nothing, but after_selection
    // still runs.
    for (int32_t p = 0; p <= c.model.last_object_index; ++p)
        change(c.model.object_at(p), c.model.slot_at(p));
    after_selection(c);
}

// Selects the CAD tool's button first, so `then` starts with that tool already chosen.
void cad_then(CommandContext& c, int button, CommandHandler then)
{
    select_cad_tool(c, button);
    then(c);
}

void open_window(CommandContext& c, ProgramWindow window)
{
    c.windows().open_window(window);
}

// A function-local static, built on first use: CommandRows objects in other source files add their
// rows during static initialization, whose order across files is not fixed, so a plain global here
// might not exist yet.
std::vector<std::pair<CommandId, CommandHandler>>& added_rows()
{
    static std::vector<std::pair<CommandId, CommandHandler>> rows;
    return rows;
}

const CommandTable& command_table()
{
    // Built once, at the first lookup, and const from then on. Rows that a CommandRows adds after
    // that moment never reach it.
    static const CommandTable table = [] {
        CommandTable t {
            {MenuItem::FileNew, [](CommandContext& c) { c.documents().new_document(); }},
            {MenuItem::FileOpen, [](CommandContext& c) { c.documents().open_document(); }},
            {MenuItem::FileSave, [](CommandContext& c) { c.documents().save_document(); }},
            {MenuItem::FileSaveAs, [](CommandContext& c) { c.documents().save_document_as(); }},
            {MenuItem::FileExportDxf, [](CommandContext& c) { c.documents().export_dxf(); }},
            {MenuItem::FileExit, [](CommandContext& c) { c.windows().exit_program(); }},
            {MenuItem::EditUndo, [](CommandContext& c) { c.perform_undo(); }},
            {MenuItem::EditRedo, [](CommandContext& c) { c.perform_redo(); }},
            {MenuItem::EditSaveSelection, [](CommandContext& c) { c.save_selection(); }},
            {MenuItem::EditSelectAll, select_all},
            {MenuItem::EditInvertSelection, invert_selection},
            {MenuItem::EditCut, [](CommandContext& c) { c.edits().cut_selection(); }},
            {MenuItem::EditCopy, [](CommandContext& c) { c.edits().copy_selection(); }},
            {MenuItem::EditPaste, [](CommandContext& c) { c.edits().paste_clipboard(); }},
            {MenuItem::EditDelete, delete_command},
            {MenuItem::EditTransform, [](CommandContext& c) { cad_then(c, 3, enter_transform_mode); }},
            {MenuItem::EditStartPoint, [](CommandContext& c) { cad_then(c, 4, enter_start_point_mode); }},
            {MenuItem::EditDirection, [](CommandContext& c) { cad_then(c, 5, reverse_direction_tool); }},
            {MenuItem::EditLeadIn, [](CommandContext& c) { cad_then(c, 6, enter_lead_in_mode); }},
            {MenuItem::EditLeadOut, [](CommandContext& c) { cad_then(c, 7, enter_lead_out_mode); }},
            {MenuItem::EditActivate, [](CommandContext& c) { c.edits().set_active_of_selection(true); }},
            {MenuItem::EditDeactivate, [](CommandContext& c) { c.edits().set_active_of_selection(false); }},
            {MenuItem::EditCompensationNone, [](CommandContext& c) { set_radius_compensation(c, COMP_NONE); }},
            {MenuItem::EditCompensationInside, [](CommandContext& c) { set_radius_compensation(c, COMP_INSIDE); }},
            {MenuItem::EditCompensationOutside, [](CommandContext& c) { set_radius_compensation(c, COMP_OUTSIDE); }},
            {MenuItem::EditRemoveLeadArcs, [](CommandContext& c) { c.edits().remove_lead_arcs(); }},
            {MenuItem::EditSplit, [](CommandContext& c) { c.edits().split_at_intersections(); }},
            {MenuItem::EditSplitAtNodes, [](CommandContext& c) { c.edits().split_at_nodes(); }},
            {MenuItem::EditJoin, [](CommandContext& c) { c.edits().join_objects(); }},
            {MenuItem::EditClose,
             [](CommandContext& c) {
                 // Closing needs an object; without a current one nothing is touched.
                 if (c.current())
                     c.edits().close_object(c.model.current_object);
             }},
            {MenuItem::SettingsParameters, [](CommandContext& c) { open_window(c, ProgramWindow::Parameters); }},
            {MenuItem::SettingsRamp, [](CommandContext& c) { open_window(c, ProgramWindow::Ramp); }},
            {MenuItem::SettingsOptions, [](CommandContext& c) { open_window(c, ProgramWindow::Options); }},
            {MenuItem::ExtrasOptimize,
             [](CommandContext& c) {
                 if (c.document.document_open)
                     open_window(c, ProgramWindow::Optimize);
             }},
            {MenuItem::ExtrasMotorTest, [](CommandContext& c) { open_window(c, ProgramWindow::MotorTest); }},
            {MenuItem::ExtrasMoveToPoint, [](CommandContext& c) { open_window(c, ProgramWindow::MoveToPoint); }},
            {MenuItem::ExtrasWorkpieceAdjustment,
             [](CommandContext& c) { open_window(c, ProgramWindow::WorkpieceAdjustment); }},
            {MenuItem::ExtrasProbing, [](CommandContext& c) { open_window(c, ProgramWindow::Probing); }},
            {MenuItem::ExtrasSimulation, [](CommandContext& c) { open_window(c, ProgramWindow::Simulation); }},
            {MenuItem::ViewPlaneXY, [](CommandContext& c) { choose_view_plane(c, 0); }},
            {MenuItem::ViewPlaneXZ, [](CommandContext& c) { choose_view_plane(c, 1); }},
            {MenuItem::ViewPlaneYZ, [](CommandContext& c) { choose_view_plane(c, 2); }},
            {MenuItem::View3D,
             [](CommandContext& c) {
                 if (!c.document.document_open)
                     return;
                 // The scene is built before the view that shows it is opened.
                 c.view3d().build_3d_scene();
                 c.view3d().open_3d_view();
             }},
            {MenuItem::ViewToolsPanel, [](CommandContext& c) { c.windows().toggle_side_panel(); }},
            {MenuItem::InfoAbout, [](CommandContext& c) { open_window(c, ProgramWindow::About); }},
            {MenuItem::InfoHelp, [](CommandContext& c) { open_window(c, ProgramWindow::Help); }},
        };
        // "Werkzeug" 1 .. 10.
        static const CommandHandler TOOLS[10] = {
            [](CommandContext& c) { c.edits().set_tool_of_selection(1); },
            [](CommandContext& c) { c.edits().set_tool_of_selection(2); },
            [](CommandContext& c) { c.edits().set_tool_of_selection(3); },
            [](CommandContext& c) { c.edits().set_tool_of_selection(4); },
            [](CommandContext& c) { c.edits().set_tool_of_selection(5); },
            [](CommandContext& c) { c.edits().set_tool_of_selection(6); },
            [](CommandContext& c) { c.edits().set_tool_of_selection(7); },
            [](CommandContext& c) { c.edits().set_tool_of_selection(8); },
            [](CommandContext& c) { c.edits().set_tool_of_selection(9); },
            [](CommandContext& c) { c.edits().set_tool_of_selection(10); },
        };
        // Relies on EditTool1 to the tenth tool entry having consecutive enum values: n = 3 fills
        // EditTool1 + 2 with TOOLS[2], which sets tool 3. The handlers are plain function pointers
        // and can't capture n, hence one written-out lambda per tool.
        for (int n = 1; n <= 10; ++n)
            t[static_cast<MenuItem>(static_cast<int>(MenuItem::EditTool1) + n - 1)] = TOOLS[n - 1];
        add_button_commands(t);
        // The added rows come last, so a clash with a menu row, a tool row, a button command or an
        // earlier added row is found here. emplace keeps the existing row and reports false, where
        // operator[] would silently replace it.
        for (const auto& [id, command] : added_rows()) {
            if (!t.emplace(id, command).second) {
                std::fprintf(stderr, "command row registered twice\n");
                std::abort();
            }
        }
        return t;
    }();
    return table;
}

} // namespace

CommandRows::CommandRows(std::initializer_list<std::pair<CommandId, CommandHandler>> rows)
{
    for (const auto& row : rows)
        added_rows().push_back(row);
}

bool table_has_command(const CommandId& id)
{
    return command_table().count(id) != 0;
}

bool menu_has_command(MenuItem item)
{
    return table_has_command(item);
}

bool run_table_command(CommandContext& c, const CommandId& id)
{
    // True means only that a handler was found and called, not that it did anything:
    // ExtrasOptimize without an open document still returns true.
    const auto it = command_table().find(id);
    if (it == command_table().end())
        return false;
    it->second(c);
    return true;
}

bool run_menu_command(CommandContext& c, MenuItem item)
{
    return run_table_command(c, item);
}

void select_all(CommandContext& c)
{
    change_selection(c, [&c](DrawObject& o, int32_t slot) {
        // Objects on a layer that is off are passed over, so they keep whatever selection they
        // had. current_object ends at the slot of the last object selected, and stays as it was if
        // no layer in use is on.
        if (!c.layers.layer_on(o.tool))
            return;
        o.selected = ByteFlag::yes();
        c.model.current_object = slot;
    });
}

void invert_selection(CommandContext& c)
{
    change_selection(c, [&c](DrawObject& o, int32_t slot) {
        // A raw value of 255 is the selected state. Deselecting works on any layer, selecting only
        // on one that is on, so a selected object on a switched-off layer is released and not
        // picked up again by a second call. Only newly selected objects move current_object.
        if (o.selected.raw == 255) {
            o.selected = ByteFlag::no();
        } else if (c.layers.layer_on(o.tool)) {
            o.selected = ByteFlag::yes();
            c.model.current_object = slot;
        }
    });
}

// The three menu entries act as a radio group and follow `side` even when nothing is selected.
// Each selected object then gets the side and is computed by itself; those that could not keep it
// are gathered for a single message.
void set_radius_compensation(CommandContext& c, uint8_t side)
{
    c.form.menus.set_checked(MenuItem::EditCompensationNone, side == COMP_NONE);
    c.form.menus.set_checked(MenuItem::EditCompensationInside, side == COMP_INSIDE);
    c.form.menus.set_checked(MenuItem::EditCompensationOutside, side == COMP_OUTSIDE);
    QStringList failed;
    bool changed = false;
    for (int32_t p = 0; p <= c.model.last_object_index; ++p) {
        DrawObject& o = c.model.object_at(p);
        if (o.selected.raw != 255)
            continue;
        // The side is stored before the computation, which receives only the slot and so has to
        // find the wish in the object itself.
        o.radius_comp = side;
        c.cam().compute_radius_compensation(c.model.slot_at(p));
        changed = true;
        // `o` is a reference into the model, so a side that the computation has changed shows up
        // here as a mismatch. Choosing COMP_NONE can't fail. The list holds slot numbers, not list
        // positions.
        if (side != COMP_NONE && o.radius_comp != side)
            failed << QString::number(c.model.slot_at(p));
    }
    // The compensation is stored with the drawing: changing it is a change
    // that must be saved.
    if (changed)
        c.document.document_modified = true;
    if (!failed.isEmpty()) {
        // One failed slot takes the singular text; slots 3 and 7 read "bei Objekten 3, 7".
        const QString head = failed.size() == 1 ? QStringLiteral("Radiuskorrektur bei Objekt ")
                                                : QStringLiteral("Radiuskorrektur bei Objekten ");
        c.user.message_box(head + failed.join(QStringLiteral(", ")) +
                               QStringLiteral(" nicht möglich - setze auf Mittelpunktbahn!"),
                           QStringLiteral("Radiuskorrektur"), QStringLiteral("OK"), QStringLiteral("Abbrechen"));
    }
    c.canvas().redraw_canvas(false);
}

void choose_view_plane(CommandContext& c, int plane)
{
    static const MenuItem ENTRIES[3] = {MenuItem::ViewPlaneXY, MenuItem::ViewPlaneXZ, MenuItem::ViewPlaneYZ};
    static const char* const KEYS[3] = {"xy", "xz", "yz"};
    // `plane` indexes both arrays below, so anything outside 0..2 is dropped before a check mark
    // or button changes.
    if (plane < 0 || plane > 2)
        return;
    for (int i = 0; i < 3; ++i)
        c.form.menus.set_checked(ENTRIES[i], i == plane);
    c.toolbars.view.set_pressed(QString::fromLatin1(KEYS[plane]), true);
    c.canvas().set_view_plane(plane);
    // The fit comes after the plane is set, so that it applies to the new plane rather than the
    // one being left.
    c.canvas().zoom_to_fit();
}

void open_input_bar(CommandContext& c, InputBar bar, std::optional<EditMode> mode, CommandHandler opened)
{
    close_bars(c, BarClosing::BarOpensFromMenu, bar);
    c.form.show_frame(bar, true);
    if (mode)
        c.editor.edit_mode = *mode;
    // `opened` may be null. It runs with the frame shown and the mode set, and bar_opened follows
    // once it has finished.
    if (opened)
        opened(c);
    c.bars().bar_opened(bar);
}

void open_milling_window(CommandContext& c)
{
    // Cleared before the window opens, so that a flag left set earlier is not still standing when
    // milling starts.
    c.program.exit_flag = false;
    open_window(c, ProgramWindow::Milling);
}

void choose_reference_point(CommandContext& c, int index)
{
    static const char* const CAPTIONS[kReferenceButtons] = {"NP", "R1", "R2", "R3", "R4", "NPx", "NPy"};
    if (index < 0 || index >= kReferenceButtons)
        return;
    // Only the first five buttons have a bold state. Index 2 makes R2 bold and the other four
    // plain; 5 and 6 (NPx, NPy) match none, so all five turn plain while the choice and the cursor
    // label still take the new index.
    for (int i = 0; i <= 4; ++i)
        c.form.reference_button_bold[static_cast<size_t>(i)] = i == index;
    c.form.reference_point_choice = static_cast<int16_t>(index);
    c.form.cursor_label = QString::fromLatin1(CAPTIONS[index]);
    c.form.cursor_label_shown = true;
    c.canvas().focus_canvas();
    c.form.show_frame(InputBar::ReferencePoints, false);
}

} // namespace korvida

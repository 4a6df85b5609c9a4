// Tool, active state and deletion of the selected objects.
#include "edit/selection_edits.h"

#include <algorithm>
#include <vector>

#include "canvas/tools/tool_stages.h"
#include "edit/object_edits.h"
#include "platform/change_hub.h"
#include "sidelists/selection_manager.h"
#include "state/document_state.h"
#include "state/tool_layers.h"

namespace korvida {

namespace {

template <typename Change>
void command(SelectionEditContext& ctx, const UndoInfo& info, Change change)
{
    record_undo_step(ctx.undo, info);
    change();
    record_undo_step(ctx.undo, info);
}

void refresh_after(SelectionEditContext& ctx)
{
    notify(ctx.undo.hooks.changes, Change::ToolsInUse);
    // The objects changed: the canvas rebuilds its extents and pick list.
    notify(ctx.undo.hooks.changes, Change::Objects);
    ctx.commands.update_edit_commands();
    ctx.commands.update_cam_commands();
    notify(ctx.undo.hooks.changes, Change::ObjectList);
    ctx.canvas.redraw_canvas(false);
}

} // namespace

void set_tool_of_selection(SelectionEditContext& ctx, int16_t n)
{
    const auto tool = static_cast<uint8_t>(std::clamp<int16_t>(n, 1, 10));
    ctx.editor.last_obj = 0;
    DrawingModel& m = ctx.undo.model;
    command(ctx, UndoInfo {Flag16::no(), Flag16::no(), Flag16::no(), QStringLiteral("Werkzeug ändern"), 8}, [&] {
        for (int32_t p = 0; p <= m.last_object_index; ++p) {
            DrawObject& o = m.object_at(p);
            if (!o.selected.is_set())
                continue;
            o.tool = tool;
            const auto shape = static_cast<size_t>(o.shape_index);
            if (o.kind == KIND_CIRCLE && o.shape_index >= 0 && shape < m.circle_shapes.size())
                m.circle_shapes[shape].tool = tool;
            if (o.kind == KIND_RECT && o.shape_index >= 0 && shape < m.rect_shapes.size())
                m.rect_shapes[shape].tool = tool;
        }
    });
    ctx.layers.update_tool_buttons(m, false);
    refresh_after(ctx);
}

void set_active_of_selection(SelectionEditContext& ctx, bool flag)
{
    const QString text = flag ? QStringLiteral("Objekt aktiv setzen") : QStringLiteral("Objekt inaktiv setzen");
    DrawingModel& m = ctx.undo.model;
    command(ctx, UndoInfo {Flag16::no(), Flag16::no(), Flag16::no(), text, 9}, [&] {
        for (int32_t p = 0; p <= m.last_object_index; ++p) {
            DrawObject& o = m.object_at(p);
            if (o.selected.is_set() && o.active.is_set() != flag) {
                o.active = ByteFlag::from(flag);
                ctx.canvas.draw_object_normal(m.slot_at(p));
            }
        }
    });
    notify(ctx.undo.hooks.changes, Change::ObjectList);
}

void delete_selection(SelectionEditContext& ctx)
{
    DrawingModel& m = ctx.undo.model;
    if (m.current_object == -1)
        return;
    if (ctx.editor.node_edit_active) {
        EditorState& ed = ctx.editor;
        int32_t chosen = 0;
        for (int32_t k = 0; k <= ed.edit_points_last && static_cast<size_t>(k) < ed.node_selected.size(); ++k)
            chosen += ed.node_selected[static_cast<size_t>(k)] == 1;
        if (chosen > 0 && chosen < ed.edit_points_last + 1) {
            delete_selected_nodes(ctx);
            return;
        }
        // No node or every node chosen: the objects go instead.
        ed.node_edit_active = false;
        ed.edit_mode = EditMode::Select;
    }
    // From idle, zoom, selection or a single shape's bar and grips the editor
    // returns to selection: the shape's stage would be left without its
    // object. A drawing tool in its middle keeps its stage.
    const bool back_to_select = stage_has(ctx.editor.edit_mode, StageFact::DeleteEndsInSelection);
    std::vector<int32_t> slot_list;
    for (int32_t p = 0; p <= m.last_object_index; ++p)
        if (m.object_at(p).selected.is_set())
            slot_list.push_back(m.slot_at(p));
    command(ctx, UndoInfo {Flag16::yes(), Flag16::yes(), Flag16::yes(), QStringLiteral("Objekt löschen"), 9},
            [&] { delete_objects(m, slot_list); });
    m.current_object = -1;
    if (back_to_select) {
        ctx.editor.property_bar_open = false;
        // Nothing is selected now: the bars close and no shape's bar opens.
        ctx.commands.enter_select_mode();
        ctx.editor.edit_mode = EditMode::Select;
    }
    ctx.layers.update_tool_buttons(m, false);
    // The removed objects still carry their selected flag here.
    validate_tree_view(ctx.selections, m);
    notify(ctx.undo.hooks.changes, Change::SavedSelections);
    refresh_after(ctx);
}

} // namespace korvida

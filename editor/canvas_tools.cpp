// The command layer's set of canvas tools and their host.
#include "editor/canvas_tools.h"

#include "canvas/canvas_view.h"
#include "editor/enable_state.h"

namespace korvida {

IntPoint CommandToolHost::snap_point(IntPoint pixel)
{
    return c_.canvas().snap_point(pixel);
}

int32_t CommandToolHost::screen_to_model_length(int32_t pixels)
{
    return c_.canvas().screen_to_model_length(pixels);
}

// The node tool's two steps: "Knoten setzen" keeps the leads and shows the
// picture of the commands that add to objects (11); "Knoten bearbeiten"
// replaces the leads and shows none.
void CommandToolHost::record_undo_step(const QString& description)
{
    c_.record_undo_step(description, false, 11);
}

void CommandToolHost::record_undo_step_with_leads(const QString& description)
{
    c_.record_undo_step(description, true, 0);
}

IntPoint CommandToolHost::model_to_screen(IntPoint p)
{
    return c_.canvas().model_to_screen(p);
}

void CommandToolHost::object_changed(int32_t slot)
{
    if (c_.view) {
        c_.view->object_bounds(slot);
        c_.view->compute_extents();
    }
    update_edit_commands(c_);
    update_cam_commands(c_);
}

void CommandToolHost::draw_node_markers(int32_t slot, bool erase)
{
    c_.canvas().draw_node_markers(slot, erase);
}

void CommandToolHost::build_segment_list()
{
    c_.build_segment_list();
}

void CommandToolHost::set_cursor(CanvasCursor cursor)
{
    c_.form.set_cursor(cursor);
}

void CommandToolHost::synthetic_release(int shift)
{
    c_.canvas().mouse_up(PointerEvent::kLeft, shift, 0.0, 0.0);
}

EditorTools::EditorTools(CommandContext& c)
    : host_(c), env_ {c.editor, c.model, c.pool, host_}, transform_(env_),
      node_edit_(env_), tools_ {&select_, &zoom_window_, &pan_, &transform_, &node_edit_}, stack_(c.editor, tools_)
{ }

ToolPreview EditorTools::preview() const
{
    ToolPreview out;
    if (const CanvasTool* t = active())
        t->preview(out);
    return out;
}

} // namespace korvida

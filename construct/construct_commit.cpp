// The commit of a construct into the drawing.
#include "construct/construct_commit.h"

#include <span>

#include "construct/construct_path.h"
#include "construct/construct_values.h"
#include "model/drawing.h"
#include "platform/change_hub.h"

namespace korvida {

namespace {

UndoInfo construct_undo_info()
{
    return UndoInfo {Flag16::yes(), Flag16::yes(), Flag16::yes(), QString::fromUtf8(kConstructUndoText), 0};
}

bool edit_flag_of(const EditorState& e, int kind)
{
    switch (kind) {
    case KIND_CIRCLE:
        return e.ellipse_edit_flag;
    case KIND_LINE:
    case KIND_POLYLINE:
        return e.line_edit_flag;
    case KIND_RECT:
        return e.rect_edit_flag;
    case KIND_DRILL:
        return e.point_edit_flag;
    default:
        return false;
    }
}

// The object a rewrite may change: live, of the kind, with its shape record.
DrawObject* rewrite_target(DrawingModel& m, int kind)
{
    const int32_t slot = m.current_object;
    if (slot < 0 || static_cast<size_t>(slot) >= m.object_table.size() || !m.is_live(slot))
        return nullptr;
    DrawObject& o = m.object_table[static_cast<size_t>(slot)];
    if (o.kind != kind)
        return nullptr;
    if (kind == KIND_CIRCLE && (o.shape_index < 0 || static_cast<size_t>(o.shape_index) >= m.circle_shapes.size()))
        return nullptr;
    if (kind == KIND_RECT && (o.shape_index < 0 || static_cast<size_t>(o.shape_index) >= m.rect_shapes.size()))
        return nullptr;
    return &o;
}

// The circle bar shows the angles the mirrored construct was normalised to.
// The bar is hidden while its direction box is set, so the box's click
// handler does not commit a second time.
void show_normalised_circle(ConstructEnv& env)
{
    const CircleShape& c = env.editor.construct_ellipse;
    env.bars.set_field_text(BarField::CircleStart, angle_text(c.start_angle));
    env.bars.set_field_text(BarField::CircleEnd, angle_text(c.end_angle));
    env.bars.show_circle_bar(false);
    env.bars.set_clockwise_box(c.clockwise.raw == -1);
    if (env.editor.ellipse_edit_flag)
        env.bars.show_circle_bar(true);
}

int32_t append_construct(ConstructEnv& env, int kind, const std::vector<PathVector>& list)
{
    DrawingModel& m = env.undo.model;
    EditorState& e = env.editor;
    int32_t shape = 0;
    if (kind == KIND_CIRCLE) {
        CircleShape record = e.construct_ellipse;
        record.edit_flag = Flag16::no();
        shape = add_circle_shape(m, record);
    } else if (kind == KIND_RECT) {
        RectShape record = e.construct_rect;
        record.edit_flag = Flag16::no();
        shape = add_rect_shape(m, record);
    }
    // The one append of every command that creates objects: the slot after
    // the highest one in the drawing order, a cleared record, four chains.
    const auto points = std::span<const PathVector>(list).subspan(1);
    const int32_t slot = append_object(m, env.undo.pool, points, static_cast<uint8_t>(list[0].x),
                                       static_cast<uint8_t>(kind), SlotPolicy::DrawingTool);
    DrawObject& o = m.object_table[static_cast<size_t>(slot)];
    if (kind == KIND_CIRCLE || kind == KIND_RECT)
        o.shape_index = shape;
    o.selected = ByteFlag::yes();
    e.node_edit_active = false;
    m.current_object = slot;
    // The step after holds the new object: it is selected and current here.
    record_undo_step(env.undo, construct_undo_info());
    o.selected = ByteFlag::no();
    m.current_object = -1;
    return slot;
}

void rewrite_construct(ConstructEnv& env, int kind, DrawObject& o, const std::vector<PathVector>& list)
{
    DrawingModel& m = env.undo.model;
    VectorPool& pool = env.undo.pool;
    EditorState& e = env.editor;
    if (kind == KIND_CIRCLE) {
        CircleShape& record = m.circle_shapes[static_cast<size_t>(o.shape_index)];
        record = e.construct_ellipse;
        record.edit_flag = Flag16::yes();
    } else if (kind == KIND_RECT) {
        RectShape& record = m.rect_shapes[static_cast<size_t>(o.shape_index)];
        record = e.construct_rect;
        record.edit_flag = Flag16::yes();
    }
    const auto n = static_cast<int32_t>(list.size());
    o.tool = static_cast<uint8_t>(list[0].x);
    o.active = ByteFlag::yes();
    o.vector_count = n;
    o.last_vector = list.back();
    o.first_vector = list[1];
    // A circle's chord count changes with its radii and angles; the fixed
    // counts of the other kinds fit their chains, unless a chain is short.
    if (kind == KIND_CIRCLE || kind == KIND_POLYLINE || pool.chain_length(o.vector_chain) < n) {
        o.closed = ByteFlag::from(list[1].x == list.back().x && list[1].y == list.back().y);
        pool.free_vector_chain(o.vector_chain);
        o.vector_chain = pool.alloc_vector_chain(n);
    }
    pool.write_vector_chain(n, o.vector_chain, list);
    env.view.object_bounds(m.current_object);
    record_undo_step(env.undo, construct_undo_info());
}

} // namespace

void clear_construct(EditorState& e)
{
    e.edit_points_last = 0;
    CircleShape& c = e.construct_ellipse;
    c.centre = {};
    c.radius_a = 0;
    c.start_angle = 0.0;
    c.end_angle = 0.0;
}

bool commit_construct(ConstructEnv& env, int kind, bool no_draw)
{
    EditorState& e = env.editor;
    DrawingModel& m = env.undo.model;
    const bool rewrite = edit_flag_of(e, kind);
    DrawObject* target = rewrite ? rewrite_target(m, kind) : nullptr;
    if (construct_is_empty(e, kind) || (rewrite && !target))
        return false;

    record_undo_step(env.undo, construct_undo_info());
    bool mirrored = false;
    const std::vector<PathVector> list = *construct_vectors(e, kind, env.options.arc_segment_length, &mirrored);
    if (mirrored)
        show_normalised_circle(env);
    int32_t slot = m.current_object;
    if (rewrite)
        rewrite_construct(env, kind, *target, list);
    else
        slot = append_construct(env, kind, list);
    if (kind == KIND_POLYLINE)
        e.edit_points_last = 0;

    env.layers.update_tool_buttons(m, false);
    notify(env.undo.hooks.changes, Change::ToolsInUse);
    env.view.build_snap_points(true);
    env.view.compute_extents();
    if (!no_draw)
        env.canvas.draw_object_normal(slot);
    notify(env.undo.hooks.changes, Change::ObjectList);
    env.commands.update_edit_commands();
    env.commands.update_cam_commands();
    return true;
}

} // namespace korvida

// The commit of a construct into the drawing.
#include "construct/construct_commit.h"

#include <span>

#include "construct/shape.h"
#include "model/drawing.h"
#include "platform/change_hub.h"

namespace korvida {

namespace {

UndoInfo construct_undo_info()
{
    return UndoInfo {Flag16::yes(), Flag16::yes(), Flag16::yes(), QString::fromUtf8(kConstructUndoText), 0};
}

// The object a rewrite may change: live, of the kind, with its shape record.
DrawObject* rewrite_target(DrawingModel& m, const Shape& shape)
{
    const int32_t slot = m.current_object;
    if (slot < 0 || static_cast<size_t>(slot) >= m.object_table.size() || !m.is_live(slot))
        return nullptr;
    DrawObject& o = m.object_table[static_cast<size_t>(slot)];
    if (o.kind != object_kind_of(shape.kind()) || !shape.holds_record(m, o))
        return nullptr;
    return &o;
}

int32_t append_construct(ConstructEnv& env, const Shape& shape, const std::vector<PathVector>& list)
{
    DrawingModel& m = env.undo.model;
    EditorState& e = env.editor;
    const std::optional<int32_t> record = shape.append_record(m, e);
    // The one append of every command that creates objects: the slot after
    // the highest one in the drawing order, a cleared record, four chains.
    const auto points = std::span<const PathVector>(list).subspan(1);
    const int32_t slot = append_object(m, env.undo.pool, points, static_cast<uint8_t>(list[0].x),
                                       object_kind_of(shape.kind()), SlotPolicy::DrawingTool);
    DrawObject& o = m.object_table[static_cast<size_t>(slot)];
    if (record)
        o.shape_index = *record;
    o.selected = ByteFlag::yes();
    e.node_edit_active = false;
    m.current_object = slot;
    // The step after holds the new object: it is selected and current here.
    record_undo_step(env.undo, construct_undo_info());
    o.selected = ByteFlag::no();
    m.current_object = -1;
    return slot;
}

void rewrite_construct(ConstructEnv& env, const Shape& shape, DrawObject& o, const std::vector<PathVector>& list)
{
    DrawingModel& m = env.undo.model;
    VectorPool& pool = env.undo.pool;
    shape.rewrite_record(m, o, env.editor);
    const auto n = static_cast<int32_t>(list.size());
    o.tool = static_cast<uint8_t>(list[0].x);
    o.active = ByteFlag::yes();
    o.vector_count = n;
    o.last_vector = list.back();
    o.first_vector = list[1];
    // A shape whose point count varies gets a new chain; the fixed counts
    // of the others fit theirs, unless a chain is short.
    if (shape.rechains_on_rewrite() || pool.chain_length(o.vector_chain) < n) {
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

bool commit_construct(ConstructEnv& env, ShapeKind kind, bool no_draw)
{
    EditorState& e = env.editor;
    DrawingModel& m = env.undo.model;
    const Shape& shape = korvida::shape(kind);
    const bool rewrite = e.edited_shape == kind;
    DrawObject* target = rewrite ? rewrite_target(m, shape) : nullptr;
    if (shape.is_empty(e) || (rewrite && !target))
        return false;

    record_undo_step(env.undo, construct_undo_info());
    const ShapePath path = shape.path(e, env.options.arc_segment_length);
    if (path.normalised)
        shape.show_normalised(e, env.bars);
    int32_t slot = m.current_object;
    if (rewrite)
        rewrite_construct(env, shape, *target, path.list);
    else
        slot = append_construct(env, shape, path.list);
    shape.after_commit(e);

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

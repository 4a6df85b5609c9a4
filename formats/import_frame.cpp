// The import frame: storing a read object, the extents and zero-point rules,
// and the finish that puts an imported drawing in place of the open one.
#include "formats/import_frame.h"

#include <algorithm>
#include <limits>

#include "params/param_model.h"
#include "state/options.h"

namespace korvida {

double ImportEnvironment::segment_length() const
{
    const double l = (options ? *options : OptionValues {}).arc_segment_length;
    return l > 0.0 ? l : 4000.0; // the options' default, 0.1 mm
}

int32_t ImportEnvironment::smoothing_threshold() const
{
    return (options ? *options : OptionValues {}).hpgl_glatt;
}

int32_t ImportedDrawing::store_object(std::span<const PathVector> work, int32_t count, uint8_t tool, uint8_t kind)
{
    const auto n = static_cast<size_t>(std::clamp<int32_t>(count, 1, static_cast<int32_t>(work.size())));
    const std::span<const PathVector> points(work.data() + 1, n - 1);
    const int32_t slot = append_object(drawing, pool, points, tool, kind, SlotPolicy::Reader);
    if (tool >= 1 && tool <= 10)
        tool_used[tool] = true;
    return slot;
}

Extents drawing_extents(const DrawingModel& drawing)
{
    Extents e {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(),
               std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min()};
    for (int32_t p = 0; p <= drawing.last_object_index; ++p) {
        const DrawObject& o = drawing.object_at(p);
        e.min_x = std::min(e.min_x, o.min_x);
        e.min_y = std::min(e.min_y, o.min_y);
        e.max_x = std::max(e.max_x, o.max_x);
        e.max_y = std::max(e.max_y, o.max_y);
    }
    if (drawing.last_object_index < 0)
        e = Extents {};
    return e;
}

QString ImportEnvironment::zero_point_choice() const
{
    return parameters ? parameters->file_zero_point.text() : QString();
}

void lock_file_unit(const ImportTarget& target)
{
    ParamDialogModel* m = target.environment.parameters;
    if (!m)
        return;
    target.machine.file_unit_factor = 1.0;
    m->set_list_text(m->file_unit, QStringLiteral("1/40mm"));
    m->file_unit.enabled = false;
}

std::optional<DPoint> zero_point_for_choice(const QString& choice, const Extents& e)
{
    const double x0 = e.min_x, x1 = e.max_x, y0 = e.min_y, y1 = e.max_y;
    if (choice == QStringLiteral("Links oben"))
        return DPoint {x0, y1};
    if (choice == QStringLiteral("Links unten"))
        return DPoint {x0, y0};
    if (choice == QStringLiteral("Rechts oben"))
        return DPoint {x1, y1};
    if (choice == QStringLiteral("Rechts unten"))
        return DPoint {x1, y0};
    if (choice == QStringLiteral("Zentrum"))
        return DPoint {x0 + (x1 - x0) / 2.0, y0 + (y1 - y0) / 2.0};
    if (choice == QStringLiteral("Koordinaten Ursprung"))
        return DPoint {0.0, 0.0};
    return std::nullopt;
}

namespace {

// The open drawing's tables give way to the imported ones. The rectangle
// records stay (the Open command has already set their count to 0).
void take_tables(ImportedDrawing& imported, DrawingModel& drawing, VectorPool& pool)
{
    DrawingModel& from = imported.drawing;
    const int32_t last = from.last_object_index;
    drawing.object_table = std::move(from.object_table);
    // Slots 0..last in file order, then the reader's spare entries; a drawing
    // without objects keeps the fresh table's order (slots 0..1), as New
    // leaves it.
    drawing.draw_order = last < 0 ? std::move(from.draw_order)
                                  : std::vector<int32_t>(static_cast<size_t>(last) + 1 +
                                                         static_cast<size_t>(std::max(imported.spare_order_slots, 0)));
    for (int32_t i = 0; i <= last; ++i)
        drawing.draw_order[static_cast<size_t>(i)] = i;
    drawing.last_object_index = last;
    drawing.current_object = -1;
    if (from.circle_shape_last > 0)
        drawing.circle_shapes = std::move(from.circle_shapes);
    drawing.circle_shape_last = from.circle_shape_last;
    drawing.rect_shape_last = 0;
    pool = std::move(imported.pool);
}

} // namespace

namespace {

// An empty ring whose slots' arrays are sized by the drawing; their zeros
// are not held in memory (21 slots of snapshots would take more than the
// drawing itself). A drawing without objects gets the ring of New.
void reset_undo(UndoRing& undo, int32_t last_object_index, const ModelHooks& hooks)
{
    if (last_object_index >= 0)
        undo.reset_import(last_object_index);
    else
        undo.reset_new();
    hooks.undo_commands.enable_undo(false);
    hooks.undo_commands.enable_redo(false);
}

} // namespace

void finish_import(ImportedDrawing&& imported, ImportTarget& target, ZeroPointStart zero_start,
                   const std::optional<Extents>& reader_extents, bool diniso_document, ViewSetUp view_set_up)
{
    const ImportEnvironment& env = target.environment;
    target.state.found_nothing = imported.drawing.last_object_index < 0;
    if (target.state.found_nothing && target.state.keep_drawing_when_empty)
        return;
    const std::array<bool, 11> marked = imported.tool_used;
    take_tables(imported, target.drawing, target.pool);
    target.layers.reset_new();
    reset_undo(target.undo, target.drawing.last_object_index, target.model_hooks);
    target.selections.init();
    target.document.diniso_document = diniso_document;
    if (target.drawing.last_object_index < 0) {
        // Nothing was read: an empty drawing, closed, every layer off.
        target.document.document_open = false;
        notify(target.model_hooks.changes, Change::Document);
        return;
    }

    const Extents e = reader_extents ? *reader_extents : drawing_extents(target.drawing);
    ImportState& s = target.state;
    s.extent_min_x = e.min_x;
    s.extent_min_y = e.min_y;
    s.extent_max_x = e.max_x;
    s.extent_max_y = e.max_y;
    target.layers.update_tool_buttons(target.drawing, true);
    for (size_t t = 1; t <= 10; ++t) {
        if (!marked[t])
            continue;
        target.layers.tool_used[t] = target.layers.tool_enabled[t] = true;
        target.layers.tool_layer_checks[t - 1] = 1;
    }
    target.document.document_open = true;

    MachineState& m = target.machine;
    m.ref_points = {double(e.min_x), double(e.max_x), double(e.max_x), double(e.min_x),
                    double(e.max_y), double(e.max_y), double(e.min_y), double(e.min_y)};
    if (zero_start == ZeroPointStart::XYZero)
        m.zero_point[0] = m.zero_point[1] = 0.0;
    if (zero_start == ZeroPointStart::ZZero)
        m.zero_point[2] = 0.0;
    const std::optional<DPoint> zero = zero_point_for_choice(env.zero_point_choice(), e);
    if (zero) {
        m.zero_point[0] = zero->x;
        m.zero_point[1] = zero->y;
    }
    if (env.view)
        env.view->fit_loaded_drawing(view_set_up == ViewSetUp::FromExtents);
    notify(target.model_hooks.changes, Change::Document);
    notify(target.model_hooks.changes, Change::Undo);
}

} // namespace korvida

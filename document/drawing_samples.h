// Sample drawings made the way the program's commands make them: lines,
// circles and rectangles drawn with undo steps, a deleted object (a dead slot),
// a tool change, saved selections and drawing parameters. Shared by the tests,
// the benchmarks and `korvida-tool sample`, which writes the fuzz seeds.
#pragma once

#include <memory>

#include "document/drawing_file.h"
#include "state/document_state.h"
#include "state/tool_layers.h"

namespace korvida::samples {

// A drawing of its own, outside the program-wide tables.
struct OwnedDrawing {
    DrawingModel model;
    VectorPool pool;
    UndoRing undo;
    SelectionTree selections;
    std::unique_ptr<ParamStore> params = std::make_unique<ParamStore>();
    MachineState machine;
    ToolLayers tool_layers;
    DocumentState document;
    ModelHooks hooks;

    OwnedDrawing() { undo.reset_new(); }
    DrawingTargets targets()
    {
        return DrawingTargets {model, pool, undo, selections, *params, machine, tool_layers, document};
    }
    UndoContext undo_context() { return UndoContext {model, pool, undo, machine, document, &tool_layers, hooks}; }
};

inline DrawObject& object(OwnedDrawing& d, int32_t slot)
{
    return d.model.object_table[static_cast<size_t>(slot)];
}

// One command: the objects it changes are selected, a step before, the
// change, a step after, then the selection is cleared.
template <typename Change>
void command(OwnedDrawing& d, const UndoInfo& info, Change change)
{
    auto ctx = d.undo_context();
    record_undo_step(ctx, info);
    change();
    record_undo_step(ctx, info);
    for (int32_t p = 0; p <= d.model.last_object_index; ++p)
        d.model.object_at(p).selected = ByteFlag::no();
}

inline const UndoInfo DRAW_INFO {Flag16::yes(), Flag16::yes(), Flag16::yes(),
                                 QStringLiteral("Zeichenobjekt anlegen/bearbeiten"), 0};

inline int32_t draw_polyline(OwnedDrawing& d, const std::vector<PathVector>& points, uint8_t tool, uint8_t kind)
{
    int32_t slot = -1;
    command(d, DRAW_INFO, [&] {
        slot = append_object(d.model, d.pool, points, tool, kind, SlotPolicy::DrawingTool);
        object(d, slot).selected = ByteFlag::yes();
    });
    return slot;
}

inline std::vector<PathVector> line(int32_t x, int32_t y, int32_t dx, int32_t dy)
{
    return {{CODE_FIRST, x, y, 0}, {CODE_FOLLOWING, x + dx, y + dy, 0}};
}

// `lines` plain lines added as a reader adds them, without undo steps (the
// bulk of a large drawing),
// then the commands: a polyline, a circle and a rectangle with their shape
// records, a tool change, a deletion and more lines, together more than the
// ring's ten commands.
inline void make_sample(OwnedDrawing& d, int lines = 3)
{
    ParamTexts& p = d.params->param_texts;
    p.tool_texts[0][0] = QStringLiteral("Fräser 3mm");
    p.tool_texts[0][8] = QStringLiteral("3,00");
    p.speed_texts[0][0] = QStringLiteral("25");
    p.tool_box_colors[0] = 0x0000FF;
    d.machine.zero_point = {40000.0, 80000.0, 0.0};
    d.machine.ref_points = {0, 4000000, 4000000, 0, 3000000, 3000000, 0, 0};
    d.machine.park_position = {1.0, 2.0, 3.0};
    d.machine.drawing_offset = {-400000.0, 0.0, 0.0};

    for (int i = 0; i < lines; ++i)
        append_object(d.model, d.pool, line(i * 1000, i * 500, 40000, 20000 + i), static_cast<uint8_t>(1 + i % 10),
                      KIND_LINE, SlotPolicy::Reader);

    draw_polyline(d,
                  {{CODE_FIRST, 0, 0, 0},
                   {CODE_FOLLOWING, 40000, 0, 0},
                   {CODE_FOLLOWING, 40000, 40000, 0},
                   {CODE_FOLLOWING, 0, 0, 0}},
                  3, KIND_POLYLINE);
    int32_t circle = -1;
    command(d, DRAW_INFO, [&] {
        std::vector<PathVector> pts;
        for (int k = 0; k <= 8; ++k)
            pts.push_back({k ? CODE_FOLLOWING : CODE_FIRST, 200000 + (k % 2) * 1000, k * 1000, 0});
        circle = append_object(d.model, d.pool, pts, 4, KIND_CIRCLE, SlotPolicy::DrawingTool);
        CircleShape c;
        c.centre = {200000, 4000};
        c.radius_a = c.radius_b = 4000;
        c.end_angle = 360.0;
        c.clockwise = Flag16::yes();
        c.tool = 4;
        object(d, circle).shape_index = add_circle_shape(d.model, c);
        object(d, circle).selected = ByteFlag::yes();
    });
    command(d, DRAW_INFO, [&] {
        const int32_t s = append_object(d.model, d.pool,
                                        {{CODE_FIRST, 0, 0, 0},
                                         {CODE_FOLLOWING, 8000, 0, 0},
                                         {CODE_FOLLOWING, 8000, 6000, 0},
                                         {CODE_FOLLOWING, 0, 6000, 0},
                                         {CODE_FOLLOWING, 0, 0, 0}},
                                        5, KIND_RECT, SlotPolicy::DrawingTool);
        object(d, s).shape_index = add_rect_shape(d.model, RectShape {{0, 0}, {8000, 6000}, 5, Flag16::no()});
        object(d, s).selected = ByteFlag::yes();
    });
    object(d, circle).selected = ByteFlag::yes();
    command(d, UndoInfo {Flag16::no(), Flag16::no(), Flag16::no(), QStringLiteral("Werkzeug ändern"), 8},
            [&] { object(d, circle).tool = 6; });
    for (int k = 0; k < 8; ++k)
        draw_polyline(d, line(-k * 3000, 9000, 2500, -700), static_cast<uint8_t>(1 + k % 10), KIND_LINE);
    // Deleting the object in slot 1 leaves a dead slot.
    object(d, 1).selected = ByteFlag::yes();
    d.model.current_object = 1;
    command(d, UndoInfo {Flag16::yes(), Flag16::yes(), Flag16::yes(), QStringLiteral("Objekt löschen"), 9},
            [&] { delete_objects(d.model, {1}); });

    // One saved selection of the first two live objects.
    d.selections.nodes.push_back(
        {0, QStringLiteral("root0"), QStringLiteral("Auswahl 0"), {}, {}, 0, 0, false, {}, false, true});
    for (int32_t p = 0; p < 2 && p <= d.model.last_object_index; ++p) {
        const int32_t s = d.model.slot_at(p);
        d.selections.nodes.push_back({1,
                                      QStringLiteral("%1child0rt").arg(s),
                                      QStringLiteral("Objekt %1").arg(object(d, s).number),
                                      {},
                                      {},
                                      0,
                                      0,
                                      false,
                                      {},
                                      false,
                                      false});
    }
    d.selections.key = 1;
}

// Saved selections nested `depth` deep below one root: each node the one
// child of the node before, so record k carries k dots (a file states a
// node's depth by its dots alone).
inline void make_nested_selections(OwnedDrawing& d, int32_t depth)
{
    d.selections.nodes.clear();
    for (int32_t k = 0; k <= depth; ++k)
        d.selections.nodes.push_back({k,
                                      k == 0 ? QStringLiteral("root0") : QStringLiteral("%1child0rt").arg(k),
                                      k == 0 ? QStringLiteral("Auswahl 0") : QStringLiteral("Objekt %1").arg(k),
                                      {},
                                      {},
                                      0,
                                      0,
                                      false,
                                      {},
                                      false,
                                      true});
    d.selections.key = 1;
}

} // namespace korvida::samples

// The drill point: one position and its tool; its path holds the point
// twice, the second time with the drill code.
#include "construct/construct_path.h"
#include "construct/shape.h"
#include "construct/shape_objects.h"
#include "platform/numeric.h"

namespace korvida {

namespace {

// Implements the drill point as a Shape, with all its state in EditorState::construct_point. Bar
// entries, tool changes and load write that record; path, preview and bar_values read it. On
// commit the path supplies the object's tool and first vector, and load takes the same two back,
// so an object can be edited again.
class DrillShape final : public Shape {
public:
    ShapeKind kind() const override { return ShapeKind::Drill; }

    // A single position always counts as something to draw, so commit_construct never turns a
    // drill point down as empty.
    bool is_empty(const EditorState&) const override { return false; }

    ShapePath path(EditorState& e, double) const override
    {
        const DrillPoint& p = e.construct_point;
        // The header's x carries the tool, limited to 1..10, and append_construct and
        // rewrite_construct copy it from there into the object's tool byte. The order matters too,
        // because a rewrite takes list[1] as the object's first vector.
        return {{path_point(CODE_HEADER, construct_tool(p.tool), 0), path_point(CODE_FIRST, p.x, p.y),
                 path_point(CODE_DRILL_SECOND, p.x, p.y)}};
    }

    // A cross, framed in black when selected.
    ShapePreview preview(const EditorState& e, ViewState& view, const DrawObject*, bool grips) const override
    {
        const DrillPoint& d = e.construct_point;
        ShapePreview p {d.tool, {}};
        p.begin(grips ? PreviewPen::Selected : PreviewPen::Tool);
        const IntPoint c = view.model_to_screen({d.x, d.y});
        // The cross reaches 1 mm to each side, and never less than 2 pixels.
        const double s = 20000.0 / view.view_scale >= 1.0 ? view.view_scale : 20000.0;
        // At a view scale of 4000 the arm is 40000 / 4000 = 10 pixels; at 50000 the divisor stays
        // at 20000, which gives the minimum of 2.
        const double half = 2.0 * 20000.0 / s;
        auto px = [](double v) { return static_cast<int64_t>(round_half_even(v)); };
        const int64_t x0 = px(c.x - half), x1 = px(c.x + half);
        const int64_t y0 = px(c.y - half), y1 = px(c.y + half);
        p.line({x0, y0}, {x1, y1});
        p.line({x0, y1}, {x1, y0});
        // The frame joins the ends of the cross, so it grows and shrinks with it.
        if (grips) {
            p.pen(PreviewPen::Black);
            p.line({x0, y0}, {x1, y0});
            p.line({x1, y0}, {x1, y1});
            p.line({x1, y1}, {x0, y1});
            p.line({x0, y1}, {x0, y0});
        }
        return p;
    }

    std::optional<ShapeBarValues> bar_values(const EditorState& e, const BarScale& scale, RectReference) const override
    {
        using enum BarField;
        const DrillPoint& p = e.construct_point;
        // Tools count from 1 and the bar's tool list from 0, so tool 1 selects entry 0.
        return ShapeBarValues {{{DrillX, position_text(p.x, 0, scale)}, {DrillY, position_text(p.y, 1, scale)}},
                               std::nullopt,
                               p.tool - 1,
                               {DrillX, DrillY}};
    }

    std::optional<EditMode> bar_mode() const override { return EditMode::DrillSelected; }
    bool set_tool(EditorState& e, int16_t tool) const override
    {
        // Stored as given; the limit of 1..10 is applied when the path is built.
        e.construct_point.tool = tool;
        return true;
    }

    // The position; the tool list shows the point's tool.
    BarApply apply_bar_entry(EditorState& e, const BarEntry& in, ConstructRoutines& r,
                             ConstructBars& bars) const override
    {
        using enum BarField;
        // Both coordinates are converted before anything is touched, so if either is out of range
        // the point and its preview stay as they were.
        const std::optional<int32_t> x = typed_position(in.value(DrillX), 0, in.scale);
        const std::optional<int32_t> y = typed_position(in.value(DrillY), 1, in.scale);
        if (!x || !y)
            return BarApply::OutOfRange;
        // A preview drawn twice disappears, so this call has to come before the position changes,
        // to remove the old one, and the second call after it, to show the new one.
        highlight(r);
        DrillPoint& p = e.construct_point;
        p.x = *x;
        p.y = *y;
        bars.select_tool(ShapeKind::Drill, p.tool - 1);
        highlight(r);
        commit_edit(e, r);
        return BarApply::Applied;
    }

    bool load(EditorState& e, const DrawingModel&, const VectorPool&, const DrawObject& o, bool) const override
    {
        e.construct_point = {o.first_vector.x, o.first_vector.y, static_cast<int16_t>(o.tool)};
        return true;
    }
};

} // namespace

const Shape& drill_shape()
{
    static const DrillShape s;
    return s;
}

} // namespace korvida

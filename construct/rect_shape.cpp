// The rectangle: two opposite corners, kept in a rectangle record beside
// the object; its path runs round from the first corner and closes there.
#include <cmath>

#include "construct/construct_path.h"
#include "construct/shape.h"
#include "construct/shape_objects.h"
#include "platform/numeric.h"

namespace korvida {

namespace {

// Tells whether the object's shape_index can be used in the rectangle table; a negative index or
// one at or past the table's size cannot.
bool record_in_table(const DrawingModel& m, const DrawObject& o)
{
    return o.shape_index >= 0 && static_cast<size_t>(o.shape_index) < m.rect_shapes.size();
}

// Works on construct_rect, whose two corners may be opposite in either direction: corner1 need not
// be the left or the upper one. Code that needs a size therefore takes absolute values.
class RectangleShape final : public Shape {
public:
    ShapeKind kind() const override { return ShapeKind::Rect; }

    // Both coordinates must agree for the rectangle to be empty. Corners (10, 0) and (10, 50) have
    // no width but still count as something to draw.
    bool is_empty(const EditorState& e) const override { return e.construct_rect.corner1 == e.construct_rect.corner2; }

    ShapePath path(EditorState& e, double) const override
    {
        const RectShape& r = e.construct_rect;
        const int32_t x1 = r.corner1.x, y1 = r.corner1.y, x2 = r.corner2.x, y2 = r.corner2.y;
        // Corners (0, 0) and (100, 50) give the points (0, 0), (100, 0), (100, 50), (0, 50) and
        // (0, 0) again. The repeated first point closes the outline.
        return {{path_point(CODE_HEADER, construct_tool(r.tool), 0), path_point(CODE_FIRST, x1, y1),
                 path_point(CODE_FOLLOWING, x2, y1), path_point(CODE_FOLLOWING, x2, y2),
                 path_point(CODE_FOLLOWING, x1, y2), path_point(CODE_FOLLOWING, x1, y1)}};
    }

    ShapePreview preview(const EditorState& e, ViewState& view, const DrawObject*, bool grips) const override
    {
        const RectShape& r = e.construct_rect;
        ShapePreview p {r.tool, {}};
        if (r.corner1 == r.corner2)
            return p;
        p.begin(grips ? PreviewPen::Selected : PreviewPen::Tool);
        const IntPoint a = view.model_to_screen(r.corner1);
        const IntPoint b = view.model_to_screen(r.corner2);
        // The other two corners are put together from the pixels of a and b, so the sides stay
        // exactly horizontal and vertical on screen.
        p.line({a.x, a.y}, {b.x, a.y});
        p.line({b.x, a.y}, {b.x, b.y});
        p.line({b.x, b.y}, {a.x, b.y});
        p.line({a.x, b.y}, {a.x, a.y});
        if (grips) {
            // The centre grip is halved in model units, and in double because the sum of two large
            // coordinates can exceed 32 bits.
            const IntPoint m =
                view.model_to_screen({round_to_int32((static_cast<double>(r.corner1.x) + r.corner2.x) / 2.0),
                                      round_to_int32((static_cast<double>(r.corner1.y) + r.corner2.y) / 2.0)});
            p.pen(PreviewPen::Grip);
            for (const IntPoint g : {a, b, IntPoint {a.x, b.y}, IntPoint {b.x, a.y}, m})
                p.grip(g, 7);
        }
        return p;
    }

    // The reference point's fields only while the bar's choice names one.
    std::optional<ShapeBarValues> bar_values(const EditorState& e, const BarScale& scale,
                                             RectReference reference) const override
    {
        using enum BarField;
        const RectShape& r = e.construct_rect;
        ShapeBarValues v;
        // Corner2 may lie left of or below corner1, so the sign is dropped. Subtracting in double
        // keeps far-apart corners from overflowing.
        v.fields = {{RectWidth, size_text(std::fabs(static_cast<double>(r.corner2.x) - r.corner1.x))},
                    {RectHeight, size_text(std::fabs(static_cast<double>(r.corner2.y) - r.corner1.y))}};
        if (reference != RectReference::None) {
            const IntPoint p = rect_reference_point(r, reference);
            v.fields.emplace_back(RectReferenceX, position_text(p.x, 0, scale));
            v.fields.emplace_back(RectReferenceY, position_text(p.y, 1, scale));
        }
        v.tool_index = r.tool - 1;
        v.tab_order = {RectReferenceX, RectReferenceY, RectWidth, RectHeight};
        return v;
    }

    bool holds_record(const DrawingModel& m, const DrawObject& o) const override { return record_in_table(m, o); }

    std::optional<int32_t> append_record(DrawingModel& m, const EditorState& e) const override
    {
        // The flag is cleared on a copy, which leaves the construct's own flag alone.
        RectShape record = e.construct_rect;
        record.edit_flag = Flag16::no();
        return add_rect_shape(m, record);
    }

    // The index is used unchecked, so holds_record must have accepted the object first.
    void rewrite_record(DrawingModel& m, const DrawObject& o, const EditorState& e) const override
    {
        RectShape& record = m.rect_shapes[static_cast<size_t>(o.shape_index)];
        record = e.construct_rect;
        // Set after the copy, which would otherwise overwrite it with the construct's flag.
        record.edit_flag = Flag16::yes();
    }

    std::optional<EditMode> bar_mode() const override { return EditMode::RectSelected; }
    bool set_tool(EditorState& e, int16_t tool) const override
    {
        e.construct_rect.tool = tool;
        return true;
    }

    // The reference point, width and height give both corners by the
    // reference choice, each coordinate rounded after its sum; the shape
    // takes the drawing tool. Enter in the reference's x rounds the sizes
    // first.
    BarApply apply_bar_entry(EditorState& e, const BarEntry& in, ConstructRoutines& r, ConstructBars&) const override
    {
        using enum BarField;
        const std::optional<int32_t> px = typed_position(in.value(RectReferenceX), 0, in.scale);
        const std::optional<int32_t> py = typed_position(in.value(RectReferenceY), 1, in.scale);
        double w = typed_size(in.value(RectWidth), 0, in.scale);
        double h = typed_size(in.value(RectHeight), 1, in.scale);
        // With the centre at x = 0 and a width of 10.6, the sides are computed at -5.5 and 5.5
        // after this rounding, but at -5.3 and 5.3 without it.
        if (in.entered == RectReferenceX) {
            w = round_half_even(w);
            h = round_half_even(h);
        }
        if (!px || !py)
            return BarApply::OutOfRange;
        const double x = *px, y = *py;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        // Choice 0 takes the point as the centre, 1 and 2 as the upper left and right corner, 3
        // and 4 as the lower ones, with y growing upwards. Choice 2 at (100, 50) with width 40 and
        // height 20 gives corners (60, 50) and (100, 30).
        switch (in.reference) {
        case 0:
            x1 = x - w / 2, y1 = y + h / 2, x2 = x + w / 2, y2 = y - h / 2;
            break;
        case 1:
            x1 = x, y1 = y, x2 = x + w, y2 = y - h;
            break;
        case 2:
            x1 = x - w, y1 = y, x2 = x, y2 = y - h;
            break;
        case 3:
            x1 = x, y1 = y + h, x2 = x + w, y2 = y;
            break;
        case 4:
            x1 = x - w, y1 = y + h, x2 = x, y2 = y;
            break;
        default:
            break;
        }
        RectShape& rect = e.construct_rect;
        // With any other choice the typed sizes have no anchor: the corners stay as they are and
        // only the tool changes.
        if (in.reference >= 0 && in.reference <= 4) {
            const std::optional<int32_t> cx1 = whole_unit(x1), cy1 = whole_unit(y1);
            const std::optional<int32_t> cx2 = whole_unit(x2), cy2 = whole_unit(y2);
            // Tested before the first highlight, so a refusal leaves the construct and its picture
            // unchanged.
            if (!cx1 || !cy1 || !cx2 || !cy2)
                return BarApply::OutOfRange;
            highlight(r);
            rect.corner1 = {*cx1, *cy1};
            rect.corner2 = {*cx2, *cy2};
        } else {
            // The old look has to be taken away here too, because the second highlight below runs
            // in both cases and would otherwise erase the rectangle.
            highlight(r);
        }
        rect.tool = in.draw_tool;
        e.edited_shape = ShapeKind::Rect;
        // Called once the corners are stored, so that the bar can follow the rounded rectangle
        // instead of the typed numbers.
        r.show_construct_values(ShapeKind::Rect);
        highlight(r);
        commit_edit(e, r);
        return BarApply::Applied;
    }

    bool load(EditorState& e, const DrawingModel& m, const VectorPool&, const DrawObject& o,
              bool with_tool) const override
    {
        if (!record_in_table(m, o))
            return false;
        // The whole record is taken, its tool included. Without `with_tool` the construct thus has
        // the record's tool, not the one it had before loading.
        e.construct_rect = m.rect_shapes[static_cast<size_t>(o.shape_index)];
        if (with_tool)
            e.construct_rect.tool = o.tool;
        return true;
    }
};

} // namespace

const Shape& rect_shape()
{
    static const RectangleShape s;
    return s;
}

} // namespace korvida

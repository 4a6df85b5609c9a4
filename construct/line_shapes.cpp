// The line (two points) and the polyline (the point list up to its last
// entry): both keep their points in the editor's point list and share the
// line's tool; a line is shown selected with the polyline's preview.
#include <cmath>

#include "construct/construct_path.h"
#include "construct/shape.h"
#include "construct/shape_objects.h"
#include "model/units.h"
#include "platform/numeric.h"

namespace korvida {

namespace {

// Makes entries 0 and 1 writable. A shorter list grows with value-initialised points, while a
// longer one, such as a chain loaded from a polyline, keeps its tail.
void ensure_two_points(EditorState& e)
{
    if (e.edit_points.size() < 2)
        e.edit_points.resize(2);
}

// `last` is an index, not a count: a list of two points holds 1 but not 2, and a negative index is
// never held.
bool edit_points_hold(const EditorState& e, int32_t last)
{
    return last >= 0 && static_cast<size_t>(last) < e.edit_points.size();
}

PreviewPen body_pen(bool grips)
{
    return grips ? PreviewPen::Selected : PreviewPen::Tool;
}

// The line reads and writes entries 0 and 1 of the shared point list. The object has no state of
// its own, since everything it edits lives in EditorState, so the methods can be const and one
// instance serves every caller.
class LineShape final : public Shape {
public:
    ShapeKind kind() const override { return ShapeKind::Line; }

    bool is_empty(const EditorState& e) const override
    {
        // The size test has to come first, as the comparison reads both entries. A list that is
        // too short counts as empty, just like two equal points.
        return !edit_points_hold(e, 1) || e.edit_points[0] == e.edit_points[1];
    }

    // Reads both entries without a size check, so it may only run after is_empty has returned
    // false. A straight line needs no segment length, so that argument is ignored.
    ShapePath path(EditorState& e, double) const override
    {
        const uint8_t tool = construct_tool(e.construct_line_tool);
        return {{path_point(CODE_HEADER, tool, 0), path_point(CODE_FIRST, e.edit_points[0].x, e.edit_points[0].y),
                 path_point(CODE_FOLLOWING, e.edit_points[1].x, e.edit_points[1].y)}};
    }

    ShapePreview preview(const EditorState& e, ViewState& view, const DrawObject*, bool grips) const override
    {
        ShapePreview p {e.construct_line_tool, {}};
        // A line without two distinct points returns a preview that has its tool but no steps.
        if (e.edit_points.size() < 2 || e.edit_points[0] == e.edit_points[1])
            return p;
        p.begin(body_pen(grips));
        const IntPoint a = view.model_to_screen(e.edit_points[0]);
        const IntPoint b = view.model_to_screen(e.edit_points[1]);
        p.line(pixel(a), pixel(b));
        // The grips follow the body because the steps are replayed in order in NOT-XOR mode;
        // another order would change the pixels where they overlap.
        if (grips) {
            p.pen(PreviewPen::Grip);
            p.grip(a, 7);
            p.grip(b, 7);
        }
        return p;
    }

    std::optional<ShapeBarValues> bar_values(const EditorState& e, const BarScale& scale, RectReference) const override
    {
        using enum BarField;
        // The bar may ask before both points exist, so a missing one is replaced by a
        // value-initialised point instead of being read past the end.
        const IntPoint p1 = e.edit_points.size() > 0 ? e.edit_points[0] : IntPoint {};
        const IntPoint p2 = e.edit_points.size() > 1 ? e.edit_points[1] : IntPoint {};
        // The difference is taken in double: coordinates of 2000000000 and -2000000000 lie
        // 4000000000 apart, which a 32-bit integer cannot hold.
        const double dx = static_cast<double>(p1.x) - p2.x;
        const double dy = static_cast<double>(p1.y) - p2.y;
        // A line has no direction box, hence the nullopt. The tool list counts from 0, so tool 1
        // selects entry 0.
        return ShapeBarValues {{{LineStartX, position_text(p1.x, 0, scale)},
                                {LineStartY, position_text(p1.y, 1, scale)},
                                {LineEndX, position_text(p2.x, 0, scale)},
                                {LineEndY, position_text(p2.y, 1, scale)},
                                {LineLength, size_text(std::sqrt(dx * dx + dy * dy))},
                                {LineAngle, angle_text(line_angle(p1, p2))}},
                               std::nullopt,
                               e.construct_line_tool - 1,
                               {LineStartX, LineStartY, LineEndX, LineEndY, LineLength, LineAngle}};
    }

    // highlight() draws through this kind, and the polyline's preview runs up to edit_points_last.
    // A selected line therefore shows only if that index is right, which is why load sets it.
    ShapeKind edit_display() const override { return ShapeKind::Polyline; }
    std::optional<EditMode> bar_mode() const override { return EditMode::LineSelected; }
    bool set_tool(EditorState& e, int16_t tool) const override
    {
        e.construct_line_tool = tool;
        return true;
    }

    // Enter in "Länge" or "Winkel" places P2 from the stored P1 by length
    // and angle; Enter in a point field takes both points.
    BarApply apply_bar_entry(EditorState& e, const BarEntry& in, ConstructRoutines& r,
                             ConstructBars& bars) const override
    {
        if (in.entered == BarField::LineLength || in.entered == BarField::LineAngle)
            return apply_length(e, in, r, bars);
        return apply_points(e, in, r, bars);
    }

    // The whole chain, as a line drawn by the polyline tool may hold more
    // than two points.
    bool load(EditorState& e, const DrawingModel&, const VectorPool& pool, const DrawObject& o,
              bool with_tool) const override
    {
        const std::vector<PathVector> chain = read_object_chain(pool, o);
        // The chain's entry 0 is its header, so three entries are the least that give a line. The
        // refusal comes before the construct is touched.
        if (chain.size() < 3)
            return false;
        e.edit_points.assign(chain.size(), IntPoint {});
        for (size_t i = 1; i < chain.size(); ++i)
            e.edit_points[i - 1] = {chain[i].x, chain[i].y};
        // One is taken off for the header and one to turn the count into an index: a chain of 3
        // entries gives 1, a chain of 5 gives 3.
        e.edit_points_last = static_cast<int32_t>(chain.size()) - 2;
        if (with_tool)
            e.construct_line_tool = o.tool;
        return true;
    }

private:
    BarApply apply_points(EditorState& e, const BarEntry& in, ConstructRoutines& r, ConstructBars& bars) const
    {
        using enum BarField;
        const std::optional<int32_t> x1 = typed_position(in.value(LineStartX), 0, in.scale);
        const std::optional<int32_t> y1 = typed_position(in.value(LineStartY), 1, in.scale);
        const std::optional<int32_t> x2 = typed_position(in.value(LineEndX), 0, in.scale);
        const std::optional<int32_t> y2 = typed_position(in.value(LineEndY), 1, in.scale);
        // All four coordinates are checked before anything is drawn or stored, so a refused entry
        // leaves both the construct and the picture as they were.
        if (!x1 || !y1 || !x2 || !y2)
            return BarApply::OutOfRange;
        // In NOT-XOR mode, drawing the same look twice removes it. This call must run while the
        // old points are still stored; the one after the assignments shows the new look.
        highlight(r);
        ensure_two_points(e);
        e.edit_points[0] = {*x1, *y1};
        e.edit_points[1] = {*x2, *y2};
        e.construct_line_tool = in.listed_tool;
        highlight(r);
        // Length and angle are worked out from the stored whole-unit points, so the bar shows what
        // the line now is and not the texts typed earlier.
        const IntPoint p1 = e.edit_points[0], p2 = e.edit_points[1];
        const double dx = static_cast<double>(p1.x) - p2.x;
        const double dy = static_cast<double>(p1.y) - p2.y;
        bars.set_field_text(LineLength, size_text(std::sqrt(dx * dx + dy * dy)));
        bars.set_field_text(LineAngle, angle_text(line_angle(p1, p2)));
        commit_edit(e, r);
        return BarApply::Applied;
    }

    BarApply apply_length(EditorState& e, const BarEntry& in, ConstructRoutines& r, ConstructBars& bars) const
    {
        using enum BarField;
        const std::optional<double> degrees = typed_angle(in.value(LineAngle));
        if (!degrees)
            return BarApply::OutOfRange;
        // Must come before entry 0 is read as the fixed start point below.
        ensure_two_points(e);
        // The typed length is in millimetres and becomes model units here. At 90 degrees the
        // cosine is practically 0 and the sine 1, so P2 gets P1's x and a y greater by the length.
        const double length = in.value(LineLength) * kModelUnitsPerMm;
        const double angle = *degrees * kPi / 180.0;
        const IntPoint p1 = e.edit_points[0];
        const std::optional<int32_t> x2 = whole_unit(p1.x + length * std::cos(angle));
        const std::optional<int32_t> y2 = whole_unit(p1.y + length * std::sin(angle));
        if (!x2 || !y2)
            return BarApply::OutOfRange;
        highlight(r);
        e.edit_points[1] = {*x2, *y2};
        e.construct_line_tool = in.listed_tool;
        highlight(r);
        // P1 did not move, so only the end fields are rewritten.
        bars.set_field_text(LineEndX, position_text(*x2, 0, in.scale));
        bars.set_field_text(LineEndY, position_text(*y2, 1, in.scale));
        commit_edit(e, r);
        return BarApply::Applied;
    }
};

// The valid points are entries 0 to edit_points_last; whatever the list holds beyond that index is
// ignored. Loading and bar entry stay with the base class, which refuses both.
class PolylineShape final : public Shape {
public:
    ShapeKind kind() const override { return ShapeKind::Polyline; }

    // Empty unless two consecutive points differ.
    bool is_empty(const EditorState& e) const override
    {
        if (!edit_points_hold(e, e.edit_points_last))
            return true;
        // A single point (last = 0) never enters the loop and counts as empty. The points A, A, B
        // do not, since their second pair differs.
        for (int32_t i = 1; i <= e.edit_points_last; ++i)
            if (e.edit_points[static_cast<size_t>(i)] != e.edit_points[static_cast<size_t>(i - 1)])
                return false;
        return true;
    }

    // Gives the header plus edit_points_last + 1 points, so a last index of 2 makes four entries.
    // The index is not checked here; is_empty has to have accepted it.
    ShapePath path(EditorState& e, double) const override
    {
        ShapePath r;
        r.list.push_back(path_point(CODE_HEADER, construct_tool(e.construct_line_tool), 0));
        for (int32_t i = 0; i <= e.edit_points_last; ++i) {
            const IntPoint& p = e.edit_points[static_cast<size_t>(i)];
            r.list.push_back(path_point(i == 0 ? CODE_FIRST : CODE_FOLLOWING, p.x, p.y));
        }
        return r;
    }

    ShapePreview preview(const EditorState& e, ViewState& view, const DrawObject*, bool grips) const override
    {
        ShapePreview p {e.construct_line_tool, {}};
        const int32_t last = e.edit_points_last;
        // At least two points are needed, but they may coincide: unlike is_empty, this test looks
        // only at the index.
        if (last <= 0 || static_cast<size_t>(last) >= e.edit_points.size())
            return p;
        p.begin(body_pen(grips));
        p.move_to(pixel(view.model_to_screen(e.edit_points[0])));
        for (int32_t i = 1; i <= last; ++i)
            p.line_to(pixel(view.model_to_screen(e.edit_points[static_cast<size_t>(i)])));
        if (grips) {
            p.pen(PreviewPen::Grip);
            for (int32_t i = 0; i <= last; ++i)
                p.grip(view.model_to_screen(e.edit_points[static_cast<size_t>(i)]), 7);
        }
        return p;
    }

    std::optional<ShapeBarValues> bar_values(const EditorState&, const BarScale&, RectReference) const override
    {
        return std::nullopt;
    }

    bool rechains_on_rewrite() const override { return true; }
    // The next polyline starts from an empty list.
    void after_commit(EditorState& e) const override { e.edit_points_last = 0; }
};

} // namespace

const Shape& line_shape()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const LineShape s;
    return s;
}

const Shape& polyline_shape()
{
    static const PolylineShape s;
    return s;
}

} // namespace korvida

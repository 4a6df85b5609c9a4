// The circle, arc and ellipse: a centre, two radii, start and end angle and
// a direction, kept in a circle record beside the object. The preview and
// the path sample the same record; a negative radius mirrors the shape, and
// the commit stores it normalised.
#include <algorithm>
#include <cmath>

#include "construct/construct_path.h"
#include "construct/shape.h"
#include "construct/shape_objects.h"
#include "platform/numeric.h"

namespace korvida {

namespace {

// Chords an arc preview draws at most: spans beyond a few turns only go
// over the same pixels again.
constexpr int64_t kMaxPreviewChords = 360 * 4;
// Up to this angle in degrees a double still counts every whole degree.
constexpr double kWholeDegreesCount = 4503599627370496.0; // 2^52

bool record_in_table(const DrawingModel& m, const DrawObject& o)
{
    return o.shape_index >= 0 && static_cast<size_t>(o.shape_index) < m.circle_shapes.size();
}

class EllipseShape final : public Shape {
public:
    ShapeKind kind() const override { return ShapeKind::Circle; }

    bool is_empty(const EditorState& e) const override
    {
        return e.construct_ellipse.radius_a == 0 || e.construct_ellipse.radius_b == 0;
    }

    ShapePath path(EditorState& e, double segment_length) const override
    {
        CirclePathResult r = circle_vectors(e.construct_ellipse, segment_length);
        return {std::move(r.list), r.mirrored};
    }

    ShapePreview preview(const EditorState& e, ViewState& view, const DrawObject* current, bool grips) const override;

    std::optional<ShapeBarValues> bar_values(const EditorState& e, const BarScale& scale, RectReference) const override
    {
        using enum BarField;
        const CircleShape& c = e.construct_ellipse;
        return ShapeBarValues {
            {{CircleCentreX, position_text(c.centre.x, 0, scale)},
             {CircleCentreY, position_text(c.centre.y, 1, scale)},
             {CircleStart, angle_text(c.start_angle)},
             {CircleEnd, angle_text(c.end_angle)},
             {CircleDiameterA, size_text(2.0 * c.radius_a)},
             {CircleDiameterB, size_text(2.0 * c.radius_b)}},
            c.clockwise.raw == -1,
            c.tool - 1,
            {CircleCentreX, CircleCentreY, CircleDiameterA, CircleDiameterB, CircleStart, CircleEnd}};
    }

    // The bar shows the angles the mirrored construct was normalised to, and
    // the diameters as the sizes taken: a negative one left in its field
    // would mirror the shape again at the next Enter in any field. The bar
    // is hidden while its direction box is set, so the box's click handler
    // does not commit a second time.
    void show_normalised(const EditorState& e, ConstructBars& bars) const override
    {
        const CircleShape& c = e.construct_ellipse;
        bars.set_field_text(BarField::CircleStart, angle_text(c.start_angle));
        bars.set_field_text(BarField::CircleEnd, angle_text(c.end_angle));
        bars.set_field_text(BarField::CircleDiameterA, size_text(2.0 * c.radius_a));
        bars.set_field_text(BarField::CircleDiameterB, size_text(2.0 * c.radius_b));
        bars.show_circle_bar(false);
        bars.set_clockwise_box(c.clockwise.raw == -1);
        if (e.edited_shape == ShapeKind::Circle)
            bars.show_circle_bar(true);
    }

    bool holds_record(const DrawingModel& m, const DrawObject& o) const override { return record_in_table(m, o); }

    std::optional<int32_t> append_record(DrawingModel& m, const EditorState& e) const override
    {
        CircleShape record = e.construct_ellipse;
        record.edit_flag = Flag16::no();
        return add_circle_shape(m, record);
    }

    void rewrite_record(DrawingModel& m, const DrawObject& o, const EditorState& e) const override
    {
        CircleShape& record = m.circle_shapes[static_cast<size_t>(o.shape_index)];
        record = e.construct_ellipse;
        record.edit_flag = Flag16::yes();
    }

    // The chord count changes with the radii and angles.
    bool rechains_on_rewrite() const override { return true; }

    std::optional<EditMode> bar_mode() const override { return EditMode::CircleSelected; }
    bool set_tool(EditorState& e, int16_t tool) const override
    {
        e.construct_ellipse.tool = tool;
        return true;
    }

    // The centre, both diameters and both angles; the object keeps its tool.
    BarApply apply_bar_entry(EditorState& e, const BarEntry& in, ConstructRoutines& r, ConstructBars&) const override
    {
        using enum BarField;
        const std::optional<int32_t> x = typed_position(in.value(CircleCentreX), 0, in.scale);
        const std::optional<int32_t> y = typed_position(in.value(CircleCentreY), 1, in.scale);
        const std::optional<int32_t> a = typed_radius(in.value(CircleDiameterA));
        const std::optional<int32_t> b = typed_radius(in.value(CircleDiameterB));
        const std::optional<double> start = typed_angle(in.value(CircleStart));
        const std::optional<double> end = typed_angle(in.value(CircleEnd));
        if (!x || !y || !a || !b || !start || !end)
            return BarApply::OutOfRange;
        if (*a == 0 || *b == 0)
            return BarApply::NoSize;
        highlight(r);
        CircleShape& k = e.construct_ellipse;
        k.start_angle = *start;
        k.end_angle = *end;
        k.tool = in.object_tool;
        k.radius_a = *a;
        k.radius_b = *b;
        k.centre = {*x, *y};
        commit_edit(e, r);
        highlight(r);
        return BarApply::Applied;
    }

    bool load(EditorState& e, const DrawingModel& m, const VectorPool&, const DrawObject& o,
              bool with_tool) const override
    {
        if (!record_in_table(m, o))
            return false;
        e.construct_ellipse = m.circle_shapes[static_cast<size_t>(o.shape_index)];
        if (with_tool)
            e.construct_ellipse.tool = o.tool;
        return true;
    }
};

ShapePreview EllipseShape::preview(const EditorState& e, ViewState& view, const DrawObject* current, bool grips) const
{
    const CircleShape& c = e.construct_ellipse;
    ShapePreview p {c.tool, {}};
    if (c.radius_a == 0)
        return p;
    const IntPoint zero = view.model_to_screen({0, 0});
    auto pixels_of = [&](int32_t radius) {
        const double d = std::fabs(static_cast<double>(view.model_to_screen({radius, 0}).x) - zero.x);
        return radius < 0 ? -d : d;
    };
    double ra = pixels_of(c.radius_a);
    double rb = pixels_of(c.radius_b);
    p.begin(grips ? PreviewPen::Selected : PreviewPen::Tool);
    const IntPoint centre = view.model_to_screen(c.centre);

    double alpha = std::isfinite(c.start_angle) ? c.start_angle : 0.0;
    double beta = std::isfinite(c.end_angle) ? c.end_angle : 0.0;
    // Beyond 2^52 not even a degree counts, and whole turns added to such an
    // angle (a file may hold one) could run past the largest double: it is
    // taken within its turn, which fmod gives exactly.
    for (double* a : {&alpha, &beta})
        if (std::fabs(*a) > kWholeDegreesCount)
            *a = std::fmod(*a, 360.0);
    if (c.clockwise.is_set())
        std::swap(alpha, beta);
    if (alpha >= beta) {
        // Whole turns at once: a stored angle far out must not cost a step
        // per turn. Two more turns at most reach past alpha; the loop is
        // bounded all the same, and an arc still short is a full turn.
        const double turns = std::floor((alpha - beta) / 360.0);
        if (turns > 1.0)
            beta += (turns - 1.0) * 360.0;
        for (int turn = 0; turn < 3 && alpha >= beta; ++turn)
            beta += 360.0;
        if (alpha >= beta)
            beta = alpha + 360.0;
    }
    auto point_at = [&](double deg) {
        const double rad = (deg - 90.0) * kPi / 180.0;
        return PreviewPoint {static_cast<int64_t>(round_half_even(centre.x - ra * std::sin(rad))),
                             static_cast<int64_t>(round_half_even(centre.y - rb * std::cos(rad)))};
    };
    p.move_to(point_at(alpha));
    // Counted, not summed: the chords stay bounded whatever the angles.
    const double first = round_half_even(alpha + 1.0);
    const double last = round_half_even(beta);
    for (int64_t k = 0; k <= kMaxPreviewChords && first + static_cast<double>(k) <= last; ++k)
        p.line_to(point_at(first + static_cast<double>(k)));
    if (!grips)
        return p;

    p.pen(PreviewPen::Grip);
    const PreviewPoint start = point_at(alpha);
    const PreviewPoint end = point_at(beta);
    p.grip({saturate_to_int32(static_cast<double>(start.x)), saturate_to_int32(static_cast<double>(start.y))}, 5);
    p.grip({saturate_to_int32(static_cast<double>(end.x)), saturate_to_int32(static_cast<double>(end.y))}, 5);

    // The grip box: around the construct, or the current object's bounds.
    IntPoint box_centre = centre;
    if (current) {
        const DrawObject& o = *current;
        box_centre = view.model_to_screen({round_to_int32((static_cast<double>(o.min_x) + o.max_x) / 2.0),
                                           round_to_int32((static_cast<double>(o.min_y) + o.max_y) / 2.0)});
        const IntPoint half = view.model_to_screen({round_to_int32((static_cast<double>(o.max_x) - o.min_x) / 2.0),
                                                    round_to_int32((static_cast<double>(o.max_y) - o.min_y) / 2.0)});
        ra = std::fabs(static_cast<double>(half.x) - zero.x);
        rb = std::fabs(static_cast<double>(half.y) - zero.y);
    }
    if (std::fabs(ra) < 8.0)
        ra = 8.0;
    if (std::fabs(rb) < 8.0)
        rb = 8.0;
    const auto gx = static_cast<double>(box_centre.x);
    const auto gy = static_cast<double>(box_centre.y);
    const double xs[8] = {gx - ra, gx - ra, gx + ra, gx + ra, gx, gx, gx + ra, gx - ra};
    const double ys[8] = {gy + rb, gy - rb, gy + rb, gy - rb, gy + rb, gy - rb, gy, gy};
    p.grip(centre, 7);
    for (size_t i = 0; i < 8; ++i)
        p.grip({round_to_int32(xs[i]), round_to_int32(ys[i])}, 7);
    return p;
}

} // namespace

const Shape& circle_shape()
{
    static const EllipseShape s;
    return s;
}

} // namespace korvida

// The values the input bars show for a construct: positions from the zero
// point through file unit and axis scale, unscaled sizes, angles, the
// rectangle's reference point, tool, direction and tab order.
#include <gtest/gtest.h>

#include "construct/construct_values.h"

using namespace korvida;

namespace {

// Bundles the state, the scale and the bars of one display run. The zero point lies 40000 units to
// the right in x and at 0 in y, so expected x positions are shifted by one millimetre while y
// positions and sizes are not.
struct Shown {
    EditorState e;
    BarScale scale;
    ConstructBarTexts bars;
    Shown() { scale.zero_point = {40000, 0, 0}; }
    // Runs the whole display for the kind before reading one field. A test that changes the state
    // or the scale has to come through here again, since bars.text() alone reads what the last run
    // left.
    const QString& operator()(ShapeKind kind, BarField f)
    {
        show_construct_values(e, scale, bars, kind);
        return bars.text(f);
    }
};

} // namespace

TEST(ConstructValues, CircleInMillimetresFromTheZeroPoint)
{
    Shown s;
    CircleShape& c = s.e.construct_ellipse;
    c.centre = {120000, -20000};
    c.radius_a = 50000;
    c.radius_b = 30000;
    c.start_angle = 12.5;
    // Two decimals are shown, so 359.996 rounds up and appears as 360, not as 0.
    c.end_angle = 359.996;
    c.clockwise = Flag16::yes();
    c.tool = 4;
    // (120000 - 40000) / 40000 = 2. In y the zero point is 0, which gives -20000 / 40000 = -0.5,
    // written with a decimal comma.
    EXPECT_EQ(s(ShapeKind::Circle, BarField::CircleCentreX), QStringLiteral("2"));
    EXPECT_EQ(s.bars.text(BarField::CircleCentreY), QStringLiteral("-0,5"));
    // The bar shows the diameter, not the stored radius: 2 * 50000 / 40000 = 2.5.
    EXPECT_EQ(s.bars.text(BarField::CircleDiameterA), QStringLiteral("2,5"));
    EXPECT_EQ(s.bars.text(BarField::CircleDiameterB), QStringLiteral("1,5"));
    EXPECT_EQ(s.bars.text(BarField::CircleStart), QStringLiteral("12,5"));
    EXPECT_EQ(s.bars.text(BarField::CircleEnd), QStringLiteral("360"));
    EXPECT_TRUE(s.bars.clockwise_box);
    // Tools count from 1 and the list from 0, so tool 4 is index 3. The circle's bar has entry 3
    // of tool_index.
    EXPECT_EQ(s.bars.tool_index[3], 3);
    EXPECT_EQ(s.bars.tab_order,
              (std::vector<BarField> {BarField::CircleCentreX, BarField::CircleCentreY, BarField::CircleDiameterA,
                                      BarField::CircleDiameterB, BarField::CircleStart, BarField::CircleEnd}));

    // Positions follow the axis scale and file unit, sizes do not.
    s.scale.axis_scale[0] = 2.0;
    // The axis scale applies after the zero point is taken off: 80000 / 40000 * 2 = 4.
    EXPECT_EQ(s(ShapeKind::Circle, BarField::CircleCentreX), QStringLiteral("4"));
    EXPECT_EQ(s.bars.text(BarField::CircleDiameterA), QStringLiteral("2,5"));
    s.scale.file_unit_factor = 0.5;
    // File unit and axis scale multiply: 2 * 2 * 0.5 = 2.
    EXPECT_EQ(s(ShapeKind::Circle, BarField::CircleCentreX), QStringLiteral("2"));
    c.radius_a = -50000; // drawn mirrored
    // The sign of a radius survives into the diameter: 2 * -50000 / 40000 = -2.5.
    EXPECT_EQ(s(ShapeKind::Circle, BarField::CircleDiameterA), QStringLiteral("-2,5"));
}

TEST(ConstructValues, SizesAnglesAndReferencePointsTable)
{
    // One row sets up a fresh state through a plain function pointer, so its lambda cannot capture
    // anything. The row then names the field to read and the exact text expected there.
    struct Case {
        const char* what;
        ShapeKind kind;
        void (*set)(EditorState&, ConstructBarTexts&);
        BarField field;
        const char* text;
    };
    const Case cases[] = {
        {"width 5000 units: 0,125 to even", ShapeKind::Rect,
         [](EditorState& e, ConstructBarTexts&) {
             // 5000 / 40000 = 0.125 is exact in binary and therefore a true tie, which goes to the
             // even digit 2. The next row ties at 0.375 and goes up to the even 8, so the two rows
             // together rule out plain rounding up or down.
             e.construct_rect.corner2 = {5000, 1};
         },
         BarField::RectWidth, "0,12"},
        {"width 15000 units: 0,375 to even", ShapeKind::Rect,
         [](EditorState& e, ConstructBarTexts&) {
             e.construct_rect.corner2 = {15000, 1};
         },
         BarField::RectWidth, "0,38"},
        {"drawn from top right: positive height", ShapeKind::Rect,
         [](EditorState& e, ConstructBarTexts&) {
             // The second corner lies below the first, yet the height is shown without a sign:
             // 80000 / 40000 = 2.
             e.construct_rect.corner1 = {80000, 80000};
             e.construct_rect.corner2 = {0, 0};
         },
         BarField::RectHeight, "2"},
        {"top left: smaller x", ShapeKind::Rect,
         [](EditorState& e, ConstructBarTexts& b) {
             // The reference takes x and y from different corners here. The smaller x is in
             // corner2, giving (80000 - 40000) / 40000 = 1; the next row finds the larger y there
             // too, 40000 / 40000 = 1.
             e.construct_rect.corner1 = {120000, 0};
             e.construct_rect.corner2 = {80000, 40000};
             b.reference = RectReference::TopLeft;
         },
         BarField::RectReferenceX, "1"},
        {"top left: larger y", ShapeKind::Rect,
         [](EditorState& e, ConstructBarTexts& b) {
             e.construct_rect.corner1 = {120000, 0};
             e.construct_rect.corner2 = {80000, 40000};
             b.reference = RectReference::TopLeft;
         },
         BarField::RectReferenceY, "1"},
        {"centre of (0,0)-(1,0): half a unit to even", ShapeKind::Rect,
         [](EditorState& e, ConstructBarTexts& b) {
             e.construct_rect.corner2 = {1, 0};
             b.reference = RectReference::Centre;
         },
         BarField::RectReferenceX, "-1"},
        {"no reference chosen: the text stays", ShapeKind::Rect,
         [](EditorState&, ConstructBarTexts& b) { b.texts[static_cast<size_t>(BarField::RectReferenceX)] = "x"; },
         BarField::RectReferenceX, "x"},
        {"line to the right", ShapeKind::Line,
         [](EditorState& e, ConstructBarTexts&) {
             e.edit_points = {{0, 0}, {40000, 0}};
         },
         BarField::LineAngle, "0"},
        {"line upwards", ShapeKind::Line,
         [](EditorState& e, ConstructBarTexts&) {
             e.edit_points = {{0, 0}, {0, 40000}};
         },
         BarField::LineAngle, "90"},
        {"line to the left", ShapeKind::Line,
         [](EditorState& e, ConstructBarTexts&) {
             // A single unit is enough to give a line its direction; the angle does not depend on
             // the length.
             e.edit_points = {{0, 0}, {-1, 0}};
         },
         BarField::LineAngle, "180"},
        {"line downwards", ShapeKind::Line,
         [](EditorState& e, ConstructBarTexts&) {
             e.edit_points = {{0, 0}, {0, -1}};
         },
         BarField::LineAngle, "270"},
        {"line of no length", ShapeKind::Line,
         [](EditorState& e, ConstructBarTexts&) {
             // With both differences 0 there is no direction to measure, and the bar is expected
             // to show the fixed value 180.
             e.edit_points = {{5, 5}, {5, 5}};
         },
         BarField::LineAngle, "180"},
        {"length 3-4-5", ShapeKind::Line,
         [](EditorState& e, ConstructBarTexts&) {
             // The legs are 120000 / 40000 = 3 and 160000 / 40000 = 4. A length is a difference of
             // points, so the zero point does not enter.
             e.edit_points = {{0, 0}, {120000, 160000}};
         },
         BarField::LineLength, "5"},
        {"drill point y", ShapeKind::Drill,
         [](EditorState& e, ConstructBarTexts&) {
             e.construct_point = {0, 60000, 1};
         },
         BarField::DrillY, "1,5"},
    };
    for (const Case& c : cases) {
        // A new state for each row keeps corners, reference and texts of one row out of the next.
        Shown s;
        s.e.construct_rect.tool = s.e.construct_point.tool = 1;
        c.set(s.e, s.bars);
        EXPECT_EQ(s(c.kind, c.field), QString::fromUtf8(c.text)) << c.what;
    }

    // A shape without a bar writes nothing.
    {
        Shown s;
        // Every text is filled with a marker first, so that even writing an empty text would be
        // noticed.
        s.bars.texts.fill(QStringLiteral("-"));
        show_construct_values(s.e, s.scale, s.bars, ShapeKind::Polyline);
        EXPECT_TRUE(std::all_of(s.bars.texts.begin(), s.bars.texts.end(), [](const QString& t) { return t == "-"; }));
        EXPECT_TRUE(s.bars.tab_order.empty());
    }
}

// The links between subsystems: the canvas draws from the machine state as it
// stands at each redraw, a new drawing lies on the machine area, and the
// parameter conversion recomputes compensated paths with the tool table's
// new cutter diameter.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "canvas_fixture.h"
#include "edit/radius_compensation.h"
#include "editor/program_links.h"
#include "tests/support/param_rig.h"

using namespace korvida;
using korvida::test::CanvasFixture;

namespace {

constexpr int32_t kMm = 40000;

// A canvas whose machine values come from a machine state of its own.
struct LinkedCanvas : CanvasFixture {
    MachineState state;
    LinkedCanvas() : CanvasFixture(300, 200)
    {
        init_maschine_param(state);
        links.machine_inputs = [this](MachineInputs& in) { fill_machine_inputs(state, in); };
        press("maschinenbereich");
        document.document_open = true;
    }
    // Columns of the canvas' middle row drawn in the machine area's colour.
    std::vector<int> frame_columns() const
    {
        std::vector<int> xs;
        for (int x = 0; x < surface.width(); ++x)
            if (px(x, surface.height() / 2) == win_rgb(50, 50, 50))
                xs.push_back(x);
        return xs;
    }
};

} // namespace

TEST(ProgramLinks, NewDrawingLiesOnTheMachineAreaWithReferencePointsOnItsCorners)
{
    LinkedCanvas f;
    f.state.steps_per_unit = {2.0, 2.0, 2.0};
    f.state.machine_area = {{{1, 5}, {-3, 7}, {-9, 0}}}; // halves round to even
    place_new_drawing_on_machine_area(f.cv, f.state);
    const ViewState& v = f.cv.view;
    EXPECT_EQ(std::vector<int32_t>(
                  {v.extent_min_x, v.extent_max_x, v.extent_min_y, v.extent_max_y, v.extent_min_z, v.extent_max_z}),
              std::vector<int32_t>({0, 2, -2, 4, -4, 0}));
    // R1 top left, R2 top right, R3 bottom right, R4 bottom left.
    EXPECT_EQ(f.state.ref_points, (std::array<double, 8> {0, 2, 2, 0, 4, 4, -2, -2}));
    // The canvas sees them without a redraw in between.
    EXPECT_EQ(f.machine.reference_points_x, (std::array<double, 4> {0, 2, 2, 0}));
    EXPECT_EQ(f.machine.reference_points_y, (std::array<double, 4> {4, 4, -2, -2}));
}

TEST(ProgramLinks, TheCanvasDrawsTheMachineStateAsItStandsAtEachRedraw)
{
    LinkedCanvas f;
    const double spu = f.state.steps_per_unit[0];
    f.state.machine_area = {{{0, 100 * kMm * spu}, {0, 50 * kMm * spu}, {0, 0}}};
    f.state.tool_table[2].diameter = 3 * kMm;
    place_new_drawing_on_machine_area(f.cv, f.state);
    f.r.zoom_to_fit();
    const std::vector<int> before = f.frame_columns();
    ASSERT_GE(before.size(), 2u) << "both sides of the frame";
    EXPECT_EQ(f.machine.tool_diameters[2], 3 * kMm);

    // A conversion writes a wider area; nobody copies it to the canvas.
    f.state.machine_area[0][1] = 110 * kMm * spu;
    f.r.redraw_canvas(false);
    const std::vector<int> after = f.frame_columns();

    ASSERT_GE(after.size(), 2u);
    EXPECT_EQ(after.front(), before.front());
    EXPECT_GT(after.back(), before.back());
}

TEST(ProgramLinks, ConversionRecomputesCompensationWithTheNewCutterDiameter)
{
    QTemporaryDir dir;
    test::ParamRig rig;
    rig.start(dir.filePath(QStringLiteral("none.par")));
    DrawingModel drawing;
    VectorPool pool;
    OffsetLibrary library;
    const CompensationSources sources {&rig.machine};
    const RadiusCompensation rc {drawing, pool, library, sources};
    rig.dialog.env.drawing = &drawing;
    struct CompensationLinks final : ConversionDrawingLinks {
        const RadiusCompensation& rc;
        explicit CompensationLinks(const RadiusCompensation& r) : rc(r) { }
        DrawingExtents extents() override { return {}; }
        void compute_radius_compensation(int32_t slot) override { korvida::compute_radius_compensation(rc, slot); }
    } links {rc};
    rig.dialog.env.links = &links;

    // A 20 mm square, milled outside with tool 1.
    const std::vector<PathVector> square = {{CODE_FIRST, 0, 0, 0},
                                            {CODE_FOLLOWING, 20 * kMm, 0, 0},
                                            {CODE_FOLLOWING, 20 * kMm, 20 * kMm, 0},
                                            {CODE_FOLLOWING, 0, 20 * kMm, 0},
                                            {CODE_FOLLOWING, 0, 0, 0}};
    const int32_t slot = append_object(drawing, pool, square, 1, KIND_POLYLINE, SlotPolicy::DrawingTool);
    drawing.object_table[static_cast<size_t>(slot)].radius_comp = COMP_OUTSIDE;

    auto right_edge = [&] {
        int32_t x = INT32_MIN;
        for (const auto& contour : read_compensated_contours(pool, drawing.object_table[static_cast<size_t>(slot)]))
            for (const PathVector& p : contour)
                x = std::max(x, p.x);
        return x;
    };
    for (const auto& [text, radius] : {std::pair {"2", 1 * kMm}, std::pair {"6", 3 * kMm}}) {
        rig.dialog.model.tool_diameters[0].text = QString::fromLatin1(text);
        ASSERT_TRUE(rig.dialog.process_param().applied()) << text;
        EXPECT_EQ(cutter_diameter_of(rig.machine, 1), 2.0 * radius);
        EXPECT_NEAR(right_edge(), 20 * kMm + radius, 2) << text;
    }
    EXPECT_EQ(cutter_diameter_of(rig.machine, 0), 0.0);
    EXPECT_EQ(cutter_diameter_of(rig.machine, 11), 0.0);
}

// The fit of "Werkstückjustage": a workpiece turned by 0.05 rad and scaled
// 1.01 about R1 gives back its angle and scales (also under file unit and
// axis factors, the measured positions being tool positions); reference
// points on one line are refused; the correction moves R2 and R3 onto the
// measured points.
#include <gtest/gtest.h>

#include <cmath>

#include "controller/workpiece_alignment.h"

using namespace korvida;

namespace {

void set_refs(MachineState& m, const double (&pts)[3][2])
{
    for (int k = 0; k < 3; ++k) {
        m.ref_points[static_cast<size_t>(k)] = pts[k][0];
        m.ref_points[static_cast<size_t>(k + 4)] = pts[k][1];
    }
}

// Where the machine stands on R2 or R3 of the turned and scaled workpiece
// (tool units).
Axis3 measured(const MachineState& m, int k, double angle, double scale)
{
    const auto s = [&m](size_t a, double c) { return m.file_unit_factor * c * m.axis_scale[a]; };
    const double dx = scale * (s(0, m.ref_x(k)) - s(0, m.ref_x(0)));
    const double dy = scale * (s(1, m.ref_y(k)) - s(1, m.ref_y(0)));
    return {s(0, m.ref_x(0)) + dx * std::cos(angle) - dy * std::sin(angle),
            s(1, m.ref_y(0)) + dx * std::sin(angle) + dy * std::cos(angle), 0};
}

} // namespace

TEST(WorkpieceAlignment, TurnedAndScaledWorkpieceGivesItsAngleAndScales)
{
    const double refs[3][2] = {{100000, 50000}, {500000, 80000}, {120000, 350000}};
    struct Case {
        const char* name;
        double unit_factor, scale_x;
    };
    for (const Case& c : {Case {"factors 1", 1, 1}, Case {"file unit and axis factor", 0.5, 1.02}}) {
        MachineState m;
        m.file_unit_factor = c.unit_factor;
        m.axis_scale = {c.scale_x, c.scale_x, 1};
        set_refs(m, refs);
        const AlignmentFit fit = fit_workpiece(m, measured(m, 1, 0.05, 1.01), measured(m, 2, 0.05, 1.01));
        ASSERT_TRUE(fit.ok()) << c.name << ": " << fit.message.toStdString();
        EXPECT_DOUBLE_EQ(fit.angle, 0.05) << c.name;
        EXPECT_EQ(fit.angle_text(), QStringLiteral("2,86")) << c.name;
        EXPECT_EQ(fit.scale_x_text(), QStringLiteral("1,01")) << c.name;
        EXPECT_EQ(fit.scale_y_text(), QStringLiteral("1,01")) << c.name;
    }

    // Corrected about R1, R2 and R3 land on the measured points.
    MachineState m;
    set_refs(m, refs);
    const AlignmentFit fit = fit_workpiece(m, measured(m, 1, 0.05, 1.01), measured(m, 2, 0.05, 1.01));
    for (int k = 1; k <= 2; ++k) {
        double x = m.ref_x(k), y = m.ref_y(k);
        correct_point(fit, AlignmentCorrection::RotateAndScale, m.ref_x(0), m.ref_y(0), x, y);
        const Axis3 want = measured(m, k, 0.05, 1.01);
        EXPECT_NEAR(x, want[0], 2) << "R" << k + 1;
        EXPECT_NEAR(y, want[1], 2) << "R" << k + 1;
    }
    // Scale alone leaves R1 and moves a point 100000 right of it to 101000.
    AlignmentFit scale_only;
    scale_only.scale_x = 1.01;
    double x = 200000, y = 50000;
    correct_point(scale_only, AlignmentCorrection::Scale, 100000, 50000, x, y);
    EXPECT_EQ(x, 201000);
    EXPECT_EQ(y, 50000);
}

TEST(WorkpieceAlignment, ReferencePointsOnOneLineAreRefused)
{
    MachineState m;
    const double refs[3][2] = {{0, 0}, {400000, 0}, {800000, 0}};
    set_refs(m, refs);
    const AlignmentFit fit = fit_workpiece(m, Axis3 {400000, 0, 0}, Axis3 {800000, 0, 0});
    EXPECT_FALSE(fit.ok());
    EXPECT_TRUE(fit.message.startsWith(QStringLiteral("Die Referenzpunkte R1, R2 und R3 liegen auf einer Geraden")));
}

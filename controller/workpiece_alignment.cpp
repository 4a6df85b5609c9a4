// Rotation and scale of a workpiece from two measured reference points.
#include "controller/workpiece_alignment.h"

#include <cmath>

#include "platform/number_text.h"
#include "platform/numeric.h"

namespace korvida {

QString AlignmentFit::scale_x_text() const
{
    return number_qtext(round_decimals(scale_x, 4) + 0.0);
}

QString AlignmentFit::scale_y_text() const
{
    return number_qtext(round_decimals(scale_y, 4) + 0.0);
}

QString AlignmentFit::angle_text() const
{
    return number_qtext(round_decimals(angle * 180 / kPi, 2) + 0.0);
}

AlignmentFit fit_workpiece(const MachineState& m, const Axis3& measured_r2, const Axis3& measured_r3)
{
    const auto s = [&m](size_t axis, double c) { return m.file_unit_factor * c * m.axis_scale[axis]; };
    const double r1x = s(0, m.ref_x(0)), r1y = s(1, m.ref_y(0));
    const double dx2 = s(0, m.ref_x(1)) - r1x, dy2 = s(1, m.ref_y(1)) - r1y;
    const double dx3 = s(0, m.ref_x(2)) - r1x, dy3 = s(1, m.ref_y(2)) - r1y;
    const double p2x = measured_r2[0] - r1x, p2y = measured_r2[1] - r1y;
    const double p3x = measured_r3[0] - r1x, p3y = measured_r3[1] - r1y;

    AlignmentFit fit;
    const double d = dx3 * dy2 - dy3 * dx2;
    if (d == 0) {
        fit.message = QStringLiteral("Die Referenzpunkte R1, R2 und R3 liegen auf einer Geraden (oder fallen "
                                     "zusammen): daraus lässt sich keine Justage berechnen.");
        return fit;
    }
    const double s1 = p3x * dx2 - p2x * dx3;
    const double t1 = p3y * dx2 - p2y * dx3;
    const double a = s1 * -d;
    const double b = t1 * d;
    // A / B is the tangent of the rotation whatever the sign of B; a
    // workpiece turned a little with positive scales gives a negative B.
    const double angle = b != 0 ? round_decimals(std::atan(a / b), 3) : kPi / 2;
    const double c = std::cos(angle);
    if (b == 0 || std::abs(c) < 1e-9) {
        fit.message = QStringLiteral("Die gemessenen Punkte ergeben eine Drehung um 90 Grad: daraus lässt sich "
                                     "keine Skalierung berechnen.");
        return fit;
    }
    fit.angle = angle;
    fit.scale_y = t1 / (-d * c);
    fit.scale_x = (p2x * dy3 - p3x * dy2) / (-d * c);
    return fit;
}

void correct_point(const AlignmentFit& fit, AlignmentCorrection how, double r1x, double r1y, double& x, double& y)
{
    if (how != AlignmentCorrection::Scale) {
        const double c = std::cos(fit.angle), s = std::sin(fit.angle);
        const double rx = r1x + (x - r1x) * c - (y - r1y) * s;
        const double ry = r1y + (x - r1x) * s + (y - r1y) * c;
        x = round_half_even(rx);
        y = round_half_even(ry);
    }
    if (how != AlignmentCorrection::Rotate) {
        x = round_half_even(r1x + (x - r1x) * fit.scale_x);
        y = round_half_even(r1y + (y - r1y) * fit.scale_y);
    }
}

} // namespace korvida

// The arithmetic of "Werkstückjustage": from the reference points R1..R3 of
// the drawing and the machine's tool positions measured on R2 and R3 of the
// workpiece (R1 being where the machine was set to R1), the rotation and the
// two scale factors about R1, and the correction of a drawing point by them.
// Everything is reckoned in tool units: the reference points are taken
// through the file unit and the axis factors first, as the measured
// positions are.
#pragma once

#include <QString>
#include <optional>

#include "params/machine_state.h"

namespace korvida {

struct AlignmentFit {
    double angle = 0; // radians, rounded to 3 decimals
    double scale_x = 1, scale_y = 1;
    QString message; // why there is no fit; empty when there is
    bool ok() const { return message.isEmpty(); }
    // As the wizard shows them: "Skalierung X:", "Skalierung Y:", "Winkelversatz:" (degrees).
    QString scale_x_text() const;
    QString scale_y_text() const;
    QString angle_text() const;
};

// `measured_r2`, `measured_r3`: tool positions X, Y. The reference points
// are the machine state's (drawing units).
AlignmentFit fit_workpiece(const MachineState& machine, const Axis3& measured_r2, const Axis3& measured_r3);

enum class AlignmentCorrection { Scale, Rotate, RotateAndScale };
// A drawing point corrected about R1 (drawing units), each step rounded to a
// whole unit, halves to even.
void correct_point(const AlignmentFit& fit, AlignmentCorrection how, double r1x, double r1y, double& x, double& y);

} // namespace korvida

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

struct UndoContext;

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

// The machine stands on R1 of the workpiece: the drawing offset and the tool
// position make it R1 in tool units from now on (X and Y only).
void take_r1_here(MachineState& machine, double (&tool_position)[3], const double (&machine_position)[3]);

// The correction of the whole drawing about R1, as one undo step
// "Werkstückjustage": every object's points and lead arcs, R2..R4 and the zero
// point, reckoned in tool units (file unit and axis factors) and stored back
// whole in drawing units; Z never changes. Refused with a message while a job
// runs or without a fit; empty on success. Undo puts back every object,
// selected or not, and the selection as it was.
QString correct_drawing(UndoContext& undo, bool job_running, const AlignmentFit& fit, AlignmentCorrection how);

} // namespace korvida

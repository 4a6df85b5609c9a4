// Rotation and scale of a workpiece from two measured reference points.
#include "controller/workpiece_alignment.h"

#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "document/undo.h"
#include "model/drawing.h"
#include "platform/change_hub.h"

#include "platform/number_text.h"
#include "platform/numeric.h"

namespace korvida {

// Works out how a workpiece lies from two measured points and moves a drawing to match. The fit
// carries the angle and scales, or a message that marks it as unusable. Correcting a drawing takes
// each point through a frame that converts to tool units, rotates and scales about R1, and
// converts back. All new values are computed before the first one is stored, and the change is
// enclosed by two undo recordings, the state before and the state after.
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
    // Adding 0.0 turns a negative zero into a plain one, so no "-0" is shown. An angle of 0.1
    // radians gives 5.73 degrees.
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
    // This is twice the signed area of the triangle R1, R2, R3. It is 0 when the points lie on one
    // line, and both scales are divided by it further down.
    const double d = dx3 * dy2 - dy3 * dx2;
    if (d == 0) {
        fit.message = QStringLiteral("Die Referenzpunkte R1, R2 und R3 liegen auf einer Geraden (oder fallen "
                                     "zusammen): daraus lässt sich keine Justage berechnen.");
        return fit;
    }
    // With R1 at (0, 0), R2 at (100, 0), R3 at (0, 100) and measured points (200, 0) and (0, 300),
    // d is -10000, s1 is 0 and t1 is 30000. The angle becomes 0, scale_y 30000 / 10000 = 3 and
    // scale_x 20000 / 10000 = 2.
    const double s1 = p3x * dx2 - p2x * dx3;
    const double t1 = p3y * dx2 - p2y * dx3;
    const double a = s1 * -d;
    const double b = t1 * d;
    // A / B is the tangent of the rotation whatever the sign of B; a
    // workpiece turned a little with positive scales gives a negative B.
    const double angle = b != 0 ? round_decimals(std::atan(a / b), 3) : kPi / 2;
    // The cosine is taken of the rounded angle, so the scales belong to the angle that is stored
    // and shown. The arctangent covers only -90 to 90 degrees: a half turn comes out as angle 0
    // with both scales negative.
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
        // Both results are computed before x is overwritten, because the new y still needs the old
        // x.
        const double rx = r1x + (x - r1x) * c - (y - r1y) * s;
        const double ry = r1y + (x - r1x) * s + (y - r1y) * c;
        x = round_half_even(rx);
        y = round_half_even(ry);
    }
    if (how != AlignmentCorrection::Rotate) {
        // Scaling starts from the rotated and already rounded point. With R1 at 0 and a scale of
        // 1.5, 101 gives 151.5 and becomes 152, while 103 gives 154.5 and becomes 154.
        x = round_half_even(r1x + (x - r1x) * fit.scale_x);
        y = round_half_even(r1y + (y - r1y) * fit.scale_y);
    }
}

void take_r1_here(MachineState& m, double (&tool_position)[3], const double (&machine_position)[3])
{
    for (size_t a = 0; a < 2; ++a) {
        // ref_points holds the four X values first and then the four Y values, so index 0 is the X
        // of R1 and index 4 its Y.
        const double r1 = m.file_unit_factor * m.ref_points[a * 4] * m.axis_scale[a];
        // The offset is what must be added to the machine position to get R1: with R1 at 5000 and
        // the machine at 12000 it is -7000.
        m.drawing_offset[a] = r1 - machine_position[a];
        tool_position[a] = r1;
    }
}

namespace {

// The new coordinates of one object, held by table slot until every object has passed the range
// check.
struct Corrected {
    int32_t slot;
    std::vector<PathVector> points, lead_in, lead_out;
};

// The drawing's points are corrected in the frame the fit was measured in.
class DrawingFrame {
public:
    // The factors are copied here, but the fit is kept by reference and must outlive the frame.
    // sx_ and sy_ must stay declared before r1x_ and r1y_, which are initialised from them.
    DrawingFrame(const MachineState& m, const AlignmentFit& fit, AlignmentCorrection how)
        : fit_(fit), how_(how), sx_(m.file_unit_factor * m.axis_scale[0]), sy_(m.file_unit_factor * m.axis_scale[1]),
          r1x_(m.ref_x(0) * sx_), r1y_(m.ref_y(0) * sy_)
    { }
    bool usable() const { return std::isfinite(sx_) && std::isfinite(sy_) && sx_ != 0 && sy_ != 0; }
    bool apply(double& x, double& y) const
    {
        double tx = x * sx_, ty = y * sy_;
        correct_point(fit_, how_, r1x_, r1y_, tx, ty);
        const double nx = round_half_even(tx / sx_), ny = round_half_even(ty / sy_);
        constexpr double lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
        // The test is written as a negation so that NaN is refused too. It must come before the
        // cast to int32_t in the overload below, and x and y change only if it passes.
        if (!(nx >= lo && nx <= hi && ny >= lo && ny <= hi))
            return false;
        x = nx;
        y = ny;
        return true;
    }
    // On false the elements before the failing one are already changed, so the caller must discard
    // the vector.
    bool apply(std::vector<PathVector>& v, size_t from) const
    {
        for (size_t i = from; i < v.size(); ++i) {
            double x = v[i].x, y = v[i].y;
            if (!apply(x, y))
                return false;
            v[i].x = static_cast<int32_t>(x);
            v[i].y = static_cast<int32_t>(y);
        }
        return true;
    }

private:
    const AlignmentFit& fit_;
    AlignmentCorrection how_;
    double sx_, sy_, r1x_, r1y_;
};

std::vector<PathVector> read_chain(VectorPool& pool, int32_t head, int32_t n)
{
    std::vector<PathVector> out(static_cast<size_t>(std::max(n, 0)));
    // A chain that cannot be read comes back empty, and correct_drawing writes no empty chain
    // back.
    if (n > 0 && pool.read_vector_chain(n, head, out) < 0)
        out.clear();
    return out;
}

// The step's two slots keep the selection the drawing had, not the
// everything-selected that made them hold every object.
void keep_selection(UndoStep& step, const std::map<int32_t, ByteFlag>& selected)
{
    for (int32_t k = 0; k <= step.last_snapshot && k < static_cast<int32_t>(step.snapshots.size()); ++k) {
        ObjectSnapshot& snap = step.snapshots[static_cast<size_t>(k)];
        if (const auto it = selected.find(snap.slot); it != selected.end())
            snap.object.selected = it->second;
    }
}

} // namespace

QString correct_drawing(UndoContext& undo, bool job_running, const AlignmentFit& fit, AlignmentCorrection how)
{
    if (job_running)
        return QStringLiteral("Während ein Fräsauftrag läuft, kann die Zeichnung nicht justiert werden.");
    if (!fit.ok())
        return fit.message;
    const DrawingFrame frame(undo.machine, fit, how);
    const QString out_of_range = QStringLiteral("Die Werkstückjustage würde Punkte ausserhalb des Zeichenbereichs "
                                                "legen: die Zeichnung bleibt unverändert.");
    if (!frame.usable())
        return out_of_range;
    DrawingModel& m = undo.model;
    VectorPool& pool = undo.pool;

    // Everything is computed first, so a refusal leaves the drawing as it was.
    std::vector<Corrected> work;
    for (int32_t p = 0; p <= m.last_object_index; ++p) {
        const DrawObject& o = m.object_at(p);
        Corrected c {m.slot_at(p), read_object_chain(pool, o), {}, {}};
        if (o.lead_in_on.is_set())
            c.lead_in = read_chain(pool, o.lead_in_chain, o.lead_in_count);
        if (o.lead_out_on.is_set())
            c.lead_out = read_chain(pool, o.lead_out_chain, o.lead_out_count);
        // The object's own chain is corrected from element 1 on, the lead arcs from element 0.
        // That is why the object's points are written back only when the chain has more than one
        // element.
        if (!frame.apply(c.points, 1) || !frame.apply(c.lead_in, 0) || !frame.apply(c.lead_out, 0))
            return out_of_range;
        work.push_back(std::move(c));
    }
    std::array<double, 8> refs = undo.machine.ref_points;
    // R1 is the centre of the correction and stays where it is, so the loop starts at R2.
    for (size_t r = 1; r < 4; ++r)
        if (!frame.apply(refs[r], refs[r + 4]))
            return out_of_range;
    double zx = undo.machine.zero_point[0], zy = undo.machine.zero_point[1];
    if (!frame.apply(zx, zy))
        return out_of_range;

    // The undo ring copies only selected objects: for the moment every one is.
    std::map<int32_t, ByteFlag> selected;
    for (int32_t p = 0; p <= m.last_object_index; ++p) {
        DrawObject& o = m.object_at(p);
        selected[m.slot_at(p)] = o.selected;
        o.selected = ByteFlag::yes();
    }
    const UndoInfo info {Flag16::from(true), Flag16::from(true), Flag16::from(true), QStringLiteral("Werkstückjustage"),
                         0};
    record_undo_step(undo, info);
    // The step just recorded lies one slot before undo_index, and index 0 wraps back to the last
    // slot. Both slot numbers are needed below to repair the selection in the snapshots.
    const int16_t before = undo.ring.undo_index == 0 ? kUndoSlots - 1 : undo.ring.undo_index - 1;

    for (const Corrected& c : work) {
        DrawObject& o = m.object_table[static_cast<size_t>(c.slot)];
        if (c.points.size() > 1)
            pool.write_vector_chain(static_cast<int32_t>(c.points.size()), o.vector_chain, c.points);
        if (!c.lead_in.empty())
            pool.write_vector_chain(static_cast<int32_t>(c.lead_in.size()), o.lead_in_chain, c.lead_in);
        if (!c.lead_out.empty())
            pool.write_vector_chain(static_cast<int32_t>(c.lead_out.size()), o.lead_out_chain, c.lead_out);
        // This happens after the first recording, so undo also brings back the former kind.
        if (o.kind != KIND_DRILL)
            o.kind = KIND_CONTOUR;
        if (c.points.size() > 1) {
            // The closed flag is carried across the refresh, so recomputing the geometry cannot
            // change it.
            const ByteFlag closed = o.closed;
            refresh_object_geometry(o, c.points);
            o.closed = closed;
        }
    }
    undo.machine.ref_points = refs;
    undo.machine.zero_point[0] = zx;
    undo.machine.zero_point[1] = zy;
    notify(undo.hooks.changes, Change::Objects);
    notify(undo.hooks.changes, Change::Machine);
    record_undo_step(undo, info);
    const int16_t after = undo.ring.undo_index == 0 ? kUndoSlots - 1 : undo.ring.undo_index - 1;

    // The selection may return only after the second recording. Restored earlier, it would leave
    // unselected objects out of that step.
    for (int32_t p = 0; p <= m.last_object_index; ++p)
        m.object_at(p).selected = selected[m.slot_at(p)];
    for (const int16_t i : {before, after})
        if (static_cast<size_t>(i) < undo.ring.undo_ring.size())
            keep_selection(undo.ring.undo_ring[static_cast<size_t>(i)], selected);
    notify(undo.hooks.changes, Change::Selection);
    return {};
}

} // namespace korvida

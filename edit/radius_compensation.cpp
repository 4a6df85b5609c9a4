// Computing, storing and reporting the radius-compensated path of objects.
#include "edit/radius_compensation.h"

#include <algorithm>
#include <cmath>

#include "edit/offset_contour_points.h"
#include "model/geometry.h"
#include "platform/numeric.h"
#include "state/options.h"

namespace korvida {

namespace {

// A loop point counts as "at the distance" from an end of the object within
// 0.01 mm.
constexpr double kEndPointTolerance = 400.0;

IntPoint xy(const PathVector& v)
{
    return {v.x, v.y};
}

double distance(IntPoint a, IntPoint b)
{
    return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}

// Orientation of points first .. last of a list. The list is padded with a
// zero entry so that the edge into the last point is summed as well.
bool clockwise(std::vector<PathVector> points, int32_t first, int32_t last)
{
    points.push_back(PathVector {});
    return is_clockwise(points, first, last + 1);
}

// Frees the directory chain and the point chains it names; offset_count 0.
void free_compensated_contours(VectorPool& pool, DrawObject& o)
{
    const int32_t cells = pool.chain_length(o.offset_chain);
    const int32_t n = std::min(o.offset_count, cells);
    if (n > 0) {
        std::vector<PathVector> directory(static_cast<size_t>(n));
        const int32_t read = pool.read_vector_chain(n, o.offset_chain, directory);
        for (int32_t k = 0; k < read; ++k)
            pool.free_vector_chain(CompensatedContourEntry::from_cell(directory[static_cast<size_t>(k)]).contour_chain);
    }
    // The directory goes last because its cells name the chains freed above. offset_chain keeps
    // the freed slot number, so the caller must give the object a new chain.
    if (cells > 0)
        pool.free_vector_chain(o.offset_chain);
    o.offset_count = 0;
}

// Cuts the loop around an open object down to the path beside it: from the
// loop point at the distance beside the first point to the one beside the
// last point, on the side of the compensation.
std::vector<PathVector> trim_open_loop(const std::vector<PathVector>& loop, const std::vector<PathVector>& chain,
                                       double d, uint8_t side)
{
    const auto m = static_cast<int32_t>(loop.size());
    const auto n = static_cast<int32_t>(chain.size());
    if (m < 2 || n < 3)
        return loop;
    // Index 0 of an object chain is its header, so 1 and 2 are the first two points and n - 1 is
    // the last.
    const IntPoint p1 = xy(chain[1]), p2 = xy(chain[2]);
    const IntPoint pl = xy(chain[static_cast<size_t>(n - 1)]), pm = xy(chain[static_cast<size_t>(n - 2)]);
    int32_t s = 0, e = 0;
    // Starting at pi rejects loop points on the other side of the object; when none qualifies,
    // index 0 stays.
    double best_s = kPi, best_e = kPi;
    for (int32_t j = 0; j < m; ++j) {
        const IntPoint q = xy(loop[static_cast<size_t>(j)]);
        if (std::fabs(distance(p1, q) - d) < kEndPointTolerance) {
            // The points of an arc around the end all lie at distance d from it; the smallest
            // angle to the first segment picks the one beside it. Swapping the arguments with the
            // side measures that angle on the side wanted. Equal angles keep the earlier index, so
            // index 0 wins over its repeat at m - 1.
            const double a = side == COMP_INSIDE ? vertex_angle(q, p1, p2) : vertex_angle(p2, p1, q);
            if (a < best_s) {
                best_s = a;
                s = j;
            }
        }
        if (std::fabs(distance(pl, q) - d) < kEndPointTolerance) {
            const double a = side == COMP_INSIDE ? vertex_angle(pm, pl, q) : vertex_angle(q, pl, pm);
            if (a < best_e) {
                best_e = a;
                e = j;
            }
        }
    }
    // Walk backwards for the left side, forwards for the right; the repeated
    // closing point (index m - 1 = index 0) is taken once.
    const bool forwards = side != COMP_INSIDE;
    // With m = 6, going forwards from 4 to 2 visits 4, 5, 1, 2, and going backwards from 2 to 4
    // visits 2, 1, 5, 4. When e is 0 the step must land on 0 itself, or the walk would pass it by.
    auto next = [&](int32_t i) {
        if (forwards)
            return i == m - 1 ? (e == 0 ? 0 : 1) : i + 1;
        if (i == 1)
            return e == 0 ? 0 : m - 1;
        return i == 0 ? m - 1 : i - 1;
    };
    std::vector<PathVector> path;
    // Equal ends mean the whole loop: starting one step further on walks round to e, where
    // starting at s would leave a single point.
    int32_t i = s == e ? next(s) : s;
    for (int32_t guard = 0; i != e && guard <= m; ++guard) {
        path.push_back(loop[static_cast<size_t>(i)]);
        i = next(i);
    }
    path.push_back(loop[static_cast<size_t>(e)]);
    return path;
}

// Whether the first point of an outer path of an open object lies to the
// right of the object segment nearest to it.
bool starts_right_of_object(const std::vector<PathVector>& path, const std::vector<PathVector>& chain)
{
    if (path.empty())
        return false;
    const IntPoint f = xy(path.front());
    int32_t best = -1;
    double best_distance = 0.0;
    for (size_t j = 1; j + 1 < chain.size(); ++j) {
        const IntPoint a = xy(chain[j]), b = xy(chain[j + 1]);
        if (a == b)
            continue;
        const double dist = std::fabs(point_segment_distance(a, b, f, true));
        if (best < 0 || dist < best_distance) {
            best = static_cast<int32_t>(j);
            best_distance = dist;
        }
    }
    if (best < 0)
        return false;
    // The same argument order as for the outer side in trim_open_loop, so an angle below pi means
    // right here too.
    return vertex_angle(xy(chain[static_cast<size_t>(best) + 1]), xy(chain[static_cast<size_t>(best)]), f) < kPi;
}

// The segments handed to the library: consecutive points of the (thinned)
// chain.
std::vector<OffsetSegment> object_segments(std::vector<PathVector> chain, int32_t hpgl_glatt)
{
    const int32_t n = reduce_points(chain, static_cast<int32_t>(chain.size()), hpgl_glatt);
    std::vector<OffsetSegment> segments;
    // n counts the header, so a header and 4 points, n = 5, give 3 segments; fewer than two points
    // give none.
    for (int32_t j = 0; j + 2 < n; ++j) {
        const PathVector& a = chain[static_cast<size_t>(j) + 1];
        const PathVector& b = chain[static_cast<size_t>(j) + 2];
        segments.push_back(
            {static_cast<double>(a.x), static_cast<double>(a.y), static_cast<double>(b.x), static_cast<double>(b.y)});
    }
    return segments;
}

} // namespace

double cutter_diameter_of(const MachineState& m, int tool)
{
    return tool >= 1 && tool <= 10 ? m.tool_table[static_cast<size_t>(tool - 1)].diameter : 0.0;
}

double CompensationSources::arc_segment_length() const
{
    const double v = options ? options->arc_segment_length : OptionValues {}.arc_segment_length;
    // A length of 0 would make flatten_offset_arc use its largest number of chords.
    return v > 0.0 ? v : 4000.0;
}

int32_t CompensationSources::hpgl_glatt() const
{
    return options ? options->hpgl_glatt : OptionValues {}.hpgl_glatt;
}

// Frees the old path, has the library offset the object's segments by the cutter radius, then
// flattens and orients each result contour, trims it for an open object, and stores what remains
// behind a new directory chain. Past the slot check, every way out gives the object a newly
// allocated offset_chain, replacing the one just freed. Resetting radius_comp to COMP_NONE is how
// set_radius_compensation_of_selection and recompute_radius_compensations learn of a failure.
void compute_radius_compensation(const RadiusCompensation& rc, int32_t slot)
{
    if (slot < 0 || static_cast<size_t>(slot) >= rc.drawing.object_table.size())
        return;
    DrawObject& o = rc.drawing.object_table[static_cast<size_t>(slot)];
    VectorPool& pool = rc.pool;
    free_compensated_contours(pool, o);
    if (o.radius_comp == COMP_NONE) {
        o.offset_chain = pool.alloc_vector_chain(1);
        // Marked not valid, so milling_paths comes back here at each call for an object without a
        // side and returns no contours.
        o.offsets_valid = ByteFlag::no();
        return;
    }

    const std::vector<PathVector> chain = read_object_chain(pool, o);
    const std::vector<OffsetSegment> segments = object_segments(chain, rc.sources.hpgl_glatt());
    const double d = rc.sources.cutter_diameter(o.tool) / 2.0;
    const auto count = static_cast<int32_t>(chain.size());

    bool object_clockwise = false;
    LibraryResult result;
    if (o.closed) {
        object_clockwise = clockwise(chain, 1, count - 1);
        // On a closed object the side means inside or outside, so the library's side depends on
        // how the object turns: clockwise with inside and counter-clockwise with outside pass 1,
        // the other two pairs pass 0.
        const bool right =
            (object_clockwise && o.radius_comp == COMP_INSIDE) || (!object_clockwise && o.radius_comp == COMP_OUTSIDE);
        result = offset_and_fetch(rc.library, segments, d, 0.0, right ? 1 : 0);
    } else {
        // The object's own side is not passed for an open object, because trim_open_loop picks it
        // from the loop later. The second call tries the other library side when the first gives
        // no contour.
        result = offset_and_fetch(rc.library, segments, d, 0.0, 0);
        if (result.ranges.empty())
            result = offset_and_fetch(rc.library, segments, d, 0.0, 1);
    }
    if (result.ranges.empty()) {
        o.radius_comp = COMP_NONE;
        o.offset_chain = pool.alloc_vector_chain(1);
        return;
    }

    // The directory first, then the contours' chains: the slots they get are
    // part of the drawing file.
    o.offset_chain = pool.alloc_vector_chain(static_cast<int32_t>(result.ranges.size()));
    const double arc_segment_length = rc.sources.arc_segment_length();
    std::vector<PathVector> directory;
    for (const OffsetContourRange& range : result.ranges) {
        std::vector<PathVector> points = offset_contour_points(elements_of(result, range), arc_segment_length);
        if (points.empty())
            continue;
        const auto m = static_cast<int32_t>(points.size());
        const bool reference_clockwise = o.closed ? object_clockwise : false;
        // A closed object's contours take its own sense; loops around an open object are made
        // counter-clockwise. On such a loop the stretch to the right runs with the object and the
        // one to the left against it, which is why trim_open_loop walks forwards for one side and
        // backwards for the other.
        if (clockwise(points, 0, m - 1) != reference_clockwise)
            std::reverse(points.begin(), points.end());
        if (!o.closed)
            points = trim_open_loop(points, chain, d, o.radius_comp);
        // An outer path that begins on the left of an open object is dropped; inner paths and
        // closed objects' contours are kept untested.
        const bool keep = o.closed || o.radius_comp == COMP_INSIDE || starts_right_of_object(points, chain);
        if (!keep)
            continue;
        const auto k = static_cast<int32_t>(points.size());
        const int32_t head = pool.alloc_vector_chain(k);
        pool.write_vector_chain(k, head, points);
        directory.push_back(CompensatedContourEntry {head, k}.to_cell());
    }
    pool.write_vector_chain(static_cast<int32_t>(directory.size()), o.offset_chain, directory);
    // Counts the contours stored, which can be fewer than the cells allocated, since empty and
    // dropped contours take none. Readers stop at this count.
    o.offset_count = static_cast<int32_t>(directory.size());
    o.offsets_valid = ByteFlag::yes();
}

std::vector<std::vector<PathVector>> read_compensated_contours(const VectorPool& pool, const DrawObject& object)
{
    std::vector<std::vector<PathVector>> contours;
    const int32_t cells = pool.chain_length(object.offset_chain);
    int32_t slot = object.offset_chain;
    // Bounded by the chain length as well, so a count that is too large does not run past the
    // chain's end.
    for (int32_t k = 0; k < std::min(object.offset_count, cells); ++k) {
        const CompensatedContourEntry entry =
            CompensatedContourEntry::from_cell(pool.vector_pool()[static_cast<size_t>(slot)]);
        slot = pool.vector_links()[static_cast<size_t>(slot)];
        std::vector<PathVector> points;
        const int32_t length = pool.chain_length(entry.contour_chain);
        int32_t p = entry.contour_chain;
        for (int32_t i = 0; i < std::min(entry.point_count, length); ++i) {
            points.push_back(pool.vector_pool()[static_cast<size_t>(p)]);
            p = pool.vector_links()[static_cast<size_t>(p)];
        }
        contours.push_back(std::move(points));
    }
    return contours;
}

std::vector<std::vector<PathVector>> milling_paths(const RadiusCompensation& rc, int32_t slot)
{
    if (slot < 0 || static_cast<size_t>(slot) >= rc.drawing.object_table.size())
        return {};
    // Computing can change radius_comp as well as the path, so a request made for drawing may
    // reset the side of an object whose path fails.
    if (!rc.drawing.object_table[static_cast<size_t>(slot)].offsets_valid)
        compute_radius_compensation(rc, slot);
    return read_compensated_contours(rc.pool, rc.drawing.object_table[static_cast<size_t>(slot)]);
}

std::vector<int32_t> set_radius_compensation_of_selection(const RadiusCompensation& rc, uint8_t side)
{
    std::vector<int32_t> failed;
    for (int32_t p = 0; p <= rc.drawing.last_object_index; ++p) {
        const int32_t slot = rc.drawing.slot_at(p);
        DrawObject& o = rc.drawing.object_table[static_cast<size_t>(slot)];
        if (!o.selected)
            continue;
        o.radius_comp = side;
        compute_radius_compensation(rc, slot);
        // The computation resets the side when no path results, so a side that differs from the
        // request marks a failure; with COMP_NONE there is nothing to fail.
        if (side != COMP_NONE && rc.drawing.object_table[static_cast<size_t>(slot)].radius_comp != side)
            failed.push_back(slot);
    }
    return failed;
}

std::vector<int32_t> recompute_radius_compensations(const RadiusCompensation& rc)
{
    std::vector<int32_t> failed;
    for (int32_t p = 0; p <= rc.drawing.last_object_index; ++p) {
        const int32_t slot = rc.drawing.slot_at(p);
        // An object that failed once is skipped from then on, because its side stays COMP_NONE
        // until it is set again.
        if (rc.drawing.object_table[static_cast<size_t>(slot)].radius_comp == COMP_NONE)
            continue;
        compute_radius_compensation(rc, slot);
        if (rc.drawing.object_table[static_cast<size_t>(slot)].radius_comp == COMP_NONE)
            failed.push_back(slot);
    }
    return failed;
}

QString radius_compensation_failure_text(const std::vector<int32_t>& failed_slots)
{
    QStringList names;
    for (int32_t s : failed_slots)
        names << QString::number(s);
    return (failed_slots.size() == 1 ? QStringLiteral("Radiuskorrektur bei Objekt ")
                                     : QStringLiteral("Radiuskorrektur bei Objekten ")) +
        names.join(QStringLiteral(", ")) + QStringLiteral(" nicht möglich - setze auf Mittelpunktbahn!");
}

void report_radius_compensation_failures(UserPort& port, const std::vector<int32_t>& failed_slots)
{
    // Without this check an empty list would show the plural text with no numbers.
    if (failed_slots.empty())
        return;
    port.message_box(radius_compensation_failure_text(failed_slots), QStringLiteral("Radiuskorrektur"),
                     QStringLiteral("OK"), QStringLiteral("Abbrechen"));
}

} // namespace korvida

// The offset of one call: raw paths, Clipper's clean-up, elements, pocket rings.
#include "platform/tarvo/offset_engine.h"

#include <algorithm>
#include <cmath>

#include "platform/numeric.h"
#include "platform/tarvo/raw_offset.h"

namespace korvida::tarvo_engine {

namespace CL = ClipperLib;

namespace {

// Distances beyond the model's range make no contour worth returning.
constexpr double kDistanceLimit = 2147483647.0;

// The region at one distance: closed chains offset to the side (the outer
// chain counter-clockwise, so delta > 0 grows it), open chains as loops that
// are added to a growing region and cut out of a shrinking one.
CL::Paths offset_region(const std::vector<Chain>& chains, RawOffsetBuilder& raw, double delta)
{
    CL::Paths closed_raw, open_raw;
    for (const Chain& c : chains) {
        if (c.closed)
            raw.offset_closed(c.points, closed_raw);
        else
            raw.offset_open(c.points, open_raw);
    }
    CL::Paths result;
    if (delta > 0.0 || closed_raw.empty()) {
        CL::Clipper clipper;
        clipper.AddPaths(closed_raw, CL::ptSubject, true);
        clipper.AddPaths(open_raw, CL::ptSubject, true);
        clipper.Execute(CL::ctUnion, result, CL::pftPositive, CL::pftPositive);
        return result;
    }
    // Shrinking: the region's raw paths inside a clockwise frame; what winds
    // negative is the frame minus the shrunk region, whose loops come back as
    // holes of the frame.
    CL::Clipper clipper;
    clipper.AddPaths(closed_raw, CL::ptSubject, true);
    const CL::IntRect b = clipper.GetBounds();
    CL::Path frame {{b.left - 10, b.top - 10},
                    {b.left - 10, b.bottom + 10},
                    {b.right + 10, b.bottom + 10},
                    {b.right + 10, b.top - 10}};
    if (path_area(frame) > 0.0)
        std::reverse(frame.begin(), frame.end());
    clipper.AddPath(frame, CL::ptSubject, true);
    CL::Paths framed;
    clipper.Execute(CL::ctUnion, framed, CL::pftNegative, CL::pftNegative);
    for (CL::Path& p : framed) {
        const bool is_frame =
            std::any_of(p.begin(), p.end(), [&](const CL::IntPoint& q) { return q.X == b.left - 10; });
        if (is_frame)
            continue;
        std::reverse(p.begin(), p.end());
        result.push_back(std::move(p));
    }
    if (open_raw.empty() || result.empty())
        return result;
    CL::Clipper cut;
    cut.AddPaths(result, CL::ptSubject, true);
    cut.AddPaths(open_raw, CL::ptClip, true);
    CL::Paths rest;
    cut.Execute(CL::ctDifference, rest, CL::pftNonZero, CL::pftPositive);
    return rest;
}

int32_t to_model(double v)
{
    return round_to_int32(v / kScale);
}

// Turns one of Clipper's loops into elements: runs of edges that lie on the
// same remembered arc become one arc element, every other edge a straight one.
class ElementBuilder {
public:
    ElementBuilder(const RawOffsetBuilder& raw, const CL::Path& loop) : raw_(raw), v_(loop), n_(loop.size()) { }

    std::vector<OffsetResultPoint> build()
    {
        std::vector<int32_t> tags(n_);
        for (size_t i = 0; i < n_; ++i)
            tags[i] = raw_.arc_of(v_[i]);
        std::vector<int32_t> edge(n_, -1);
        for (size_t i = 0; i < n_; ++i) {
            const size_t j = (i + 1) % n_;
            for (int32_t a : {tags[i], tags[j]})
                if (a >= 0 && on_arc(i, a, tags) && on_arc(j, a, tags)) {
                    edge[i] = a;
                    break;
                }
        }
        size_t start = 0;
        while (start < n_ && edge[start] == edge[(start + n_ - 1) % n_])
            ++start;
        if (start == n_)
            start = 0; // one kind all round
        size_t done = 0;
        while (done < n_) {
            const size_t i = (start + done) % n_;
            if (edge[i] < 0) {
                straight(i);
                ++done;
                continue;
            }
            size_t len = 0;
            while (done < n_ && edge[(start + done) % n_] == edge[i]) {
                ++len;
                ++done;
            }
            arc(edge[i], i, len);
        }
        return std::move(out_);
    }

private:
    const RawOffsetBuilder& raw_;
    const CL::Path& v_;
    size_t n_;
    std::vector<OffsetResultPoint> out_;

    bool on_arc(size_t i, int32_t a, const std::vector<int32_t>& tags) const
    {
        if (tags[i] == a)
            return true;
        const JoinArc& arc = raw_.arcs()[static_cast<size_t>(a)];
        const double d = std::hypot(static_cast<double>(v_[i].X) - arc.cx, static_cast<double>(v_[i].Y) - arc.cy);
        return std::fabs(d - arc.radius) <= arc.tolerance;
    }

    const CL::IntPoint& at(size_t i) const { return v_[i % n_]; }

    void straight(size_t i)
    {
        OffsetResultPoint e;
        e.x = to_model(static_cast<double>(at(i).X));
        e.y = to_model(static_cast<double>(at(i).Y));
        out_.push_back(e);
    }

    // Signed turn about the centre from vertex i to vertex i + 1.
    double turn(const JoinArc& c, size_t i) const
    {
        const double ax = static_cast<double>(at(i).X) - c.cx, ay = static_cast<double>(at(i).Y) - c.cy;
        const double bx = static_cast<double>(at(i + 1).X) - c.cx, by = static_cast<double>(at(i + 1).Y) - c.cy;
        return std::atan2(ax * by - ay * bx, ax * bx + ay * by);
    }

    // Edges first .. first + len - 1 on arc a.
    void arc(int32_t a, size_t first, size_t len)
    {
        const JoinArc& c = raw_.arcs()[static_cast<size_t>(a)];
        double sweep = 0.0;
        for (size_t k = 0; k < len; ++k)
            sweep += turn(c, first + k);
        if (c.radius * (1.0 - std::cos(std::fabs(sweep) / 2.0)) < kMinArcSagitta) {
            for (size_t k = 0; k < len; ++k)
                straight(first + k);
            return;
        }
        if (std::fabs(sweep) > 1.5 * kPi && len > 1) {
            // Far beyond a half turn (a full circle among them): in two arcs.
            double run = 0.0;
            size_t k = 0;
            while (k + 1 < len && std::fabs(run + turn(c, first + k)) <= std::fabs(sweep) / 2.0)
                run += turn(c, first + k++);
            k = std::max<size_t>(k, 1);
            arc(a, first, k);
            arc(a, first + k, len - k);
            return;
        }
        OffsetResultPoint e;
        e.x = to_model(static_cast<double>(at(first).X));
        e.y = to_model(static_cast<double>(at(first).Y));
        e.end_x = to_model(static_cast<double>(at(first + len).X));
        e.end_y = to_model(static_cast<double>(at(first + len).Y));
        e.centre_x = to_model(c.cx);
        e.centre_y = to_model(c.cy);
        e.kind = sweep < 0.0 ? OFFSET_ARC_CW : OFFSET_ARC_CCW;
        out_.push_back(e);
    }
};

// Drops what rounding to model units left without length: arcs that begin
// where they end and straight elements that reach no further.
void drop_empty_elements(std::vector<OffsetResultPoint>& loop)
{
    for (OffsetResultPoint& e : loop)
        if (e.kind != OFFSET_STRAIGHT && e.x == e.end_x && e.y == e.end_y)
            e = OffsetResultPoint {e.x, e.y, 0, 0, 0, 0, OFFSET_STRAIGHT, {0, 0, 0}};
    bool changed = true;
    while (changed && loop.size() > 1) {
        changed = false;
        for (size_t i = 0; i < loop.size() && loop.size() > 1; ++i) {
            const OffsetResultPoint& next = loop[(i + 1) % loop.size()];
            if (loop[i].kind == OFFSET_STRAIGHT && loop[i].x == next.x && loop[i].y == next.y) {
                loop.erase(loop.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
            }
        }
    }
}

bool worth_keeping(const std::vector<OffsetResultPoint>& loop)
{
    if (loop.size() < 2)
        return false;
    const bool has_arc =
        std::any_of(loop.begin(), loop.end(), [](const OffsetResultPoint& e) { return e.kind != OFFSET_STRAIGHT; });
    return has_arc || loop.size() >= 3;
}

} // namespace

OffsetOutput run_offset(std::span<const OffsetSegment> segments, double distance, double pocket_step, uint8_t side)
{
    OffsetOutput out;
    if (!(distance > 0.0) || distance > kDistanceLimit)
        return out;
    std::vector<Chain> chains = build_chains(segments);
    if (chains.empty())
        return out;

    // The outermost closed chain (it holds the leftmost point) sets the
    // orientation: it is made counter-clockwise, the others turned with it,
    // so that the right side (side 1) grows the region.
    const Chain* outer = nullptr;
    CL::IntPoint leftmost {0, 0};
    for (const Chain& c : chains)
        if (c.closed)
            for (const CL::IntPoint& p : c.points)
                if (!outer || p.X < leftmost.X || (p.X == leftmost.X && p.Y < leftmost.Y)) {
                    outer = &c;
                    leftmost = p;
                }
    const bool turned = outer && path_area(outer->points) < 0.0;
    if (turned)
        for (Chain& c : chains)
            if (c.closed)
                std::reverse(c.points.begin(), c.points.end());
    const bool right = side != 0;
    const bool grow = turned ? !right : right;

    // Only a closed region shrinks to nothing; rings around open chains or
    // outwards would never end.
    const bool pocket = !grow && outer && std::isfinite(pocket_step) && pocket_step > 0.0;
    size_t work = 0;
    for (int32_t ring = 0; ring < (pocket ? kMaxPocketRings : 1) && work < kMaxPocketWork; ++ring) {
        const double d = (distance + ring * (pocket ? pocket_step : 0.0)) * kScale;
        if (d > kDistanceLimit * kScale)
            break;
        RawOffsetBuilder raw(grow ? d : -d);
        CL::Paths loops;
        try {
            loops = offset_region(chains, raw, grow ? d : -d);
        } catch (...) { // Clipper refuses coordinates out of its range
            break;
        }
        work += raw.points_made();
        size_t kept = 0;
        for (CL::Path& loop : loops) {
            if (turned)
                std::reverse(loop.begin(), loop.end());
            std::vector<OffsetResultPoint> elements = ElementBuilder(raw, loop).build();
            drop_empty_elements(elements);
            if (!worth_keeping(elements) || out.points.size() + elements.size() > kMaxResultElements)
                continue;
            out.ranges.push_back({static_cast<int32_t>(out.points.size()), static_cast<int32_t>(elements.size())});
            out.points.insert(out.points.end(), elements.begin(), elements.end());
            ++kept;
        }
        if (kept == 0)
            break;
    }
    return out;
}

} // namespace korvida::tarvo_engine

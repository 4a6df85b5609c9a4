// Chaining of the input segments and the raw offset paths with remembered arcs.
#include "platform/tarvo/raw_offset.h"

#include <algorithm>
#include <cmath>

#include "platform/numeric.h"

namespace korvida::tarvo_engine {

namespace CL = ClipperLib;

namespace {

// Model coordinates beyond the 32-bit range cannot come from a drawing.
constexpr double kCoordinateLimit = 2147483648.0;

bool usable(const OffsetSegment& s)
{
    for (double v : {s.x1, s.y1, s.x2, s.y2})
        if (!std::isfinite(v) || std::fabs(v) > kCoordinateLimit)
            return false;
    return true;
}

CL::IntPoint scaled(double x, double y)
{
    return {static_cast<CL::cInt>(std::llround(x * kScale)), static_cast<CL::cInt>(std::llround(y * kScale))};
}

CL::IntPoint offset_point(const CL::IntPoint& p, double nx, double ny, double delta)
{
    return {static_cast<CL::cInt>(std::llround(static_cast<double>(p.X) + nx * delta)),
            static_cast<CL::cInt>(std::llround(static_cast<double>(p.Y) + ny * delta))};
}

} // namespace

std::vector<Chain> build_chains(std::span<const OffsetSegment> segments)
{
    std::vector<Chain> chains;
    CL::Path current;
    auto finish = [&](bool closed) {
        if (current.size() >= 2)
            chains.push_back({std::move(current), closed});
        current.clear();
    };
    for (const OffsetSegment& s : segments) {
        if (!usable(s))
            continue;
        const CL::IntPoint a = scaled(s.x1, s.y1);
        const CL::IntPoint b = scaled(s.x2, s.y2);
        if (a == b)
            continue; // zero length: no direction, nothing to offset
        if (current.empty())
            current = {a, b};
        else if (current.back() == a)
            current.push_back(b);
        else {
            finish(false);
            current = {a, b};
        }
        if (current.size() >= 3 && current.back() == current.front()) {
            current.pop_back();
            finish(true);
        }
    }
    finish(false);
    return chains;
}

double path_area(const CL::Path& path)
{
    double a = 0.0;
    const size_t n = path.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++)
        a += (static_cast<double>(path[j].X) + static_cast<double>(path[i].X)) *
            (static_cast<double>(path[j].Y) - static_cast<double>(path[i].Y));
    return -a * 0.5;
}

RawOffsetBuilder::RawOffsetBuilder(double delta) : delta_(delta)
{
    // Chord steps per full circle so that no chord leaves the circle by more
    // than the tolerance, bounded for huge and tiny radii.
    const double r = std::fabs(delta);
    double steps = r > kArcTolerance ? kPi / std::acos(1.0 - kArcTolerance / r) : 4.0;
    steps = std::clamp(steps, 4.0, 2000.0);
    steps_per_rad_ = steps / kTwoPi;
}

void RawOffsetBuilder::offset_closed(const CL::Path& path, CL::Paths& out)
{
    const size_t n = path.size();
    if (n < 2)
        return;
    normals_.resize(n);
    for (size_t j = 0; j < n; ++j) {
        const CL::IntPoint& a = path[j];
        const CL::IntPoint& b = path[(j + 1) % n];
        const double dx = static_cast<double>(b.X) - static_cast<double>(a.X);
        const double dy = static_cast<double>(b.Y) - static_cast<double>(a.Y);
        const double len = std::hypot(dx, dy);
        normals_[j] = {dy / len, -dx / len}; // right-hand normal, y up
    }
    CL::Path raw;
    raw.reserve(n * 2);
    for (size_t j = 0; j < n; ++j)
        join(path[j], normals_[(j + n - 1) % n], normals_[j], raw);
    points_made_ += raw.size();
    out.push_back(std::move(raw));
}

void RawOffsetBuilder::offset_open(const CL::Path& path, CL::Paths& out)
{
    // There and back as one closed path: its ends become half-turn joins,
    // which a positive delta rounds outwards (the caps).
    CL::Path there_and_back(path);
    for (size_t i = path.size() - 1; i-- > 1;)
        there_and_back.push_back(path[i]);
    const double keep = delta_;
    delta_ = std::fabs(delta_);
    offset_closed(there_and_back, out);
    delta_ = keep;
}

void RawOffsetBuilder::join(const CL::IntPoint& p, Normal nk, Normal nj, CL::Path& out)
{
    double sin_a = nk.x * nj.y - nj.x * nk.y;
    const double cos_a = nk.x * nj.x + nk.y * nj.y;
    if (std::fabs(sin_a * delta_) < 1.0) {
        if (cos_a > 0.0) { // no turn worth a join
            out.push_back(offset_point(p, nk.x, nk.y, delta_));
            return;
        }
        // a half turn: rounded below
    } else {
        sin_a = std::clamp(sin_a, -1.0, 1.0);
    }
    if (sin_a * delta_ < 0.0) {
        // The offset side is inside the turn: the overlap is cut off later.
        out.push_back(offset_point(p, nk.x, nk.y, delta_));
        out.push_back(p);
        out.push_back(offset_point(p, nj.x, nj.y, delta_));
        return;
    }
    round_join(p, nk, nj, std::fabs(std::atan2(sin_a, cos_a)), out);
}

void RawOffsetBuilder::round_join(const CL::IntPoint& p, Normal nk, Normal nj, double sweep, CL::Path& out)
{
    const double r = std::fabs(delta_);
    const int steps = std::max(1, static_cast<int>(std::lround(steps_per_rad_ * sweep)));
    int32_t arc = -1;
    if (r * (1.0 - std::cos(sweep / 2.0)) >= kMinArcSagitta) {
        arc = static_cast<int32_t>(arcs_.size());
        const double chord_sagitta = r * (1.0 - std::cos(sweep / steps / 2.0));
        arcs_.push_back({static_cast<double>(p.X), static_cast<double>(p.Y), r, chord_sagitta + 2.0});
    }
    // The offset side turns with the sign of delta: counter-clockwise for a
    // positive delta, clockwise for a negative one.
    const double step = (delta_ > 0.0 ? sweep : -sweep) / steps;
    for (int i = 0; i <= steps; ++i) {
        CL::IntPoint q;
        if (i == steps)
            q = offset_point(p, nj.x, nj.y, delta_);
        else {
            const double c = std::cos(step * i), s = std::sin(step * i);
            q = offset_point(p, nk.x * c - nk.y * s, nk.x * s + nk.y * c, delta_);
        }
        out.push_back(q);
        if (arc >= 0)
            tag(q, arc);
    }
}

void RawOffsetBuilder::tag(const CL::IntPoint& p, int32_t arc)
{
    auto [it, inserted] = tags_.try_emplace(PointKey {p.X, p.Y}, arc);
    if (!inserted && it->second != arc)
        it->second = -1; // on two arcs: decided by its neighbours instead
}

int32_t RawOffsetBuilder::arc_of(const CL::IntPoint& p) const
{
    if (tags_.empty())
        return -1;
    const auto it = tags_.find(PointKey {p.X, p.Y});
    return it == tags_.end() ? -1 : it->second;
}

} // namespace korvida::tarvo_engine

// Raw offset paths of the library: the input segments chained into closed and
// open chains, and each chain offset edge by edge with round joins (and round
// caps for open chains). Every point of a round join is remembered with the
// arc it lies on, so that the arcs can be found again in Clipper's loops.
#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include <polyclipping/clipper.hpp>

#include "platform/tarvo/tarvo.h"

namespace korvida::tarvo_engine {

// Clipper works on integers: model units times kScale keep a quarter unit.
inline constexpr double kScale = 4.0;
// Largest distance of a raw join chord from its circle, in Clipper units.
inline constexpr double kArcTolerance = 1.0;
// Joins whose arc bulges less than this from its chord (Clipper units) are
// left straight: the caller's flattening would give the same points.
inline constexpr double kMinArcSagitta = 1.0;

struct Chain {
    ClipperLib::Path points; // closed chains without the repeated first point
    bool closed = false;
};

// Chains consecutive segments (end of one = start of the next). A chain that
// comes back to its first point is closed and ends there; a gap starts a new
// chain. Zero-length and non-finite segments are skipped.
std::vector<Chain> build_chains(std::span<const OffsetSegment> segments);

// Signed area (positive = counter-clockwise with y up).
double path_area(const ClipperLib::Path& path);

struct JoinArc {
    double cx = 0.0, cy = 0.0; // centre, Clipper units
    double radius = 0.0;
    double tolerance = 0.0; // how far off the circle a point of this arc may lie
};

struct PointKey {
    ClipperLib::cInt x, y;
    bool operator==(const PointKey&) const = default;
};
struct PointKeyHash {
    size_t operator()(const PointKey& k) const
    {
        return static_cast<size_t>(static_cast<uint64_t>(k.x) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(k.y));
    }
};

class RawOffsetBuilder {
public:
    explicit RawOffsetBuilder(double delta);

    // Offsets a closed path by delta along the right-hand normals (delta < 0:
    // left) and appends the raw path to out.
    void offset_closed(const ClipperLib::Path& path, ClipperLib::Paths& out);
    // The loop around an open chain at |delta| with round caps.
    void offset_open(const ClipperLib::Path& path, ClipperLib::Paths& out);

    // The arc a point of a round join lies on; -1 for other points and for
    // points that two arcs share.
    int32_t arc_of(const ClipperLib::IntPoint& p) const;
    const std::vector<JoinArc>& arcs() const { return arcs_; }
    // Raw points made so far (the work a call has cost).
    size_t points_made() const { return points_made_; }

private:
    struct Normal {
        double x, y;
    };
    double delta_;
    double steps_per_rad_;
    size_t points_made_ = 0;
    std::vector<JoinArc> arcs_;
    std::unordered_map<PointKey, int32_t, PointKeyHash> tags_;
    std::vector<Normal> normals_;

    void join(const ClipperLib::IntPoint& p, Normal nk, Normal nj, ClipperLib::Path& out);
    void round_join(const ClipperLib::IntPoint& p, Normal nk, Normal nj, double sweep, ClipperLib::Path& out);
    void tag(const ClipperLib::IntPoint& p, int32_t arc);
};

} // namespace korvida::tarvo_engine

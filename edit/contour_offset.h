// "Kontur erzeugen": new closed contours at a distance from the selected
// objects, made through the contour-offset library and appended to the
// drawing in one undo step. Ring k of an object lies at k times the distance,
// outside or inside it; the pocket mode asks the library for the rings
// towards the middle at that spacing. With island detection, selected
// objects lying wholly inside another selected object go into the outer
// object's call as its islands (running against it) instead of being offset
// on their own.
#pragma once

#include <cstdint>
#include <vector>

#include "edit/radius_compensation.h"
#include "edit/selection_edits.h"
#include "platform/tarvo/tarvo.h"

namespace korvida {

// The bar's side choice, by the value the command takes.
enum class ContourOffsetMode : int32_t {
    Outside = 0, // "aussen"
    Inside = 1,  // "innen"
    Pocket = 2,  // "zur Mitte"
};

struct ContourOffsetRequest {
    int32_t distance = 0; // model units; passed to the library as it is
    int32_t steps = 1;    // rings per object; below 1 none
    ContourOffsetMode mode = ContourOffsetMode::Inside;
    bool islands = false; // "Inselerkennung"
    int tool = 1;         // tool of the new objects, 1..10 (held within)
};

struct ContourOffsetContext {
    SelectionEditContext& edit;
    OffsetLibrary& library;
    const CompensationSources& sources; // thinning threshold, chord length of arcs
};

// One edge of a container for the inside test: (x1, y1) is the end with the
// smaller y (for equal y, the edge's second point).
struct EdgeRecord {
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;
};

// Gapped insertion sort by y1, ascending (gaps 1, 4, 13, ... below the
// count); not stable, which the band map does not need.
void shell_sort_edges_by_y(std::vector<EdgeRecord>& edges);

// A closed contour as a container for the even-odd inside test. Its edges are
// sorted by their lower y and indexed by 1001 horizontal bands, so that a
// point is tested only against the edges near its height. A contour with
// fewer than two points or whose points all share one y contains nothing.
class IslandContainer {
public:
    static constexpr int32_t kBands = 1001;

    // `points` are the contour's points (no header).
    explicit IslandContainer(const std::vector<IntPoint>& points);

    bool contains(IntPoint p) const;

private:
    struct BandRange {
        int32_t first = 0;
        int32_t last = -1; // empty while last < first
    };
    std::vector<EdgeRecord> edges_;
    std::vector<BandRange> bands_;
    double lowest_y_ = 0.0;
    double band_height_ = 0.0; // 0: contains nothing
};

// For every object index 0 .. the highest slot in the drawing order: the slot
// of the selected object found to contain it, -1 when none does. An object
// lies inside a container when all its (thinned) points do; one found inside
// an object that is itself inside another is handed on to the outer one.
std::vector<int32_t> build_island_map(const DrawingModel& model, const VectorPool& pool, double hpgl_glatt);

// Makes the rings of every selected object in drawing order and appends them
// as closed contours with the request's tool, active and not selected; drill
// holes are passed over. Records the undo step pair "Kontur erzeugen" and
// refreshes the views whatever it made. Returns the number of new objects.
// A request for more rings than `kMaxOffsetSteps`, or one whose growing
// rings would leave the model range, changes nothing and records nothing: it
// returns 0 with the reason in `refused`.
inline constexpr int32_t kMaxOffsetSteps = 1000;
int32_t create_offset_contours(ContourOffsetContext& ctx, const ContourOffsetRequest& request,
                               QString* refused = nullptr);

} // namespace korvida

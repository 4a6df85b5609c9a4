// The contour-piece pick routines: which piece a click chooses, and which
// pair of points (one on the path, one on the piece) a move finds at the set
// distance; inputs that do not hold what they read answer "nothing found".
#include <gtest/gtest.h>

#include <vector>

#include "cam/contour_pick.h"

using namespace korvida;

namespace {

PathVector pv(uint8_t code, int32_t x, int32_t y)
{
    return {code, x, y, 0};
}

// A straight path along y = 0 and two pieces above it: piece 0 along
// y = 30000, piece 1 along y = 60000.
const std::vector<PathVector> kPath {pv(2, 0, 0), pv(2, 100000, 0), pv(2, 200000, 0)};
const std::vector<PathVector> kContours {pv(1, 0, 30000),     pv(2, 100000, 30000), pv(2, 200000, 30000),
                                         pv(1, 0, 60000),     pv(2, 100000, 60000), pv(2, 200000, 60000),
                                         pv(2, 300000, 60000)};
const std::vector<int32_t> kStarts {0, 3};

} // namespace

TEST(ContourPick, NearestPieceByRoundedDistance)
{
    const ContourPickInputs in {kPath, kContours, kStarts, 30000};
    struct Case {
        const char* what;
        IntPoint p;
        int32_t piece;
    };
    const Case cases[] = {
        {"near piece 0", {100000, 31000}, 0},
        {"near piece 1", {100000, 59000}, 1},
        // Entries 3 (piece 1) and 0 (piece 0) tie from (0, 45000): the later wins.
        {"a tie goes to the later point", {0, 45000}, 1},
        // Only the last entry (300000, 60000, piece 1) lies near; it is never
        // examined, so entry 2 of piece 0 at (200000, 30000) wins.
        {"the last entry never decides", {320000, 10000}, 0},
        {"entry 0 belongs to piece 0", {-5000, 30000}, 0},
    };
    for (const Case& k : cases)
        EXPECT_EQ(nearest_contour_piece(in, k.p, true, KIND_CONTOUR), k.piece) << k.what;
    EXPECT_EQ(nearest_contour_piece(in, {100000, 59000}, false, KIND_CONTOUR), 0) << "no current object";
    EXPECT_EQ(nearest_contour_piece(in, {100000, 59000}, true, KIND_DRILL), 0) << "a drill hole";
    EXPECT_EQ(nearest_contour_piece(ContourPickInputs {}, {1, 1}, true, KIND_CONTOUR), 0) << "no contour points";
}

TEST(ContourPick, PairAtTheSetDistance)
{
    struct Case {
        const char* what;
        ContourPickInputs in;
        IntPoint p;
        int32_t piece;
        int32_t tolerance;
        int32_t answer;
        IntPoint f, g;
    };
    const std::vector<PathVector> one {pv(2, 0, 0)};
    const std::vector<int32_t> no_starts;
    const Case cases[] = {
        {"piece 0 at its radius",
         {kPath, kContours, kStarts, 30000},
         {50000, 10000},
         0,
         20000,
         0,
         {50000, 0},
         {50000, 30000}},
        {"within the 1000-unit slack",
         {kPath, kContours, kStarts, 31000},
         {50000, 10000},
         0,
         20000,
         0,
         {50000, 0},
         {50000, 30000}},
        {"beyond the slack", {kPath, kContours, kStarts, 31001}, {50000, 10000}, 0, 20000, -1, {}, {}},
        {"piece 1, running to the end of the points",
         {kPath, kContours, kStarts, 60000},
         {50000, 10000},
         1,
         20000,
         0,
         {50000, 0},
         {50000, 60000}},
        {"the path out of reach", {kPath, kContours, kStarts, 30000}, {50000, 10000}, 0, 5000, -1, {}, {}},
        {"a point on the path (distance rounds to 0)",
         {kPath, kContours, kStarts, 30000},
         {50000, 0},
         0,
         20000,
         -1,
         {},
         {}},
        {"empty arrays", {}, {50000, 10000}, 0, 20000, -1, {}, {}},
        {"a one-entry path", {one, kContours, kStarts, 30000}, {0, 0}, 0, 20000, -1, {}, {}},
        {"no piece starts", {kPath, kContours, no_starts, 30000}, {50000, 10000}, 0, 20000, -1, {}, {}},
        {"a piece past the starts", {kPath, kContours, kStarts, 30000}, {50000, 10000}, 2, 20000, -1, {}, {}},
        {"a negative piece", {kPath, kContours, kStarts, 30000}, {50000, 10000}, -1, 20000, -1, {}, {}},
    };
    for (const Case& k : cases) {
        ContourPickResult r {{-1, -1}, {-1, -1}, -1};
        int32_t count = -7;
        EXPECT_EQ(pick_contour_intersection(k.in, k.p, k.piece, k.tolerance, r, count), k.answer) << k.what;
        if (k.answer == 0) {
            EXPECT_EQ(r.on_path, k.f) << k.what;
            EXPECT_EQ(r.on_piece, k.g) << k.what;
            EXPECT_EQ(count, 0) << k.what;
        } else {
            EXPECT_EQ(r.segment, -1) << k.what << ": nothing written";
        }
    }
}

// Piece starts that point outside the points are refused, not read.
TEST(ContourPick, StartsOutsideThePointsAnswerNothing)
{
    for (const std::vector<int32_t>& starts :
         {std::vector<int32_t> {9, 0}, std::vector<int32_t> {-3, 0}, std::vector<int32_t> {0, 40}}) {
        const ContourPickInputs in {kPath, kContours, starts, 30000};
        ContourPickResult r;
        int32_t count = 0;
        EXPECT_EQ(pick_contour_intersection(in, {50000, 10000}, 0, 20000, r, count), -1) << starts[0];
    }
}

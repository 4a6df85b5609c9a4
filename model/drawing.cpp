// Drawing model tables: reset, adding objects and shape records, deleting.
#include "model/drawing.h"

#include "platform/large_tables.h"
#include "platform/processor.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <unordered_set>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace korvida {

// Maintains the tables of a drawing: object records by slot, the drawing order that decides which
// slots are live, and the circle and rectangle records. append_object writes an object's points
// into the vector pool, builds its record and enters it in table and order; callers that already
// have the chains can use object_of_chains and place_read_object instead. Deleting takes slots out
// of the order and leaves the records in place. Both resets empty the drawing through
// last_object_index and the shape counts, but this one also recreates the shape tables.
void DrawingModel::reset_startup()
{
    object_table.assign(2, DrawObject {});
    draw_order.assign(2, 0);
    last_object_index = -1;
    current_object = -1;
    circle_shapes.assign(2, CircleShape {});
    circle_shape_last = 0;
    rect_shapes.assign(2, RectShape {});
    rect_shape_last = 0;
}

// The shape tables keep their old records here; with the counts at 0 these are out of use, and
// add_shape recreates the table at the next addition.
void DrawingModel::reset_new()
{
    object_table.assign(2, DrawObject {});
    draw_order.assign(2, 0);
    last_object_index = -1;
    current_object = -1;
    circle_shape_last = 0;
    rect_shape_last = 0;
}

bool DrawingModel::is_live(int32_t slot) const
{
    // The order decides, not the table: a deleted object's record is still in object_table, and
    // draw_order may hold old entries beyond last_object_index.
    for (int32_t p = 0; p <= last_object_index; ++p)
        if (draw_order[static_cast<size_t>(p)] == slot)
            return true;
    return false;
}

namespace {

struct Bounds {
    // Starts inverted, minimum at the largest value and maximum at the smallest, so the first
    // point replaces both.
    int32_t min_x = std::numeric_limits<int32_t>::max(), min_y = min_x, min_z = min_x;
    int32_t max_x = std::numeric_limits<int32_t>::min(), max_y = max_x, max_z = max_x;
};

Bounds bounds_of(std::span<const PathVector> points)
{
    // In locals: the object's fields could be the points' own as far as the
    // compiler knows, and would be stored at every point.
    Bounds b;
    for (const PathVector& v : points) {
        b.min_x = std::min(b.min_x, v.x);
        b.max_x = std::max(b.max_x, v.x);
        b.min_y = std::min(b.min_y, v.y);
        b.max_y = std::max(b.max_y, v.y);
        b.min_z = std::min(b.min_z, v.z);
        b.max_z = std::max(b.max_z, v.z);
    }
    return b;
}

#if defined(__x86_64__) && (defined(__clang__) || defined(__GNUC__))
// Two records at a time, each as code, x, y and z in one 128-bit half: an
// imported drawing's points pass here once each.
__attribute__((target("avx2"))) Bounds bounds_with_avx2(std::span<const PathVector> points)
{
    // The code below relies on this layout: four 32-bit lanes per record, with x in lane 1 and z
    // in lane 3.
    static_assert(sizeof(PathVector) == 16 && offsetof(PathVector, x) == 4 && offsetof(PathVector, z) == 12);
    const auto* p = reinterpret_cast<const uint8_t*>(points.data());
    __m256i low = _mm256_set1_epi32(std::numeric_limits<int32_t>::max());
    __m256i high = _mm256_set1_epi32(std::numeric_limits<int32_t>::min());
    size_t i = 0;
    // Five points take two rounds, for points 0 to 3, and leave i = 4 for the single load below.
    // The minimum and maximum run over the code lane too, which is simply not read out.
    for (; i + 2 <= points.size(); i += 2) {
        const __m256i r = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 16 * i));
        low = _mm256_min_epi32(low, r);
        high = _mm256_max_epi32(high, r);
    }
    // Folds the two halves into one, so that each lane holds the result over all pairs.
    __m128i lo = _mm_min_epi32(_mm256_castsi256_si128(low), _mm256_extracti128_si256(low, 1));
    __m128i hi = _mm_max_epi32(_mm256_castsi256_si128(high), _mm256_extracti128_si256(high, 1));
    if (i < points.size()) {
        const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        lo = _mm_min_epi32(lo, r);
        hi = _mm_max_epi32(hi, r);
    }
    Bounds b;
    b.min_x = _mm_extract_epi32(lo, 1);
    b.min_y = _mm_extract_epi32(lo, 2);
    b.min_z = _mm_extract_epi32(lo, 3);
    b.max_x = _mm_extract_epi32(hi, 1);
    b.max_y = _mm_extract_epi32(hi, 2);
    b.max_z = _mm_extract_epi32(hi, 3);
    return b;
}
#endif

// The geometry from the points alone (the chain without its header).
void refresh_from_points(DrawObject& object, std::span<const PathVector> points)
{
    // Without points the object keeps the geometry it had.
    if (points.empty())
        return;
    object.first_vector = points.front();
    object.last_vector = points.back();
    // Closed compares x and y only, so ends at different z still count as closed, and so does a
    // single point.
    object.closed = ByteFlag::from(points.back().x == points.front().x && points.back().y == points.front().y);
#if defined(__x86_64__) && (defined(__clang__) || defined(__GNUC__))
    // The AVX2 version is compiled in whatever the build's target, so the processor must be asked
    // at run time; on one without it the instructions would fault.
    const Bounds b = processor_has_avx2() ? bounds_with_avx2(points) : bounds_of(points);
#else
    const Bounds b = bounds_of(points);
#endif
    object.min_x = b.min_x;
    object.max_x = b.max_x;
    object.min_y = b.min_y;
    object.max_y = b.max_y;
    object.min_z = b.min_z;
    object.max_z = b.max_z;
}

} // namespace

void refresh_object_geometry(DrawObject& object, const std::vector<PathVector>& chain)
{
    if (chain.size() >= 2)
        refresh_from_points(object, std::span<const PathVector>(chain).subspan(1));
}

std::vector<PathVector> read_object_chain(const VectorPool& pool, const DrawObject& object)
{
    // Tested before the walk: chain_length is negative for a broken chain, so this refuses that
    // case as well as a short one, and the loop below does not index with an end mark.
    if (object.vector_count < 1 || pool.chain_length(object.vector_chain) < object.vector_count)
        return {};
    std::vector<PathVector> chain(static_cast<size_t>(object.vector_count));
    // read_vector_chain is not const (it shares the walk with write); copy by walking.
    int32_t slot = object.vector_chain;
    for (size_t i = 0; i < chain.size(); ++i) {
        chain[i] = pool.vector_pool()[static_cast<size_t>(slot)];
        slot = pool.vector_links()[static_cast<size_t>(slot)];
    }
    return chain;
}

DrawObject object_of_chains(std::span<const PathVector> points, uint8_t tool, uint8_t kind, int32_t vector_chain,
                            int32_t lead_in_chain, int32_t lead_out_chain, int32_t offset_chain)
{
    DrawObject o;
    // One more than the points, for the header. The object's number is left for the caller to set.
    o.vector_count = static_cast<int32_t>(points.size()) + 1;
    o.vector_chain = vector_chain;
    o.lead_in_chain = lead_in_chain;
    o.lead_out_chain = lead_out_chain;
    o.offset_chain = offset_chain;
    o.tool = tool;
    o.kind = kind;
    o.active = ByteFlag::yes();
    refresh_from_points(o, points);
    return o;
}

namespace {

// The object at the end of the drawing order, the order doubled (to `grown`
// entries at least) when it runs out.
void append_to_order(DrawingModel& model, int32_t slot, size_t grown)
{
    const int32_t position = model.last_object_index + 1;
    // Takes whichever is larger, grown or the size the new position needs, so the write below is
    // in bounds even if grown is too small.
    if (static_cast<size_t>(position) >= model.draw_order.size())
        resize_large_table(model.draw_order, std::max(grown, static_cast<size_t>(position) + 1));
    model.draw_order[static_cast<size_t>(position)] = slot;
    model.last_object_index = position;
}

} // namespace

size_t read_object_table_grown(int32_t slot)
{
    // Slot 2 asks for 5 entries, slot 5 for 11 and slot 11 for 23, so the table seldom has to move
    // while many objects are read.
    return static_cast<size_t>(std::max(2 * slot, slot)) + 1;
}

int32_t place_read_object(DrawingModel& model, const DrawObject& object)
{
    // Slot and position are the same here, which requires that the objects so far fill slots 0 to
    // last_object_index without gaps. After deletions that slot may belong to a live object, so
    // SlotPolicy::DrawingTool searches for a slot instead.
    const int32_t slot = model.last_object_index + 1;
    if (static_cast<size_t>(slot) >= model.object_table.size())
        resize_large_table(model.object_table, read_object_table_grown(slot));
    // Taken after the resize, which may move the table and leave an earlier reference dangling.
    DrawObject& o = model.object_table[static_cast<size_t>(slot)];
    o = object;
    o.number = slot;
    append_to_order(model, slot, static_cast<size_t>(2 * slot) + 1);
    return slot;
}

int32_t append_object(DrawingModel& model, VectorPool& pool, std::span<const PathVector> points, uint8_t tool,
                      uint8_t kind, SlotPolicy policy)
{
    int32_t slot = 0;
    int32_t number = 0;
    if (policy == SlotPolicy::DrawingTool) {
        int32_t highest_slot = -1;
        int32_t highest_number = -1;
        // One above the highest live slot and number: live slots 0, 1 and 3 give slot 4, and an
        // empty drawing gives 0 for both. Slot 2 is not filled, but a deleted slot above all live
        // ones is used again.
        for (int32_t p = 0; p <= model.last_object_index; ++p) {
            highest_slot = std::max(highest_slot, model.slot_at(p));
            highest_number = std::max(highest_number, model.object_at(p).number);
        }
        slot = highest_slot + 1;
        number = highest_number + 1;
        // Exactly one slot above the new one.
        if (static_cast<size_t>(slot) >= model.object_table.size())
            resize_large_table(model.object_table, static_cast<size_t>(slot) + 2);
    }

    const auto count = static_cast<int32_t>(points.size()) + 1;
    const int32_t chain = pool.alloc_vector_chain(count);
    // The header, then the points straight into the slots after it.
    const PathVector header {CODE_HEADER, tool, 0, 0};
    pool.write_vector_chain(1, chain, std::span<const PathVector>(&header, 1));
    // The points start at the slot linked after the header. Without points the header ends the
    // chain, and its link names no slot to write to.
    if (!points.empty())
        pool.write_vector_chain(static_cast<int32_t>(points.size()), pool.vector_links()[static_cast<size_t>(chain)],
                                points);
    // Each object gets side chains of its own, since check_model reports a head that appears
    // twice.
    const int32_t lead_in = pool.alloc_vector_chain(1);
    const int32_t lead_out = pool.alloc_vector_chain(1);
    const int32_t offset = pool.alloc_vector_chain(1);
    DrawObject o = object_of_chains(points, tool, kind, chain, lead_in, lead_out, offset);
    if (policy == SlotPolicy::Reader)
        return place_read_object(model, o);

    o.number = number;
    model.object_table[static_cast<size_t>(slot)] = o;
    // Growth follows the position, not the slot, as the two can differ here: with
    // last_object_index = 1 the new position is 2 and the order grows to 5 entries.
    append_to_order(model, slot, static_cast<size_t>(2 * model.last_object_index + 2) + 1);
    return slot;
}

namespace {

template <typename Shape>
int32_t add_shape(std::vector<Shape>& table, int32_t& count, const Shape& shape)
{
    // A full table of 2 grows to 5 and one of 5 to 11. At count 0 it is made anew, which discards
    // records left by reset_new.
    if (count == 0)
        table.assign(2, Shape {}); // created anew with upper bound 1
    else if (static_cast<int32_t>(table.size()) - 1 < count)
        table.resize(static_cast<size_t>(2 * count) + 1);
    table[static_cast<size_t>(count)] = shape;
    // Returns the index before counting up, so it lies below the count, as check_model requires of
    // shape_index.
    return count++;
}

} // namespace

int32_t add_circle_shape(DrawingModel& model, const CircleShape& shape)
{
    return add_shape(model.circle_shapes, model.circle_shape_last, shape);
}

int32_t add_rect_shape(DrawingModel& model, const RectShape& shape)
{
    return add_shape(model.rect_shapes, model.rect_shape_last, shape);
}

void delete_objects(DrawingModel& model, const std::vector<int32_t>& slots)
{
    const std::unordered_set<int32_t> gone(slots.begin(), slots.end());
    int32_t w = 0;
    for (int32_t p = 0; p <= model.last_object_index; ++p) {
        const int32_t s = model.draw_order[static_cast<size_t>(p)];
        // Closes the gaps in place; w does not pass p, so no entry is overwritten before it is
        // read. Removing 7 from 4, 7, 9, 2 leaves 4, 9, 2 and last_object_index = 2.
        if (!gone.count(s))
            model.draw_order[static_cast<size_t>(w++)] = s;
    }
    model.last_object_index = w - 1;
    // A removed object must not stay current, because check_model accepts only -1 or a live slot.
    if (model.current_object >= 0 && gone.count(model.current_object))
        model.current_object = -1;
}

} // namespace korvida

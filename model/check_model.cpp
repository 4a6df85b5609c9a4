// Invariant checks of the drawing model and the vector pool.
#include "model/check_model.h"

#include <set>
#include <unordered_set>

namespace korvida {

namespace {

// Verifies the slot pool and the drawing stored in it, returning the violations as texts and
// changing neither. check_model starts from the findings of check_vector_pool, then gathers the
// slots named in draw_order into a set of live slots, from which the object checks and the test of
// current_object work. A violation is noted and the checks go on, except where a bad size or index
// would send the next table access out of bounds; there the texts gathered so far are returned at
// once.
std::string at_slot(const char* what, int32_t slot)
{
    return std::string(what) + " (slot " + std::to_string(slot) + ")";
}

} // namespace

std::vector<std::string> check_vector_pool(const VectorPool& pool)
{
    std::vector<std::string> errors;
    const auto& records = pool.vector_pool();
    const auto& links = pool.vector_links();
    if (records.size() != links.size()) {
        errors.push_back("pool and links differ in size");
        return errors;
    }
    const int32_t ub = pool.upper_bound();
    for (int32_t s = 0; s <= ub; ++s) {
        // A link of 0 marks a free slot and -1 ends a chain; other values name the next slot,
        // which must be higher, so a walk cannot circle. With s = 5 and ub = 9 a link of 7 passes,
        // while 5, 3 and 10 are reported.
        const int32_t l = links[static_cast<size_t>(s)];
        if (l != 0 && l != -1 && (l <= s || l > ub))
            errors.push_back(at_slot("link not ascending or outside the pool", s));
        if (l == 0 && !(records[static_cast<size_t>(s)] == PathVector {}))
            errors.push_back(at_slot("free slot not zero", s));
    }
    if (links[static_cast<size_t>(ub)] != 0)
        errors.push_back("top slot in use");
    // A hint equal to ub needs no look at its link, because the test of the top slot just above
    // covers it.
    const int32_t hint = pool.vector_free_hint();
    if (hint < 0 || hint > ub || (hint < ub && links[static_cast<size_t>(hint)] != 0))
        errors.push_back("free hint does not name a free slot");
    return errors;
}

std::vector<std::string> check_model(const DrawingModel& model, const VectorPool& pool)
{
    std::vector<std::string> errors = check_vector_pool(pool);
    const auto slots = static_cast<int32_t>(model.object_table.size());

    // 1. draw_order holds last_object_index + 1 distinct slots within bounds.
    if (model.last_object_index < -1 ||
        int64_t {model.last_object_index} + 1 > static_cast<int64_t>(model.draw_order.size())) {
        // The loop below indexes draw_order up to last_object_index, so a bad value ends the check
        // here. -1 is valid and means an empty drawing.
        errors.push_back("last_object_index outside draw_order");
        return errors;
    }
    if (model.object_table.empty() || model.draw_order.empty())
        errors.push_back("object_table or draw_order without a slot");
    std::unordered_set<int32_t> live;
    for (int32_t p = 0; p <= model.last_object_index; ++p) {
        const int32_t s = model.draw_order[static_cast<size_t>(p)];
        if (s < 0 || s >= slots) {
            errors.push_back("draw_order names a slot outside object_table at position " + std::to_string(p));
            return errors;
        }
        // The set keeps a repeated slot once, so its object is not examined twice and does not
        // report its chains as shared with itself.
        if (!live.insert(s).second)
            errors.push_back(at_slot("slot named twice in draw_order", s));
    }

    // One set serves all four chain kinds, so a head used twice within the same object is caught
    // too.
    std::set<int32_t> chains;
    std::set<int32_t> circles, rects;
    for (int32_t s : live) {
        const DrawObject& o = model.object_table[static_cast<size_t>(s)];
        // 2. four chains each, none shared.
        const int32_t heads[4] = {o.vector_chain, o.lead_in_chain, o.lead_out_chain, o.offset_chain};
        const int32_t counts[4] = {o.vector_count, o.lead_in_count, o.lead_out_count, o.offset_count};
        for (int k = 0; k < 4; ++k) {
            // A chain longer than its count passes here; for the vector chain the equality test
            // further down is stricter.
            const int32_t len = pool.chain_length(heads[k]);
            if (len < 0)
                errors.push_back(at_slot("object chain broken or free", s));
            else if (len < counts[k])
                errors.push_back(at_slot("object chain shorter than its count", s));
            if (!chains.insert(heads[k]).second)
                errors.push_back(at_slot("chain shared by two objects", s));
        }
        // 3. vector_count is the chain's length; entry 0 is the header.
        const int32_t len = pool.chain_length(o.vector_chain);
        if (len != o.vector_count)
            errors.push_back(at_slot("vector_count differs from the chain length", s));
        // Comes back empty when the count is below 1 or exceeds the chain's length. The else
        // branch below reports that, unless len is negative, which already has its text.
        const std::vector<PathVector> chain = read_object_chain(pool, o);
        if (chain.size() >= 2) {
            if (chain[0].code != CODE_HEADER)
                errors.push_back(at_slot("chain entry 0 is not a header", s));
            // 4. first and last vector, bounding box.
            if (!(o.first_vector == chain[1]) || !(o.last_vector == chain.back()))
                errors.push_back(at_slot("first_vector or last_vector differs from the chain", s));
            // Entry 0 is skipped because the header carries the tool in x, not a coordinate.
            for (size_t i = 1; i < chain.size(); ++i) {
                const PathVector& v = chain[i];
                if (v.x < o.min_x || v.x > o.max_x || v.y < o.min_y || v.y > o.max_y || v.z < o.min_z ||
                    v.z > o.max_z) {
                    errors.push_back(at_slot("bounding box does not cover every point", s));
                    break;
                }
            }
        } else if (len >= 0) {
            errors.push_back(at_slot("object without points", s));
        }
        // 5. shape records below their counts, not shared.
        if (o.kind == KIND_CIRCLE) {
            // Circles and rectangles index separate tables, so circle 3 and rectangle 3 do not
            // clash; hence the two sets.
            if (o.shape_index < 0 || o.shape_index >= model.circle_shape_last)
                errors.push_back(at_slot("circle shape index outside the table", s));
            else if (!circles.insert(o.shape_index).second)
                errors.push_back(at_slot("circle shape shared", s));
        } else if (o.kind == KIND_RECT) {
            if (o.shape_index < 0 || o.shape_index >= model.rect_shape_last)
                errors.push_back(at_slot("rectangle shape index outside the table", s));
            else if (!rects.insert(o.shape_index).second)
                errors.push_back(at_slot("rectangle shape shared", s));
        }
    }
    if (model.circle_shape_last < 0 || model.circle_shape_last > static_cast<int32_t>(model.circle_shapes.size()))
        errors.push_back("circle_shape_last outside circle_shapes");
    if (model.rect_shape_last < 0 || model.rect_shape_last > static_cast<int32_t>(model.rect_shapes.size()))
        errors.push_back("rect_shape_last outside rect_shapes");
    // 6. current_object is -1 or a live slot.
    if (model.current_object != -1 && !live.count(model.current_object))
        errors.push_back("current_object is not a live slot");
    return errors;
}

} // namespace korvida

// The drawing model: the object table, the drawing order and the shape tables.
// Every subsystem reads and changes these tables in place; slots keep their
// index for the life of a drawing (the drawing order, undo steps, saved
// selections and the object list name objects by slot), and a deleted
// object's slot keeps its record and chains.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/records.h"
#include "model/vector_pool.h"

namespace korvida {

// Tables are held with size = upper bound + 1, as the drawing file stores
// upper bounds.
struct DrawingModel {
    std::vector<DrawObject> object_table;
    std::vector<int32_t> draw_order;
    int32_t last_object_index = -1; // -1 = empty drawing
    int32_t current_object = -1;    // -1 = none
    std::vector<CircleShape> circle_shapes;
    int32_t circle_shape_last = 0; // records in use = next free index
    std::vector<RectShape> rect_shapes;
    int32_t rect_shape_last = 0;

    DrawingModel() { reset_startup(); }

    // The state at program start: tables with upper bound 1, nothing in them.
    void reset_startup();
    // New: as at start, but the shape tables keep their size and contents;
    // only their counts drop to 0.
    void reset_new();

    int32_t object_count() const { return last_object_index + 1; }
    // Slot of the object at drawing position p.
    int32_t slot_at(int32_t p) const { return draw_order[static_cast<size_t>(p)]; }
    DrawObject& object_at(int32_t p) { return object_table[static_cast<size_t>(slot_at(p))]; }
    const DrawObject& object_at(int32_t p) const { return object_table[static_cast<size_t>(slot_at(p))]; }
    // Whether a slot is named by a position of the drawing order (linear).
    bool is_live(int32_t slot) const;
};

// How a writer chooses the slot and number of a new object.
enum class SlotPolicy {
    // Drawing tools: one above the highest slot named in the drawing order,
    // number one above the highest number; tables grow exactly as needed.
    DrawingTool,
    // Readers replacing the whole drawing: the next slot in reading order,
    // numbered by its slot; the object table doubles when it runs out.
    Reader,
};

// Adds an object whose points (entries 1.. of its chain, without the header)
// are given. Fills the record as every writer must leave it: header entry 0
// with code 4 and the tool, first and last vectors, closed flag, bounding
// box, active, and one-entry lead-in, lead-out and offset chains. Codes of the
// points are taken as given. The record starts cleared: a slot that a deleted
// object still holds passes none of its fields on (feed, lead arcs, marks,
// the rapid flag). The object table never shrinks. Returns the slot.
int32_t append_object(DrawingModel& model, VectorPool& pool, std::span<const PathVector> points, uint8_t tool,
                      uint8_t kind, SlotPolicy policy);
inline int32_t append_object(DrawingModel& model, VectorPool& pool, const std::vector<PathVector>& points, uint8_t tool,
                             uint8_t kind, SlotPolicy policy)
{
    return append_object(model, pool, std::span<const PathVector>(points), tool, kind, policy);
}

// The record append_object makes for an object whose chains lie in the pool
// already (placed and written apart from the drawing, as a reader that
// writes its chains on other threads does); number and slot come later.
DrawObject object_of_chains(std::span<const PathVector> points, uint8_t tool, uint8_t kind, int32_t vector_chain,
                            int32_t lead_in_chain, int32_t lead_out_chain, int32_t offset_chain);
// Such a record in the next slot, numbered and ordered as append_object
// places it with SlotPolicy::Reader. Returns the slot.
int32_t place_read_object(DrawingModel& model, const DrawObject& object);
// The object table's size after place_read_object put an object in `slot`,
// at or beyond the table's end: it doubles.
size_t read_object_table_grown(int32_t slot);

// Recomputes first_vector, last_vector, closed and the bounding box of an
// object from its chain.
void refresh_object_geometry(DrawObject& object, const std::vector<PathVector>& chain);

// Reads an object's whole point chain (header included) from the pool;
// empty when the chain is broken.
std::vector<PathVector> read_object_chain(const VectorPool& pool, const DrawObject& object);

// Adds a shape record and returns its index (the object's shape_index).
int32_t add_circle_shape(DrawingModel& model, const CircleShape& shape);
int32_t add_rect_shape(DrawingModel& model, const RectShape& shape);

// Removes the given slots from the drawing order; records and chains stay.
void delete_objects(DrawingModel& model, const std::vector<int32_t>& slots);

} // namespace korvida

// The undo ring: the slots and counters of command sequences, what a restore
// puts back (chains of deleted objects, records of changed ones, rounded
// points) and what it must leave alone.
#include <gtest/gtest.h>

#include <functional>

#include "document/undo.h"
#include "model/check_model.h"
#include "state/document_state.h"
#include "state/menu_state.h"
#include "state/tool_layers.h"

using namespace korvida;

namespace {

// A drawing with its own ring. Every command stores the slot it is about to
// record into zero_point X, so the zero point after a restore names the slot
// that was restored.
struct World {
    DrawingModel model;
    VectorPool pool;
    UndoRing ring;
    MachineState machine;
    DocumentState document;
    ToolLayers layers;
    ModelHooks hooks;
    ChangeHub changes;
    MenuState menus;
    int list_fills = 0;
    ChangeHub::Subscription list_fill_count;

    World()
    {
        ring.reset_new();
        hooks.undo_commands.menus = &menus;
        hooks.changes = &changes;
        list_fill_count = changes.subscribe(Change::Undo, [this] { ++list_fills; });
    }
    bool undo_on() const { return menus.enabled(MenuItem::EditUndo); }
    bool redo_on() const { return menus.enabled(MenuItem::EditRedo); }
    UndoContext ctx() { return UndoContext {model, pool, ring, machine, document, &layers, hooks}; }

    void record(const UndoInfo& info)
    {
        machine.zero_point[0] = ring.undo_index;
        auto c = ctx();
        record_undo_step(c, info);
    }
    void command(const UndoInfo& info, const std::function<void()>& change)
    {
        record(info);
        change();
        record(info);
    }
    int32_t add(int32_t x)
    {
        const std::vector<PathVector> pts {{CODE_FIRST, x, 0, 0}, {CODE_FOLLOWING, x + 100, 50, 0}};
        return append_object(model, pool, pts, 2, KIND_LINE, SlotPolicy::DrawingTool);
    }
    // Drawing a line: the new object is selected while the after slot records.
    void draw(int32_t x)
    {
        const UndoInfo info {Flag16::yes(), Flag16::yes(), Flag16::yes(),
                             QStringLiteral("Zeichenobjekt anlegen/bearbeiten"), 0};
        int32_t slot = -1;
        command(info, [&] {
            slot = add(x);
            object(slot).selected = ByteFlag::yes();
        });
        object(slot).selected = ByteFlag::no();
    }
    void undo()
    {
        auto c = ctx();
        perform_undo(c, false);
    }
    void redo()
    {
        auto c = ctx();
        perform_redo(c, false);
    }
    DrawObject& object(int32_t slot) { return model.object_table[static_cast<size_t>(slot)]; }
    int restored() const { return static_cast<int>(machine.zero_point[0]); }
    void expect_counters(int index, int count, int redo) const
    {
        EXPECT_EQ(ring.undo_index, index);
        EXPECT_EQ(ring.undo_count, count);
        EXPECT_EQ(ring.redo_count, redo);
    }
};

int used_slots(const VectorPool& pool)
{
    int n = 0;
    for (int32_t l : pool.vector_links())
        n += l != 0;
    return n;
}

} // namespace

TEST(Undo, ThreeCommandsUndoUndoRedo)
{
    World w;
    for (int k = 0; k < 3; ++k)
        w.draw(k * 1000);
    w.expect_counters(6, 6, 0);
    EXPECT_TRUE(w.undo_on());
    EXPECT_EQ(w.document.document_modified, true);

    w.undo();
    EXPECT_EQ(w.restored(), 4);
    w.expect_counters(4, 4, 1);
    EXPECT_EQ(w.model.last_object_index, 1); // the third line dropped out of the order
    EXPECT_TRUE(w.redo_on());

    w.undo();
    EXPECT_EQ(w.restored(), 2); // before the second command
    EXPECT_EQ(w.model.last_object_index, 0);

    w.redo();
    EXPECT_EQ(w.restored(), 3); // after the second command
    w.expect_counters(4, 4, 1);
    EXPECT_EQ(w.model.last_object_index, 1);
    EXPECT_EQ(w.model.current_object, -1); // nothing selected after a redo
    EXPECT_TRUE(check_model(w.model, w.pool).empty());
}

TEST(Undo, ElevenCommandsWrapTheRing)
{
    World w;
    for (int k = 0; k < 11; ++k)
        w.draw(k * 1000);
    w.expect_counters(2, 20, 0);

    std::vector<int> restored;
    for (int k = 0; k < 10; ++k) {
        w.undo();
        restored.push_back(w.restored());
    }
    EXPECT_EQ(restored, (std::vector<int> {0, 18, 16, 14, 12, 10, 8, 6, 4, 2}));
    w.expect_counters(2, 0, 10);
    EXPECT_EQ(w.model.last_object_index, 0); // the state before the second command
    EXPECT_FALSE(w.undo_on());

    // Nothing left: no counter, slot or object changes.
    w.machine.zero_point[0] = 99;
    w.undo();
    w.expect_counters(2, 0, 10);
    EXPECT_EQ(w.restored(), 99);
    EXPECT_EQ(w.model.last_object_index, 0);
}

TEST(Undo, CommandAfterUndoEndsRedo)
{
    World w;
    for (int k = 0; k < 3; ++k)
        w.draw(k * 1000);
    w.undo();
    w.undo();
    w.draw(5000); // records slots 2 and 3 over the first undone command
    w.expect_counters(4, 4, 0);
    EXPECT_FALSE(w.redo_on());
    w.machine.zero_point[0] = 99;
    w.redo();
    w.expect_counters(4, 4, 0);
    EXPECT_EQ(w.restored(), 99);

    World empty;
    empty.undo();
    empty.redo();
    empty.expect_counters(0, 0, 0);
    EXPECT_FALSE(empty.undo_on());
}

// Undo of a deletion brings the objects back at their positions with fresh
// copies of their points; the chains they held before the undo are freed.
TEST(Undo, UndoOfDeleteRestoresTheChains)
{
    World w;
    for (int k = 0; k < 3; ++k)
        w.add(k * 1000);
    const DrawObject before = w.object(1);
    const auto points = read_object_chain(w.pool, before);
    w.machine.zero_point[1] = 0.5;
    w.machine.zero_point[2] = 1.5;
    w.object(1).selected = ByteFlag::yes();
    w.model.current_object = 1;
    const UndoInfo info {Flag16::yes(), Flag16::yes(), Flag16::yes(), QStringLiteral("Objekt löschen"), 9};
    w.command(info, [&] { delete_objects(w.model, {1}); });
    ASSERT_EQ(w.model.last_object_index, 1);
    const int used = used_slots(w.pool);

    w.undo();
    ASSERT_EQ(w.model.last_object_index, 2);
    EXPECT_EQ(w.model.slot_at(1), 1);
    const DrawObject& back = w.object(1);
    EXPECT_EQ(back.selected, ByteFlag::yes());
    EXPECT_EQ(w.model.current_object, 1);
    EXPECT_EQ(read_object_chain(w.pool, back), points);
    EXPECT_EQ(w.pool.chain_length(back.lead_in_chain), 1);
    // The three chains held before were freed for the three copies; only the
    // new one-entry compensation directory is added.
    EXPECT_EQ(used_slots(w.pool), used + 1);
    EXPECT_EQ(w.machine.zero_point[1], 0.0); // rounded to whole units, halves to even
    EXPECT_EQ(w.machine.zero_point[2], 2.0);
    EXPECT_TRUE(check_model(w.model, w.pool).empty());

    w.redo();
    EXPECT_EQ(w.model.last_object_index, 1);
    EXPECT_TRUE(check_model(w.model, w.pool).empty());
}

// A command without copies (a tool change) gets the old record back and keeps
// the chains the objects have.
TEST(Undo, UndoWithoutCopiesKeepsTheChains)
{
    World w;
    const int32_t s = w.add(0);
    w.object(s).selected = ByteFlag::yes();
    const int32_t chain = w.object(s).vector_chain;
    const UndoInfo info {Flag16::no(), Flag16::no(), Flag16::no(), QStringLiteral("Werkzeug ändern"), 8};
    w.command(info, [&] { w.object(s).tool = 7; });
    w.undo();
    EXPECT_EQ(w.object(s).tool, 2);
    EXPECT_EQ(w.object(s).vector_chain, chain);
    EXPECT_TRUE(check_model(w.model, w.pool).empty());
}

// What one recording stores: shapes sized as the file shapes them, nothing
// selected gives no snapshot, and computed compensation contours of a selected
// object are dropped when its points are copied.
TEST(Undo, WhatOneStepHolds)
{
    World w;
    for (int k = 0; k < 3; ++k)
        add_circle_shape(w.model, CircleShape {});
    const int32_t s = w.add(0);
    w.record(UndoInfo {});
    const UndoStep& step = w.ring.undo_ring[0];
    EXPECT_EQ(step.last_snapshot, -1);
    EXPECT_EQ(step.circles.size(), 5u); // upper bound 4
    EXPECT_EQ(step.rects.size(), 1u);   // upper bound 0
    EXPECT_EQ(step.order[0], s);

    DrawObject& o = w.object(s);
    const int32_t contour = w.pool.alloc_vector_chain(4);
    w.pool.free_vector_chain(o.offset_chain);
    o.offset_chain = w.pool.alloc_vector_chain(1);
    const PathVector cell = CompensatedContourEntry {contour, 4}.to_cell();
    w.pool.write_vector_chain(1, o.offset_chain, std::span<const PathVector>(&cell, 1));
    o.offset_count = 1;
    o.offsets_valid = ByteFlag::yes();
    o.selected = ByteFlag::yes();
    const int used = used_slots(w.pool);
    w.record(UndoInfo {Flag16::yes(), Flag16::no(), Flag16::no(), {}, 0});
    EXPECT_EQ(o.offsets_valid, ByteFlag::no());
    EXPECT_EQ(o.offset_count, 0);
    // Contour (4) and directory (1) freed, a new directory (1) and the private
    // copy of the points (3) taken.
    EXPECT_EQ(used_slots(w.pool), used - 4 - 1 + 1 + 3);
    EXPECT_EQ(w.ring.undo_ring[1].last_snapshot, 0);
    EXPECT_TRUE(check_model(w.model, w.pool).empty());
}

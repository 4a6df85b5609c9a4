// The undo ring: every command records the state it changes twice, before
// and after, into a ring of 20 slots (ten commands). Only selected objects are
// copied (and an unselected one the command names), and their chains only
// where the command changes them.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "document/model_hooks.h"
#include "model/drawing.h"
#include "model/records.h"
#include "model/vector_pool.h"
#include "params/machine_state.h"
#include "platform/flags.h"

namespace korvida {

struct DocumentState;
struct ToolLayers;

// What a command passes to record_undo_step.
struct UndoInfo {
    Flag16 copy_vectors;  // private copy of the points; computed compensation dropped
    Flag16 copy_lead_in;  // private copy of the lead-in arc
    Flag16 copy_lead_out; // private copy of the lead-out arc
    QString description;  // the step's name in the undo list
    int32_t icon = 0;     // image 1..11 in the undo list; 0 none
};

// One saved object. Chain heads are private copies where the step's flags say
// so; every other head is the live object's and is never read through here.
// An entry nothing was recorded into is all zero, tool included (a new
// drawing object's tool is 1).
struct ObjectSnapshot {
    DrawObject object = zero_object();
    int32_t slot = 0;

    static DrawObject zero_object()
    {
        DrawObject o;
        o.tool = 0;
        return o;
    }
};

// One slot of the ring. Arrays are held with size = upper bound + 1; an empty
// vector is an array without elements.
struct UndoStep {
    std::vector<ObjectSnapshot> snapshots; // 0..last_snapshot valid
    std::vector<int32_t> order;            // copy of draw_order, 0..last_object_index valid
    // Zero entries that the two arrays have after what they hold, always past
    // their valid entries: a slot is sized by the drawing after an import
    // (and so in the drawing file) without 21 drawings' worth of zeros in
    // memory. Recording into the slot makes them real first.
    int32_t unheld_snapshots = 0;
    int32_t unheld_order = 0;
    std::vector<RectShape> rects;
    std::vector<CircleShape> circles;
    int32_t rect_count = 0;
    int32_t circle_count = 0;
    int32_t last_snapshot = 0; // -1 when nothing was selected
    int32_t current_object = 0;
    int32_t last_object_index = 0;
    UndoInfo info;
    int32_t zero_x = 0, zero_y = 0, zero_z = 0; // rounded to whole units
    std::array<int32_t, 4> ref_x {};
    std::array<int32_t, 4> ref_y {};
};

// Slots written by recording, undo and redo: 0..19, whatever the ring's size.
inline constexpr int16_t kUndoSlots = 20;

struct UndoRing {
    std::vector<UndoStep> undo_ring;
    int16_t undo_index = 0; // the slot the next recording fills
    int16_t undo_count = 0; // recorded slots undo can step back over (two per command)
    int16_t redo_count = 0; // undone commands redo can repeat

    UndoRing() { reset_startup(); }
    // Start-up: slots 0..1, counters 0.
    void reset_startup();
    // New and the readers: slots 0..21; 0..20 with snapshots and order of upper
    // bound 1, slot 21 with empty arrays; counters 0.
    void reset_new();
    // A reader's drawing of last_object_index + 1 objects: as reset_new, but
    // the arrays of slots 0..20 have the upper bound last_object_index.
    void reset_import(int32_t last_object_index);
};

// Everything recording and restoring read and change.
struct UndoContext {
    DrawingModel& model;
    VectorPool& pool;
    UndoRing& ring;
    MachineState& machine;
    DocumentState& document;
    ToolLayers* tool_layers = nullptr; // update_tool_buttons after a restore
    const ModelHooks& hooks;
};

// Records one slot: the selected objects, the drawing order, the shape tables,
// zero and reference points, the current object and info. Marks the drawing
// modified, enables undo, disables redo. changed_slot names an object the
// command changes whether or not it is selected (a start point is set on the
// current object); it is saved with the selected ones, keeping its own
// selected flag, so that undo puts it back too. -1: none.
void record_undo_step(UndoContext& ctx, const UndoInfo& info, int32_t changed_slot = -1);

// Undo the newest command / redo the newest undone one. quiet -1 skips the
// refresh of the windows. Nothing changes when there is nothing to undo/redo.
void perform_undo(UndoContext& ctx, bool quiet);
void perform_redo(UndoContext& ctx, bool quiet);

} // namespace korvida

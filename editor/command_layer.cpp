// The command layer's values and its context.
#include "editor/command_layer.h"

#include <utility>

#include "canvas/canvas_view.h"
#include "document/undo.h"
#include "sidelists/selection_manager.h"

namespace korvida {

// Tells the hub on each call, even when the value stays the same. hide_frame tests frame_shown
// first, so closing a bar that is already hidden sends nothing.
void CommandState::show_frame(InputBar bar, bool shown)
{
    frames[static_cast<size_t>(bar)] = shown;
    notify(changes, Change::Commands);
}

void CommandState::set_cursor(CanvasCursor c)
{
    canvas_cursor = c;
    notify(changes, Change::Commands);
}

void CommandState::reset()
{
    // Assigning a fresh CommandState also overwrites the hub pointer and the bar values, so both
    // are set aside first. The bar values are moved back and restarted instead of being replaced
    // by new ones. Without the saved pointer, later calls of show_frame and set_cursor would reach
    // nobody.
    const ChangeHub* hub = changes;
    BarValues values = std::move(bar_values);
    *this = CommandState {};
    bar_values = std::move(values);
    bar_values.restart();
    changes = hub;
}

int32_t CommandContext::selected_count() const
{
    int32_t n = 0;
    // last_object_index is inclusive, and at -1 the loop does not run and the count is 0. A flag
    // counts as selected only at raw value 255.
    for (int32_t p = 0; p <= model.last_object_index; ++p)
        if (model.object_at(p).selected.raw == 255)
            ++n;
    return n;
}

ConstructRoutines& CommandContext::construct() const
{
    static ConstructRoutines none;
    return hooks.construct ? *hooks.construct : none;
}

DrawObject* CommandContext::current() const
{
    // Covers -1 as well as an index past the table. The slot may still hold a deleted object;
    // callers that need one in the drawing also ask model.is_live. The pointer refers into
    // object_table, so it must not be kept across changes to the table.
    const int32_t slot = model.current_object;
    if (slot < 0 || slot >= static_cast<int32_t>(model.object_table.size()))
        return nullptr;
    return &model.object_table[static_cast<size_t>(slot)];
}

namespace {

// Runs step on the undo ring's view of the context's tables; nothing while
// the context has no undo ring.
template <typename Step>
void with_undo(const CommandContext& c, Step step)
{
    // The context below dereferences all three pointers, so one missing is enough to skip the
    // step.
    if (!c.undo || !c.machine || !c.model_hooks)
        return;
    UndoContext ctx {c.model, c.pool, *c.undo, *c.machine, c.document, &c.layers, *c.model_hooks};
    step(ctx);
}

} // namespace

CanvasPort& CommandContext::canvas() const
{
    return or_nothing(ports.canvas);
}

WindowOpener& CommandContext::windows() const
{
    return or_nothing(ports.windows);
}

DocumentActions& CommandContext::documents() const
{
    return or_nothing(ports.documents);
}

InputBarPort& CommandContext::bars() const
{
    return or_nothing(ports.bars);
}

EditOperations& CommandContext::edits() const
{
    return or_nothing(ports.edits);
}

CamOperations& CommandContext::cam() const
{
    return or_nothing(ports.cam);
}

View3DPort& CommandContext::view3d() const
{
    return or_nothing(ports.view3d);
}

void CommandContext::record_undo_step(const QString& description, bool copy_leads, int32_t icon) const
{
    with_undo(*this, [&description, copy_leads, icon](UndoContext& ctx) {
        // The one choice fills both lead fields of UndoInfo, so they are kept or left out
        // together.
        const Flag16 leads = copy_leads ? Flag16::yes() : Flag16::no();
        korvida::record_undo_step(ctx, UndoInfo {Flag16::yes(), leads, leads, description, icon});
    });
}

void CommandContext::perform_undo() const
{
    with_undo(*this, [](UndoContext& ctx) { korvida::perform_undo(ctx, false); });
}

void CommandContext::perform_redo() const
{
    with_undo(*this, [](UndoContext& ctx) { korvida::perform_redo(ctx, false); });
}

void CommandContext::save_selection() const
{
    if (!selections)
        return;
    korvida::save_selection(*selections, model);
    notify(form.changes, Change::SavedSelections);
}

void CommandContext::build_segment_list() const
{
    if (view)
        view->build_segment_list();
}

} // namespace korvida

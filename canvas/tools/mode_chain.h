// A dispatch over `edit_mode` as an ordered table of (mode test, block), for
// the key endings that span several tools (the Esc key's). Every test reads
// `edit_mode` afresh, so a block that changes it hands the same event on to
// the blocks after it; the order of a table therefore is behaviour. The
// canvas' mouse handlers do not dispatch this way: they ask the tool that
// owns the stage (canvas_events.h).
#pragma once

#include <functional>
#include <span>

#include "state/edit_mode.h"

namespace korvida {

template <typename Event>
struct ModeBlock {
    const char* what; // for readers and test traces
    bool (*applies)(EditMode mode, const Event& event);
    std::function<void(const Event&)> run;
};

// Runs the blocks in order; `mode` is read anew before every test.
template <typename Event>
void run_mode_chain(std::span<const ModeBlock<Event>> chain, const EditMode& mode, const Event& event)
{
    for (const ModeBlock<Event>& block : chain)
        if (block.applies(mode, event))
            block.run(event);
}

// Runs the first block whose test passes, and only that one: for a dispatch
// that ends in exactly one branch, as the Esc key's does. False when none ran.
template <typename Event>
bool run_first_block(std::span<const ModeBlock<Event>> chain, const EditMode& mode, const Event& event)
{
    for (const ModeBlock<Event>& block : chain)
        if (block.applies(mode, event)) {
            block.run(event);
            return true;
        }
    return false;
}

} // namespace korvida

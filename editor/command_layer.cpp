// The command layer's values and its context.
#include "editor/command_layer.h"

namespace korvida {

void CommandState::show_frame(InputBar bar, bool shown)
{
    frames[static_cast<size_t>(bar)] = shown;
    if (changed)
        changed();
}

void CommandState::set_cursor(CanvasCursor c)
{
    canvas_cursor = c;
    if (changed)
        changed();
}

int32_t CommandContext::selected_count() const
{
    int32_t n = 0;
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
    const int32_t slot = model.current_object;
    if (slot < 0 || slot >= static_cast<int32_t>(model.object_table.size()))
        return nullptr;
    return &model.object_table[static_cast<size_t>(slot)];
}

} // namespace korvida

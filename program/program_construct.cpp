// The construction layer's routines on the program's tables.
#include "program/program_construct.h"

#include "construct/construct_commit.h"
#include "construct/construct_values.h"
#include "construct/spiral.h"
#include "program/program.h"

namespace korvida {

// Connects the construction layer to the program: the bars store their texts and tell the command
// state's listeners, and the routines pass the program's tables to the free construction
// functions. Calls that build or commit a shape assemble their environment anew, so they work with
// the ports as currently set.
RectReference CommandStateBars::rect_reference() const
{
    // The stored choice is a plain integer, so it is checked before the cast: 4 is still a corner
    // choice, while -1 or 5 gives None.
    const int c = form_.rect_reference_corner;
    return c >= 0 && c <= 4 ? static_cast<RectReference>(c) : RectReference::None;
}

void CommandStateBars::set_field_text(BarField field, const QString& text)
{
    // Stored before the notice, so that a listener reading the bar finds the new text.
    ConstructBarTexts::set_field_text(field, text);
    notify(form_.changes, Change::Commands);
}

void CommandStateBars::select_tool(ShapeKind kind, int index)
{
    ConstructBarTexts::select_tool(kind, index);
    notify(form_.changes, Change::Commands);
}

void CommandStateBars::set_clockwise_box(bool checked)
{
    ConstructBarTexts::set_clockwise_box(checked);
    notify(form_.changes, Change::Commands);
}

void ProgramConstruct::draw_construct_preview(ShapeKind kind, bool grips)
{
    if (p_.construct_painter)
        p_.construct_painter->draw_construct_preview(kind, grips);
}

void ProgramConstruct::show_construct_values(ShapeKind kind)
{
    CanvasView& view = p_.view;
    // Must come first: `m` refers to the view's own inputs, and the scale below would otherwise
    // use an outdated zero point.
    view.refresh_machine_inputs();
    const MachineInputs& m = view.env.machine;
    // The qualifier is needed, since the member of the same name hides the free function.
    korvida::show_construct_values(p_.editor, BarScale {m.zero_point, m.file_unit_factor, m.axis_scale},
                                   p_.construct_bars, kind);
}

void ProgramConstruct::build_snap_points(bool collect)
{
    p_.view.build_snap_points(collect);
}

void ProgramConstruct::commit_construct(ShapeKind kind, bool no_draw)
{
    ConstructEnv env = p_.construct_env();
    korvida::commit_construct(env, kind, no_draw);
}

void ProgramConstruct::clear_construct()
{
    korvida::clear_construct(p_.editor);
}

bool ProgramConstruct::clockwise_box() const
{
    return p_.construct_bars.clockwise_box;
}

std::optional<int32_t> ProgramConstruct::make_spiral(const SpiralRequest& request)
{
    ConstructEnv env = p_.construct_env();
    return korvida::make_spiral(env, request);
}

} // namespace korvida

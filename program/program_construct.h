// The construction layer over the program's tables: its routines for the
// command layer and the canvas, and the input bars it writes (a stand-in
// whose circle bar and rectangle reference choice are the command layer's).
#pragma once

#include "construct/construct_bars.h"
#include "construct/construct_routines.h"
#include "editor/command_layer.h"

namespace korvida {

struct Program;

// The bars' values as plain texts that the bars' widgets show and type
// into; the circle bar's visibility and the rectangle's reference choice
// are the ones the command layer shows. Each write by the program tells the
// command state's listeners.
class CommandStateBars final : public ConstructBarTexts {
public:
    explicit CommandStateBars(CommandState& form) : form_(form) { }
    bool circle_bar_shown() const override { return form_.frame_shown(InputBar::Circle); }
    void show_circle_bar(bool shown) override { form_.show_frame(InputBar::Circle, shown); }
    RectReference rect_reference() const override;
    // The bars' widgets show what the construction layer writes.
    void set_field_text(BarField field, const QString& text) override;
    void select_tool(ShapeKind kind, int index) override;
    void set_clockwise_box(bool checked) override;

private:
    CommandState& form_;
};

class ProgramConstruct final : public ConstructRoutines {
public:
    explicit ProgramConstruct(Program& program) : p_(program) { }

    void draw_construct_preview(ShapeKind kind, bool grips) override;
    void show_construct_values(ShapeKind kind) override;
    void build_snap_points(bool collect) override;
    void commit_construct(ShapeKind kind, bool no_draw) override;
    void clear_construct() override;
    bool clockwise_box() const override;
    std::optional<int32_t> make_spiral(const SpiralRequest& request) override;

private:
    Program& p_;
};

} // namespace korvida

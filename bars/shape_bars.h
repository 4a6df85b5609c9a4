// The bars of a single selected circle or arc, line, rectangle and drill
// hole: their controls in the host's frames, bound to the texts the
// construction layer writes (the program's ConstructBarTexts). What typing
// changes goes into those texts; Enter, a tool choice, "UZS" and "Bezug:"
// run the actions of editor/shape_bar_actions.h. The tool lists are filled
// through the command layer's InputBarPort.
#pragma once

#include <QObject>
#include <array>
#include <vector>

#include "bars/bar_host.h"
#include "construct/construct_bars.h"
#include "editor/command_ports.h"
#include "editor/shape_bar_actions.h"
#include "params/machine_state.h"
#include "platform/change_hub.h"

class QCheckBox;
class QComboBox;

namespace korvida {

class ShapeBars final : public QObject, public InputBarPort {
    Q_OBJECT
public:
    ShapeBars(BarHost& host, CommandContext& commands, ConstructBarTexts& texts, const MachineState& machine,
              ChangeHub& changes);

    // The tool list of a bar filled with the ten tool names, showing `tool`.
    void fill_tool_choice(InputBar bar, int tool) override;

    // The controls show the texts, tool entries, direction and reference
    // choice the program holds.
    void show_values();

    QComboBox* tool_list(ShapeKind kind) const;
    QComboBox* reference_choice() const { return reference_; }
    QCheckBox* clockwise_box() const { return clockwise_; }

private:
    void build_circle_bar();
    void build_line_bar();
    void build_rect_bar();
    void build_drill_bar();
    NumberField* bind(BarField field, int row, int column);
    // A field whose Enter applies the bar through its shape.
    void bind_entered(BarField field, int row, int column);
    QComboBox* add_tool_list(ShapeKind kind, InputBar bar, const char* old_id, int row, int column);
    void fill_names(QComboBox* list);
    void after(BarApply result);

    BarHost& host_;
    CommandContext& c_;
    ConstructBarTexts& texts_;
    const MachineState& machine_;
    std::array<NumberField*, kBarFieldCount> fields_ {};
    std::vector<std::pair<ShapeKind, QComboBox*>> tool_lists_;
    QComboBox* reference_ = nullptr;
    QCheckBox* clockwise_ = nullptr;
    ChangeHub::Subscription subscription_;
};

} // namespace korvida

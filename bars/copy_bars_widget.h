// The three copy bars: "Nutzen XY" (Frame3), "Anordnung Kreis" (Frame7) and
// "auf Kontur" (Frame9) in the bars' host. They keep no value of their own:
// their controls show the command layer's CopyBarsState and run the actions
// of editor/copy_bars.h.
#pragma once

#include <QObject>
#include <functional>
#include <vector>

#include "bars/bar_host.h"
#include "editor/command_layer.h"
#include "platform/change_hub.h"

class QCheckBox;
class QComboBox;
class QLabel;

namespace korvida {

class CopyBars : public QObject {
    Q_OBJECT

public:
    CopyBars(BarHost& host, CommandContext& commands, ChangeHub& changes, QObject* parent);

    // Shows the state's texts, boxes and guide list.
    void show_state();

private:
    BarHost& host_;
    CommandContext& c_;
    std::vector<ChangeHub::Subscription> subscriptions_;
    std::vector<std::pair<NumberField*, QString*>> texts_;
    QLabel* grid_total_ = nullptr;
    QCheckBox* divide_angle_ = nullptr;
    QCheckBox* clockwise_ = nullptr;
    NumberField* angle_step_ = nullptr;
    QCheckBox* divide_guide_ = nullptr;
    NumberField* guide_spacing_ = nullptr;
    QComboBox* guide_ = nullptr;

    void build_grid_bar();
    void build_circle_bar();
    void build_guide_bar();
    // A field whose text is the state's text.
    NumberField* field(const char* old_id, int row, int column, QString& text);
    // A refused value sounds the beep.
    void acted(bool applied);
};

} // namespace korvida

// The input bars' frames: one frame per bar, all lying at one place above
// the canvas, each shown or hidden by the command state (the
// openers in the command layer hide the frames they must). The host builds
// a bar's controls into its frame on a grid of two rows and keeps its
// numeric fields by their old ids, so that a bar finds its own.
//
// A bar connects its combos to `activated` and its check boxes to
// `clicked`: those come from the user only, so the program's own settings
// of them never apply the bar a second time.
#pragma once

#include <QFrame>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <string>

#include "bars/number_field.h"
#include "editor/command_layer.h"
#include "platform/change_hub.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QRadioButton;

namespace korvida {

struct MachineState;

class BarHost {
public:
    // The frames of every input bar but the reference-point buttons' frame,
    // children of `parent`, hidden.
    explicit BarHost(QWidget* parent);

    QFrame* frame(InputBar bar) const { return frames_.at(bar); }

    // Builds into the frame of the field's bar at (row 0 or 1, column): the
    // caption (when the row has one) at column, the field at column + 1,
    // the unit (when it has one) at column + 2.
    NumberField* add_field(const char* old_id, int row, int column);
    QLabel* add_label(InputBar bar, const QString& text, int row, int column);
    // A drop-down list without typing; named after its old id.
    QComboBox* add_combo(InputBar bar, const char* old_id, const QStringList& entries, int row, int column);
    QCheckBox* add_check(InputBar bar, const char* old_id, const QString& text, int row, int column, int columns = 1);
    QRadioButton* add_radio(InputBar bar, const char* old_id, const QString& text, int row, int column);
    // A button that Enter never presses: Enter belongs to the fields.
    QPushButton* add_button(InputBar bar, const char* old_id, const QString& text, int row, int column);

    // The field of that old id; nullptr when no bar has built it.
    NumberField* field(const char* old_id) const;

    // What a refused text sounds in every field, built and to come, and a
    // bar's refused value: the system beep unless set. Tests count.
    void set_beep(std::function<void()> beep);
    void beep() const;

    // Every frame at the same place.
    void place(const QRect& r);
    // The frames shown as the command state says.
    void show_frames(const CommandState& state);

    // The height a frame needs for its two rows at its font, and the width
    // the widest bar's controls need.
    int bar_height() const;
    int bar_width() const;

private:
    QGridLayout* grid(InputBar bar);

    QWidget* parent_;
    std::map<InputBar, QFrame*> frames_;
    std::map<InputBar, QGridLayout*> grids_;
    std::map<std::string, NumberField*> fields_;
    std::function<void()> beep_;
};

// What a bar's widget is built over: the frames, the command layer, the
// machine's tool table, the change notifications and the widget's owner.
struct BarWiring {
    BarHost& host;
    CommandContext& commands;
    const MachineState& machine;
    ChangeHub& changes;
    QObject* owner;
};

// A bar's widget, registered from the bar's own file (bars/) as a file-scope
// value: the main window builds every registered one, in the order of their
// bars, and edits nothing for a new bar.
class BarWidget {
public:
    using Make = void (*)(const BarWiring&);
    BarWidget(InputBar bar, Make make);
};

void make_bar_widgets(const BarWiring& wiring);

} // namespace korvida

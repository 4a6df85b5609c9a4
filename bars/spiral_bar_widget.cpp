// The spiral bar's controls.
#include "bars/spiral_bar_widget.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

#include "editor/spiral_bar.h"

namespace korvida {

namespace {

// Builds the spiral bar and binds it to the spiral values held in the command state. Settled
// texts, direction clicks and tool choices are stored there at once, but the spiral action runs
// only on OK. A change of the commands brings the stored values back into the controls.
constexpr InputBar kBar = InputBar::Spiral;

struct ControlRow {
    const char* old_id;
    const char* caption;
};

// The controls that are not fields: old id, caption.
constexpr ControlRow kClockwise {"Option3(0)", "im UZS"};
constexpr ControlRow kCounterClockwise {"Option3(1)", "gegen UZS"};
constexpr ControlRow kTools {"Combo8", "Werkzeug:"};
constexpr ControlRow kOk {"Command31", "OK"};
constexpr ControlRow kClose {"Command19", "X"};

} // namespace

SpiralBarWidget::SpiralBarWidget(BarHost& host, CommandContext& commands, const MachineState& machine,
                                 ChangeHub& changes, QObject* parent)
    : QObject(parent), host_(host), c_(commands), machine_(machine)
{
    QFrame* frame = host.frame(kBar);
    distance_ = host.add_field("Text25", 0, 0);
    allowance_ = host.add_field("Text24", 1, 0);
    // The tab order begins with "Abstand", "Aufmaß".
    QWidget::setTabOrder(distance_, allowance_);
    clockwise_ = host.add_radio(kBar, kClockwise.old_id, QString::fromUtf8(kClockwise.caption), 0, 3);
    counter_clockwise_ =
        host.add_radio(kBar, kCounterClockwise.old_id, QString::fromUtf8(kCounterClockwise.caption), 1, 3);
    // The group is exclusive, so checking one button clears the other. show_values() relies on
    // this: it only ever checks the button that applies.
    auto* direction = new QButtonGroup(frame);
    direction->addButton(clockwise_);
    direction->addButton(counter_clockwise_);
    host.add_label(kBar, QString::fromUtf8(kTools.caption), 0, 4);
    tools_ = host.add_combo(kBar, kTools.old_id, {}, 0, 5);
    auto button = [&](const ControlRow& r, int row, int column) {
        return host.add_button(kBar, r.old_id, QString::fromUtf8(r.caption), row, column);
    };
    ok_ = button(kOk, 1, 6);
    close_ = button(kClose, 1, 7);

    // The handlers below keep this reference, so the values must stay at the same place in the
    // command state for as long as the widget lives.
    SpiralBarValues& v = c_.form.bar<SpiralBarValues>();
    connect(distance_, &NumberField::text_settled, this, [&v](const QString& t) { v.distance = t; });
    connect(allowance_, &NumberField::text_settled, this, [&v](const QString& t) { v.allowance = t; });
    // Sent for the user's clicks only; setChecked() in show_values() does not come through here.
    connect(clockwise_, &QRadioButton::clicked, this, [&v] { v.clockwise = true; });
    connect(counter_clockwise_, &QRadioButton::clicked, this, [&v] { v.clockwise = false; });
    connect(tools_, &QComboBox::activated, this, [&v](int index) { v.tool_index = index; });
    // A field's typed value counts as it stands when OK is pressed, Enter or not.
    connect(ok_, &QPushButton::clicked, this, [this] {
        c_.form.bar<SpiralBarValues>().distance = distance_->text();
        c_.form.bar<SpiralBarValues>().allowance = allowance_->text();
        apply_spiral_bar(c_, c_.form.bar<SpiralBarValues>());
    });
    connect(close_, &QPushButton::clicked, this, [this] { close_spiral_bar(c_); });
    subscription_ = changes.subscribe(Change::Commands, [this] { show_values(); });
    show_values();
}

// The tool list is refilled only when the bar goes from hidden to shown, which shown_ remembers
// between calls. Refilling makes entry 0 current, so it has to come before the tool index is
// compared at the end.
void SpiralBarWidget::show_values()
{
    const bool shown = c_.form.frame_shown(kBar);
    const SpiralBarValues& v = c_.form.bar<SpiralBarValues>();
    // The tool names as they stand at each opening.
    if (shown && !shown_) {
        tools_->clear();
        for (int t = 0; t < 10; ++t)
            tools_->addItem(machine_.tool_table[static_cast<size_t>(t)].name);
    }
    shown_ = shown;
    // An equal text is left alone, which keeps the cursor where the user is typing.
    if (distance_->text() != v.distance)
        distance_->setText(v.distance);
    if (allowance_->text() != v.allowance)
        allowance_->setText(v.allowance);
    (v.clockwise ? clockwise_ : counter_clockwise_)->setChecked(true);
    // Until the first opening the list is empty, so even index 0 is not below the count and -1 is
    // set; once the ten names are in, 0 to 9 can be shown.
    if (tools_->currentIndex() != v.tool_index)
        tools_->setCurrentIndex(v.tool_index < tools_->count() ? v.tool_index : -1);
}

namespace {

// The owner becomes the widget's QObject parent and deletes it, which is why the result of new is
// not kept.
const BarWidget kWidget {InputBar::Spiral, [](const BarWiring& w) {
                             new SpiralBarWidget(w.host, w.commands, w.machine, w.changes, w.owner);
                         }};

} // namespace

} // namespace korvida

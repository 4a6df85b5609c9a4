// The contour-offset bar's controls and their wiring to its actions.
#include "bars/contour_offset_bar_widget.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

#include "editor/contour_offset_bar.h"

namespace korvida {

namespace {

// The side buttons: mode, old control id, caption, place in the grid.
struct SideRow {
    // Also the index into sides_, so its value must stay within 0 to 2.
    ContourOffsetMode mode;
    const char* old_id;
    const char* caption;
    int row;
    int column;
};

constexpr SideRow kSides[] = {
    {ContourOffsetMode::Inside, "Option2_0", "innen", 0, 3},
    {ContourOffsetMode::Outside, "Option2_1", "aussen", 1, 3},
    {ContourOffsetMode::Pocket, "Option2_2", "zur Mitte", 0, 4},
};

} // namespace

ContourOffsetBar::ContourOffsetBar(BarHost& host, CommandContext& commands, ChangeHub& changes, QObject* parent)
    : QObject(parent), c_(commands)
{
    setObjectName(QStringLiteral("contour_offset_bar"));
    constexpr InputBar kBar = InputBar::ContourOffset;
    QFrame* frame = host.frame(kBar);
    frame->setToolTip(QStringLiteral("Kontur erzeugen"));
    // Each field takes three columns for caption, edit and unit, here 0 to 2, so the side buttons
    // start at column 3.
    steps_ = host.add_field("Text48", 0, 0);
    distance_ = host.add_field("Text47", 1, 0);
    // The slots below keep this reference, so the state object must stay at the same address for
    // as long as the bar lives.
    ContourOffsetBarState& s = c_.form.bar<ContourOffsetBarState>();
    // text_settled comes after the field's own change test, so the state receives the text as
    // corrected, not as typed.
    connect(steps_, &NumberField::text_settled, this, [&s](const QString& t) { s.steps = t; });
    connect(distance_, &NumberField::text_settled, this, [&s](const QString& t) { s.distance = t; });
    // "Schritte" first, then "Abstand"; nothing takes the focus.
    QWidget::setTabOrder(steps_, distance_);

    auto* group = new QButtonGroup(this);
    for (const SideRow& r : kSides) {
        QRadioButton* b = host.add_radio(kBar, r.old_id, QString::fromUtf8(r.caption), r.row, r.column);
        group->addButton(b);
        sides_[static_cast<size_t>(r.mode)] = b;
        const ContourOffsetMode mode = r.mode;
        // clicked is not emitted by setChecked, so show_state can tick a side without writing the
        // mode back.
        connect(b, &QRadioButton::clicked, this, [&s, mode] { s.mode = mode; });
    }
    islands_ = host.add_check(kBar, "Check10", QStringLiteral("Inselerkennung"), 1, 4);
    connect(islands_, &QCheckBox::clicked, this, [&s](bool on) { s.islands = on; });
    host.add_label(kBar, QStringLiteral("Werkzeug:"), 0, 5);
    // Created empty; show_state fills it from the state's tool names.
    tools_ = host.add_combo(kBar, "Combo6", {}, 0, 6);
    connect(tools_, &QComboBox::activated, this, [&s](int entry) { s.tool_index = entry; });

    ok_ = host.add_button(kBar, "Command35", QStringLiteral("OK"), 1, 6);
    cancel_ = host.add_button(kBar, "Command36", QStringLiteral("X"), 1, 7);
    connect(ok_, &QPushButton::clicked, this, [this] { contour_offset_ok(c_); });
    connect(cancel_, &QPushButton::clicked, this, [this] { close_contour_offset_bar(c_); });

    // Subscribed only once all the controls exist, because show_state uses them without checking
    // for null.
    subscription_ = changes.subscribe(Change::Commands, [this] { show_state(); });
    show_state();
}

// Copies the state into the controls, at the end of construction and on each Commands change. A
// text is written only when it differs, because setText moves the caret to the end even for an
// equal text and would disturb someone typing.
void ContourOffsetBar::show_state()
{
    const ContourOffsetBarState& s = c_.form.bar<ContourOffsetBarState>();
    if (steps_->text() != s.steps)
        steps_->setText(s.steps);
    if (distance_->text() != s.distance)
        distance_->setText(s.distance);
    QRadioButton* side = sides_[static_cast<size_t>(s.mode)];
    if (side && !side->isChecked())
        side->setChecked(true);
    islands_->setChecked(s.islands);
    // Compares the list on display with the state's names and rebuilds it only on a difference,
    // since clearing also drops the current entry.
    QStringList shown;
    for (int i = 0; i < tools_->count(); ++i)
        shown << tools_->itemText(i);
    if (shown != s.tool_names) {
        tools_->clear();
        tools_->addItems(s.tool_names);
    }
    // An index past the end selects nothing: with three tools, index 5 gives -1 while the state
    // keeps its 5. This must follow the rebuild, which changes both the count and the current
    // entry.
    const int index = s.tool_index < tools_->count() ? s.tool_index : -1;
    if (tools_->currentIndex() != index)
        tools_->setCurrentIndex(index);
}

namespace {

// Registers the bar before main. The new object is held by no pointer here; as a child of the
// owner it is deleted along with it.
const BarWidget kWidget {InputBar::ContourOffset,
                         [](const BarWiring& w) { new ContourOffsetBar(w.host, w.commands, w.changes, w.owner); }};

} // namespace

} // namespace korvida

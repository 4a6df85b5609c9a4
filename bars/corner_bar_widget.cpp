// The corner bar's controls.
#include "bars/corner_bar_widget.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "editor/corner_bar.h"

namespace korvida {

namespace {

// Builds the corner bar's controls and ties them to the CornerBarValues in the command state. User
// input goes into those values, and show_values copies them back to the controls and sets which
// are enabled, after a click on a mode or the symmetric box and on each Commands change. OK first
// copies the three texts into the values and then runs corner_bar_ok on the context. The fields
// have to be built before the captions are looked up, since add_field creates both the grid and
// the labels.
constexpr InputBar kBar = InputBar::Corner;

struct ControlRow {
    const char* old_id;
    const char* caption;
};

// The controls that are not fields: old id, caption.
constexpr ControlRow kRounding {"Option1(0)", "Radius"};
constexpr ControlRow kChamfer {"Option1(1)", "Fase"};
constexpr ControlRow kSymmetric {"Check9", "symmetrische Fase"};
constexpr ControlRow kOk {"Command29", "OK"};
constexpr ControlRow kClose {"Command30", "X"};

} // namespace

CornerBarWidget::CornerBarWidget(BarHost& host, CommandContext& commands, ChangeHub& changes, QObject* parent)
    : QObject(parent), c_(commands)
{
    setObjectName(QStringLiteral("corner_bar"));
    QFrame* frame = host.frame(kBar);
    frame->setToolTip(QStringLiteral("Radius oder Fase"));
    // The fields first: they make the frame's grid.
    radius_ = host.add_field("Text44", 0, 1);
    length_ = host.add_field("Text43", 1, 1);
    angle_ = host.add_field("Text45", 1, 4);
    // add_field returns only the field, so its caption and unit labels are fetched from the grid
    // by position.
    auto* grid = qobject_cast<QGridLayout*>(frame->layout());
    // Gives nullptr for an empty cell or one that holds no label, as happens when a field's row
    // has no caption or no unit.
    const auto label = [grid](int row, int column) {
        QLayoutItem* item = grid ? grid->itemAtPosition(row, column) : nullptr;
        return item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
    };
    // The columns follow from the add_field calls: the radius was added at column 1, so its
    // caption is in 1, the edit in 2 and the unit in 3. Moving a field means changing its pair of
    // positions here too.
    radius_captions_[0] = label(0, 1);
    radius_captions_[1] = label(0, 3);
    length_captions_[0] = label(1, 1);
    length_captions_[1] = label(1, 3);
    angle_captions_[0] = label(1, 4);
    angle_captions_[1] = label(1, 6);
    auto radio = [&](const ControlRow& r, int row) {
        return host.add_radio(kBar, r.old_id, QString::fromUtf8(r.caption), row, 0);
    };
    rounding_ = radio(kRounding, 0);
    chamfer_ = radio(kChamfer, 1);
    auto* mode = new QButtonGroup(frame);
    mode->addButton(rounding_);
    mode->addButton(chamfer_);
    // The tab order is "Radius", "Länge", "Winkel"; the options have no stop.
    rounding_->setFocusPolicy(Qt::ClickFocus);
    chamfer_->setFocusPolicy(Qt::ClickFocus);
    // Spans columns 4 to 6, the full width of the angle's caption, field and unit in the row
    // below.
    symmetric_ = host.add_check(kBar, kSymmetric.old_id, QString::fromUtf8(kSymmetric.caption), 0, 4, 3);
    QWidget::setTabOrder(radius_, length_);
    QWidget::setTabOrder(length_, angle_);

    auto button = [&](const ControlRow& r, int row) {
        return host.add_button(kBar, r.old_id, QString::fromUtf8(r.caption), row, 7);
    };
    ok_ = button(kOk, 0);
    close_ = button(kClose, 1);

    // Held by reference in the slots below, so the values must keep their address while this
    // object lives.
    CornerBarValues& v = c_.form.bar<CornerBarValues>();
    connect(radius_, &NumberField::text_settled, this, [&v](const QString& t) { v.radius = t; });
    connect(length_, &NumberField::text_settled, this, [&v](const QString& t) { v.length = t; });
    connect(angle_, &NumberField::text_settled, this, [&v](const QString& t) { v.angle = t; });
    // Refreshes at once, because the mode decides which of the other controls are enabled.
    connect(rounding_, &QRadioButton::clicked, this, [this, &v] {
        v.rounding = true;
        show_values();
    });
    connect(chamfer_, &QRadioButton::clicked, this, [this, &v] {
        v.rounding = false;
        show_values();
    });
    connect(symmetric_, &QCheckBox::clicked, this, [this, &v](bool on) {
        v.symmetric = on;
        show_values();
    });
    // The typed texts count as they stand when OK is pressed, Enter or not.
    connect(ok_, &QPushButton::clicked, this, [this] {
        // corner_bar_ok receives only the context, so the texts must be in the values before it is
        // called.
        CornerBarValues& values = c_.form.bar<CornerBarValues>();
        values.radius = radius_->text();
        values.length = length_->text();
        values.angle = angle_->text();
        corner_bar_ok(c_);
    });
    connect(close_, &QPushButton::clicked, this, [this] { close_corner_bar(c_, true); });
    subscription_ = changes.subscribe(Change::Commands, [this] { show_values(); });
    show_values();
}

// Writes a text only when it differs, since setText would send the caret to the end while the user
// types.
void CornerBarWidget::show_values()
{
    const CornerBarValues& v = c_.form.bar<CornerBarValues>();
    if (radius_->text() != v.radius)
        radius_->setText(v.radius);
    if (length_->text() != v.length)
        length_->setText(v.length);
    if (angle_->text() != v.angle)
        angle_->setText(v.angle);
    (v.rounding ? rounding_ : chamfer_)->setChecked(true);
    symmetric_->setChecked(v.symmetric);

    // Worked out from the stored values, not from the controls, so the values must be updated
    // before this function is called.
    const CornerBarEnables on = corner_bar_enables(v);
    // Skips null, which a caption or unit label may be.
    const auto enable = [](QWidget* w, bool state) {
        if (w)
            w->setEnabled(state);
    };
    // Only the captions are switched for the radius; this function leaves the enabled state of the
    // field itself alone.
    for (QLabel* l : radius_captions_)
        enable(l, on.radius_captions);
    enable(length_, on.length);
    // Caption and unit share the field's flag, so that all three turn grey together; the angle
    // below works the same way.
    for (QLabel* l : length_captions_)
        enable(l, on.length);
    enable(symmetric_, on.symmetric);
    enable(angle_, on.angle);
    for (QLabel* l : angle_captions_)
        enable(l, on.angle);
}

namespace {

// The captureless lambda converts to the plain function pointer that BarWidget::Make requires, so
// whatever the bar needs has to come through the wiring.
const BarWidget kWidget {InputBar::Corner,
                         [](const BarWiring& w) { new CornerBarWidget(w.host, w.commands, w.changes, w.owner); }};

} // namespace

} // namespace korvida

// The transform bar's controls and their wiring to the bar's actions.
#include "bars/transform_bar_widget.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "editor/command_modes.h"
#include "editor/transform_bar.h"

namespace korvida {

namespace {

// The bar's boxes and buttons: old control id, caption, tooltip.
struct ControlRow {
    // Serves as the control's id at the host, and as the object name of the buttons this bar makes
    // itself.
    const char* old_id;
    const char* caption;
    // An empty string means no tooltip. It must not be null, because tipped() reads its first
    // character.
    const char* tip;
};

constexpr ControlRow kRelative {"Check5", "rel.", "X und Y vom Relativpunkt aus"};
constexpr ControlRow kPickRelative {"Command5", "setzen", "Relativpunkt auf der Zeichnung setzen"};
// The signs are decoded with fromUtf8(), so the narrow literals have to be compiled as UTF-8.
constexpr ControlRow kKeepAspect {"Check1", "\u21F2", "Seitenverhältnis beibehalten"};
constexpr ControlRow kMirrorY {"Check2", "\u21C5", "oben und unten spiegeln"};
constexpr ControlRow kMirrorX {"Check3", "\u21C4", "links und rechts spiegeln"};
constexpr ControlRow kOk {"Command2", "OK", ""};
constexpr ControlRow kCancel {"Command3", "X", ""};

// The pictures in front of the fields that have no caption: old id, sign,
// tooltip.
constexpr ControlRow kPictures[] = {
    {"Text1", "X", "X des Bezugspunkts"}, {"Text2", "Y", "Y des Bezugspunkts"}, {"Text3", "\u2194", "Breite"},
    {"Text4", "\u2195", "Höhe"},          {"Text5", "\u27F2", "Drehwinkel"},
};

// Hands back the same pointer with its own type, so that the call can wrap the creation of a
// control.
template <typename W>
W* tipped(W* w, const ControlRow& row)
{
    if (*row.tip)
        w->setToolTip(QString::fromUtf8(row.tip));
    return w;
}

} // namespace

TransformBar::TransformBar(BarHost& host, CommandContext& commands, ChangeHub& changes, QObject* parent)
    : QObject(parent), c_(commands)
{
    setObjectName(QStringLiteral("transform_bar"));
    // Set before any control is connected; a test may replace it later, or empty it, as acted()
    // checks it before the call.
    beep = [] { QApplication::beep(); };
    constexpr InputBar kBar = InputBar::Transform;
    QFrame* frame = host.frame(kBar);
    frame->setToolTip(QStringLiteral("Objekt transformieren"));

    // Row 0: the relative point, the reference point and its choice; row 1:
    // size, boxes, angle, OK and X.
    relative_ = tipped(host.add_check(kBar, kRelative.old_id, QString::fromUtf8(kRelative.caption), 0, 0), kRelative);
    NumberField* relative_x = host.add_field("Text27", 0, 1);
    NumberField* relative_y = host.add_field("Text10", 0, 4);
    // Looks the id up among the pictures and puts the matching sign in front of the field: "Text3"
    // gets the double arrow with the tooltip "Breite". An id without a row there would get the
    // field alone.
    auto field = [&](const char* old_id, int row, int column) {
        for (const ControlRow& p : kPictures)
            if (QString::fromLatin1(p.old_id) == QLatin1String(old_id))
                tipped(host.add_label(kBar, QString::fromUtf8(p.caption), row, column), p);
        return host.add_field(old_id, row, column);
    };
    NumberField* x = field("Text1", 0, 7);
    NumberField* y = field("Text2", 0, 10);
    host.add_label(kBar, QStringLiteral("Bezug:"), 0, 13);
    // The position of a name in this list is the number that choose_transform_reference() receives
    // and that transform_reference_corner holds, so the order matters.
    QStringList entries;
    for (const char* e : kTransformReferenceNames)
        entries << QString::fromUtf8(e);
    reference_ = host.add_combo(kBar, "Combo1", entries, 0, 14);
    NumberField* width = field("Text3", 1, 1);
    NumberField* height = field("Text4", 1, 4);
    keep_aspect_ =
        tipped(host.add_check(kBar, kKeepAspect.old_id, QString::fromUtf8(kKeepAspect.caption), 1, 7), kKeepAspect);
    mirror_y_ = tipped(host.add_check(kBar, kMirrorY.old_id, QString::fromUtf8(kMirrorY.caption), 1, 8), kMirrorY);
    mirror_x_ = tipped(host.add_check(kBar, kMirrorX.old_id, QString::fromUtf8(kMirrorX.caption), 1, 9), kMirrorX);
    NumberField* angle = field("Text5", 1, 10);
    // Null if the frame has no grid layout; the buttons are then still children of the frame, but
    // are not placed.
    auto* grid = qobject_cast<QGridLayout*>(frame->layout());
    auto button = [&](const ControlRow& r, int row, int column) {
        auto* b = tipped(new QPushButton(QString::fromUtf8(r.caption), frame), r);
        b->setObjectName(QString::fromLatin1(r.old_id));
        // In a dialog, Enter in a field would otherwise press an auto-default button; here Enter
        // belongs to the field's own action.
        b->setAutoDefault(false);
        if (grid)
            grid->addWidget(b, row, column);
        return b;
    };
    QPushButton* pick_relative = button(kPickRelative, 0, 3);
    QPushButton* ok = button(kOk, 1, 13);
    QPushButton* cancel = button(kCancel, 1, 14);
    // Each call puts its second field directly after its first, so the chain has to be built from
    // front to back: relative X and Y, X, Y, width, height, angle.
    QWidget::setTabOrder(relative_x, relative_y);
    QWidget::setTabOrder(relative_y, x);
    QWidget::setTabOrder(x, y);
    QWidget::setTabOrder(y, width);
    QWidget::setTabOrder(width, height);
    QWidget::setTabOrder(height, angle);

    // A field's text, as its change test left it, is the state's text; the
    // actions read the state.
    TransformBarState& s = c_.form.bar<TransformBarState>();
    // One table serves both directions: the handlers below write through these pointers and
    // show_state() reads through them. The strings lie inside the command state and must not move
    // while the bar exists. The relative point is held by the command state itself, the other five
    // by the bar's own state.
    texts_ = {{x, &s.x},
              {y, &s.y},
              {width, &s.width},
              {height, &s.height},
              {angle, &s.angle},
              {relative_x, &c_.form.relative_point_x},
              {relative_y, &c_.form.relative_point_y}};
    // The pointers are copied into the handler because the loop's names end with each pass. It
    // reads the field again instead of taking the signal's argument, since the change test may
    // have replaced the text by then.
    for (const auto& [f, text] : texts_)
        connect(f, &QLineEdit::textChanged, this, [f = f, target = text] { *target = f->text(); });

    // X and Y share one action, which is told the axis that was typed; the relative point does the
    // same with false for X and true for Y.
    connect(x, &NumberField::entered, this, [this] { acted(apply_typed_position(c_, TypedPositionFrom::X)); });
    connect(y, &NumberField::entered, this, [this] { acted(apply_typed_position(c_, TypedPositionFrom::Y)); });
    connect(width, &NumberField::entered, this, [this] { acted(apply_typed_width(c_)); });
    connect(height, &NumberField::entered, this, [this] { acted(apply_typed_height(c_)); });
    connect(angle, &NumberField::entered, this, [this] { acted(apply_typed_angle(c_)); });
    connect(relative_x, &NumberField::entered, this, [this] { acted(apply_relative_point(c_, false)); });
    connect(relative_y, &NumberField::entered, this, [this] { acted(apply_relative_point(c_, true)); });

    // Clicks and choices by the user only: the program's own settings of
    // the boxes and the list do not act again.
    connect(reference_, &QComboBox::activated, this, [this](int i) { acted(choose_transform_reference(c_, i)); });
    connect(relative_, &QCheckBox::clicked, this, [this](bool on) { acted(set_transform_relative(c_, on)); });
    connect(keep_aspect_, &QCheckBox::clicked, this, [this](bool on) { acted(set_transform_keep_aspect(c_, on)); });
    // The second argument selects the axis: true for the up-down mirror, false for the left-right
    // one.
    connect(mirror_y_, &QCheckBox::clicked, this, [this](bool on) { acted(set_transform_mirror(c_, true, on)); });
    connect(mirror_x_, &QCheckBox::clicked, this, [this](bool on) { acted(set_transform_mirror(c_, false, on)); });
    // Outside a live bar the click does nothing. Otherwise the canvas gets the focus after the
    // mode is entered, so that the keyboard goes to the drawing and not to the button.
    connect(pick_relative, &QPushButton::clicked, this, [this] {
        if (!transform_bar_live(c_))
            return;
        enter_relative_point_mode(c_);
        c_.canvas().focus_canvas();
    });
    // OK and X bypass acted(), so neither a beep nor a repaint comes from here.
    connect(ok, &QPushButton::clicked, this, [this] { transform_ok(c_); });
    connect(cancel, &QPushButton::clicked, this, [this] { transform_cancel(c_); });

    // Subscribed only after every control exists, since show_state() uses them all without a null
    // check.
    subscriptions_.push_back(changes.subscribe(Change::Commands, [this] { show_state(); }));
    show_state();
}

// A refusal beeps only while the bar is live, so an action that fails because the bar is no longer
// live stays silent. The canvas is repainted in either case.
void TransformBar::acted(bool applied)
{
    if (!applied && beep && transform_bar_live(c_))
        beep();
    c_.canvas().repaint_canvas();
}

// A differing text is set into its field, whose change handler writes the result back through the
// same pointer. If the state holds "12" and the field "10", the field becomes "12" and the state
// stays "12"; a text altered by the change test would reach the state in its altered form.
void TransformBar::show_state()
{
    const CommandState& f = c_.form;
    for (const auto& [field, text] : texts_)
        if (field->text() != *text)
            field->setText(*text);
    if (reference_->currentIndex() != f.transform_reference_corner)
        reference_->setCurrentIndex(f.transform_reference_corner);
    // setChecked() sends no clicked signal, so the boxes can be set on every call without running
    // their actions.
    relative_->setChecked(f.bar<TransformBarState>().relative);
    keep_aspect_->setChecked(f.transform_keep_aspect);
    mirror_y_->setChecked(f.transform_mirror_y);
    mirror_x_->setChecked(f.transform_mirror_x);
}

namespace {

// The bar is given the owner as its QObject parent, which deletes it; the pointer can therefore be
// dropped here.
const BarWidget kWidget {InputBar::Transform,
                         [](const BarWiring& w) { new TransformBar(w.host, w.commands, w.changes, w.owner); }};

} // namespace

} // namespace korvida

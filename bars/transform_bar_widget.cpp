// The transform bar's controls and their wiring to the bar's actions.
#include "bars/transform_bar_widget.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "editor/command_modes.h"
#include "editor/transform_bar.h"

namespace korvida {

namespace {

// The bar's controls: object name (the old control id), caption, tooltip.
struct ControlRow {
    const char* name;
    const char* caption;
    const char* tip;
};

constexpr ControlRow kRelative {"Check5", "rel.", "X und Y vom Relativpunkt aus"};
constexpr ControlRow kPickRelative {"Command5", "setzen", "Relativpunkt auf der Zeichnung setzen"};
constexpr ControlRow kRelativeX {"Text27", "X", ""};
constexpr ControlRow kRelativeY {"Text10", "Y", ""};
constexpr ControlRow kX {"Text1", "X", "X des Bezugspunkts"};
constexpr ControlRow kY {"Text2", "Y", "Y des Bezugspunkts"};
constexpr ControlRow kReference {"Combo1", "Bezug:", ""};
constexpr ControlRow kWidth {"Text3", "B", "Breite"};
constexpr ControlRow kHeight {"Text4", "H", "Höhe"};
constexpr ControlRow kKeepAspect {"Check1", "", "Seitenverhältnis beibehalten"};
constexpr ControlRow kMirrorY {"Check2", "\u21C5", "oben und unten spiegeln"};
constexpr ControlRow kMirrorX {"Check3", "\u21C4", "links und rechts spiegeln"};
constexpr ControlRow kAngle {"Text5", "\u27F2", "Drehwinkel"};
constexpr ControlRow kOk {"Command2", "OK", ""};
constexpr ControlRow kCancel {"Command3", "X", ""};

constexpr int kFieldWidth = 56;
constexpr int kSmallFieldWidth = 36;

void name(QWidget* w, const ControlRow& row)
{
    w->setObjectName(QString::fromLatin1(row.name));
    if (*row.tip)
        w->setToolTip(QString::fromUtf8(row.tip));
}

QLabel* label(QWidget* parent, const char* text)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setAlignment(Qt::AlignVCenter | Qt::AlignRight);
    return l;
}

} // namespace

TransformBarWidget::TransformBarWidget(QWidget* frame, CommandContext& commands, ChangeHub& changes)
    : QWidget(frame), c_(commands)
{
    setObjectName(QStringLiteral("transform_bar"));
    frame->setToolTip(QStringLiteral("Objekt transformieren"));
    auto* frame_layout = new QHBoxLayout(frame);
    frame_layout->setContentsMargins(0, 0, 0, 0);
    frame_layout->addWidget(this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(3);
    beep = [] { QApplication::beep(); };

    auto field = [&](const ControlRow& r, int width, const char* unit) {
        if (*r.caption)
            row->addWidget(label(this, r.caption));
        auto* f = new QLineEdit(this);
        name(f, r);
        f->setFixedWidth(width);
        row->addWidget(f);
        if (*unit)
            row->addWidget(label(this, unit));
        return f;
    };
    auto box = [&](const ControlRow& r) {
        auto* b = new QCheckBox(QString::fromUtf8(r.caption), this);
        name(b, r);
        row->addWidget(b);
        return b;
    };
    auto button = [&](const ControlRow& r) {
        auto* b = new QPushButton(QString::fromUtf8(r.caption), this);
        name(b, r);
        b->setAutoDefault(false);
        row->addWidget(b);
        return b;
    };

    relative_ = box(kRelative);
    pick_relative_ = button(kPickRelative);
    relative_x_ = field(kRelativeX, kSmallFieldWidth, "");
    relative_y_ = field(kRelativeY, kSmallFieldWidth, "");
    row->addSpacing(6);
    x_ = field(kX, kFieldWidth, "mm");
    y_ = field(kY, kFieldWidth, "mm");
    row->addWidget(label(this, kReference.caption));
    reference_ = new QComboBox(this);
    name(reference_, kReference);
    for (const char* entry : kTransformReferenceNames)
        reference_->addItem(QString::fromUtf8(entry));
    row->addWidget(reference_);
    width_ = field(kWidth, kFieldWidth, "mm");
    height_ = field(kHeight, kFieldWidth, "mm");
    keep_aspect_ = box(kKeepAspect);
    keep_aspect_->setText(QStringLiteral("\u21F2"));
    mirror_y_ = box(kMirrorY);
    mirror_x_ = box(kMirrorX);
    angle_ = field(kAngle, kFieldWidth, "Grad");
    ok_ = button(kOk);
    cancel_ = button(kCancel);
    row->addStretch(1);
    setTabOrder(relative_x_, relative_y_);
    setTabOrder(relative_y_, x_);
    setTabOrder(x_, y_);
    setTabOrder(y_, width_);
    setTabOrder(width_, height_);
    setTabOrder(height_, angle_);

    // A typed text is the state's text at once; only the actions read it.
    TransformBarState& s = c_.form.transform_bar;
    const std::pair<QLineEdit*, QString*> texts[] = {{x_, &s.x},
                                                     {y_, &s.y},
                                                     {width_, &s.width},
                                                     {height_, &s.height},
                                                     {angle_, &s.angle},
                                                     {relative_x_, &c_.form.relative_point_x},
                                                     {relative_y_, &c_.form.relative_point_y}};
    for (const auto& [edit, text] : texts)
        connect(edit, &QLineEdit::textEdited, this, [target = text](const QString& t) { *target = t; });

    // The five frame fields act on Enter and when the focus leaves them
    // (editingFinished is both); the relative point's on Enter alone.
    connect(x_, &QLineEdit::editingFinished, this, [this] { acted(apply_typed_position(c_, TypedPositionFrom::X)); });
    connect(y_, &QLineEdit::editingFinished, this, [this] { acted(apply_typed_position(c_, TypedPositionFrom::Y)); });
    connect(width_, &QLineEdit::editingFinished, this, [this] { acted(apply_typed_width(c_)); });
    connect(height_, &QLineEdit::editingFinished, this, [this] { acted(apply_typed_height(c_)); });
    connect(angle_, &QLineEdit::editingFinished, this, [this] { acted(apply_typed_angle(c_)); });
    connect(relative_x_, &QLineEdit::returnPressed, this, [this] { acted(apply_relative_point(c_, false)); });
    connect(relative_y_, &QLineEdit::returnPressed, this, [this] { acted(apply_relative_point(c_, true)); });

    // Clicks and choices by the user only: the program's own settings of
    // the boxes and the list do not act again.
    connect(reference_, &QComboBox::activated, this, [this](int i) { acted(choose_transform_reference(c_, i)); });
    connect(relative_, &QCheckBox::clicked, this, [this](bool on) { acted(set_transform_relative(c_, on)); });
    connect(keep_aspect_, &QCheckBox::clicked, this, [this](bool on) { acted(set_transform_keep_aspect(c_, on)); });
    connect(mirror_y_, &QCheckBox::clicked, this, [this](bool on) { acted(set_transform_mirror(c_, true, on)); });
    connect(mirror_x_, &QCheckBox::clicked, this, [this](bool on) { acted(set_transform_mirror(c_, false, on)); });
    connect(pick_relative_, &QPushButton::clicked, this, [this] {
        if (!transform_bar_live(c_))
            return;
        enter_relative_point_mode(c_);
        c_.canvas().focus_canvas();
    });
    connect(ok_, &QPushButton::clicked, this, [this] { transform_ok(c_); });
    connect(cancel_, &QPushButton::clicked, this, [this] { transform_cancel(c_); });

    subscriptions_.push_back(changes.subscribe(Change::Commands, [this] { show_state(); }));
    show_state();
}

void TransformBarWidget::acted(bool applied)
{
    if (!applied && beep && transform_bar_live(c_))
        beep();
    c_.canvas().repaint_canvas();
}

void TransformBarWidget::show_state()
{
    const CommandState& f = c_.form;
    const TransformBarState& s = f.transform_bar;
    const std::pair<QLineEdit*, const QString*> texts[] = {{x_, &s.x},
                                                           {y_, &s.y},
                                                           {width_, &s.width},
                                                           {height_, &s.height},
                                                           {angle_, &s.angle},
                                                           {relative_x_, &f.relative_point_x},
                                                           {relative_y_, &f.relative_point_y}};
    for (auto [edit, text] : texts)
        if (edit->text() != *text)
            edit->setText(*text);
    if (reference_->currentIndex() != f.transform_reference_corner)
        reference_->setCurrentIndex(f.transform_reference_corner);
    relative_->setChecked(s.relative);
    keep_aspect_->setChecked(f.transform_keep_aspect);
    mirror_y_->setChecked(f.transform_mirror_y);
    mirror_x_->setChecked(f.transform_mirror_x);
}

} // namespace korvida

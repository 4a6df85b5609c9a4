// Toolbar widgets bound to the toolbar state.
#include "mainwindow/toolbar_widgets.h"

#include <QAction>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

namespace korvida {

// Builds a toolbar from a ToolbarState and keeps its actions equal to it. The constructor adds one
// action per state entry, gaps and separators included, so button number n is entry n - 1 of both
// actions_ and images_. A click only goes out as buttonClicked; refresh() then copies the state's
// flags and image back onto the actions. numbered_icon supplies the picture when no icon function
// was given.
QIcon numbered_icon(int image, const QColor& back)
{
    QPixmap pm(16, 16);
    pm.fill(back);
    QPainter p(&pm);
    p.setPen(QColor(64, 64, 64));
    p.drawRect(0, 0, 15, 15);
    QFont f = p.font();
    f.setPixelSize(9);
    p.setFont(f);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString::number(image));
    return QIcon(pm);
}

BoundToolbar::BoundToolbar(const QString& name, ToolbarState& state, Qt::Orientation orientation, QWidget* parent,
                           std::function<QIcon(int image)> icon)
    : QToolBar(parent), state_(state), icon_(std::move(icon))
{
    setObjectName(name);
    setOrientation(orientation);
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(16, 16));
    setContextMenuPolicy(Qt::PreventContextMenu);
    for (int n = 1; n <= state_.count(); ++n) {
        const ToolbarButton& b = state_.button(n);
        QAction* a = nullptr;
        if (b.style == ButtonStyle::Separator) {
            a = addSeparator();
        } else if (b.style == ButtonStyle::Placeholder) {
            auto* gap = new QWidget(this);
            gap->setFixedSize(orientation == Qt::Horizontal ? QSize(b.width, 1) : QSize(1, b.width));
            a = addWidget(gap);
        } else {
            a = addAction(b.tooltip);
            a->setToolTip(b.tooltip);
            // Plain buttons are checkable too, since the program may set them pressed and
            // setChecked does nothing on an action that is not checkable.
            a->setCheckable(true);
            connect(a, &QAction::triggered, this, [this, n] {
                emit buttonClicked(n);
                refresh(); // the click's own toggle gives way to the state
            });
        }
        a->setObjectName(QStringLiteral("%1_%2").arg(name).arg(n));
        actions_.push_back(a);
        // -1 differs from the default image 0, so the first refresh() gives even such a button its
        // icon.
        images_.push_back(-1);
    }
    // Only after the loop: refresh() indexes actions_ and images_ up to the state's count.
    state_.changed = [this] { refresh(); };
    refresh();
}

BoundToolbar::~BoundToolbar() = default;

QAction* BoundToolbar::action(int number) const
{
    return number >= 1 && number <= static_cast<int>(actions_.size()) ? actions_[static_cast<size_t>(number - 1)]
                                                                      : nullptr;
}

QWidget* BoundToolbar::button_widget(int number) const
{
    QAction* a = action(number);
    return a ? widgetForAction(a) : nullptr;
}

QRect BoundToolbar::button_rect(int number) const
{
    QAction* a = action(number);
    return a ? actionGeometry(a) : QRect();
}

void BoundToolbar::refresh()
{
    for (int n = 1; n <= state_.count(); ++n) {
        const ToolbarButton& b = state_.button(n);
        QAction* a = actions_[static_cast<size_t>(n - 1)];
        if (b.style == ButtonStyle::Separator || b.style == ButtonStyle::Placeholder)
            continue;
        // setChecked does not emit triggered, so copying the state never reports a click.
        if (a->isChecked() != b.pressed)
            a->setChecked(b.pressed);
        if (a->isEnabled() != b.enabled)
            a->setEnabled(b.enabled);
        if (a->isVisible() != b.visible)
            a->setVisible(b.visible);
        // A reference into images_: the new number is remembered, and the icon is built again only
        // when the number changes.
        int& shown = images_[static_cast<size_t>(n - 1)];
        if (shown != b.image) {
            shown = b.image;
            a->setIcon(icon_ ? icon_(b.image) : numbered_icon(b.image));
        }
    }
    // isVisibleTo ignores whether the parent itself is on screen, so the comparison also holds
    // before the main window is shown.
    if (isVisibleTo(parentWidget()) != state_.shown() && parentWidget())
        setVisible(state_.shown());
}

} // namespace korvida

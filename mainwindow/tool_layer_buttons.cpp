// Tool-layer buttons: their look from the tool tables and their picture.
#include "mainwindow/tool_layer_buttons.h"

#include <QPainter>

#include "mainwindow/toolbar_icons.h"

namespace korvida {

ToolLayerButton::ToolLayerButton(int index, QWidget* parent) : QAbstractButton(parent), index_(index)
{
    setObjectName(QStringLiteral("tool_layer_button_%1").arg(index));
    setToolTip(QStringLiteral("Werkzeug %1 ein-/ausblenden").arg(index + 1));
    setFocusPolicy(Qt::NoFocus);
    setCheckable(true);
    setEnabled(false);
}

void ToolLayerButton::show_state(const ToolLayers& layers)
{
    const int tool = index_ + 1;
    const bool used = layers.tool_used[static_cast<size_t>(tool)];
    setEnabled(used);
    back_ = used ? layers.color_of(tool) : win_rgb(160, 160, 160);
    const bool on = layers.layer_on(tool);
    mask_ = on ? win_rgb(207, 207, 207) : win_rgb(192, 192, 192);
    // The click toggled the check already; the tables say what holds.
    setChecked(on);
    update();
}

void ToolLayerButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!isChecked()) {
        p.drawImage(rect(), tool_layer_picture(size(), devicePixelRatioF(), mask_, back_));
    } else {
        // Pressed: the picture one pixel down and right inside a sunken
        // frame, dark above and left, light below and right.
        const QRect inner = rect().adjusted(2, 2, -1, -1);
        p.fillRect(rect(), QColor(96, 96, 96));
        p.drawImage(inner, tool_layer_picture(inner.size(), devicePixelRatioF(), mask_, back_));
        p.setPen(QColor(0, 0, 0));
        p.drawLine(0, 0, width() - 1, 0);
        p.drawLine(0, 0, 0, height() - 1);
        p.setPen(QColor(255, 255, 255));
        p.drawLine(1, height() - 1, width() - 1, height() - 1);
        p.drawLine(width() - 1, 1, width() - 1, height() - 1);
    }
    if (isDown())
        p.fillRect(rect(), QColor(0, 0, 0, 60));
}

} // namespace korvida

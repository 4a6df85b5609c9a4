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
    setEnabled(false);
}

void ToolLayerButton::show_state(const ToolLayers& layers)
{
    const int tool = index_ + 1;
    const bool used = layers.tool_used[static_cast<size_t>(tool)];
    setEnabled(used);
    back_ = used ? layers.color_of(tool) : win_rgb(160, 160, 160);
    mask_ = layers.layer_on(tool) ? win_rgb(207, 207, 207) : win_rgb(192, 192, 192);
    update();
}

void ToolLayerButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(rect(), tool_layer_picture(size(), devicePixelRatioF(), mask_, back_));
    if (isDown())
        p.fillRect(rect(), QColor(0, 0, 0, 60));
}

} // namespace korvida

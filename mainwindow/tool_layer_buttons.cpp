// Tool-layer buttons: their look from the tool tables and their picture.
#include "mainwindow/tool_layer_buttons.h"

#include <QImage>
#include <QPainter>

namespace korvida {

namespace {

// The button picture: a rim in RGB(192,192,192) around a lamp in
// RGB(207,207,207), on a dark outline.
QImage layer_picture(QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(QColor(64, 64, 64));
    const QRect rim = img.rect().adjusted(1, 1, -1, -1);
    const QRect lamp = img.rect().adjusted(4, 5, -4, -5);
    for (int y = rim.top(); y <= rim.bottom(); ++y)
        for (int x = rim.left(); x <= rim.right(); ++x)
            img.setPixel(x, y, lamp.contains(x, y) ? qRgb(207, 207, 207) : qRgb(192, 192, 192));
    return img;
}

} // namespace

ToolLayerButton::ToolLayerButton(int index, QWidget* parent) : QAbstractButton(parent), index_(index)
{
    setObjectName(QStringLiteral("Command1_%1").arg(index));
    setToolTip(QStringLiteral("Werkzeug %1 ein-/ausblenden").arg(index + 1));
    setFocusPolicy(Qt::NoFocus);
    setEnabled(false);
}

void ToolLayerButton::show_state(const ToolLayers& layers)
{
    const int tool = index_ + 1;
    const bool used = layers.tool_used[static_cast<size_t>(tool)].is_set();
    setEnabled(used);
    back_ = used ? layers.color_of(tool) : win_rgb(160, 160, 160);
    mask_ = layers.layer_on(tool) ? win_rgb(207, 207, 207) : win_rgb(192, 192, 192);
    update();
}

void ToolLayerButton::paintEvent(QPaintEvent*)
{
    QImage img = layer_picture(size());
    const QRgb mask = win_rgb_to_argb(mask_);
    const QRgb back = win_rgb_to_argb(back_);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == mask)
                img.setPixel(x, y, back);
    QPainter p(this);
    p.drawImage(0, 0, img);
    if (isDown())
        p.fillRect(rect(), QColor(0, 0, 0, 60));
}

} // namespace korvida

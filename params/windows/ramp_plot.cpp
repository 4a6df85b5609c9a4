// Ramp editor diagrams drawn with QPainter on QImage, no antialiasing.
#include "params/windows/ramp_plot.h"

#include <QPainter>
#include <QPolygonF>

#include "params/ramp_editor.h"

namespace korvida {

namespace {

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 128, 0);
const QColor kBlack(0, 0, 0);

} // namespace

QImage make_picture(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it is filled before anyone draws on it.
    clear_picture(picture);
    return picture;
}

void clear_picture(QImage& picture)
{
    picture.fill(kPictureBackground);
}

void draw_fixpoint_curve(QImage& picture, const std::vector<QPointF>& points)
{
    if (points.size() < 2)
        return;
    QPainter p(&picture);
    // Blended edge pixels would not cancel on a second pass, so smoothing has to stay off.
    p.setRenderHint(QPainter::Antialiasing, false);
    // Each bit becomes 1 where pen and picture agree: red FF0000 on white FFFFFF gives FF0000, and
    // the same red drawn over it gives FFFFFF again.
    p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    // Not-XOR keeps the pen's colour on the white picture.
    p.setPen(QPen(kRed, 4));
    p.drawPolyline(QPolygonF(QList<QPointF>(points.begin(), points.end())));
}

void draw_accel_grid(QImage& picture)
{
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(kGreen, 1));
    for (int i = 0; i <= 9; ++i) {
        // Counted from the bottom edge upwards; the line for i = 9 lies 199.998 pixels above it.
        const double y = kAccelDiagramHeight - i * 22.222;
        p.drawLine(QPointF(0, y), QPointF(kAccelDiagramWidth, y));
    }
}

void draw_ramp_diagram(QImage& picture, const std::vector<QPointF>& curve, double x_grid_step)
{
    clear_picture(picture);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing, false);
    // From here on everything is in diagram units. On a picture of 608 by 250 pixels, 32000 by
    // 4000 units scale by 0.019 and 0.0625.
    p.scale(picture.width() / kRampDiagramWidth, picture.height() / kRampDiagramHeight);
    QPen pen(kGreen, 0); // cosmetic: one pixel whatever the scale
    p.setPen(pen);
    for (int i = 0; i <= 8; ++i) {
        // Steps of 500 units from the bottom; on a picture 250 pixels high that is 31.25 pixels.
        const double y = kRampDiagramHeight - 500.0 * i;
        p.drawLine(QPointF(0, y), QPointF(kRampDiagramWidth, y));
    }
    // The painter keeps its own copy of the pen, so a new colour counts only after setPen.
    pen.setColor(kBlack);
    p.setPen(pen);
    for (int i = 0; i <= 10; ++i) {
        const double x = x_grid_step * i;
        p.drawLine(QPointF(x, 0), QPointF(x, kRampDiagramHeight));
    }
    pen.setColor(kRed);
    p.setPen(pen);
    if (curve.size() >= 2)
        p.drawPolyline(QPolygonF(QList<QPointF>(curve.begin(), curve.end())));
}

} // namespace korvida

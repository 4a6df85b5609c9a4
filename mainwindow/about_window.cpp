// The about window and its picture, drawn once when the window is made.
#include "mainwindow/about_window.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace korvida {

namespace {

// Converts twips to pixels at 96 dpi, where 1440 / 96 = 15 twips make one pixel. The division
// drops the remainder: 1000 gives 66.
int px(int twips)
{
    return twips / 15;
}

// The window's picture: a steel-blue plate with the path of a milled
// contour and the program's name.
QPixmap about_picture(QSize size)
{
    // A new pixmap's content is undefined, so the gradient has to fill all of it before anything
    // else is drawn.
    QPixmap pm(size);
    QPainter p(&pm);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(200, 214, 228));
    g.setColorAt(1, QColor(120, 144, 170));
    p.fillRect(pm.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.moveTo(30, 120);
    path.cubicTo(60, 20, 140, 20, 170, 80);
    path.cubicTo(190, 120, 230, 140, 240, 60);
    p.setPen(QPen(QColor(40, 60, 90), 6, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(path);
    // The same path is drawn again, thinner and dashed, leaving the dark 6 wide stroke as a border
    // around the light line.
    p.setPen(QPen(QColor(250, 250, 250), 2, Qt::DashLine, Qt::RoundCap));
    p.drawPath(path);
    QFont f(QStringLiteral("Sans Serif"));
    f.setPointSize(26);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(20, 30, 60));
    // The name starts at x = 260, right of the contour's end at 240.
    p.drawText(QRect(px(3900), px(1200), px(3500), px(1000)), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Korvida"));
    return pm;
}

} // namespace

QString version_text()
{
    return QStringLiteral("Version %1 Alpha").arg(QStringLiteral(KORVIDA_VERSION));
}

AboutWindow::AboutWindow(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("Korvida"));
    setAttribute(Qt::WA_DeleteOnClose); // closing unloads it
    // The window is 501 by 166 pixels, smaller than the 569 by 169 picture, whose right and bottom
    // edges are cut off.
    setFixedSize(px(7515), px(2490));
    move(px(2340), px(1935));
    // The QDialog selector keeps the black background off the child labels.
    setStyleSheet(QStringLiteral("QDialog { background: black; }"));

    picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picture"));
    picture->setGeometry(0, 0, px(8535), px(2535));
    // Reads the label's size, so the geometry must be set first.
    picture->setPixmap(about_picture(picture->size()));

    // The labels are children of the picture, so they lie on top of it and their positions count
    // from its corner.
    Version = new QLabel(version_text(), picture);
    Version->setObjectName(QStringLiteral("Version"));
    Version->setGeometry(px(3900), px(120), px(3375), px(375));
    QFont vf(QStringLiteral("Sans Serif"));
    vf.setPointSizeF(13.5);
    vf.setBold(true);
    Version->setFont(vf);
    Version->setStyleSheet(QStringLiteral("color: rgb(0,0,128); background: transparent;"));

    release_date = new QLabel(QStringLiteral("21.01.2011"), picture);
    release_date->setObjectName(QStringLiteral("release_date"));
    release_date->setGeometry(px(3960), px(480), px(2655), px(255));
    release_date->setStyleSheet(QStringLiteral("background: transparent;"));
}

} // namespace korvida

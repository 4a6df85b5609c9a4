// Window measures given in twips (1/1440 inch), turned into pixels at the
// widget's logical dpi: 15 twips a pixel at 96 dpi, 12 at 120 dpi, so that a
// layout keeps pace with its texts when the fonts grow with the dpi.
#pragma once

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace korvida {

// At the primary screen's dpi, for windows laid out before they are shown.
inline int twips_px(int twips)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int dpi = screen ? qRound(screen->logicalDotsPerInchX()) : 96;
    return (twips * dpi + 720) / 1440;
}

inline int twips_px(int twips, const QWidget* w)
{
    const int dpi = w ? w->logicalDpiX() : 96;
    return (twips * dpi + 720) / 1440;
}

} // namespace korvida

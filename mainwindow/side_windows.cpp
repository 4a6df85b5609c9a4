// Side windows: a frame without border that carries its caption as title.
#include "mainwindow/side_windows.h"

namespace korvida {

SideWindow::SideWindow(const QString& name, const QString& caption, QWidget* parent) : QFrame(parent)
{
    setObjectName(name);
    setWindowTitle(caption);
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
}

} // namespace korvida

// Side windows: a frame without border that carries its caption as title,
// and what the windows reach of the canvas and the command layer.
#include "mainwindow/side_windows.h"

namespace korvida {

CanvasPort& SideWindowLinks::canvas() const
{
    return or_nothing(ports.canvas);
}

CommandLayerPort& SideWindowLinks::commands() const
{
    return or_nothing(ports.command_layer);
}

SideWindow::SideWindow(const QString& name, const QString& caption, QWidget* parent) : QFrame(parent)
{
    setObjectName(name);
    setWindowTitle(caption);
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
}

} // namespace korvida

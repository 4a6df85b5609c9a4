// The status bar's progress bar while a reader or the drawing file works.
#include "mainwindow/status_progress.h"

#include <QCoreApplication>

namespace korvida {

void StatusProgressPort::progress(int value, int maximum)
{
    if (!bar_)
        return;
    if (maximum <= 0) {
        bar_->hide();
        since_paint_.invalidate();
        return;
    }
    if (!bar_->isVisible()) {
        if (QWidget* panel = bar_->parentWidget())
            bar_->setGeometry(panel->contentsRect());
        bar_->show();
    }
    bar_->setMaximum(maximum);
    bar_->setValue(std::clamp(value, 0, maximum));
    // Paint events, timers and the serial line go on; the user's input stays
    // queued until the work has ended.
    if (!since_paint_.isValid() || since_paint_.elapsed() >= kPaintInterval) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        since_paint_.start();
    }
}

} // namespace korvida

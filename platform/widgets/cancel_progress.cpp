// The window-modal progress box of work the user may end, and the windows'
// UserPort's use of it.
#include "platform/widgets/cancel_progress.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/widgets/msgbox2.h"

namespace korvida {

// Reports progress of work running in the window's own thread and tells it when to stop. The
// worker calls cancellable_progress again and again; the first call makes the box, and step shows
// it after the delay, moves the bar and lets events through. During those events Esc or the button
// reaches reject, which sets the flag that step returns. A last call with maximum 0 removes the
// box, ready for the next run.
CancellableProgressBox::CancellableProgressBox(QWidget* window, int show_after)
    : QDialog(window), bar_(new QProgressBar(this)), show_after_(show_after)
{
    setObjectName(QStringLiteral("cancellable_progress"));
    setWindowTitle(QStringLiteral("Bitte warten"));
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Abbrechen mit Esc"), this));
    layout->addWidget(bar_);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    layout->addWidget(cancel, 0, Qt::AlignRight);
    connect(cancel, &QPushButton::clicked, this, &CancellableProgressBox::reject);
    bar_->setRange(0, 100);
    bar_->setValue(0);
    since_start_.start();
}

bool CancellableProgressBox::step(int value, int maximum)
{
    if (!isVisible()) {
        if (since_start_.elapsed() < show_after_)
            return true;
        show();
        // Makes the check below let events through in this same call, so the new box is painted at
        // once.
        since_events_.invalidate();
    }
    if (bar_->maximum() != maximum)
        bar_->setMaximum(maximum);
    const int shown = std::clamp(value, 0, maximum);
    if (bar_->value() != shown)
        bar_->setValue(shown);
    if (!since_events_.isValid() || since_events_.elapsed() >= kEventInterval) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        since_events_.start();
    }
    return !cancelled_;
}

void CancellableProgressBox::reject()
{
    // The base method is not called, as it would hide the box: it stays up until the worker has
    // seen the flag and ended the work.
    cancelled_ = true;
}

bool WindowUserPort::cancellable_progress(int value, int maximum)
{
    if (maximum <= 0) {
        // The work has ended: no handler of the box is running any more.
        delete progress_box_.data();
        return true;
    }
    if (!owner_)
        return true;
    if (!progress_box_)
        progress_box_ = new CancellableProgressBox(owner_->window(), progress_show_after);
    return progress_box_->step(value, maximum);
}

} // namespace korvida

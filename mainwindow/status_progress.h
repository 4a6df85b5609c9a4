// Long work on the main window's status bar: the readers and the drawing
// file report their progress through the UserPort; this port shows it in the
// status bar's progress bar and keeps the windows painted meanwhile. The
// user's clicks and keys wait until the work ends; the main window refuses a
// second command while one runs (MainWindow::run_command).
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressBar>

#include "platform/user_port.h"

namespace korvida {

// Questions go on to the window's own port; progress goes to the bar.
class StatusProgressPort : public UserPort {
public:
    StatusProgressPort(UserPort& user, QProgressBar* bar) : user_(user), bar_(bar) { }

    int message_box(const QString& text, const QString& title, const QString& caption1,
                    const QString& caption2) override
    {
        return user_.message_box(text, title, caption1, caption2);
    }
    int message_box3(const QString& text, const QString& title, const QString& caption1, const QString& caption2,
                     const QString& caption3) override
    {
        return user_.message_box3(text, title, caption1, caption2, caption3);
    }
    int choice(const QString& title, const QString& prompt, const QStringList& options) override
    {
        return user_.choice(title, prompt, options);
    }
    void request_redraw() override { user_.request_redraw(); }

    // maximum > 0: the bar shows value of maximum and the windows are
    // repainted (at most every kPaintInterval ms); maximum 0: the work ended,
    // the bar goes.
    void progress(int value, int maximum) override;

    static constexpr int kPaintInterval = 40;

private:
    UserPort& user_;
    QPointer<QProgressBar> bar_;
    QElapsedTimer since_paint_;
};

} // namespace korvida

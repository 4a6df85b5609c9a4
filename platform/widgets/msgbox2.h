// The program's message box `MsgBox2`: a German message with a title and one
// or two buttons (three for the save prompt). While it waits, the windows
// registered with it take no input; each gets back the enabled state it had.
// Every call runs its own local event loop, so timers and the serial port
// keep working and a box opened from inside another one answers only itself.
#pragma once

#include <QDialog>
#include <QPointer>

#include "platform/user_port.h"
#include "platform/widgets/cancel_progress.h"

class QEventLoop;
class QLabel;
class QPushButton;

namespace korvida {


// The message box window `Dialog`.
class MessageBoxDialog : public QDialog {
    Q_OBJECT
public:
    explicit MessageBoxDialog(QWidget* owner);

    // The box's controls; the comment gives the old control id where the
    // name is new.
    QLabel* message_text; // Label1
    QPushButton* OKButton;
    QPushButton* MiddleButton; // only in the three-button box
    QPushButton* CancelButton;

    // Shows the box and waits; 1, 2 or 3 for the buttons, close_answer when
    // the window is closed.
    int ask(int close_answer);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fit_to_text();      // the box grows to its text
    void place_over_owner(); // centred over the window that asked, on its screen
    QPointer<QWidget> owner_;
    int close_answer_ = 2;
    QEventLoop* loop_ = nullptr;
};

// The windows that take no input while a box waits: the main window, the 3-D
// view, the milling window while it is loaded, the side windows and the
// milling-order window register here. Destroyed windows drop out.
void register_blocked_window(QWidget* window);
void unregister_blocked_window(QWidget* window);

// Returns 1 for the first button, 2 for the second or for closing.
int MsgBox2(const QString& text, const QString& titel, const QString& OK_text, const QString& NO_text,
            QWidget* fenster);
// Three buttons; closing gives 3, the answer that changes nothing.
int MsgBox3(const QString& text, const QString& titel, const QString& first, const QString& second,
            const QString& third, QWidget* fenster);

// The innermost box now waiting, or null (the main window brings it to the
// front when it is activated; tests answer it).
MessageBoxDialog* waiting_message_box();

// The windows' UserPort: questions through MsgBox2. Progress and redraws
// have nothing to do here: the main window shows progress through its status
// bar's port, and the windows redraw on the program's change notifications.
class WindowUserPort : public UserPort {
public:
    explicit WindowUserPort(QWidget* owner) : owner_(owner) { }
    int message_box(const QString& text, const QString& title, const QString& caption1,
                    const QString& caption2) override
    {
        return MsgBox2(text, title, caption1, caption2, owner_);
    }
    int message_box3(const QString& text, const QString& title, const QString& caption1, const QString& caption2,
                     const QString& caption3) override
    {
        return MsgBox3(text, title, caption1, caption2, caption3, owner_);
    }
    int choice(const QString& title, const QString& prompt, const QStringList& options) override;
    void progress(int value, int maximum) override;
    // In a window-modal box over the owner's window (cancel_progress.cpp).
    bool cancellable_progress(int value, int maximum) override;
    void request_redraw() override;

    // ms of work before the cancellable progress box shows.
    int progress_show_after = CancellableProgressBox::kShowAfter;

private:
    QPointer<QWidget> owner_;
    QPointer<CancellableProgressBox> progress_box_;
};

} // namespace korvida

// The program's message box and the disabling of the other windows while it
// waits.
#include "platform/widgets/msgbox2.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QWindow>
#include <vector>

namespace korvida {

namespace {

std::vector<QPointer<QWidget>>& blocked_windows()
{
    static std::vector<QPointer<QWidget>> windows;
    return windows;
}

std::vector<MessageBoxDialog*>& waiting_boxes()
{
    static std::vector<MessageBoxDialog*> boxes;
    return boxes;
}

// Disables the registered windows for the life of one box and gives each the
// enabled state it had before. That state is the window's own switch, not
// isEnabled(): a window inside (or above) the main window reports disabled as
// soon as the main window is off, and restoring that would leave it off.
class BlockedWindows {
public:
    BlockedWindows()
    {
        for (const auto& w : blocked_windows())
            if (w) {
                saved_.emplace_back(w, !w->testAttribute(Qt::WA_ForceDisabled));
                w->setEnabled(false);
            }
    }
    ~BlockedWindows()
    {
        for (auto& [w, enabled] : saved_)
            if (w)
                w->setEnabled(enabled);
    }
    BlockedWindows(const BlockedWindows&) = delete;
    BlockedWindows& operator=(const BlockedWindows&) = delete;

private:
    std::vector<std::pair<QPointer<QWidget>, bool>> saved_;
};

int px(int twips)
{
    return twips / 15;
}

int run_box(const QString& text, const QString& titel, const QStringList& captions, int close_answer, QWidget* fenster)
{
    // The box is a window of its own: owned by `fenster` for its place in
    // the window stack, but not a child that the disabling would reach.
    auto* box = new MessageBoxDialog(fenster);
    box->setWindowTitle(titel);
    box->message_text->setText(text);
    box->OKButton->setText(captions.value(0));
    const bool three = captions.size() == 3;
    box->MiddleButton->setVisible(three);
    box->MiddleButton->setText(three ? captions[1] : QString());
    const QString last = three ? captions[2] : captions.value(1);
    box->CancelButton->setText(last);
    box->CancelButton->setVisible(!last.isEmpty());
    int answer = close_answer;
    {
        BlockedWindows blocked;
        answer = box->ask(close_answer);
    }
    delete box;
    return answer;
}

} // namespace

MessageBoxDialog::MessageBoxDialog(QWidget* owner)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("Dialog"));
    setWindowTitle(QStringLiteral("Dialog Caption"));
    if (owner && owner->window()->windowHandle()) {
        winId();
        windowHandle()->setTransientParent(owner->window()->windowHandle());
    }
    setFixedSize(px(3405), px(1575));
    move(px(2760), px(3750));
    message_text = new QLabel(this);
    message_text->setObjectName(QStringLiteral("message_text"));
    message_text->setGeometry(px(240), px(120), px(2895), px(855));
    message_text->setWordWrap(true);
    message_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(px(120), px(1140), px(1215), px(375));
    MiddleButton = new QPushButton(this);
    MiddleButton->setObjectName(QStringLiteral("MiddleButton"));
    MiddleButton->setGeometry(px(1080), px(1140), px(1215), px(375));
    MiddleButton->hide();
    CancelButton = new QPushButton(QStringLiteral("Abbrechen"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setGeometry(px(2040), px(1140), px(1215), px(375));
    // Neither button answers Enter or Escape on its own.
    for (QPushButton* b : {OKButton, MiddleButton, CancelButton}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(OKButton, &QPushButton::clicked, this, [this] {
        if (loop_)
            loop_->exit(1);
    });
    connect(MiddleButton, &QPushButton::clicked, this, [this] {
        if (loop_)
            loop_->exit(2);
    });
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        if (loop_)
            loop_->exit(MiddleButton->isVisible() ? 3 : 2);
    });
}

int MessageBoxDialog::ask(int close_answer)
{
    close_answer_ = close_answer;
    // Three buttons share the width: the middle one sits between the others.
    if (MiddleButton->isVisible()) {
        OKButton->setGeometry(px(120), px(1140), px(1000), px(375));
        MiddleButton->setGeometry(px(1200), px(1140), px(1000), px(375));
        CancelButton->setGeometry(px(2280), px(1140), px(1000), px(375));
    }
    QEventLoop loop;
    loop_ = &loop;
    waiting_boxes().push_back(this);
    show();
    raise();
    activateWindow();
    const int answer = loop.exec();
    std::erase(waiting_boxes(), this);
    loop_ = nullptr;
    hide();
    return answer;
}

void MessageBoxDialog::closeEvent(QCloseEvent* event)
{
    event->ignore(); // the box hides itself when ask() returns
    if (loop_)
        loop_->exit(close_answer_);
}

void MessageBoxDialog::keyPressEvent(QKeyEvent* event)
{
    // QDialog would close on Escape and press the default button on Enter.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

void register_blocked_window(QWidget* window)
{
    unregister_blocked_window(window);
    blocked_windows().emplace_back(window);
}

void unregister_blocked_window(QWidget* window)
{
    std::erase_if(blocked_windows(), [window](const QPointer<QWidget>& w) { return !w || w == window; });
}

int MsgBox2(const QString& text, const QString& titel, const QString& OK_text, const QString& NO_text, QWidget* fenster)
{
    return run_box(text, titel, {OK_text, NO_text}, 2, fenster);
}

int MsgBox3(const QString& text, const QString& titel, const QString& first, const QString& second,
            const QString& third, QWidget* fenster)
{
    return run_box(text, titel, {first, second, third}, 3, fenster);
}

MessageBoxDialog* waiting_message_box()
{
    return waiting_boxes().empty() ? nullptr : waiting_boxes().back();
}

int WindowUserPort::choice(const QString& title, const QString& prompt, const QStringList& options)
{
    bool ok = false;
    const QString picked = QInputDialog::getItem(owner_, title, prompt, options, 0, false, &ok);
    return ok ? static_cast<int>(options.indexOf(picked)) : -1;
}

void WindowUserPort::progress(int value, int maximum)
{
    if (on_progress)
        on_progress(value, maximum);
}

void WindowUserPort::request_redraw()
{
    if (on_redraw)
        on_redraw();
}

} // namespace korvida

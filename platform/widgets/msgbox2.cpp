// The program's message box and the disabling of the other windows while it
// waits.
#include "platform/widgets/msgbox2.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <vector>

#include "platform/widgets/fit_texts.h"
#include "platform/widgets/input_state.h"
#include "platform/widgets/twips.h"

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

bool is_input(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

// The box over every window and with the keyboard. Asked of the widget, the
// activation is skipped while the window the box belongs to has the focus,
// which leaves the keys with that disabled window.
void bring_to_front(QWidget* box)
{
    box->raise();
    if (QWindow* w = box->windowHandle())
        w->requestActivate();
}

// While a box waits, input for a disabled widget ends before any event filter
// sees it. Qt keeps such events only from the widget's own handlers; the main
// window's filters on its canvas and on the flyout buttons of its toolbar
// would still draw and switch tools behind the box. The held keys and buttons
// still follow them. A click on a window the box holds disabled brings the
// box back to the front: the window manager raises the clicked window, and
// the box that holds it must not stay hidden behind it.
class InputGate final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType() || !is_input(event->type()) || static_cast<QWidget*>(watched)->isEnabled())
            return false;
        InputState::install().eventFilter(watched, event);
        if (event->type() == QEvent::MouseButtonPress)
            if (MessageBoxDialog* box = waiting_message_box())
                bring_to_front(box);
        return true;
    }
};

// The gate stands from the first box that opens until the last one closes.
class GateWhileWaiting {
public:
    GateWhileWaiting()
    {
        if (depth_++ == 0) {
            gate_ = new InputGate;
            qApp->installEventFilter(gate_);
        }
    }
    ~GateWhileWaiting()
    {
        if (--depth_ == 0) {
            delete gate_;
            gate_ = nullptr;
        }
    }
    GateWhileWaiting(const GateWhileWaiting&) = delete;
    GateWhileWaiting& operator=(const GateWhileWaiting&) = delete;

private:
    static inline int depth_ = 0;
    static inline InputGate* gate_ = nullptr;
};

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
        GateWhileWaiting gate;
        answer = box->ask(close_answer);
    }
    delete box;
    return answer;
}

} // namespace

MessageBoxDialog::MessageBoxDialog(QWidget* owner)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      owner_(owner)
{
    setObjectName(QStringLiteral("Dialog"));
    setWindowTitle(QStringLiteral("Dialog Caption"));
    if (owner && owner->window()->windowHandle()) {
        winId();
        windowHandle()->setTransientParent(owner->window()->windowHandle());
    }
    message_text = new QLabel(this);
    message_text->setObjectName(QStringLiteral("message_text"));
    message_text->setWordWrap(true);
    message_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    MiddleButton = new QPushButton(this);
    MiddleButton->setObjectName(QStringLiteral("MiddleButton"));
    MiddleButton->hide();
    CancelButton = new QPushButton(QStringLiteral("Abbrechen"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    // Neither button answers Enter or Escape on its own.
    for (QPushButton* b : {OKButton, MiddleButton, CancelButton}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setMinimumSize(twips_px(1000, this), twips_px(375, this));
    }
    // The box takes the size of its text and buttons; the text wraps at a
    // width of its own (fit_to_text).
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(twips_px(240, this), twips_px(120, this), twips_px(240, this), twips_px(120, this));
    layout->setSpacing(twips_px(165, this));
    layout->addWidget(message_text);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(OKButton);
    buttons->addStretch(1);
    buttons->addWidget(MiddleButton);
    buttons->addStretch(1);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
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

void MessageBoxDialog::fit_to_text()
{
    // Lines wrap at a comfortable reading width; a shorter text keeps the
    // box's old width, a word longer than that widens it.
    const QFontMetrics fm(message_text->font());
    const int narrowest = twips_px(2895, this);
    const int comfortable = twips_px(6000, this);
    int longest_line = 0;
    int longest_word = 0;
    for (const QString& line : message_text->text().split(QLatin1Char('\n'))) {
        longest_line = std::max(longest_line, fm.horizontalAdvance(line));
        for (const QString& word : line.split(QLatin1Char(' ')))
            longest_word = std::max(longest_word, fm.horizontalAdvance(word));
    }
    // The title shows whole in the box's title bar.
    const QMargins m = layout()->contentsMargins();
    const int for_title = title_width(this) - m.left() - m.right();
    const int width = std::max({narrowest, std::min(longest_line, comfortable), longest_word, for_title}) + 1;
    message_text->setFixedWidth(width);
    message_text->setMinimumHeight(message_text->heightForWidth(width));
    adjustSize();
}

void MessageBoxDialog::place_over_owner()
{
    QWidget* over = owner_ ? owner_->window() : QApplication::activeWindow();
    QRect r = frameGeometry();
    if (over && over != this)
        r.moveCenter(over->frameGeometry().center());
    if (const QScreen* screen = over ? over->screen() : this->screen()) {
        const QRect room = screen->availableGeometry();
        r.moveRight(std::min(r.right(), room.right()));
        r.moveBottom(std::min(r.bottom(), room.bottom()));
        r.moveLeft(std::max(r.left(), room.left()));
        r.moveTop(std::max(r.top(), room.top()));
    }
    move(r.topLeft());
}

int MessageBoxDialog::ask(int close_answer)
{
    close_answer_ = close_answer;
    fit_to_text();
    place_over_owner();
    QEventLoop loop;
    loop_ = &loop;
    waiting_boxes().push_back(this);
    // The keyboard goes to the first button, so that Return answers the box
    // even when it comes up as another window (a file dialog) goes away.
    OKButton->setFocus(Qt::ActiveWindowFocusReason);
    show();
    raise();
    activateWindow();
    OKButton->setFocus(Qt::ActiveWindowFocusReason);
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
    // No button is the default: Return and Enter press the button that has
    // the keyboard, as Space does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        for (QPushButton* b : {OKButton, MiddleButton, CancelButton})
            if (focusWidget() == b && b->isVisible())
                b->click();
        return;
    }
    if (event->key() == Qt::Key_Escape)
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

void WindowUserPort::progress(int /*value*/, int /*maximum*/) { }

void WindowUserPort::request_redraw() { }

} // namespace korvida

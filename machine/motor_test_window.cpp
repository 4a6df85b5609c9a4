// The motor test window: its controls, their number checks, and the buttons
// and timer that drive the motor test.
#include "machine/motor_test_window.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "platform/widgets/msgbox2.h"
#include "program/program.h"

namespace korvida {

namespace {

// Captions for both start buttons. show_phase() swaps them, while start_click() decides by the
// test's phase, so the text itself never steers anything.
const QString kStart = QStringLiteral("START");
const QString kStop = QStringLiteral("STOP");

} // namespace

// Builds the controls first, then wires them, and finally calls show_vkonst() and show_phase(),
// which dereference nearly all of them. The window keeps a reference to the program, so the
// program must outlive it.
MotorTestWindow::MotorTestWindow(QWidget* owner, Program& program)
    : QWidget(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint),
      program_(program), test_(program.link, program.planner, program.machine)
{
    setObjectName(QStringLiteral("frmMotortest"));
    setWindowTitle(QStringLiteral("Motorentest"));
    // An accepted close deletes the window, so pointers to it must not be kept past that. The next
    // open_motor_test() for the same owner makes a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(420, 250);

    auto* endurance = new QGroupBox(QStringLiteral("Dauertest"), this);
    endurance->setGeometry(8, 8, 200, 234);
    const char* axes[4] = {"X", "Y", "Z", "U"};
    // The buttons start at x = 10, 56, 102 and 148, and the last ends at 192 inside the 200 wide
    // group. Sharing one parent makes them mutually exclusive without a button group.
    for (size_t i = 0; i < 4; ++i) {
        axis_options[i] = new QRadioButton(QString::fromLatin1(axes[i]), endurance);
        axis_options[i]->setObjectName(QStringLiteral("axis_option_%1").arg(i));
        axis_options[i]->setGeometry(10 + static_cast<int>(i) * 46, 22, 44, 22);
    }
    // U stays off for good: show_phase() re-enables and take_fields() reads just the first three
    // options.
    axis_options[3]->setEnabled(false);
    axis_options[0]->setChecked(true);
    distance_field = field(endurance, QStringLiteral("Strecke:"), QStringLiteral("mm"), test_.distance_text, 54);
    feed_field = field(endurance, QStringLiteral("Vorschub:"), QStringLiteral("mm/s"), test_.feed_text, 84);
    pause_field = field(endurance, QStringLiteral("Pause:"), QStringLiteral("ms"), test_.pause_text, 114);
    start_buttons[0] = new QPushButton(kStart, endurance);
    start_buttons[0]->setGeometry(10, 186, 180, 36);

    auto* circle = new QGroupBox(QStringLiteral("Kreistest"), this);
    circle->setGeometry(214, 8, 198, 234);
    radius_field = field(circle, QStringLiteral("Radius:"), QStringLiteral("mm"), test_.radius_text, 24);
    circle_feed_field = field(circle, QStringLiteral("Vorschub:"), QStringLiteral("mm/s"), test_.circle_feed_text, 54);
    feed_down_button = new QPushButton(QStringLiteral("-"), circle);
    feed_down_button->setGeometry(74, 84, 40, 24);
    feed_up_button = new QPushButton(QStringLiteral("+"), circle);
    feed_up_button->setGeometry(120, 84, 40, 24);
    auto* vk = new QLabel(QStringLiteral("Vkonst:"), circle);
    vk->setGeometry(10, 118, 60, 20);
    vkonst_label = new QLabel(QStringLiteral("6000"), circle);
    vkonst_label->setGeometry(74, 118, 80, 20);
    take_button = new QPushButton(QStringLiteral("übernehmen"), circle);
    take_button->setToolTip(QStringLiteral("Übernimmt die errechnete Konstante für die Bahnplanung"));
    take_button->setGeometry(10, 146, 178, 28);
    start_buttons[1] = new QPushButton(kStart, circle);
    start_buttons[1]->setGeometry(10, 186, 178, 36);

    // Both arrays must keep the same order, since names are matched to fields by index.
    const char* names[] = {"distance_field", "feed_field", "pause_field", "radius_field", "circle_feed_field"};
    QLineEdit* fields[] = {distance_field, feed_field, pause_field, radius_field, circle_feed_field};
    for (size_t i = 0; i < 5; ++i)
        fields[i]->setObjectName(QString::fromLatin1(names[i]));
    start_buttons[0]->setObjectName(QStringLiteral("continuous_start"));
    start_buttons[1]->setObjectName(QStringLiteral("circle_start"));
    feed_down_button->setObjectName(QStringLiteral("feed_down"));
    feed_up_button->setObjectName(QStringLiteral("feed_up"));
    vkonst_label->setObjectName(QStringLiteral("vkonst"));
    take_button->setObjectName(QStringLiteral("take_vkonst"));

    // Each field gets its own slot of last_valid_. The handlers keep a pointer to that slot, which
    // stays valid because the array lives inside the window.
    const QString one = QStringLiteral("1,00");
    watch_field(distance_field, &MotorTest::distance_text, &last_valid_[0], one, false);
    watch_field(feed_field, &MotorTest::feed_text, &last_valid_[1], one, false);
    watch_field(pause_field, &MotorTest::pause_text, &last_valid_[2], QStringLiteral("0"), true);
    watch_field(radius_field, &MotorTest::radius_text, &last_valid_[3], one, false);
    watch_field(circle_feed_field, &MotorTest::circle_feed_text, &last_valid_[4], one, false);

    for (int i = 0; i < 2; ++i)
        connect(start_buttons[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] { start_click(i); });
    connect(feed_up_button, &QPushButton::clicked, this, [this] {
        test_.raise_circle_feed();
        // setText() does not emit textEdited, so the handler from watch_field() stays silent and
        // the constant has to be refreshed by hand.
        circle_feed_field->setText(test_.circle_feed_text);
        show_vkonst();
    });
    connect(feed_down_button, &QPushButton::clicked, this, [this] {
        test_.lower_circle_feed();
        circle_feed_field->setText(test_.circle_feed_text);
        show_vkonst();
    });
    connect(take_button, &QPushButton::clicked, this, [this] {
        if (test_.take_vkonst(program_.params))
            program_.changes.notify(Change::Parameters);
    });

    // The timer is only created here. start_click() starts it after a successful start, and
    // show_phase() stops it once the test is idle.
    timer_ = new QTimer(this);
    timer_->setInterval(1);
    connect(timer_, &QTimer::timeout, this, [this] { test_.tick(); });
    test_.on_phase = [this] { show_phase(); };
    show_vkonst();
    show_phase();
}

MotorTestWindow::~MotorTestWindow()
{
    // The window goes with its owner while a test runs: the test stops, and
    // the abort it set does not outlive it.
    if (test_.phase() != MotorTest::Phase::Idle) {
        // Cleared before stop(), so that a phase change there cannot call show_phase() on a window
        // being destroyed.
        test_.on_phase = nullptr;
        test_.stop();
        // The timer goes with the window and no further tick will come, so the session is told of
        // the end directly.
        program_.fraes.session.motor_test_ends();
    }
}

// Lays out one row of caption, edit and unit. The 20 high labels sit 2 lower than the 24 high
// edit, which centres them on it. The parent owns all three; the edit alone is returned.
QLineEdit* MotorTestWindow::field(QWidget* parent, const QString& label, const QString& unit, const QString& text,
                                  int y)
{
    auto* l = new QLabel(label, parent);
    l->setGeometry(10, y + 2, 62, 20);
    auto* f = new QLineEdit(text, parent);
    f->setGeometry(74, y, 70, 24);
    auto* u = new QLabel(unit, parent);
    u->setGeometry(148, y + 2, 40, 20);
    return f;
}

// Checks a field in two stages: on each keystroke, and again when editing ends. Both write the
// result through the member pointer into test_, so the constant shown follows the input.
void MotorTestWindow::watch_field(QLineEdit* f, QString MotorTest::*text, QString* last, const QString& fallback,
                                  bool pause)
{
    connect(f, &QLineEdit::textEdited, this, [this, f, text, last, fallback](const QString& typed) {
        const MotorFieldEdit e = motor_field_changed(typed, f->cursorPosition(), *last, fallback);
        // The text is rewritten only if the check changed it. setText() moves the caret to the
        // end, hence the caret is put back afterwards; it emits no textEdited, so this handler
        // does not call itself.
        if (e.text != typed) {
            f->setText(e.text);
            f->setCursorPosition(e.caret);
        }
        test_.*text = e.text;
        show_vkonst();
    });
    // Fires on Return or loss of focus. The pause has its own final check; the four other fields
    // share the length check, feeds included.
    connect(f, &QLineEdit::editingFinished, this, [this, f, text, pause] {
        const QString left = pause ? motor_pause_field_left(f->text()) : motor_length_field_left(f->text());
        if (left != f->text())
            f->setText(left);
        test_.*text = left;
        show_vkonst();
    });
}

void MotorTestWindow::take_fields()
{
    // Stays -1 if none of X, Y and Z is checked; otherwise 0, 1 or 2.
    test_.axis = -1;
    for (size_t i = 0; i < 3; ++i)
        if (axis_options[i]->isChecked())
            test_.axis = static_cast<int>(i);
    test_.distance_text = distance_field->text();
    test_.feed_text = feed_field->text();
    test_.pause_text = pause_field->text();
    test_.radius_text = radius_field->text();
    test_.circle_feed_text = circle_feed_field->text();
}

void MotorTestWindow::start_click(int index)
{
    // While a test runs, either index stops it; show_phase() keeps the other button disabled.
    if (test_.phase() == MotorTest::Phase::Running) {
        test_.stop();
        return;
    }
    // Neither idle nor running means the test is still winding down, so the click is dropped.
    if (test_.phase() != MotorTest::Phase::Idle)
        return;
    // The start works on the texts in test_, so the fields must be copied before it.
    take_fields();
    QString why;
    switch (test_.start(index == 1 ? MotorTest::Mode::Circle : MotorTest::Mode::Continuous, &why)) {
    case MotorTest::Start::Started:
        timer_->start();
        break;
    case MotorTest::Start::NoLink:
        close();
        break;
    case MotorTest::Start::Refused:
        MsgBox2(why, QStringLiteral("Motorentest"), QStringLiteral("OK"), QString(), this);
        break;
    }
}

// Derives every control's state from the phase, so it can be called at any time and in any order
// of phases.
void MotorTestWindow::show_phase()
{
    const MotorTest::Phase p = test_.phase();
    const bool idle = p == MotorTest::Phase::Idle;
    const bool running = p == MotorTest::Phase::Running;
    // Used as an index into start_buttons, so the values of Mode must match the button order:
    // continuous 0, circle 1.
    const auto mode = static_cast<size_t>(test_.test_mode);
    for (QLineEdit* f : {distance_field, feed_field, pause_field, radius_field, circle_feed_field})
        f->setEnabled(idle);
    for (size_t i = 0; i < 3; ++i)
        axis_options[i]->setEnabled(idle);
    take_button->setEnabled(idle);
    // The circle's feed can still be stepped with the buttons during its own run, although its
    // edit is locked.
    const bool circle_feed = idle || (running && test_.test_mode == MotorTest::Mode::Circle);
    feed_up_button->setEnabled(circle_feed);
    feed_down_button->setEnabled(circle_feed);
    for (size_t i = 0; i < 2; ++i) {
        // With the circle test running, button 1 shows STOP and is enabled, while button 0 shows
        // START and is disabled. While stopping, both show START and are disabled.
        start_buttons[i]->setText(running && i == mode ? kStop : kStart);
        start_buttons[i]->setEnabled(idle || (running && i == mode));
    }
    if (idle) {
        timer_->stop();
        // The close is queued, not called, because this may run inside a call into test_; the
        // window must not close under it.
        if (close_when_idle_)
            QTimer::singleShot(0, this, &QWidget::close);
    }
}

void MotorTestWindow::show_vkonst()
{
    const QString v = test_.vkonst_text();
    vkonst_label->setText(v.isEmpty() ? QStringLiteral("-") : v);
}

void MotorTestWindow::closeEvent(QCloseEvent* event)
{
    if (test_.phase() == MotorTest::Phase::Idle) {
        event->accept();
        return;
    }
    // The test stops first; the window closes once the machine stands.
    close_when_idle_ = true;
    // The flag is set before stop(), since stop() may reach idle at once and show_phase() then
    // reads it.
    test_.stop();
    // Refusing the close keeps the window and its timer alive, so the ticks that bring the test to
    // idle go on.
    event->ignore();
}

MotorTestWindow* motor_test_of(QWidget* owner)
{
    // The class has no meta-object of its own: qobject_cast would take any widget for it.
    for (QObject* c : owner->children())
        if (auto* w = dynamic_cast<MotorTestWindow*>(c))
            return w;
    return nullptr;
}

MotorTestWindow* open_motor_test(QWidget* owner, Program& program)
{
    // Without an owner there is nothing to search, so each call makes a new window.
    MotorTestWindow* w = owner ? motor_test_of(owner) : nullptr;
    if (!w)
        w = new MotorTestWindow(owner, program);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

QPushButton* add_motor_test_button(QWidget* test_page, QWidget* owner, Program& program)
{
    auto* b = new QPushButton(QStringLiteral("Motortest"), test_page);
    b->setObjectName(QStringLiteral("motor_test_button"));
    b->setGeometry(8, 8, 120, 28);
    // The owner is the connection's context, so the click is disconnected if the owner goes first.
    // The program is held by reference and must outlive the button.
    QObject::connect(b, &QPushButton::clicked, owner, [owner, &program] { open_motor_test(owner, program); });
    return b;
}

} // namespace korvida

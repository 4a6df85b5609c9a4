// The milling window's jog panel: direction buttons on press and release,
// the distance list, the speed button and the user distance field; and the
// hand terminal's actions, run as the window's next event.
#include <QComboBox>
#include <QFrame>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

#include "canvas/render/canvas_renderer.h"
#include "canvas/widget/canvas_widget.h"
#include "controller/machine_session.h"
#include "machine/io_panel.h"
#include "machine/job_options_page.h"
#include "machine/milling_manual_controls.h"
#include "machine/milling_window.h"
#include "machine/reference_page.h"
#include "program/program.h"

namespace korvida {

MillingManualControls::MillingManualControls(QWidget* window, Program& program, QFrame* jog_frame,
                                             QFrame* reference_frame, QFrame* point_frame)
    : QObject(window), program_(program), window_(window)
{
    moves_ = std::make_unique<ManualMoves>(program.link, program.planner, program.machine, program.params);
    moves_->follow_up = program.param_follow_up;
    keys_ = std::make_unique<ManualKeyHooks>(*moves_);
    create_jog_controls(jog_frame);
    create_point_controls(reference_frame, point_frame);
    show_jog_choice();
}

MillingManualControls::~MillingManualControls() = default;

void MillingManualControls::create_jog_controls(QFrame* frame)
{
    struct Place {
        const char* caption;
        int x, y;
    };
    // Narrow direction buttons leave the distance list room for its texts,
    // and the middle of the cross room for "Stop".
    const Place places[6] = {{"^", 39, 4}, {"<-", 4, 36}, {"v", 39, 68}, {"->", 74, 36}, {"^", 108, 4}, {"v", 108, 68}};
    for (size_t i = 0; i < 6; ++i) {
        auto* b = new QPushButton(QString::fromLatin1(places[i].caption), frame);
        b->setObjectName(QStringLiteral("jog_button_%1").arg(i));
        b->setGeometry(places[i].x, places[i].y, 30, 28);
        b->setAutoDefault(false);
        const int index = static_cast<int>(i);
        connect(b, &QPushButton::pressed, this, [this, index] { moves_->jog_press(index); });
        connect(b, &QPushButton::released, this, [this, index] { moves_->jog_release(index); });
        jog_buttons[i] = b;
    }
    // In the middle of the cross, where the hand is. A click, the focused
    // button's space key or Esc anywhere in the window. During a job the
    // job's stop, which ends it; otherwise the stop of a jog's release:
    // nothing of a move still on the PC follows it, and an endless jog ends.
    stop_button = new QPushButton(QStringLiteral("Stop"), frame);
    stop_button->setObjectName(QStringLiteral("stop_button"));
    stop_button->setGeometry(35, 36, 38, 28);
    stop_button->setAutoDefault(false);
    stop_button->setFocusPolicy(Qt::StrongFocus);
    stop_button->setShortcut(QKeySequence(Qt::Key_Escape));
    stop_button->setStyleSheet(QStringLiteral("QPushButton { background-color: rgb(255, 0, 0); color: white; }"));
    connect(stop_button, &QPushButton::clicked, this,
            [this] { stop_machine_now(program_.link, StopCause::Operator); });
    distance_list = new QComboBox(frame);
    distance_list->setObjectName(QStringLiteral("distance_list"));
    distance_list->addItems(jog_distance_entries());
    distance_list->setGeometry(140, 4, 86, 26);
    connect(distance_list, &QComboBox::activated, this, [this](int index) { moves_->select_distance(index); });
    speed_button = new QPushButton(frame);
    speed_button->setObjectName(QStringLiteral("speed_button"));
    speed_button->setGeometry(140, 36, 86, 28);
    connect(speed_button, &QPushButton::clicked, this, [this] { moves_->toggle_speed(); });
    user_distance = new QLineEdit(frame);
    user_distance->setObjectName(QStringLiteral("user_distance"));
    user_distance->setGeometry(140, 70, 58, 24);
    connect(user_distance, &QLineEdit::textEdited, this, [this](const QString& t) { user_distance_edited(t); });
    connect(user_distance, &QLineEdit::editingFinished, this, [this] {
        const QSignalBlocker block(user_distance);
        user_distance->setText(user_distance_left(user_distance->text()));
        moves_->user_distance = user_distance->text();
    });
    user_unit = new QLabel(QStringLiteral("mm"), frame);
    user_unit->setGeometry(202, 72, 24, 20);
}

void MillingManualControls::user_distance_edited(const QString& text)
{
    const FieldEdit e = user_distance_changed(text, user_distance->cursorPosition(), last_user_distance_);
    if (e.text != text) {
        const QSignalBlocker block(user_distance);
        user_distance->setText(e.text);
        user_distance->setCursorPosition(e.caret);
    }
    moves_->user_distance = e.text;
}

// The list, the speed caption and the user field as the choice stands.
void MillingManualControls::show_jog_choice()
{
    const ManualMoves& m = *moves_;
    const QStringList& entries = jog_distance_entries();
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].trimmed() == m.distance) {
            const QSignalBlocker block(distance_list);
            distance_list->setCurrentIndex(i);
        }
    speed_button->setText(m.fast ? QStringLiteral("Schnell") : QStringLiteral("Langsam"));
    const bool user = m.distance == QLatin1String("User");
    user_distance->setVisible(user);
    user_unit->setVisible(user);
    if (user_distance->text() != m.user_distance) {
        const QSignalBlocker block(user_distance);
        user_distance->setText(m.user_distance);
    }
}

void MillingManualControls::window_activated()
{
    show_jog_choice();
    moves_->send_jog_mode();
}

void MillingManualControls::window_deactivated()
{
    moves_->window_deactivated();
}

} // namespace korvida

// --- hook-up into the milling window

namespace korvida {

void MillingWindow::create_manual_controls()
{
    manual = new MillingManualControls(this, program_, jog_frame, reference_frame, point_frame);
    manual->moves().view = this;
    manual->key_hooks().window = this;
    // The alarm frame's button ("Freifahren" or "OK") and the page
    // "Referenz" (reference_page.cpp).
    reference_page = new ReferencePage(job_pages->pages[2], alarm_button, manual->stop_button, program_, *this);
    io_panel = new IoPanel(this, program_, 680, 8);
    resize(956, height()); // room for the I/O panel's values with their units
    // The hand terminal's START key presses the job button from here, never
    // from inside the dispatcher (Timer_tastatur_press_start). Its STOP key
    // stops at once, by the machine session's one stop.
    auto* key_timer = new QTimer(this);
    key_timer->setInterval(100);
    connect(key_timer, &QTimer::timeout, this, [this] {
        MillingState& f = program_.fraes;
        if (f.tastatur_press_start_flag) {
            start_button->click();
            f.tastatur_press_start_flag = false;
        }
    });
    key_timer->start();
}

// The zero point redraws with the grid or, over a drawing, with the machine
// area shown; a reference point only with the machine area.
void MillingWindow::point_set(ManualMoves::PointSet what)
{
    const CanvasView& cv = canvas_.cv;
    const bool area = program_.document.document_open && cv.view_button("maschinenbereich");
    const bool grid = what == ManualMoves::PointSet::Zero && cv.view_button("raster");
    if (what == ManualMoves::PointSet::Park || !(area || grid))
        return;
    canvas_.redraw_canvas(false);
    if (QWidget* main = parentWidget())
        if (auto* canvas = main->findChild<CanvasWidget*>())
            canvas->refresh();
}

void MillingWindow::jog_choice_changed()
{
    manual->show_jog_choice();
}

bool MillingWindow::job_button_aborts() const
{
    return start_button->text() == QStringLiteral("Abbrechen");
}

bool MillingWindow::job_button_enabled() const
{
    return start_button->isEnabled();
}

// A key arrives inside the dispatcher; its action runs after it.
void MillingWindow::action_waiting()
{
    QTimer::singleShot(0, manual, [this] { manual->key_hooks().run_pending(); });
}

} // namespace korvida

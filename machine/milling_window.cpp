// The milling window: controls, load, display of the status poll, close.
#include "machine/milling_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTime>
#include <QTimer>
#include <cmath>

#include "canvas/canvas_view.h"
#include "canvas/render/canvas_renderer.h"
#include "canvas/widget/canvas_widget.h"
#include "machine/io_panel.h"
#include "machine/job_options_page.h"
#include "machine/milling_manual_controls.h"
#include "params/machine_state.h"
#include "params/param_hooks.h"
#include "platform/program_files.h"
#include "platform/widgets/msgbox2.h"
#include "program/program.h"
#include "state/document_state.h"
#include "state/program_state.h"

namespace korvida {

namespace {

const QString kTitle = QStringLiteral("Fräsen");

// The caption's runs of blanks broke it into lines on the old window's
// narrow button; on one line it is wider than the button's place.
QString caption_lines(const QString& caption)
{
    return caption.split(QRegularExpression(QStringLiteral(" {2,}")), Qt::SkipEmptyParts).join(QLatin1Char('\n'));
}

QString setting_or(const QString& given, const QString& fallback)
{
    return given.isEmpty() ? fallback : given;
}

// The port: the caller's, the developer override, or the parameter setting.
QString port_name_of(const MillingWindowSettings& s, const MachineState& m)
{
    if (!s.port_name.isEmpty())
        return s.port_name;
    const QString env = qEnvironmentVariable("KORVIDA_COM_PORT");
    if (!env.isEmpty())
        return env;
    return m.com_port_name.isEmpty() ? QStringLiteral("COM%1").arg(m.com_port_number) : m.com_port_name;
}

QGroupBox* coordinate_frame(QWidget* parent, const QString& caption, const char* prefix, int left,
                            std::array<QLabel*, 4>& labels)
{
    auto* box = new QGroupBox(caption, parent);
    box->setGeometry(left, 8, 150, 108);
    const char* axes[4] = {"x", "y", "z", "u"};
    for (int i = 0; i < 4; ++i) {
        auto* name = new QLabel(QString::fromLatin1(axes[i]).toUpper() + QLatin1Char(':'), box);
        name->setGeometry(10, 20 + i * 21, 20, 19);
        auto* value = new QLabel(box);
        value->setObjectName(QString::fromLatin1(prefix) + QString::fromLatin1(axes[i]));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setGeometry(34, 20 + i * 21, 104, 19);
        labels[static_cast<size_t>(i)] = value;
    }
    return box;
}

QFrame* page_frame(QWidget* parent, const char* name, const QRect& r)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(QFrame::StyledPanel);
    f->setGeometry(r);
    f->hide();
    return f;
}

int px(int twips)
{
    return static_cast<int>(std::lround(twips / 15.0));
}
int twips(int px)
{
    return px * 15;
}

} // namespace

MillingWindow::MillingWindow(QWidget* owner, Program& program, CanvasRenderer& canvas,
                             const MillingWindowSettings& settings)
    : QWidget(owner, Qt::Window), program_(program), canvas_(canvas)
{
    setObjectName(QStringLiteral("Fraes"));
    setWindowTitle(kTitle);
    setAttribute(Qt::WA_DeleteOnClose);
    window_port_ = std::make_unique<WindowUserPort>(this);
    user_ = settings.user ? settings.user : window_port_.get();
    create_controls();

    MillingConnectionEnv env;
    env.port_name = port_name_of(settings, program_.machine);
    env.ramp_path = setting_or(
        settings.ramp_path,
        default_ramp_path(program_.program.app_path.isEmpty() ? program_folder() : program_.program.app_path));
    env.settings_file = setting_or(settings.settings_file, program_file(options_file_name(), FileUse::Read));
    options_file_ = setting_or(settings.options_write_file, program_file(options_file_name(), FileUse::Write));
    env.params = program_.param_follow_up;
    connection_ = std::make_unique<MillingConnection>(program_.link, program_.planner, program_.machine, env);

    ControllerLink& link = program_.link;
    program_.planner.user_port = user_; // long plans show their progress
    // The link's view of the window: the hand terminal's actions and the
    // job button's state.
    create_manual_controls();
    ManualKeyHooks& link_hooks = manual->key_hooks();
    link_hooks.document_open_flag = &program_.document.document_open;
    hooks_before_ = link.hooks;
    link.hooks = &link_hooks;
    connect_job(); // the job takes the link's alarms while it runs and hands the rest on
    link.exit_flag = &program_.program.exit_flag;
    connection_->poll.view = &poll_view_;
    // The position labels follow the machine; the job clock, the alarm
    // frame, the credit display and the messages follow the job, and the
    // window opens for work once the ramp upload is through.
    subscriptions_.push_back(program_.changes.subscribe(Change::Machine, [this] { show_display(); }));
    subscriptions_.push_back(program_.changes.subscribe(Change::Job, [this] {
        if (connection_->upload_complete() && !open_for_work_)
            upload_finished();
        show_display();
        show_link_display();
        show_job_state();
    }));
    // What the machine side tells the user shows once the step that told it
    // has returned; what it told before this window was there is past.
    link.notices.clear();
    subscriptions_.push_back(program_.changes.subscribe(Change::Notice, [this] {
        if (notices_due_)
            return;
        notices_due_ = true;
        QMetaObject::invokeMethod(
            this, [this] { show_notices(); }, Qt::QueuedConnection);
    }));
    // The program closes: the transmit pump's check, or this watch while
    // the pump does not run yet.
    connection_->port.on_exit = [this] { close(); };
    exit_watch_ = new QTimer(this);
    exit_watch_->setInterval(100);
    connect(exit_watch_, &QTimer::timeout, this, [this] {
        if (program_.program.exit_flag)
            close();
    });
    if (owner)
        owner->installEventFilter(this);
    register_blocked_window(this);
}

MillingWindow::~MillingWindow()
{
    // Their waits go before the connection they wait on.
    load_task_.reset();
    stop_task_.reset();
    unregister_blocked_window(this);
    ControllerLink& link = program_.link;
    if (link.hooks == &manual->key_hooks() || link.hooks == job_port_.get())
        link.hooks = hooks_before_;
    program_.planner.user_port = nullptr;
}

// Each in the program's message box, one after the other, outside every
// machine step: a box's wait runs the link's turns, which must not happen
// in the middle of the step that told the notice.
void MillingWindow::show_notices()
{
    notices_due_ = false;
    if (showing_notices_)
        return; // the box that waits now shows the rest after it
    showing_notices_ = true;
    const QPointer<MillingWindow> self(this);
    while (std::optional<MachineNotice> n = program_.link.notices.take()) {
        user_->message_box(n->text, n->title, QStringLiteral("OK"), QString());
        if (!self)
            return; // the program closed it while the box waited
    }
    showing_notices_ = false;
}

void MillingWindow::create_controls()
{
    resize(480, 330);
    coordinate_frame(this, QStringLiteral("Werkzeugkoordinaten"), "label_np_", 8, label_np);
    coordinate_frame(this, QStringLiteral("Maschinenkoordinaten"), "label_mr_", 166, label_mr);
    start_button = new QPushButton(QStringLiteral("Frässtart"), this);
    start_button->setObjectName(QStringLiteral("start_button"));
    start_button->setGeometry(326, 14, 146, 48);
    contour_button = new QPushButton(caption_lines(QStringLiteral("   selektierte Kontur    Fräsen")), this);
    contour_button->setObjectName(QStringLiteral("contour_button"));
    contour_button->setGeometry(326, 68, 146, 48);
    jog_frame = page_frame(this, "jog_frame", QRect(8, 124, 230, 100));
    reference_frame = page_frame(this, "reference_frame", QRect(246, 124, 226, 48));
    point_frame = page_frame(this, "point_frame", QRect(246, 176, 226, 48));
    auto* page = new QFrame(this);
    page->setObjectName(QStringLiteral("job_options_page"));
    page->setGeometry(8, 232, 300, 90);
    const char16_t* captions[3] = {u"An- und Abbögen berücksichtigen", u"Bohrlöcher nur anfahren",
                                   u"Bohren mit Spanbrechen"};
    for (size_t i = 0; i < 3; ++i) {
        job_option_checks[i] = new QCheckBox(QString::fromUtf16(captions[i]), page);
        job_option_checks[i]->setObjectName(QStringLiteral("job_option_%1").arg(i + 1));
        job_option_checks[i]->setGeometry(8, 6 + static_cast<int>(i) * 26, 280, 22);
    }
    job_clock = new QLabel(QStringLiteral("Aktuell:"), this);
    job_clock->setObjectName(QStringLiteral("job_clock"));
    job_clock->setGeometry(316, 240, 156, 20);
    create_link_display();
    create_job_controls();
}

void MillingWindow::create_link_display()
{
    resize(680, 380);
    alarm_frame = new QFrame(this);
    alarm_frame->setObjectName(QStringLiteral("alarm_frame"));
    alarm_frame->setFrameShape(QFrame::Box);
    alarm_frame->setGeometry(8, 328, 664, 44);
    alarm_frame->setStyleSheet(QStringLiteral("QFrame#alarm_frame { background-color: rgb(255, 255, 160); }"));
    alarm_text = new QLabel(alarm_frame);
    alarm_text->setObjectName(QStringLiteral("alarm_text"));
    alarm_text->setGeometry(10, 12, 480, 20);
    alarm_button = new QPushButton(QStringLiteral("OK"), alarm_frame);
    alarm_button->setObjectName(QStringLiteral("alarm_button"));
    alarm_button->setGeometry(520, 8, 132, 28);
    alarm_frame->hide();

    auto* messages = new QGroupBox(QStringLiteral("Meldungen"), this);
    messages->setGeometry(480, 8, 192, 108);
    message_list = new QListWidget(messages);
    message_list->setObjectName(QStringLiteral("message_list"));
    // The list leaves the frame's bottom row to "Ausblenden".
    message_list->setGeometry(8, 20, 176, 56);

    auto* credit = new QGroupBox(this);
    credit->setGeometry(480, 124, 192, 100);
    executed_records = new QLabel(QStringLiteral("0"), credit);
    executed_records->setObjectName(QStringLiteral("executed_records"));
    executed_records->setGeometry(8, 6, 84, 18);
    rate_value = new QLabel(QStringLiteral("0"), credit);
    rate_value->setObjectName(QStringLiteral("rate_value"));
    rate_value->setGeometry(100, 6, 84, 18);
    const auto bar = [credit](const char* name, const QRect& r, const QString& colour) {
        auto* f = new QFrame(credit);
        f->setObjectName(QString::fromLatin1(name));
        f->setGeometry(r);
        f->setStyleSheet(QStringLiteral("background-color: %1;").arg(colour));
        return f;
    };
    // A full half of the rate bar is 1255 twips, the fill bar 2510.
    rate_bar = bar("rate_bar", QRect(8, 30, px(2525), 14), QStringLiteral("rgb(192, 192, 192)"));
    rate_halves[0] = bar("rate_half_0", QRect(8, 30, 0, 14), QStringLiteral("rgb(255, 0, 0)"));
    rate_halves[1] = bar("rate_half_1", QRect(8, 30, 0, 14), QStringLiteral("rgb(0, 192, 0)"));
    rate_centre_mark = bar("rate_centre_mark", QRect(8 + px(1255), 30, 1, 14), QStringLiteral("rgb(0, 0, 0)"));
    fill_bar_back = bar("fill_bar_back", QRect(8, 60, px(2510), 14), QStringLiteral("rgb(192, 192, 192)"));
    fill_bar = bar("fill_bar", QRect(8, 60, 0, 14), QStringLiteral("rgb(0, 192, 0)"));
    CreditDisplay& d = program_.link.credit_display;
    d.rate_bar_left = twips(rate_bar->x());
    d.rate_bar_top = twips(rate_bar->y());
    d.rate_bar_height = twips(rate_bar->height());
}

// The link's alarm frame, credit display and message list as they stand.
void MillingWindow::show_link_display()
{
    const ControllerLink& link = program_.link;
    const AlarmFrame& a = link.alarm;
    alarm_text->setText(a.text);
    alarm_button->setText(a.button_caption.isEmpty() ? QStringLiteral("OK") : a.button_caption);
    alarm_frame->setVisible(a.visible);

    const CreditDisplay& d = link.credit_display;
    executed_records->setText(QString::number(d.executed_count));
    rate_value->setText(QString::number(d.credit_rate));
    const int top = rate_bar->y();
    for (size_t i = 0; i < 2; ++i)
        rate_halves[i]->setGeometry(px(d.rate_half_left[i]), top, px(d.rate_half_width[i]), rate_bar->height());
    if (d.updates > 0)
        rate_centre_mark->setGeometry(px(d.centre_mark_x), px(d.centre_mark_top), 1,
                                      px(d.centre_mark_bottom - d.centre_mark_top));
    fill_bar->setGeometry(fill_bar_back->x(), fill_bar_back->y(), px(d.fill_bar_width), fill_bar_back->height());

    // The list is rebuilt only when its entries changed, so the user's
    // selection in it survives the polls.
    bool same = message_list->count() == static_cast<int>(link.shown_messages.size());
    for (int i = 0; same && i < message_list->count(); ++i)
        same =
            message_list->item(i)->data(Qt::UserRole).toInt() == link.shown_messages[static_cast<size_t>(i)].item_data;
    if (same)
        return;
    message_list->clear();
    for (const ShownMessage& m : link.shown_messages) {
        auto* item = new QListWidgetItem(m.text, message_list);
        item->setData(Qt::UserRole, m.item_data);
    }
}

bool MillingWindow::load_window()
{
    program_.program.exit_flag = false;
    exit_watch_->start();
    loading_ = true;
    // Until the upload is through the window takes no input.
    setEnabled(false);
    load_task_ = connection_->load();
    load_task_.when_done([this] { load_finished(load_task_.result()); });
    return !closing_;
}

void MillingWindow::load_finished(bool connected)
{
    loading_ = false;
    if (!connected) {
        closing_ = true; // nothing connected: nothing to stop
        // Why it failed shows first; the window closes behind the box.
        QMetaObject::invokeMethod(
            this,
            [this] {
                show_notices();
                close();
            },
            Qt::QueuedConnection);
        return;
    }
    loaded_ = true;
    show_link_display();
    const bool document = program_.document.document_open;
    start_button->setEnabled(document);
    contour_button->setEnabled(document);
    for (size_t i = 0; i < 3; ++i)
        job_option_checks[i]->setChecked(connection_->job_options[i]);
}

void MillingWindow::upload_finished()
{
    open_for_work_ = true;
    setEnabled(true);
    jog_frame->show();
    reference_frame->show();
    point_frame->show();
    // The tool marker is switched on at its first place unless a redraw has
    // already put it there (drawing it again would wipe it out); each poll
    // then moves it.
    CanvasRenderer& canvas = canvas_;
    if (program_.document.document_open && !canvas.redraw_running && !canvas.overlay.tool_marker_shown)
        draw_tool_marker(1);
}

void MillingWindow::draw_tool_marker(int16_t mode)
{
    program_.machine_inputs.tool_position = {program_.link.tool_position[0], program_.link.tool_position[1],
                                             program_.link.tool_position[2]};
    canvas_.draw_tool_marker(mode);
    if (mode == 4 || mode == 1)
        if (QWidget* main = parentWidget())
            if (auto* canvas = main->findChild<CanvasWidget*>())
                canvas->refresh();
}

void MillingWindow::show_display()
{
    const PositionDisplay& d = connection_->poll.display;
    const QString* np[3] = {&d.label_np_x, &d.label_np_y, &d.label_np_z};
    const QString* mr[3] = {&d.label_mr_x, &d.label_mr_y, &d.label_mr_z};
    for (size_t a = 0; a < 3; ++a) {
        label_np[a]->setText(*np[a]);
        label_mr[a]->setText(*mr[a]);
    }
    job_clock->setText(d.job_clock);
}

void MillingWindow::Form_Activate()
{
    const bool document = program_.document.document_open;
    start_button->setEnabled(document);
    contour_button->setEnabled(document);
    if (document) {
        const bool job = start_button->text() == QStringLiteral("Abbrechen");
        start_button->setStyleSheet(job ? QStringLiteral("background-color: rgb(255, 17, 34)")
                                        : QStringLiteral("background-color: rgb(0, 192, 0)"));
        if (!job)
            contour_button->setStyleSheet(QStringLiteral("background-color: rgb(0, 192, 0)"));
    }
}

void MillingWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow()) {
            Form_Activate();
            manual->window_activated();
            io_panel->layout_io_panel();
        } else {
            manual->window_deactivated();
        }
    }
    QWidget::changeEvent(event);
}

void MillingWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->text() == QStringLiteral(" "))
        program_.fraes.warte_OK = true;
    QWidget::keyPressEvent(event);
}

bool MillingWindow::ask_abort_job(const QString& text)
{
    if (!program_.fraes.session.job_running())
        return true;
    return user_->message_box(text, kTitle, QStringLiteral("Ja"), QStringLiteral("Nein")) == 1;
}

// The main window closes: while a job runs the user decides first.
bool MillingWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Close && !closing_ &&
        !ask_abort_job(QStringLiteral("Ein Fräsjob läuft. Job abbrechen und Programm beenden?"))) {
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MillingWindow::closeEvent(QCloseEvent* event)
{
    // The load ends by itself (at the latest after the presence wait) and
    // also when the program closes; the stop's wait ends within its bound.
    // The window closes then.
    if (loading_ || stopping_) {
        event->ignore();
        return;
    }
    if (!closing_) {
        if (!program_.program.exit_flag &&
            !ask_abort_job(QStringLiteral("Ein Fräsjob läuft. Job abbrechen und Fenster schließen?"))) {
            event->ignore();
            return;
        }
        closing_ = true;
        if (job_ && job_->active())
            job_->abort();
        // Nothing may keep moving once the window that watches it is gone:
        // the stop goes out now, and the window closes once the machine
        // stands or the wait's bound passed.
        stop_task_ = connection_->stop_machine();
        if (!stop_task_.done()) {
            stopping_ = true;
            event->ignore();
            stop_task_.when_done([this] {
                stopping_ = false;
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        close();
                        // The program's end waited for this window, which
                        // turned its quit down while the machine stopped.
                        if (program_.program.exit_flag)
                            QCoreApplication::quit();
                    },
                    Qt::QueuedConnection);
            });
            return;
        }
    }
    exit_watch_->stop();
    connection_->close();
    end_job_on_close();
    event->accept();
}

bool MillingWindow::close_awaiting_stop()
{
    close();
    if (stopping_) {
        QEventLoop wait;
        stop_task_.when_done([this, &wait] {
            stopping_ = false;
            wait.quit();
        });
        wait.exec();
        close();
    }
    return !isVisible();
}

MillingWindow* open_milling_window(QPointer<MillingWindow>& window, QWidget* owner, Program& program,
                                   CanvasRenderer& canvas, const MillingWindowSettings& settings)
{
    if (window) {
        window->show_at_stored_place();
        window->raise();
        window->activateWindow();
        return window;
    }
    auto* w = new MillingWindow(owner, program, canvas, settings);
    window = w;
    w->show_at_stored_place();
    if (w->load_window())
        return w;
    window = nullptr; // closed again; deleted by the event loop
    return nullptr;
}

bool MillingWindow::PollView::window_visible()
{
    return window.isVisible();
}

bool MillingWindow::PollView::document_open()
{
    return window.program_.document.document_open;
}

bool MillingWindow::PollView::redraw_busy()
{
    return window.canvas_.redraw_running;
}

void MillingWindow::PollView::refresh_io_panel()
{
    window.io_panel->refresh_io_panel();
}

void MillingWindow::PollView::draw_machine_trace()
{
    window.program_.machine_inputs.executed_record_count = window.program_.link.executed_record_count;
    window.canvas_.draw_machine_trace();
}

double MillingWindow::PollView::seconds_of_day()
{
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

} // namespace korvida

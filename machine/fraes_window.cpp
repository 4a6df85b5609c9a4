// The milling window: controls, load, display of the status poll, close.
#include "machine/fraes_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTime>
#include <QTimer>

#include "canvas/picture1.h"
#include "canvas/view/canvas_renderer.h"
#include "canvas/view/canvas_view.h"
#include "mainwindow/document_state.h"
#include "mainwindow/program_state.h"
#include "params/machine_state.h"
#include "params/param_hooks.h"
#include "platform/msgbox2.h"
#include "platform/program_files.h"

namespace korvida {

namespace {

// Keeps the single milling window and ties it to the controller link, the canvas and the program's
// exit flag. open_fraes_window() creates it and runs Form_Load(), which connects; when the upload
// is through, upload_finished() enables the window and shows its pages. From then on the status
// poll calls back through the hooks set in the constructor to update labels, tool marker and
// trace. Closing goes through closeEvent(), which asks about a running job, stops the machine and
// closes the connection. The pointer clears itself when the window is deleted.
QPointer<Fraes> g_window;

const QString kTitle = QStringLiteral("Fräsen");

QString setting_or(const QString& given, const QString& fallback) { return given.isEmpty() ? fallback : given; }

// The port: the caller's, the developer override, or the parameter setting.
QString port_name_of(const FraesSettings& s)
{
    // The first name that is not empty wins. With nothing given and no name in the machine state,
    // port number 3 becomes "COM3".
    if (!s.port_name.isEmpty())
        return s.port_name;
    const QString env = qEnvironmentVariable("KORVIDA_COM_PORT");
    if (!env.isEmpty())
        return env;
    const MachineState& m = the_machine_state();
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
        // The prefix and the axis make the object name, as in "label_np_x".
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
    // Stays hidden until upload_finished() shows the three pages.
    f->hide();
    return f;
}

} // namespace

Fraes::Fraes(QWidget* owner, const FraesSettings& settings) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("Fraes"));
    setWindowTitle(kTitle);
    setAttribute(Qt::WA_DeleteOnClose);
    window_port_ = std::make_unique<WindowUserPort>(this);
    // A port given by the caller takes the place of the window's own message boxes. It is kept as
    // a plain pointer and must outlive the window. It has to be chosen before the connection below
    // is made, which gets it through env.
    user_ = settings.user ? settings.user : window_port_.get();
    create_controls();

    MillingConnectionEnv env;
    env.user = user_;
    env.port_name = port_name_of(settings);
    // A path in the settings goes first; otherwise the default is built from the program's folder
    // as stored, or from program_folder() if none is stored.
    env.ramp_path = setting_or(settings.ramp_path, default_ramp_path(the_program().app_path.isEmpty()
                                                                           ? program_folder()
                                                                           : the_program().app_path));
    env.settings_file = setting_or(settings.settings_file, program_file(options_file_name(), FileUse::Read));
    env.process_param = [] { run_hook(the_param_hooks().process_param); };
    env.berechne_param_np = [] { run_hook(the_param_hooks().berechne_param_np); };
    env.upload_finished = [this] { upload_finished(); };
    connection_ = std::make_unique<MillingConnection>(the_link(), the_motion_planner(), the_machine_state(), env);

    ControllerLink& link = the_link();
    // The link and the planner are shared and outlive this window, so the destructor has to take
    // the pointer back from both.
    link.user_port = user_;
    the_motion_planner().user_port = user_; // a refused move says why
    link.exit_requested = [] { return the_program().exit_flag.is_set(); };
    StatusPollHooks& hooks = connection_->poll.hooks;
    hooks.window_visible = [this] { return isVisible(); };
    hooks.document_open = [] { return the_document().document_open.is_set(); };
    hooks.redraw_busy = [] { return the_canvas_renderer().redraw_running.is_set(); };
    hooks.draw_tool_marker = [this](int16_t mode) { draw_tool_marker(mode); };
    // The count of executed records is handed to the canvas inputs first, so that the trace is
    // drawn up to the state the link has now.
    hooks.draw_machine_trace = [] {
        the_machine_inputs().executed_record_count = the_link().executed_record_count;
        the_canvas_renderer().draw_machine_trace();
    };
    hooks.display_changed = [this] { show_display(); };
    // Seconds since local midnight with the milliseconds as fraction, so 10:00:00.250 gives
    // 36000.25. The value starts again at 0 at midnight.
    hooks.seconds_of_day = [] { return QTime::currentTime().msecsSinceStartOfDay() / 1000.0; };
    // The program closes: the transmit pump's check, or this watch while
    // the pump does not run yet.
    connection_->port.on_exit = [this] { close(); };
    exit_watch_ = new QTimer(this);
    exit_watch_->setInterval(100);
    connect(exit_watch_, &QTimer::timeout, this, [this] {
        if (the_program().exit_flag.is_set())
            close();
    });
    // Lets eventFilter() see the main window's close before the main window does.
    if (owner)
        owner->installEventFilter(this);
    // Undone in the destructor, as the register would otherwise keep a window that no longer
    // exists.
    register_blocked_window(this);
}

Fraes::~Fraes()
{
    unregister_blocked_window(this);
    // Both pointers may lead to window_port_, which dies with this window; they are cleared while
    // it still exists.
    the_link().user_port = nullptr;
    the_motion_planner().user_port = nullptr;
}

void Fraes::create_controls()
{
    resize(480, 330);
    coordinate_frame(this, QStringLiteral("Werkzeugkoordinaten"), "label_np_", 8, label_np);
    coordinate_frame(this, QStringLiteral("Maschinenkoordinaten"), "label_mr_", 166, label_mr);
    Command14 = new QPushButton(QStringLiteral("Frässtart"), this);
    Command14->setObjectName(QStringLiteral("Command14"));
    Command14->setGeometry(326, 14, 146, 48);
    Command7 = new QPushButton(QStringLiteral("   selektierte Kontur    Fräsen"), this);
    Command7->setObjectName(QStringLiteral("Command7"));
    Command7->setGeometry(326, 68, 146, 48);
    Frame1 = page_frame(this, "Frame1", QRect(8, 124, 230, 100));
    Frame3 = page_frame(this, "Frame3", QRect(246, 124, 226, 48));
    Frame10 = page_frame(this, "Frame10", QRect(246, 176, 226, 48));
    auto* page = new QFrame(this);
    page->setObjectName(QStringLiteral("Frame13_0"));
    page->setGeometry(8, 232, 300, 90);
    const char16_t* captions[3] = {u"An- und Abbögen berücksichtigen", u"Bohrlöcher nur anfahren",
                                   u"Bohren mit Spanbrechen"};
    for (size_t i = 0; i < 3; ++i) {
        Check[i] = new QCheckBox(QString::fromUtf16(captions[i]), page);
        Check[i]->setObjectName(QStringLiteral("Check%1").arg(i + 1));
        Check[i]->setGeometry(8, 6 + static_cast<int>(i) * 26, 280, 22);
    }
    Label20 = new QLabel(QStringLiteral("Aktuell:"), this);
    Label20->setObjectName(QStringLiteral("Label20"));
    Label20->setGeometry(316, 240, 156, 20);
}

bool Fraes::Form_Load()
{
    // Cleared before the watch starts: a flag left set would make the watch close the window at
    // its first tick.
    the_program().exit_flag = Flag16::no();
    exit_watch_->start();
    // While this is set closeEvent() refuses every close, so the window cannot go away under the
    // running load. The exit watch simply tries again 100 ms later.
    loading_ = true;
    const bool connected = connection_->load();
    loading_ = false;
    if (!connected) {
        // With closing_ set, closeEvent() skips the question and the stop. loaded_ is still false,
        // so no tool marker is drawn either.
        closing_ = true; // nothing connected: nothing to stop
        close();
        return false;
    }
    loaded_ = true;
    const bool document = the_document().document_open.is_set();
    Command14->setEnabled(document);
    Command7->setEnabled(document);
    // The boxes take over the connection's job options, so this has to wait until load() has
    // succeeded.
    for (size_t i = 0; i < 3; ++i)
        Check[i]->setChecked(connection_->job_options[i]);
    // Until the upload is through the window takes no input.
    setEnabled(false);
    return true;
}

void Fraes::upload_finished()
{
    setEnabled(true);
    Frame1->show();
    Frame3->show();
    Frame10->show();
    // The menu entry belongs to the main window and is found by its object name; without a parent
    // or such an entry nothing happens.
    if (QWidget* main = parentWidget())
        if (QAction* motortest = main->findChild<QAction*>(QStringLiteral("mnuMotortest")))
            motortest->setEnabled(true);
    // The tool marker is switched on at its first place; each poll then
    // moves it.
    if (the_document().document_open.is_set() && !the_canvas_renderer().redraw_running.is_set())
        draw_tool_marker(1);
}

void Fraes::draw_tool_marker(int16_t mode)
{
    // The renderer takes the position from the canvas inputs, so the link's X, Y and Z are copied
    // there before each drawing.
    the_machine_inputs().tool_position = {the_link().tool_position[0], the_link().tool_position[1],
                                          the_link().tool_position[2]};
    the_canvas_renderer().draw_tool_marker(mode);
    // Only modes 1 and 4 repaint the canvas from here; the call with 3 on closing does not.
    if (mode == 4 || mode == 1)
        if (QWidget* main = parentWidget())
            if (auto* canvas = main->findChild<Picture1*>())
                canvas->refresh();
}

void Fraes::show_display()
{
    const PositionDisplay& d = connection_->poll.display;
    const QString* np[3] = {&d.label_np_x, &d.label_np_y, &d.label_np_z};
    const QString* mr[3] = {&d.label_mr_x, &d.label_mr_y, &d.label_mr_z};
    for (size_t a = 0; a < 3; ++a) {
        label_np[a]->setText(*np[a]);
        label_mr[a]->setText(*mr[a]);
    }
    Label20->setText(d.Label20);
}

void Fraes::Form_Activate()
{
    const bool document = the_document().document_open.is_set();
    Command14->setEnabled(document);
    Command7->setEnabled(document);
    if (document) {
        // The caption of Command14 tells whether a job is on, so the text compared here must match
        // the caption exactly. During a job the button is red and Command7 keeps its colour;
        // otherwise both are green.
        const bool job = Command14->text() == QStringLiteral("Abbrechen");
        Command14->setStyleSheet(job ? QStringLiteral("background-color: rgb(255, 17, 34)")
                                     : QStringLiteral("background-color: rgb(0, 192, 0)"));
        if (!job)
            Command7->setStyleSheet(QStringLiteral("background-color: rgb(0, 192, 0)"));
    }
}

void Fraes::changeEvent(QEvent* event)
{
    // The event comes on losing the focus as well, and only gaining it counts.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
    QWidget::changeEvent(event);
}

void Fraes::keyPressEvent(QKeyEvent* event)
{
    // The space bar sets the confirmation flag in the shared milling state; the event still goes
    // on to the base class.
    if (event->text() == QStringLiteral(" "))
        the_fraes().warte_OK = Flag16::yes();
    QWidget::keyPressEvent(event);
}

bool Fraes::ask_abort_job(const QString& text)
{
    // Without a running job there is nothing to ask, and the close may go on. Otherwise only the
    // first button, "Ja", gives 1 and so true.
    if (!the_fraes().job_running.is_set())
        return true;
    return user_->message_box(text, kTitle, QStringLiteral("Ja"), QStringLiteral("Nein")) == 1;
}

// The main window closes: while a job runs the user decides first.
bool Fraes::eventFilter(QObject* watched, QEvent* event)
{
    // Once closing_ is set the question is not asked again. On "Nein" the event is ignored and, by
    // returning true, kept from the main window, so the program stays open.
    if (watched == parentWidget() && event->type() == QEvent::Close && !closing_ &&
        !ask_abort_job(QStringLiteral("Ein Fräsjob läuft. Job abbrechen und Programm beenden?"))) {
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Fraes::closeEvent(QCloseEvent* event)
{
    // The load runs its own waits; it ends by itself (at the latest after the
    // presence wait) and also when the program closes.
    if (loading_) {
        event->ignore();
        return;
    }
    if (!closing_) {
        // When the whole program is ending the question is left out, but the machine is still
        // stopped below.
        if (!the_program().exit_flag.is_set() &&
            !ask_abort_job(QStringLiteral("Ein Fräsjob läuft. Job abbrechen und Fenster schließen?"))) {
            event->ignore();
            return;
        }
        // Set before the stop, so that a further close event neither asks nor stops the machine a
        // second time.
        closing_ = true;
        // Nothing may keep moving once the window that watches it is gone.
        connection_->stop_machine();
    }
    // Only a window that finished loading has a marker to deal with, and a canvas in the middle of
    // a redraw is not drawn on.
    if (loaded_ && the_document().document_open.is_set() && !the_canvas_renderer().redraw_running.is_set())
        draw_tool_marker(3);
    // The watch ends first, so it cannot call close() again on a window that is already closing.
    exit_watch_->stop();
    connection_->close();
    event->accept();
}

Fraes* open_fraes_window(QWidget* owner, const FraesSettings& settings)
{
    // A second call brings the existing window to the front; the settings passed with it are not
    // used.
    if (g_window) {
        g_window->show();
        g_window->raise();
        g_window->activateWindow();
        return g_window;
    }
    auto* w = new Fraes(owner, settings);
    // Set before Form_Load(), so that a call arriving during the load's waits finds this window
    // instead of opening another on the same port.
    g_window = w;
    w->show();
    if (w->Form_Load())
        return w;
    // Cleared by hand because the closed window still exists until the event loop deletes it.
    // Until then the next call would bring up the dead window instead of making a new one.
    g_window = nullptr; // closed again; deleted by the event loop
    return nullptr;
}

// Null while no milling window exists, so callers have to check the result.
Fraes* milling_window() { return g_window; }

} // namespace korvida

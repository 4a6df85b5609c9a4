// The milling window as the main window opens it, and a developer control of the milling
// window on standard input for runs without a person at the screen.
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTabBar>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

#include "controller/machine_session.h"
#include "controller/signal_stop.h"
#include "machine/jog_test_window.h"
#include "machine/milling_manual_controls.h"
#include "machine/milling_window.h"
#include "machine/motor_test_window.h"
#include "mainwindow/developer_lines.h"
#include "mainwindow/main_window.h"
#include "mainwindow/milling_button.h"
#include "mainwindow/option_dialog.h"
#include "params/machine_state.h"
#include "platform/number_text.h"
#include "platform/widgets/msgbox2.h"

namespace korvida {

namespace {

// "plan X0 Y0 Z0 X1 Y1 Z1 FEED": one straight move through the program's
// planner onto the link (machine coordinates in units, feed in units per
// second), as the machine operations will send theirs.
void run_plan_line(MainWindow& main, const std::string& line)
{
    std::istringstream in(line.substr(4));
    double v[7];
    std::string word;
    int count = 0;
    while (in >> word) {
        const auto n = parse_number(word);
        if (!n || count == 7) {
            count = -1;
            break;
        }
        v[count++] = *n;
    }
    MillingWindow* w = main.milling_window;
    if (count != 7 || !w || !w->isEnabled()) {
        std::printf("plan refused\n");
        return;
    }
    // A start like any other: the session says whether the machine may move.
    if (const StartVerdict verdict = machine_may_start(main.program().link); !verdict.allowed()) {
        std::printf("plan held: %s\n", verdict.reason.toUtf8().constData());
        return;
    }
    const MoveResult r = main.program().planner.vector_fahren(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
    // A refused move outside a job leaves no abort behind, as for the
    // window's own moves. A closed gate drops the records the planner hands
    // on: "planned" would claim a move that never reaches the line.
    if (r.status == MoveResult::Status::Refused) {
        main.program().fraes.session.refusal_outside_job();
        std::printf("plan refused\n");
    } else if (main.program().fraes.session.fraes_abbruch()) {
        std::printf("plan held\n");
    } else {
        std::printf("planned %d records\n", r.records);
    }
}

// The screen centre of the milling window's control named `name` or of its
// tab with that text (else the main window's control of that name), of the
// entry with that caption in the popup menu now open or in the main window's
// menu bar, or of the waiting message box's button of that name
// ("OKButton", "MiddleButton", "CancelButton"): "where X Y" or "where none".
void run_where_line(MainWindow& main, const std::string& name)
{
    const QString wanted = QString::fromStdString(name);
    QPoint at;
    bool found = false;
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
        for (QAction* a : menu->actions())
            if (a->text() == wanted) {
                at = menu->mapToGlobal(menu->actionGeometry(a).center());
                found = true;
            }
    if (MillingWindow* w = main.milling_window; w && !found)
        if (auto* c = w->findChild<QWidget*>(wanted); c && c->isVisible()) {
            at = c->mapToGlobal(c->rect().center());
            found = true;
        }
    if (MillingWindow* w = main.milling_window; w && !found)
        for (QTabBar* bar : w->findChildren<QTabBar*>())
            for (int i = 0; i < bar->count() && bar->isVisible() && !found; ++i)
                if (bar->tabText(i) == wanted) {
                    at = bar->mapToGlobal(bar->tabRect(i).center());
                    found = true;
                }
    // A control of the main window itself, such as a field of an input bar,
    // or of a window it owns; the one shown, where a hidden window holds a
    // control of the same name.
    for (QWidget* c : main.findChildren<QWidget*>(wanted))
        if (!found && c->isVisible()) {
            at = c->mapToGlobal(c->rect().center());
            found = true;
        }
    if (QMenuBar* bar = main.menuBar(); !found)
        for (QAction* a : bar->actions())
            if (a->text() == wanted && a->isVisible()) {
                at = bar->mapToGlobal(bar->actionGeometry(a).center());
                found = true;
            }
    if (MessageBoxDialog* box = waiting_message_box(); box && !found)
        if (auto* c = box->findChild<QWidget*>(wanted); c && c->isVisible()) {
            at = c->mapToGlobal(c->rect().center());
            found = true;
        }
    if (found)
        std::printf("where %d %d\n", at.x(), at.y());
    else
        std::printf("where none\n");
}

// The milling window's lines: "open" opens the window, "positions" prints
// its position labels, "job" its job, "plan ..." plans one straight move
// ("planned N records", "plan refused", or "plan held: REASON" while the
// machine session lets no start go, "plan held" while its gate is closed),
// "where NAME" finds a control, "jogtest" opens the jog test display,
// "close" closes the window, "quit" closes the main window.
const DeveloperLines kMillingLines {
    {"plan", LineWords::follow,
     [](MainWindow& main, const std::string& line) {
         run_plan_line(main, line);
         return true;
     }},
    {"where", LineWords::follow,
     [](MainWindow& main, const std::string& line) {
         run_where_line(main, line.substr(6));
         return true;
     }},
    {"open", LineWords::alone,
     [](MainWindow& main, const std::string&) {
         // As the user opens it: the milling button of the main window.
         if (auto* button = qobject_cast<QAbstractButton*>(main.milling_button))
             button->click();
         const bool open = main.milling_window != nullptr;
         std::printf("open %s\n", open ? "ok" : "failed");
         return true;
     }},
    {"positions", LineWords::alone,
     [](MainWindow& main, const std::string&) {
         MillingWindow* w = main.milling_window;
         if (!w || !w->isEnabled()) {
             std::printf("positions none\n");
         } else {
             std::string text = "positions";
             for (size_t a = 0; a < 3; ++a)
                 text += " " + w->label_np[a]->text().toStdString();
             for (size_t a = 0; a < 3; ++a)
                 text += " " + w->label_mr[a]->text().toStdString();
             std::printf("%s\n", text.c_str());
         }
         return true;
     }},
    {"job", LineWords::alone,
     [](MainWindow& main, const std::string&) {
         // "job running|idle|none" and the time frame's total.
         MillingWindow* w = main.milling_window;
         if (!w)
             std::printf("job none\n");
         else
             std::printf("job %s %s\n", w->job().active() ? "running" : "idle",
                         w->total_time->text().toUtf8().constData());
         return true;
     }},
    {"jogtest", LineWords::alone,
     [](MainWindow& main, const std::string&) {
         // The jog test display, which no control opens; it follows the
         // milling window's jog width and goes with the window.
         if (MillingWindow* w = main.milling_window; w && w->manual) {
             auto* t = new JogTestWindow(w, main.program(), w->manual->moves());
             t->show();
             std::printf("jogtest ok\n");
         } else {
             std::printf("jogtest none\n");
         }
         return true;
     }},
    {"close", LineWords::alone,
     [](MainWindow& main, const std::string&) {
         if (MillingWindow* w = main.milling_window)
             w->close();
         std::printf("closed\n");
         return true;
     }},
    {"quit", LineWords::alone,
     [](MainWindow& main, const std::string&) {
         main.close();
         return true;
     }},
};

// A script that moves the real mouse ends each step with the key
// XF86Launch9 or XF86Launch8 (keys of the X server's default map no one
// presses; the steps take turns) and waits for "synced" or "synced 8": X
// delivers events in order, so when the key arrives every event before it
// has reached the widgets, in whatever event loop runs then (a dialog's, a
// popup's, a running job's). A fixed pause instead would be too short on a
// loaded machine. A key that comes while X focus moves between windows (a
// menu closing as its entry opens a window) reaches no one; the script then
// sends it again, and the turns keep a late answer from ending the next step.
class ScriptSyncKey : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
            return QObject::eventFilter(target, event);
        auto* key = static_cast<QKeyEvent*>(event);
        constexpr quint32 kXF86Launch9 = 0x1008FF49; // their X keysyms
        constexpr quint32 kXF86Launch8 = 0x1008FF48;
        const quint32 sym = key->nativeVirtualKey();
        if (sym != kXF86Launch9 && sym != kXF86Launch8)
            return QObject::eventFilter(target, event);
        if (type == QEvent::KeyRelease && !key->isAutoRepeat()) {
            std::printf(sym == kXF86Launch9 ? "synced\n" : "synced 8\n");
            std::fflush(stdout);
        }
        return true;
    }
};

} // namespace

void install_milling_button(MainWindow& main)
{
    // The axis geometry's start values, until a parameter conversion has run:
    // without steps per unit no reported position could be shown.
    MachineState& machine = main.program().machine;
    if (machine.steps_per_unit == Axis3 {})
        init_maschine_param(machine);

    main.window_openers[ProgramWindow::Milling] = [&main] {
        // The job options and the window's place live in the options file
        // the options window reads and writes.
        MillingWindowSettings s;
        if (main.options_window) {
            s.settings_file = main.options_window->read_path();
            s.options_write_file = main.options_window->write_path();
        }
        open_milling_window(main.milling_window, &main, main.program(), main.canvas_renderer(), s);
    };
    // The motor test runs on the milling window's link and goes with it.
    main.window_openers[ProgramWindow::MotorTest] = [&main] {
        if (MillingWindow* w = main.milling_window)
            open_motor_test(w, main.program());
    };
    // The motor test needs the link the milling window has set up.
    main.on_change(Change::Job, [&main] {
        if (MillingWindow* w = main.milling_window; w && w->connection().upload_complete())
            main.commands().form.menus.set_enabled(MenuItem::ExtrasMotorTest, true);
    });

    if (qEnvironmentVariable("KORVIDA_DEV_CONTROL") != QStringLiteral("1"))
        return;
    qApp->installEventFilter(new ScriptSyncKey(&main));
    // Lines are read from the descriptor itself, not through std::cin: its
    // buffer could hold a line the notifier never announces again, and a read
    // cut short by a signal left the stream failed for good.
    ::fcntl(STDIN_FILENO, F_SETFL, ::fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
    auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &main);
    auto pending = std::make_shared<std::string>();
    auto busy = std::make_shared<bool>(false);
    QObject::connect(notifier, &QSocketNotifier::activated, &main, [&main, notifier, pending, busy] {
        char chunk[4096];
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n == 0) {
            notifier->setEnabled(false);
            return;
        }
        if (n < 0)
            return; // interrupted or nothing there: the notifier comes again
        pending->append(chunk, static_cast<size_t>(n));
        // A line may open the window, whose load waits and runs the event
        // loop: lines read meanwhile wait for the one under way.
        if (*busy)
            return;
        *busy = true;
        for (size_t end = pending->find('\n'); end != std::string::npos; end = pending->find('\n')) {
            std::string line = pending->substr(0, end);
            pending->erase(0, end + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            run_developer_line(main, line);
        }
        *busy = false;
    });
}

namespace {

// The main window's end signals: its milling window's connection and red Stop.
class MainWindowSignals final : public MachineSignals {
public:
    explicit MainWindowSignals(MainWindow& main) : main_(main) { }

    MillingConnection* open_connection() override
    {
        MillingWindow* w = main_.milling_window;
        return w ? &w->connection() : nullptr;
    }
    void operator_stop() override
    {
        // The red Stop's own click: a job's abort, a jog's or a running
        // sequence's stop, also while the window is hidden or disabled.
        if (MillingWindow* w = main_.milling_window; w && w->manual)
            emit w->manual->stop_button->clicked();
    }

private:
    MainWindow& main_;
};

} // namespace

std::unique_ptr<MachineSignals> stop_machine_on_signals(MainWindow& main)
{
    return std::make_unique<MainWindowSignals>(main);
}

} // namespace korvida

// The milling window as the running program opens it through its milling
// button, against the simulated controller on a pseudo-terminal: the
// connection with its ramp upload, the position display and the canvas'
// tool marker and live trace while the machine moves, the stop when the
// window or the program closes, and the refusals (no controller, a wrong
// presence answer, a missing or broken ramp file).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <memory>

#include "canvas/widget/canvas_widget.h"
#include "controller/command_catalogue.h"
#include "controller/controller_link.h"
#include "controller/motion_planner.h"
#include "machine/job_options_page.h"
#include "machine/milling_window.h"
#include "mainwindow/main_window.h"
#include "mainwindow/milling_button.h"
#include "model/drawing.h"
#include "params/machine_state.h"
#include "params/ramp.h"
#include "platform/widgets/msgbox2.h"
#include "sim_controller.h"
#include "state/program_state.h"
#include "tests/support/default_params.h"
#include "tests/support/event_wait.h"
#include "tests/ui/text_clipping.h"

using namespace korvida;
using korvida::sim::SimController;
using korvida::sim::SimOptions;

namespace {

// Answers the program's message boxes as they come: the first button, or
// the second while `second` is set; keeps the texts and titles.
struct BoxAnswerer {
    QStringList texts, titles;
    bool second = false;
    QTimer timer;
    BoxAnswerer()
    {
        timer.setInterval(50);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            MessageBoxDialog* box = waiting_message_box();
            if (!box || !box->isVisible())
                return;
            texts << box->message_text->text();
            titles << box->windowTitle();
            (second ? box->CancelButton : box->OKButton)->click();
        });
        timer.start();
    }
};

struct MillingWindowInTheProgram : ::testing::Test {
    Program program;
    QTemporaryDir dir;
    ScriptedUserPort user;
    BoxAnswerer boxes;
    std::unique_ptr<SimController> sim;
    std::unique_ptr<MainWindow> main;

    void start(SimOptions o = {}, bool with_ramp = true)
    {
        sim = std::make_unique<SimController>(o);
        QString error;
        ASSERT_TRUE(sim->open(&error)) << error.toStdString();
        if (with_ramp) {
            ASSERT_TRUE(save_ramp_file(ramp_path(), design_ramp(), error)) << error.toStdString();
            sim->expect_ramp(reloads_of(design_ramp()));
        }
        qputenv("KORVIDA_COM_PORT", sim->slave_path().toLocal8Bit());
        MainWindowSettings s;
        s.options_read_path = s.options_write_path = dir.filePath(QStringLiteral("korvida.ini"));
        s.user = &user;
        s.default_params_path = dir.filePath(QStringLiteral("fraes_default.par"));
        ASSERT_TRUE(test::write_builtin_default_params(s.default_params_path));
        main = std::make_unique<MainWindow>(program, s);
        install_milling_button(*main);
        main->resize(1000, 700);
        main->show();
        program.program.app_path = dir.path(); // the default ramp file lies here
        main->new_drawing();
    }
    QString ramp_path() const { return dir.filePath(QStringLiteral("default.rmp")); }

    // The reloads the upload must expand to, apart from the program's tables.
    static std::vector<int32_t> reloads_of(const RampDefinition& ramp)
    {
        std::vector<int32_t> r;
        for (size_t i = 0; i <= 30590; ++i) {
            const int64_t speed = i < 2 ? 1 : ramp.step_frequencies[i - 1];
            r.push_back(static_cast<int32_t>(std::min<int64_t>(2303750 / speed, 65534)));
        }
        return r;
    }

    // The user presses the milling button.
    MillingWindow* press_milling_button()
    {
        qobject_cast<QAbstractButton*>(main->milling_button)->click();
        return main->milling_window;
    }
    // The window is connected and its upload through; the connect's stops
    // have reached the controller.
    MillingWindow* open_connected()
    {
        MillingWindow* w = press_milling_button();
        EXPECT_TRUE(w) << boxes.texts.join(QStringLiteral(" | ")).toStdString();
        if (!w)
            return nullptr;
        EXPECT_TRUE(wait_until([&] { return w->isEnabled(); }, 120000)) << "ramp upload did not finish";
        EXPECT_TRUE(wait_until([&] { return sim->count_of(cmd::output_port) >= 1; }, 20000)) << "no poll";
        return w;
    }
    bool window_gone()
    {
        return wait_until(
            [&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return main->milling_window == nullptr;
            },
            20000);
    }
    double steps_per_mm(int axis) const { return program.machine.steps_per_unit[static_cast<size_t>(axis)] * 40000; }

    void TearDown() override
    {
        if (MillingWindow* w = main ? main->milling_window.data() : nullptr) {
            program.fraes.session.job_ends_running();
            w->close();
            window_gone();
        }
        main.reset();
        qunsetenv("KORVIDA_COM_PORT");
        EXPECT_TRUE(!sim || sim->violations().empty()) << sim->violations().front();
    }
};

// Where the red tool marker shows on the canvas' grey (NOT-XOR of red).
QRect marker_pixels(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qRed(p) > qGreen(p) + 60 && qRed(p) > qBlue(p) + 60)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

// How many pixels differ between two images of the same size.
int differing_pixels(const QImage& a, const QImage& b, QRect* where = nullptr)
{
    int n = 0;
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                ++n;
                box |= QRect(x, y, 1, 1);
            }
    if (where)
        *where = box;
    return n;
}

} // namespace

TEST_F(MillingWindowInTheProgram, ShowsTheMovingAxisAndItsToolMarkerThenStopsTheMachineOnClose)
{
    start();
    MillingWindow* w = open_connected();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Fräsen"));
    EXPECT_TRUE(w->jog_frame->isVisible());
    EXPECT_TRUE(main->menu(MenuItem::ExtrasMotorTest)->isEnabled());
    EXPECT_TRUE(w->start_button->isEnabled()); // a drawing is open
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(sim->ramp_complete());

    CanvasRenderer& canvas = main->canvas()->renderer();
    ASSERT_TRUE(canvas.overlay.tool_marker_shown);
    const IntPoint marker_before = canvas.overlay.tool_marker_pos;
    main->canvas()->refresh();
    const QImage before = canvas.surface.image().copy();
    // One marker, where the machine is.
    const QRect one_marker(marker_before.x - 15, marker_before.y - 15, 31, 31);
    EXPECT_FALSE(marker_pixels(before).isEmpty());
    EXPECT_TRUE(one_marker.contains(marker_pixels(before)));

    // 5 mm on X, in about two seconds.
    const auto steps = static_cast<int32_t>(std::lround(5 * steps_per_mm(0)));
    sim->move_axis(0, steps, steps / 2.0);
    QStringList shown;
    ASSERT_TRUE(wait_until(
        [&] {
            const QString t = w->label_mr[0]->text();
            if (shown.isEmpty() || shown.back() != t)
                shown << t;
            return t == QStringLiteral("5,00mm");
        },
        20000))
        << shown.join(QStringLiteral(" ")).toStdString();
    EXPECT_GE(shown.size(), 3) << "positions on the way: " << shown.join(QStringLiteral(" ")).toStdString();
    const QRegularExpression mm(QStringLiteral("^-?\\d+,\\d\\dmm$"));
    for (const QString& t : shown)
        EXPECT_TRUE(mm.match(t).hasMatch()) << t.toStdString();
    EXPECT_TRUE(mm.match(w->label_np[0]->text()).hasMatch()) << w->label_np[0]->text().toStdString();

    // The marker followed: it moved right, and the canvas changed only
    // around its old and its new place.
    ASSERT_TRUE(wait_until([&] { return canvas.overlay.tool_marker_pos.x > marker_before.x; }, 5000));
    const IntPoint marker_after = canvas.overlay.tool_marker_pos;
    EXPECT_EQ(marker_after.y, marker_before.y);
    QRect changed;
    EXPECT_GT(differing_pixels(before, canvas.surface.image(), &changed), 0);
    const QRect around = QRect(QPoint(marker_before.x, marker_before.y), QPoint(marker_after.x, marker_after.y))
                             .normalized()
                             .adjusted(-20, -20, 20, 20);
    EXPECT_TRUE(around.contains(changed)) << "changed pixels outside the marker's way";
    // Only the marker at its new place is left.
    EXPECT_TRUE(
        QRect(marker_after.x - 15, marker_after.y - 15, 31, 31).contains(marker_pixels(canvas.surface.image())));

    // Closing while the machine moves: the stop goes out first, the window
    // closes once the controller reports standstill.
    sim->move_axis(1, 100000000, 2000);
    ASSERT_TRUE(wait_until([&] { return sim->moving(); }, 5000));
    const int stops = sim->count_of(cmd::stop);
    w->close();
    EXPECT_TRUE(window_gone());
    EXPECT_FALSE(sim->moving());
    EXPECT_GT(sim->count_of(cmd::stop), stops);
    EXPECT_TRUE(boxes.texts.isEmpty()) << "no job runs: nothing to ask";
}

// While a job runs (the job clock going), the records the planner queues
// are executed by the controller and their trace is drawn on the canvas.
TEST_F(MillingWindowInTheProgram, LiveTraceFollowsTheExecutedRecords)
{
    start();
    MillingWindow* w = open_connected();
    ASSERT_TRUE(w);
    MillingState& fraes = program.fraes;
    ControllerLink& link = program.link;
    // What the job's start does: the executed count and the clock from zero.
    link.queue_message(command(cmd::reset_executed_count, long_to_bytes(0)));
    fraes.werkzeugwechselflag = true;
    fraes.mess_fraeszeit = 1;
    MotionPlanner& planner = program.planner;
    const std::array<double, 3> trace_from = planner.trace.trace_position;
    CanvasRenderer& canvas = main->canvas()->renderer();
    const QImage before = canvas.surface.image().copy();
    const IntPoint from = canvas.overlay.tool_marker_pos;
    const double mm = 40000;
    const MoveResult r = planner.vector_fahren(0, 0, 0, 200 * mm, 100 * mm, 0, 100 * mm);
    ASSERT_EQ(r.status, MoveResult::Status::Planned) << r.message.toStdString();
    ASSERT_GT(r.records, 0);

    ASSERT_TRUE(wait_until(
        [&] {
            return planner.trace.trace_read_index == planner.trace.trace_write_index &&
                link.executed_record_count >= r.records;
        },
        60000))
        << "trace drawn to " << planner.trace.trace_read_index << " of " << planner.trace.trace_write_index;
    EXPECT_NE(w->job_clock->text().indexOf(QStringLiteral("Aktuell:   ")), -1);
    // The drawn trace went the planned way, and it is on the canvas.
    const auto& to = planner.trace.trace_position;
    EXPECT_NEAR(to[0] - trace_from[0], 200 * mm, 0.1 * mm);
    EXPECT_NEAR(to[1] - trace_from[1], 100 * mm, 0.1 * mm);
    // The trace is a line on the canvas from where the move began to the
    // marker: pixels changed away from the two marker places.
    const IntPoint end = canvas.overlay.tool_marker_pos;
    int line = 0;
    const QImage after = canvas.surface.image();
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x) {
            const bool near_marker = (std::abs(x - from.x) < 16 && std::abs(y - from.y) < 16) ||
                (std::abs(x - end.x) < 16 && std::abs(y - end.y) < 16);
            line += !near_marker && after.pixel(x, y) != before.pixel(x, y);
        }
    EXPECT_GT(line, std::abs(end.x - from.x) / 2) << "no trace drawn";
    fraes.mess_fraeszeit = -1;
}

// The emergency stop and a limit switch at the machine show in the window's
// alarm frame; a released limit switch hides it again, the emergency stop's
// alarm only the operator's confirmation after its release.
TEST_F(MillingWindowInTheProgram, AlarmsOfTheMachineShowInTheAlarmFrame)
{
    start();
    MillingWindow* w = open_connected();
    ASSERT_TRUE(w);
    MachineState& machine = program.machine;
    const LimitSwitchConfig limits = machine.limit_switch_config;
    const SignalConfig saved_signals = machine.signal_config;
    machine.signal_config.set(0, true, true);
    machine.limit_switch_config.set(1, true, true);
    const auto alarm_shows = [&](const QString& text, const QString& button) {
        return wait_until(
            [&] {
                return w->alarm_frame->isVisible() && w->alarm_text->text() == text &&
                    w->alarm_button->text() == button;
            },
            10000);
    };

    const int lifts = sim->count_of(cmd::end_limit_stop); // the connection's own
    sim->set_input_pin(0, 6, true);
    EXPECT_TRUE(alarm_shows(QStringLiteral("NOT-AUS ausgelöst!"), QStringLiteral("OK")));
    EXPECT_TRUE(program.link.emergency_latched());
    // The emergency stop's alarm stays until the operator confirms it with
    // the button released: "OK" while it is pressed changes nothing.
    w->alarm_button->click();
    EXPECT_TRUE(w->alarm_frame->isVisible());
    wait_until([] { return false; }, 300);
    EXPECT_EQ(sim->count_of(cmd::end_limit_stop), lifts) << "no lift while pressed";
    sim->set_input_pin(0, 6, false);
    wait_until([] { return false; }, 500);
    EXPECT_TRUE(w->alarm_frame->isVisible());
    w->alarm_button->click();
    EXPECT_FALSE(w->alarm_frame->isVisible());
    EXPECT_FALSE(program.link.emergency_latched());

    sim->set_input_pin(0, 1, true);
    EXPECT_TRUE(alarm_shows(QStringLiteral("Endschalter +X angefahren"), QStringLiteral("Freifahren")));
    sim->set_input_pin(0, 1, false);
    // Released, the stop stays until the operator's "Freifahren".
    EXPECT_TRUE(wait_until([&] { return (program.link.input_ports[0] & 0x02) == 0; }, 10000));
    EXPECT_TRUE(w->alarm_frame->isVisible());
    w->alarm_button->click();
    EXPECT_TRUE(wait_until([&] { return !w->alarm_frame->isVisible(); }, 10000));
    EXPECT_FALSE(program.fraes.session.endschalter_aktiv());

    machine.limit_switch_config = limits;
    machine.signal_config = saved_signals;
}

TEST_F(MillingWindowInTheProgram, ClosingWhileAJobRunsAsksFirst)
{
    start();
    MillingWindow* w = open_connected();
    ASSERT_TRUE(w);
    sim->move_axis(0, 100000000, 2000);
    program.fraes.session.job_begins_running();

    // "Nein": the window stays and the machine goes on.
    boxes.second = true;
    w->close();
    ASSERT_TRUE(wait_until([&] { return boxes.texts.size() == 1; }, 5000));
    EXPECT_EQ(boxes.texts[0], QStringLiteral("Ein Fräsjob läuft. Job abbrechen und Fenster schließen?"));
    EXPECT_EQ(main->milling_window.data(), w);
    EXPECT_TRUE(sim->moving());

    // The program closes: asked again; "Ja" aborts the job, stops the
    // machine and closes both windows.
    boxes.second = false;
    main->close();
    ASSERT_TRUE(wait_until([&] { return boxes.texts.size() >= 2; }, 5000));
    EXPECT_EQ(boxes.texts[1], QStringLiteral("Ein Fräsjob läuft. Job abbrechen und Programm beenden?"));
    EXPECT_TRUE(window_gone());
    EXPECT_FALSE(sim->moving());
    EXPECT_TRUE(program.fraes.session.fraes_abbruch());
}

// Closing during a running job: after "Ja" the stop goes out, the job winds
// down with the window, whose close ended the line, and says nothing of a
// silent controller; no box is left waiting and the main window takes input
// again.
TEST_F(MillingWindowInTheProgram, ClosingDuringAJobEndsItWithoutALostLineMessage)
{
    start();
    MillingWindow* w = open_connected();
    ASSERT_TRUE(w);
    const int32_t mm = 40000;
    append_object(program.drawing, program.pool,
                  {PathVector {CODE_FIRST, 0, 0, 0}, PathVector {CODE_FOLLOWING, 200 * mm, 0, 0}}, 1, KIND_POLYLINE,
                  SlotPolicy::Reader);
    program.tool_layers.tool_enabled[1] = true;
    program.params.param_texts.coord_texts[6][2] = QStringLiteral("nein");
    w->start_button->click();
    ASSERT_TRUE(wait_until([&] { return program.fraes.session.job_running() && sim->moving(); }, 60000));
    const int stops = sim->count_of(cmd::stop);

    w->close();
    ASSERT_TRUE(window_gone());
    EXPECT_EQ(boxes.texts.join(QStringLiteral(" | ")).toStdString(),
              "Ein Fräsjob läuft. Job abbrechen und Fenster schließen?");
    EXPECT_GT(sim->count_of(cmd::stop), stops);
    EXPECT_FALSE(sim->moving());
    EXPECT_EQ(waiting_message_box(), nullptr);
    EXPECT_TRUE(main->isEnabled());
}

// No controller, or one whose presence answer is wrong: the user is told and
// the window closes again, with no second message.
TEST_F(MillingWindowInTheProgram, NoControllerFoundClosesTheWindow)
{
    for (const bool wrong : {false, true}) {
        SCOPED_TRACE(wrong ? "wrong presence answer" : "silent controller");
        SimOptions o;
        o.wrong_presence = wrong;
        start(o);
        sim->set_silent(!wrong);
        boxes.texts.clear();
        // The window connects on the event loop and closes once the presence
        // wait gave up.
        press_milling_button();
        EXPECT_TRUE(window_gone());
        EXPECT_EQ(boxes.texts, QStringList {QStringLiteral("Kann Controller nicht finden!")});
        EXPECT_FALSE(program.fraes.controller_aktive);
        main.reset();
        sim.reset();
    }
}

// What the machine side tells the user (here the line lost, as the link
// finds it in a step of its own) shows in the window's message box with its
// text and title, never inside the step that told it.
TEST_F(MillingWindowInTheProgram, MachineNoticesShowAfterTheStep)
{
    start();
    ASSERT_TRUE(open_connected());
    boxes.texts.clear();
    boxes.titles.clear();
    program.link.notices.tell(QStringLiteral("Bahnplanung: Testnachricht"), QStringLiteral("Bahnplanung"));
    EXPECT_TRUE(boxes.texts.isEmpty()) << "shown inside the step";
    ASSERT_TRUE(wait_until([&] { return boxes.texts.size() == 1; }, 10000));
    EXPECT_EQ(boxes.titles, QStringList {QStringLiteral("Bahnplanung")});

    sim->set_silent(true);
    ASSERT_TRUE(wait_until([&] { return boxes.texts.size() == 2; }, 20000));
    EXPECT_EQ(boxes.texts[1], QStringLiteral("Verbindung zum Controller unterbrochen!"));
    EXPECT_EQ(boxes.titles[1], QStringLiteral("Fräsen"));
}

// A missing default ramp file is reported as missing and never created; a
// broken one says what is wrong with it. Nothing is sent to the controller.
TEST_F(MillingWindowInTheProgram, MissingOrBrokenRampFileIsReportedAsSuch)
{
    for (const bool broken : {false, true}) {
        SCOPED_TRACE(broken ? "broken ramp file" : "missing ramp file");
        start({}, false);
        if (broken) {
            QFile f(ramp_path());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(100, '\0'));
        }
        boxes.texts.clear();
        EXPECT_EQ(press_milling_button(), nullptr);
        EXPECT_TRUE(window_gone());
        // The box comes once the load's step has returned.
        ASSERT_TRUE(wait_until([&] { return !boxes.texts.isEmpty(); }, 10000));
        ASSERT_EQ(boxes.texts.size(), 1);
        if (broken) {
            EXPECT_TRUE(boxes.texts[0].contains(QStringLiteral("Rampendatei"))) << boxes.texts[0].toStdString();
            EXPECT_FALSE(boxes.texts[0].contains(QStringLiteral("COM Port")));
        } else {
            EXPECT_EQ(boxes.texts[0], QStringLiteral("Kann Rampendatei nicht finden!"));
            EXPECT_FALSE(QFile::exists(ramp_path()));
        }
        EXPECT_EQ(sim->bytes_received(), 0);
        QFile::remove(ramp_path());
        main.reset();
        sim.reset();
    }
}

// The job button runs the drawing's job on the machine inside its click:
// while it runs the window shows the abort button in red, the time frame and
// no jogging or pages; the tool changes ask through message boxes; at the end
// the window is idle with the total time, which the estimate predicted
// without sending a record. A second click aborts a running job; New starts
// the time over.
TEST_F(MillingWindowInTheProgram, JobButtonRunsEstimatesAndAbortsTheJob)
{
    start();
    MillingWindow* w = open_connected();
    ASSERT_TRUE(w);
    const int32_t mm = 40000;
    const auto chain = [](const std::vector<std::array<int32_t, 3>>& pts) {
        std::vector<PathVector> v;
        for (const auto& p : pts)
            v.push_back(PathVector {v.empty() ? CODE_FIRST : CODE_FOLLOWING, p[0], p[1], p[2]});
        return v;
    };
    append_object(program.drawing, program.pool, chain({{0, 0, 0}, {4 * mm, 0, 0}, {4 * mm, 3 * mm, 0}}), 1,
                  KIND_POLYLINE, SlotPolicy::Reader);
    append_object(program.drawing, program.pool, chain({{2 * mm, 6 * mm, 0}}), 2, KIND_DRILL, SlotPolicy::Reader);
    program.tool_layers.tool_enabled[1] = program.tool_layers.tool_enabled[2] = true;
    program.params.param_texts.coord_texts[6][2] = QStringLiteral("ja");
    const QRegularExpression total(QStringLiteral("^Gesamtzeit:   \\d\\d : \\d\\d : \\d\\d$"));

    // The estimate, from its page.
    w->job_pages->tabs->setCurrentIndex(1);
    EXPECT_TRUE(w->job_pages->estimate_button->isVisible());
    EXPECT_FALSE(w->job_option_checks[0]->isVisible());
    const int64_t records_before = sim->records_received();
    w->job_pages->estimate_button->click();
    const QString estimate = w->total_time->text();
    EXPECT_TRUE(total.match(estimate).hasMatch()) << estimate.toStdString();
    EXPECT_EQ(QStringLiteral("Gesamtzeit:   ") + program.document.job_time_text, estimate);
    wait_until([] { return false; }, 300);
    EXPECT_EQ(sim->records_received(), records_before);
    EXPECT_FALSE(program.fraes.simulationsflag);
    EXPECT_TRUE(boxes.texts.isEmpty()) << "an estimate asks for no tool";

    // The job. What the window shows while it runs is looked at from a timer.
    bool running_look = false;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (program.fraes.session.job_active() && program.fraes.session.job_running() && sim->moving())
            running_look = running_look ||
                (w->start_button->text() == QStringLiteral("Abbrechen") &&
                 w->start_button->styleSheet().contains(QStringLiteral("255, 17, 34")) && !w->jog_frame->isVisible() &&
                 !w->job_pages->tabs->isVisible() && w->time_frame->isVisible() && !w->contour_button->isVisible() &&
                 !w->time_ok_button->isVisible());
    });
    watch.start();
    w->start_button->click(); // starts the job's task
    ASSERT_TRUE(wait_until([&] { return !w->job().active() && !program.fraes.session.job_active(); }, 120000));
    watch.stop();
    EXPECT_TRUE(running_look);
    ASSERT_EQ(boxes.texts.size(), 2) << boxes.texts.join(QStringLiteral(" | ")).toStdString();
    for (int t = 0; t < 2; ++t)
        EXPECT_EQ(boxes.texts[t],
                  QStringLiteral("Werkzeugwechsel\n\nBitte Werkzeug\n%1\neinlegen")
                      .arg(program.machine.tool_table[static_cast<size_t>(t)].name));
    EXPECT_FALSE(w->job().active());
    EXPECT_FALSE(program.fraes.session.job_active());
    EXPECT_EQ(w->job().abort_reason(), JobAbort::None) << w->job().end_message().toStdString();
    EXPECT_EQ(w->start_button->text(), QStringLiteral("Frässtart"));
    EXPECT_TRUE(w->start_button->isEnabled());
    EXPECT_TRUE(w->jog_frame->isVisible());
    EXPECT_TRUE(w->job_pages->estimate_button->isVisible()); // the selected page comes back
    EXPECT_TRUE(w->time_ok_button->isVisible());
    EXPECT_GT(sim->records_received(), records_before);
    EXPECT_EQ(w->total_time->text(), estimate); // the estimate is the run's own time
    // The clock and the total show whole, the longest totals too.
    EXPECT_EQ(test::clipped(w->job_clock), std::string());
    for (const char* t : {"--- : ---- : ---", "123 : 59 : 59"}) {
        w->total_time->setText(QStringLiteral("Gesamtzeit:   ") + QString::fromLatin1(t));
        EXPECT_EQ(test::clipped(w->total_time), std::string());
    }
    w->job_clock->setText(QStringLiteral("Aktuell:   123 : 59 : 59"));
    EXPECT_EQ(test::clipped(w->job_clock), std::string());
    w->total_time->setText(estimate);
    w->time_ok_button->click();
    EXPECT_FALSE(w->time_frame->isVisible());

    // A second click while the machine moves aborts: the button waits
    // disabled until the job has run its end steps.
    const int stops = sim->count_of(cmd::stop);
    bool disabled_after_abort = false;
    QTimer aborter;
    aborter.setInterval(20);
    QObject::connect(&aborter, &QTimer::timeout, [&] {
        if (w->job().active() && program.fraes.session.job_running() && sim->moving()) {
            aborter.stop();
            w->start_button->click();
            disabled_after_abort = !w->start_button->isEnabled();
        }
    });
    aborter.start();
    w->start_button->click();
    ASSERT_TRUE(wait_until([&] { return !w->job().active() && !program.fraes.session.job_active(); }, 120000));
    aborter.stop();
    EXPECT_TRUE(disabled_after_abort);
    EXPECT_EQ(w->job().abort_reason(), JobAbort::Operator);
    EXPECT_GT(sim->count_of(cmd::stop), stops);
    EXPECT_EQ(w->start_button->text(), QStringLiteral("Frässtart"));
    EXPECT_TRUE(w->start_button->isEnabled());
    EXPECT_EQ(w->total_time->text(), estimate); // an aborted job keeps the last total

    main->new_drawing();
    EXPECT_EQ(w->total_time->text(), QStringLiteral("Gesamtzeit:   --- : ---- : ---"));
}

// "Bohrlöcher nur anfahren": the job stops over the drill point with the
// prompt "manuelle Zustellung" / "Bitte bestätigen" and goes on after its OK.
TEST_F(MillingWindowInTheProgram, ManualInfeedPromptWaitsForItsOk)
{
    start();
    MillingWindow* w = open_connected();
    ASSERT_TRUE(w);
    const int32_t mm = 40000;
    append_object(program.drawing, program.pool, {PathVector {CODE_FIRST, 2 * mm, 6 * mm, 0}}, 1, KIND_DRILL,
                  SlotPolicy::Reader);
    program.tool_layers.tool_enabled[1] = true;
    program.params.param_texts.coord_texts[6][2] = QStringLiteral("nein");
    w->job_option_checks[1]->setChecked(true);

    bool prompted = false;
    QTimer confirm;
    confirm.setInterval(20);
    QObject::connect(&confirm, &QTimer::timeout, [&] {
        if (w->infeed_frame->isVisible() && !sim->moving()) {
            prompted = true;
            confirm.stop();
            EXPECT_TRUE(w->job().active());
            w->infeed_ok_button->click();
        }
    });
    confirm.start();
    w->start_button->click(); // starts the job's task
    ASSERT_TRUE(wait_until([&] { return !w->job().active() && !program.fraes.session.job_active(); }, 120000));
    confirm.stop();
    EXPECT_TRUE(prompted);
    EXPECT_FALSE(w->infeed_frame->isVisible());
    EXPECT_FALSE(w->job().active());
    EXPECT_EQ(w->job().abort_reason(), JobAbort::None) << w->job().end_message().toStdString();
}

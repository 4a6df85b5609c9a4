// A program ended by SIGINT, SIGTERM or SIGHUP while it drives the machine
// stops the machine first: `korvida-tool job` mid-job, and the program with
// its milling window during a job and during a jog (on a virtual display,
// moved by xdotool). The simulated controller runs in this process and
// watches its own motion: the machine stands within 0.3 s of the signal, no
// record arrives after the stop, and the program exits with 128 + the
// signal's number and "Abgebrochen durch Signal …". Without a connection the
// signal ends the program as before.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <optional>

#include "document/drawing_file.h"
#include "link_rig.h"
#include "model/drawing.h"
#include "model/units.h"
#include "params/default_params.h"
#include "platform/user_port.h"
#include "program/program.h"
#include "sim_controller.h"

using namespace korvida;
using korvida::sim::LinkRig;
using korvida::sim::SimController;
using korvida::sim::SimOptions;

namespace {

constexpr int kBoundMs = 120000; // ends a run that hangs; no test waits for it

const char* name_of(int signal)
{
    return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "SIGHUP";
}

// A drawing of one long line with tool 1 on the built-in values: a job of
// minutes.
QString write_long_line(const QTemporaryDir& dir)
{
    Program p;
    fill_builtin_default_params(p.params);
    p.pool.init_vector_pool(1);
    p.drawing.reset_new();
    const std::vector<PathVector> line = {{CODE_FIRST, 0, 0, 0}, {CODE_FOLLOWING, 300 * kModelUnitsPerMm, 0, 0}};
    append_object(p.drawing, p.pool, line, 1, KIND_POLYLINE, SlotPolicy::Reader);
    p.undo.reset_import(p.drawing.last_object_index);
    ScriptedUserPort user;
    const QString path = dir.filePath(QStringLiteral("line.fdt"));
    EXPECT_TRUE(save_drawing_file(path, p.drawing_targets(), user));
    return path;
}

// The simulated controller, watching its own motion on its own clock: the
// moment of its last step and what arrived after a stop.
struct WatchedController {
    explicit WatchedController(SimOptions o) : sim(o)
    {
        clock.start();
        sim.slice_observer = [this](const int32_t position[3]) {
            if (std::equal(position, position + 3, last_position))
                return;
            std::copy(position, position + 3, last_position);
            last_motion_ns = clock.nsecsElapsed();
        };
    }

    // With `twice` the second signal comes once the stop is at the
    // controller, which from then on answers nothing: the program's wait for
    // standstill is still running then. The controller itself goes silent
    // as the stop arrives: the program asks for the motion 10 ms after the
    // stop, and a stall of this process can bring both in one read, whose
    // answer would leave before any look from here.
    void send_signal(QProcess& process, int signal, bool twice)
    {
        const auto pid = static_cast<pid_t>(process.processId());
        arrivals_at_signal = sim.arrivals().size();
        signal_ns = clock.nsecsElapsed();
        if (twice)
            sim.set_silent_from_stop();
        ::kill(pid, signal);
        if (!twice)
            return;
        LinkRig::wait_until([&] { return stop_after_signal().has_value() || process.state() == QProcess::NotRunning; },
                            kBoundMs);
        if (process.state() != QProcess::NotRunning)
            ::kill(pid, signal);
    }

    // X has left its start: the line (or the jog) is under way, for long.
    bool milling_along_x() const { return sim.position(0) > 0; }

    // The first stop that arrived after the signal, as an index into arrivals().
    std::optional<size_t> stop_after_signal() const
    {
        const auto& a = sim.arrivals();
        const auto it = std::find(a.begin() + static_cast<long>(arrivals_at_signal), a.end(), uint8_t {18});
        if (it == a.end())
            return std::nullopt;
        return static_cast<size_t>(it - a.begin());
    }

    int64_t records_after_stop() const
    {
        const auto stop = stop_after_signal();
        if (!stop)
            return -1;
        const auto& a = sim.arrivals();
        return std::count(a.begin() + static_cast<long>(*stop), a.end(), uint8_t {0});
    }

    double motion_after_signal_s() const { return static_cast<double>(last_motion_ns - signal_ns) / 1e9; }

    SimController sim;
    QElapsedTimer clock;
    int32_t last_position[3] = {};
    qint64 last_motion_ns = 0;
    qint64 signal_ns = 0;
    size_t arrivals_at_signal = 0;
};

struct Ended {
    bool by_signal = false; // ended by the signal itself, no exit of its own
    int exit_code = -1;
    QString err;
};

// Runs the event loop (the controller's ticks) until the process ended.
Ended wait_for_end(QProcess& process)
{
    LinkRig::wait_until([&] { return process.state() == QProcess::NotRunning; }, kBoundMs);
    Ended e;
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
        return e;
    }
    e.by_signal = process.exitStatus() == QProcess::CrashExit;
    e.exit_code = e.by_signal ? -1 : process.exitCode();
    e.err = QString::fromUtf8(process.readAllStandardError());
    return e;
}

// What every run ended by a signal during motion must show.
void expect_stopped_first(const WatchedController& c, const Ended& e, int signal, bool twice, const std::string& what)
{
    ASSERT_FALSE(e.by_signal) << "ended by the signal without a stop"
                              << (c.sim.moving() ? ", the machine still moving: " : ": ") << what;
    EXPECT_EQ(e.exit_code, 128 + signal) << what;
    const QString line = QStringLiteral("Abgebrochen durch Signal %1: ").arg(QLatin1String(name_of(signal)));
    EXPECT_TRUE(e.err.contains(
        line + (twice ? QStringLiteral("Stopp gesendet, sofort beendet") : QStringLiteral("Maschine angehalten"))))
        << e.err.toStdString() << " / " << what;
    // The stop leaves the program before it ends; the controller may take
    // it from the line a moment later.
    ASSERT_TRUE(LinkRig::wait_until([&] { return c.stop_after_signal().has_value(); }, kBoundMs))
        << "no stop reached the controller: " << what;
    ASSERT_TRUE(LinkRig::wait_until([&] { return !c.sim.moving(); }, kBoundMs)) << "still moving: " << what;
    EXPECT_LE(c.motion_after_signal_s(), 0.3) << what;
    EXPECT_EQ(c.records_after_stop(), 0) << what;
    EXPECT_TRUE(c.sim.violations().empty()) << c.sim.violations().front();
}

struct SignalCase {
    int signal;
    bool twice = false; // a second signal while the program awaits the standstill
    // A busy controller that works off only 30 commands a second: the stop
    // waits behind no more than the one poll cycle the program keeps asked.
    bool busy = false;
};

const SignalCase kSignalCases[] = {
    {SIGINT}, {SIGTERM}, {SIGHUP}, {SIGTERM, true}, {SIGINT, false, true},
};

std::string case_name(const SignalCase& c)
{
    return std::string(name_of(c.signal)) + (c.twice ? " twice" : "") + (c.busy ? " busy controller" : "");
}

SimOptions options_of(const SignalCase& c)
{
    SimOptions o;
    o.time_scale = 1;
    if (c.busy)
        o.command_rate = 30;
    return o;
}

} // namespace

TEST(ToolEndedBySignal, StopsTheMachineFirstAndExitsNonZero)
{
    for (const SignalCase& c : kSignalCases) {
        WatchedController controller(options_of(c));
        QString error;
        ASSERT_TRUE(controller.sim.open(&error)) << error.toStdString();
        QTemporaryDir dir;
        QProcess tool;
        // A signal ends the tool without unwinding, so its own temporary
        // folder stays: it lands in ours, which goes.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), dir.path());
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral(KORVIDA_TOOL),
                   {QStringLiteral("job"), write_long_line(dir), QStringLiteral("--port"), controller.sim.slave_path(),
                    QStringLiteral("--answer"), QStringLiteral("ja")});
        ASSERT_TRUE(tool.waitForStarted(10000));
        QString out;
        const bool milling = LinkRig::wait_until(
            [&] {
                out += QString::fromUtf8(tool.readAllStandardOutput());
                return controller.milling_along_x() || tool.state() == QProcess::NotRunning;
            },
            kBoundMs);
        ASSERT_TRUE(milling && tool.state() == QProcess::Running) << out.toStdString();
        controller.send_signal(tool, c.signal, c.twice);
        const Ended e = wait_for_end(tool);
        expect_stopped_first(controller, e, c.signal, c.twice, case_name(c) + ": " + out.toStdString());
    }
}

namespace {

// The program with its developer lines on standard input and output, on the
// virtual display, its controller the watched one.
struct ProgramRun {
    QTemporaryDir home;
    QProcess program;
    QString out; // read and not yet taken

    // Without a port on Qt's offscreen platform, with one on the display.
    void start(const QString& port, const QStringList& args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        if (port.isEmpty())
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("KORVIDA_DEV_CONTROL"), QStringLiteral("1"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        if (!port.isEmpty())
            env.insert(QStringLiteral("KORVIDA_COM_PORT"), port);
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(home.path());
        program.start(QStringLiteral(KORVIDA_PROGRAM), args);
    }

    // The program's answer to a developer line.
    QString ask(const QString& line)
    {
        program.write((line + QLatin1Char('\n')).toUtf8());
        QString answer;
        LinkRig::wait_until(
            [&] {
                out += QString::fromUtf8(program.readAllStandardOutput());
                const qsizetype end = out.indexOf(QLatin1Char('\n'));
                if (end < 0)
                    return program.state() == QProcess::NotRunning;
                answer = out.left(end);
                out.remove(0, end + 1);
                return true;
            },
            kBoundMs);
        return answer;
    }

    // Asks until the answer is not `none`; gives the last answer.
    QString ask_until(const QString& line, const QString& none)
    {
        QString answer;
        LinkRig::wait_until(
            [&] {
                answer = ask(line);
                return answer != none || program.state() == QProcess::NotRunning;
            },
            kBoundMs);
        return answer;
    }
};

bool xdotool(const QStringList& args)
{
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

// The screen point of a control of the milling window: {x, y}.
QStringList place_of(ProgramRun& run, const QString& control)
{
    const QString where = run.ask_until(QStringLiteral("where ") + control, QStringLiteral("where none"));
    const QStringList fields = where.split(QLatin1Char(' '));
    return fields.size() == 3 ? fields.mid(1) : QStringList {};
}

} // namespace

// The program on a virtual display: a job started with "Frässtart", or an
// endless jog held on "->", ended by a signal.
TEST(ProgramEndedBySignal, StopsTheMachineFirstDuringAJobAndAJog)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs a display and xdotool (ctest runs it on a virtual display)";
    for (const bool job : {true, false})
        for (const SignalCase& c : kSignalCases) {
            const std::string what = std::string(job ? "job, " : "jog, ") + case_name(c);
            WatchedController controller(options_of(c));
            QString error;
            ASSERT_TRUE(controller.sim.open(&error)) << error.toStdString();
            ProgramRun run;
            const QString drawing = write_long_line(run.home);
            run.start(controller.sim.slave_path(), {QStringLiteral("--open"), drawing});
            ASSERT_TRUE(run.program.waitForStarted(10000)) << what;
            ASSERT_EQ(run.ask_until(QStringLiteral("objects"), QStringLiteral("objects 0")),
                      QStringLiteral("objects 1"))
                << what;
            ASSERT_EQ(run.ask(QStringLiteral("open")), QStringLiteral("open ok")) << what;
            // Open for work once the upload is through and the connect's stops arrived.
            run.ask_until(QStringLiteral("positions"), QStringLiteral("positions none"));
            ASSERT_TRUE(LinkRig::wait_until([&] { return controller.sim.count_of(18) >= 2; }, kBoundMs)) << what;
            const QStringList at = place_of(run, job ? QStringLiteral("start_button") : QStringLiteral("jog_button_3"));
            ASSERT_EQ(at.size(), 2) << what;
            ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), at[0], at[1]})) << what;
            ASSERT_TRUE(xdotool({job ? QStringLiteral("click") : QStringLiteral("mousedown"), QStringLiteral("1")}));
            ASSERT_TRUE(LinkRig::wait_until([&] { return controller.milling_along_x(); }, kBoundMs)) << what;
            controller.send_signal(run.program, c.signal, c.twice);
            const Ended e = wait_for_end(run.program);
            if (!job)
                xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
            expect_stopped_first(controller, e, c.signal, c.twice, what);
        }
}

// Without a connection the signal ends the program as it did without the
// handlers: by the signal, at once, without a question.
TEST(ProgramEndedBySignal, WithoutAConnectionEndsAsBefore)
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        ProgramRun run;
        run.start(QString(), {});
        ASSERT_TRUE(run.program.waitForStarted(10000));
        ASSERT_TRUE(run.ask(QStringLiteral("canvas")).startsWith(QStringLiteral("canvas "))) << name_of(signal);
        ::kill(static_cast<pid_t>(run.program.processId()), signal);
        const Ended e = wait_for_end(run.program);
        EXPECT_TRUE(e.by_signal) << name_of(signal) << ": " << e.exit_code << " " << e.err.toStdString();
        EXPECT_EQ(run.program.exitCode(), signal) << name_of(signal);
    }
}

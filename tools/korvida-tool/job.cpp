// korvida-tool job: runs a drawing's milling job without a window against
// whatever controller answers on a serial device, with the same job class and
// link as the milling window: it connects, sets up the switches and uploads
// the ramp, watches the ports, answers the tool-change prompts as told and
// prints each tool change, macro and object as it starts. --time-only prints
// the time estimate and sends no record.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

#include "controller/job_link.h"
#include "controller/job_report.h"
#include "controller/machine_session.h"
#include "controller/milling_connection.h"
#include "controller/signal_stop.h"
#include "params/default_params.h"
#include "params/job_choices.h"
#include "params/macro_table.h"
#include "params/param_block.h"
#include "params/param_conversion.h"
#include "params/param_model.h"
#include "params/param_texts.h"
#include "params/ramp.h"
#include "tools/korvida-tool/command.h"
#include "tools/korvida-tool/drawing_file_io.h"

namespace korvida::tool {
namespace {

// One turn of the tool's own loop: the port and the timers, then the
// waits of the connection and the job.
void turn(ControllerLink& link)
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QThread::usleep(500);
    link.tasks.drive();
}

// A step of the connection or the job run to its end on the tool's turns.
template <class Task>
void finish(const Task& task, ControllerLink& link)
{
    while (!task.done())
        turn(link);
}

bool run_to_end(MachineTask<bool> task, ControllerLink& link)
{
    finish(task, link);
    return task.result();
}

void say(const QString& text)
{
    std::printf("%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

// Notes on standard output, messages on standard error, and the tool-change
// prompt answered as --answer says.
class ToolPrompts final : public JobPrompts {
public:
    ToolPrompts(MillingJob& job, const std::string& answer) : job_(job), answer_(answer) { }
    void tool_change(const QString& tool_name) override
    {
        say(QStringLiteral("Bitte Werkzeug %1 einlegen: %2").arg(tool_name, QString::fromStdString(answer_)));
        if (answer_ == "nein")
            job_.abort();
    }
    void note(const QString& line) override { say(line); }
    void message(const QString& text) override { std::fprintf(stderr, "%s\n", text.toUtf8().constData()); }

private:
    MillingJob& job_;
    const std::string& answer_;
};

int job(const Args& in)
{
    Args args = in;
    std::string port_name, params_path, ramp_path, answer = "ja";
    take_option(args, "--port", port_name);
    take_option(args, "--params", params_path);
    take_option(args, "--ramp", ramp_path);
    take_option(args, "--answer", answer);
    const bool time_only = take_flag(args, "--time-only");
    if (args.size() != 1 || (port_name.empty() && !time_only) || (answer != "ja" && answer != "nein"))
        return 2;

    std::string raw;
    DrawingFileContent content;
    if (!read_drawing_for_tool(args[0], raw, content))
        return 1;
    MachineState machine;
    ParamStore params;
    // A parameter file is taken as the parameter window takes it: converted
    // into the machine state, switch and signal levels included. Without
    // one the drawing is milled as the program mills it on its built-in
    // values: with the drawing's own tool depths, speeds and points.
    if (!params_path.empty() && !read_params_converted(QString::fromStdString(params_path), params, machine)) {
        std::fprintf(stderr, "%s: Parameterdatei kann nicht gelesen werden\n", params_path.c_str());
        return 1;
    }
    QString params_error;
    if (params_path.empty() &&
        !builtin_params_with_drawing(content.params, content.version, params, machine, &params_error)) {
        std::fprintf(stderr, "%s\n", params_error.toUtf8().constData());
        return 1;
    }
    const auto macro_errors = verarbeite_makro(params.macro_table);
    if (!macro_errors.empty()) {
        std::fprintf(stderr, "%s\n", macro_errors_text(macro_errors).toUtf8().constData());
        return 1;
    }

    MillingState fraes;
    ControllerLink link(fraes, machine);
    MotionPlanner planner(machine, fraes);
    planner.queue_message = [&](uint8_t code, const std::string& payload) {
        link.queue_message(LinkMessage {code, payload});
    };
    LinkJobPort port(link);
    MillingJob job(machine, fraes, planner, params.macro_table,
                   ObjectSource {&content.model, &content.pool, false, 4000}, port);
    port.job = &job;
    link.hooks = &port;
    for (int t = 1; t <= 10; ++t)
        job.settings.tool_enabled[static_cast<size_t>(t)] = true;
    // With a parameter file its tool change and end position, as the
    // window takes them; without one every tool is asked for.
    job.settings.tool_change = ToolChangeMode::Ask;
    if (!params_path.empty()) {
        job.settings.tool_change = stored_tool_change(params.param_texts);
        job.settings.end_position = stored_end_position(params.param_texts);
    }
    for (int32_t k = 0; k <= content.model.last_object_index; ++k)
        if (content.model.object_at(k).kind == KIND_DINISO)
            job.diniso_document = true;
    ToolPrompts prompts(job, answer);
    port.prompts = &prompts;

    if (time_only) {
        // The estimate needs the ramp's tables but no controller.
        RampDefinition ramp = design_ramp();
        QString error;
        if (!ramp_path.empty() && !load_ramp_file(QString::fromStdString(ramp_path), ramp, error)) {
            std::fprintf(stderr, "%s\n", error.toUtf8().constData());
            return 1;
        }
        if (!build_ramp_tables(ramp.step_frequencies, planner.tables, error)) {
            std::fprintf(stderr, "%s\n", error.toUtf8().constData());
            return 1;
        }
        fraes.session.job_becomes_active();
        EstimateSink estimate(planner);
        const MachineTask<void> run = job.run(estimate); // never waits: ended here
        fraes.session.job_becomes_idle();
        say(QStringLiteral("Gesamtzeit:   ") + job.job_time_text());
        if (const QString note = nothing_milled_note(job, false, true); !note.isEmpty())
            say(note);
        return job.end_message().isEmpty() ? 0 : 1;
    }

    QTemporaryDir dir;
    MillingConnectionEnv env;
    env.port_name = QString::fromStdString(port_name);
    env.settings_file = dir.filePath(QStringLiteral("korvida.ini"));
    env.ramp_path = QString::fromStdString(ramp_path);
    if (ramp_path.empty()) {
        env.ramp_path = dir.filePath(QStringLiteral("default.rmp"));
        QString error;
        if (!save_ramp_file(env.ramp_path, design_ramp(), error)) {
            std::fprintf(stderr, "%s\n", error.toUtf8().constData());
            return 1;
        }
    }
    MillingConnection conn(link, planner, machine, env);
    // From here on SIGINT, SIGTERM and SIGHUP stop the machine before the tool ends.
    struct JobSignals final : MachineSignals {
        JobSignals(MillingConnection& c, MillingJob& j) : conn(c), job(j) { }
        MillingConnection* open_connection() override { return &conn; }
        void operator_stop() override { job.abort(); }
        MillingConnection& conn;
        MillingJob& job;
    };
    const JobSignals end_signals(conn, job);
    if (!run_to_end(conn.load(), link)) {
        for (const MachineNotice& n : link.notices.queued())
            std::fprintf(stderr, "%s\n", n.text.toUtf8().constData());
        return 1;
    }
    while (!conn.link_running()) {
        if (link.link_lost() || !fraes.controller_aktive) {
            std::fprintf(stderr, "Die Steuerung antwortet nicht.\n");
            return 1;
        }
        turn(link);
    }
    if (const StartVerdict v = machine_may_start(link); !v.allowed()) {
        std::fprintf(stderr, "%s\n", start_refused_text(QStringLiteral("Frässtart"), v).toUtf8().constData());
        return 1;
    }
    port.begin();
    fraes.session.job_becomes_active();
    const MachineTask<void> run = job.run();
    finish(run, link);
    // The end macro and the last records leave and run before the tool
    // exits. The job's end restarted the controller's executed-record count:
    // only what was sent after it counts now.
    port.begin();
    const MachineTask<bool> end_wait = port.wait_standstill();
    finish(end_wait, link);
    const bool ended = end_wait.result();
    fraes.session.job_becomes_idle();
    if (const QString note = nothing_milled_note(job, false, false); !note.isEmpty())
        say(note);
    QString why = job.end_message();
    // An alarm of the link (emergency stop, limit switch, missing signal)
    // ends the run with the window's text, also when it came after the job.
    if (why.isEmpty() && link.alarm.visible)
        why = link.alarm.text;
    if (why.isEmpty() && job.abort_reason() != JobAbort::None)
        why = QStringLiteral("Der Job wurde abgebrochen.");
    if (why.isEmpty() && !ended)
        why = QStringLiteral("Die Steuerung meldet sich nicht mehr. Das Jobende ist nicht bestätigt.");
    const bool failed = !why.isEmpty();
    if (failed)
        std::fprintf(stderr, "%s\n", why.toUtf8().constData());
    run_to_end(conn.stop_machine(), link);
    conn.close();
    return failed ? 1 : 0;
}

KORVIDA_TOOL_COMMAND("job",
                     "job IN.fdt --port DEVICE [--params FILE.par] [--ramp FILE.rmp] [--answer ja|nein] [--time-only]",
                     "run the drawing's milling job on the controller at DEVICE without a window, answering the "
                     "tool-change prompts as told; without --params on the built-in values with the drawing's own "
                     "tools; a limit switch or the emergency stop ends it (exit 1), SIGINT, SIGTERM or SIGHUP stops "
                     "the machine first (exit 128 + the signal's number); --time-only prints the time estimate and "
                     "sends nothing",
                     job);

} // namespace
} // namespace korvida::tool

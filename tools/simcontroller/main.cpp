// korvida-simcontroller: a simulated machine controller on a pseudo-terminal.
// Prints the path of the program's end of the line, then reads script lines
// from standard input and writes its log to standard error.
//
//   korvida-simcontroller [--rate BYTES_PER_S] [--time-scale F] [--command-rate N] [--ramp FILE.rmp]
//                         [--wrong-presence] [--standstill-between-records] [--no-input-reports]
//                         [--stop-in-order] [--trigger-first | --port-first] [--report-delay TICKS]
//
// With --ramp it checks that the program's ramp upload expands to the step
// reloads of that ramp file; --wrong-presence announces the controller with a
// payload the program must not accept; --command-rate works off N commands a
// second instead of all of them at once; --standstill-between-records answers
// "standing" to the motion poll whenever no move runs at that moment;
// --no-input-reports leaves a changed input port unreported until asked;
// --stop-in-order holds the stop in a command slot until it is worked off
// after the commands before it, and logs "stop acted at S" (its own clock).
// When a changed input port fires a trigger, --trigger-first (the default)
// sends the trigger message before the port report, --port-first the report
// before the trigger; --report-delay sends the report TICKS ticks (1 ms
// each) after the change, port-first with its triggers behind it.
//
// The log names every frame received and every record executed. Script
// lines: "estop on|off", "limit N on|off" (N 0..5: X- X+ Y- Y+ Z- Z+),
// "input PORT PIN on|off", "port PORT VALUE", "ref BITS", "key CODE",
// "move AXIS STEPS [RATE]" (the axis moves by itself, default 4000 steps/s),
// "silent on|off", "garble RATE", "drop RATE", "rate BYTES_PER_S",
// "order trigger-first|port-first [TICKS]" (the order and the report's delay
// as above), "reports hold|release" (the port reports, port-first with their
// triggers behind them, wait until released), "disconnect", "status",
// "quit"; for the boot loader "boot wrong N" (answer "!!" to the next N
// blocks, -1 to every one) and "boot silent on|off"; and the switches that
// follow the position: "switch limit PIN AT", "switch ref AXIS AT
// plus|minus", "switch sensor Z", "switch off" (AT and Z in motor steps).
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "sim_controller.h"
#include "sim_protocol.h"

using korvida::sim::SimController;
using korvida::sim::SimOptions;

namespace {

// The ramp file holds, after a 102-byte head (interval count, 41 fixed
// points, two accelerations, the table's dimension, size and first index),
// its table of step frequencies as 32-bit little-endian integers.
constexpr qint64 kRampTableOffset = 102;

// The reloads of ramp steps 0..30590 as the controller's step clock takes
// them: the first two steps run at 1 step/s, step i at the table's entry
// i - 1. Empty when the file cannot be read.
std::vector<int32_t> expected_reloads(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head_and_table = f.read(kRampTableOffset + 4 * korvida::sim::wire::kRampUploadSteps);
    if (head_and_table.size() < kRampTableOffset + 4 * (korvida::sim::wire::kRampUploadSteps - 1))
        return {};
    const std::string bytes(head_and_table.constData(), static_cast<size_t>(head_and_table.size()));
    std::vector<int32_t> reloads;
    for (int i = 0; i < korvida::sim::wire::kRampUploadSteps; ++i) {
        const int64_t speed =
            i < 2 ? 1 : korvida::sim::wire::i32_at(bytes, static_cast<size_t>(kRampTableOffset + 4 * (i - 1)));
        reloads.push_back(static_cast<int32_t>(
            std::min<int64_t>(static_cast<int64_t>(korvida::sim::wire::kStepClockHz) / std::max<int64_t>(speed, 1),
                              korvida::sim::wire::kSlowestReload)));
    }
    return reloads;
}

// A whole number of 0 or more, and nothing else.
bool whole_number(const std::string& text, int* value)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, *value);
    return error == std::errc() && stop == end && *value >= 0;
}

bool run_line(SimController& sim, const std::string& line)
{
    std::istringstream in(line);
    std::string word, a, b, c;
    in >> word >> a >> b >> c;
    const auto on = [](const std::string& s) { return s == "on" || s == "1"; };
    korvida::sim::ReportOrder order {};
    int ticks = 0;
    if (word == "estop")
        sim.set_input_pin(0, 6, on(a));
    else if (word == "limit")
        sim.set_input_pin(0, std::stoi(a), on(b));
    else if (word == "input")
        sim.set_input_pin(std::stoi(a), std::stoi(b), on(c));
    else if (word == "port")
        sim.set_input_port(std::stoi(a), static_cast<uint8_t>(std::stoi(b)));
    else if (word == "ref")
        sim.set_reference_inputs(static_cast<uint8_t>(std::stoi(a)));
    else if (word == "key")
        sim.press_key(static_cast<uint8_t>(std::stoi(a)));
    else if (word == "move")
        sim.move_axis(std::stoi(a), std::stoi(b), c.empty() ? 4000.0 : std::stod(c));
    else if (word == "silent")
        sim.set_silent(on(a));
    else if (word == "garble")
        sim.set_garble(std::stod(a));
    else if (word == "drop")
        sim.set_drop(std::stod(a));
    else if (word == "rate")
        sim.set_line_rate(std::stoi(a));
    else if (word == "order" && korvida::sim::report_order_from_name(a, &order) &&
             (b.empty() || whole_number(b, &ticks)))
        sim.set_report_order(order, ticks);
    else if (word == "reports" && (a == "hold" || a == "release"))
        sim.hold_port_reports(a == "hold");
    else if (word == "boot" && a == "wrong")
        sim.boot.wrong_answers = std::stoi(b);
    else if (word == "boot" && a == "silent")
        sim.boot.silent = on(b);
    else if (word == "disconnect")
        sim.disconnect_line();
    else if (word == "status")
        std::cerr << "records " << sim.records_received() << " executed " << sim.executed_count() << " position "
                  << sim.position(0) << ' ' << sim.position(1) << ' ' << sim.position(2) << " violations "
                  << sim.violations().size() << '\n';
    else if (word == "switch") {
        if (!sim.switch_script(line))
            std::cerr << "unknown script line: " << line << '\n';
    } else if (word == "quit")
        return false;
    else if (!word.empty())
        std::cerr << "unknown script line: " << line << '\n';
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SimOptions options;
    const QStringList args = app.arguments();
    QString ramp_file;
    options.wrong_presence = args.contains(QStringLiteral("--wrong-presence"));
    options.standstill_between_records = args.contains(QStringLiteral("--standstill-between-records"));
    options.report_input_changes = !args.contains(QStringLiteral("--no-input-reports"));
    options.stop_in_order = args.contains(QStringLiteral("--stop-in-order"));
    for (const QString& arg : args) {
        if (arg == QLatin1String("--port-first"))
            options.report_order = korvida::sim::ReportOrder::PortFirst;
        else if (arg == QLatin1String("--trigger-first"))
            options.report_order = korvida::sim::ReportOrder::TriggerFirst;
    }
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--ramp"))
            ramp_file = args[i + 1];
        else if (args[i] == QLatin1String("--rate"))
            options.line_rate = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--time-scale"))
            options.time_scale = args[i + 1].toDouble();
        else if (args[i] == QLatin1String("--command-rate"))
            options.command_rate = args[i + 1].toDouble();
        else if (args[i] == QLatin1String("--report-delay"))
            options.port_report_delay_ticks = args[i + 1].toInt();
    }
    SimController sim(options);
    QString error;
    if (!ramp_file.isEmpty()) {
        std::vector<int32_t> reloads = expected_reloads(ramp_file);
        if (reloads.empty()) {
            std::cerr << "cannot read the ramp file " << ramp_file.toStdString() << '\n';
            return 1;
        }
        sim.expect_ramp(std::move(reloads));
    }
    if (!sim.open(&error)) {
        std::cerr << error.toStdString() << '\n';
        return 1;
    }
    std::printf("%s\n", sim.slave_path().toLocal8Bit().constData());
    std::fflush(stdout);

    // Frames received, and every record as it finishes ("executed move DX DY
    // DZ", "executed stopped: WHY"), so a script can follow the motion.
    size_t logged = 0, executed_logged = 0, stops_logged = 0;
    QTimer log_timer;
    QObject::connect(&log_timer, &QTimer::timeout, [&] {
        for (; logged < sim.log().size(); ++logged)
            std::cerr << sim.log()[logged] << '\n';
        for (; executed_logged < sim.executed().size(); ++executed_logged)
            std::cerr << "executed " << sim.executed()[executed_logged] << '\n';
        for (; stops_logged < sim.stop_times().size(); ++stops_logged)
            std::cerr << "stop acted at " << sim.stop_times()[stops_logged] << '\n';
    });
    log_timer.start(50);

    // Lines are read from the descriptor itself: lines written together
    // would wait in a stream's buffer, and the notifier does not come for
    // them again.
    ::fcntl(STDIN_FILENO, F_SETFL, ::fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
    QSocketNotifier stdin_notifier(STDIN_FILENO, QSocketNotifier::Read);
    std::string pending;
    QObject::connect(&stdin_notifier, &QSocketNotifier::activated, [&] {
        char chunk[4096];
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n < 0)
            return; // nothing there after all: the notifier comes again
        pending.append(chunk, static_cast<size_t>(n));
        bool go_on = n > 0;
        for (size_t end = pending.find('\n'); go_on && end != std::string::npos; end = pending.find('\n')) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            go_on = run_line(sim, line);
        }
        if (!go_on) {
            stdin_notifier.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    return app.exec();
}

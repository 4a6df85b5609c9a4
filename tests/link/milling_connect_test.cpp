// The milling window's connection against the simulated controller over a
// pseudo-terminal: load sequence, ramp upload, status poll, refusals, and the
// stop when the window closes.
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

#include "connect_rig.h"
#include "controller/command_catalogue.h"
#include "controller/link_port.h"
#include "task_wait.h"

using namespace korvida;
using korvida::sim::LinkRig;
using korvida::sim::SimController;
using korvida::sim::SimOptions;
using korvida::test::ConnectRig;
using korvida::test::reloads_of;

TEST(MillingConnect, HandshakeSetupRampUploadThenSetupCommandsAndPolls)
{
    ConnectRig rig;
    QFile ini(rig.dir.filePath(QStringLiteral("korvida.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Joboptionen]\r\nAn- und Abb\xF6gen=ja\r\nBohrl\xF6"
              "cher nur anfahren=Ja\r\nBohren mit Spanbrechen=nein\r\n");
    ini.close();
    rig.sim.expect_ramp(reloads_of(design_ramp()));

    ASSERT_TRUE(test::run_on_events(rig.conn->load()));
    ASSERT_TRUE(LinkRig::wait_until([&] { return rig.conn->link_running(); }, 30000));
    // Two rounds of the poll after the set-up.
    ASSERT_TRUE(LinkRig::wait_until([&] { return rig.sim.count_of(cmd::output_port) >= 2; }, 10000));

    EXPECT_TRUE(rig.sim.ramp_complete());
    EXPECT_EQ(rig.sim.ramp_expansion(), reloads_of(design_ramp()));
    const auto& log = rig.sim.log();
    EXPECT_NE(std::find(log.begin(), log.end(), "ramp matches the expected reloads"), log.end());
    EXPECT_TRUE(rig.sim.violations().empty()) << rig.sim.violations().front();

    // Set-up frames before the upload, with the directions of the machine;
    // after it the two stops, the parameter set-up, then the poll.
    const std::vector<uint8_t> codes = rig.commands();
    const std::vector<uint8_t> head = {
        cmd::directions, cmd::limit_monitoring, cmd::end_limit_stop, cmd::connection_start, cmd::stop,
        cmd::stop,       cmd::directions};
    ASSERT_GE(codes.size(), head.size() + 10 + 7);
    EXPECT_EQ(std::vector<uint8_t>(codes.begin(), codes.begin() + 7), head);
    const std::vector<uint8_t> poll = {cmd::positions,  cmd::executed_count, cmd::moving,
                                       cmd::input_port, cmd::input_port,     cmd::output_port};
    EXPECT_EQ(std::vector<uint8_t>(codes.begin() + 17, codes.begin() + 23), poll);
    const auto first_frame =
        std::find_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("frame ", 0) == 0; });
    ASSERT_NE(first_frame, log.end());
    EXPECT_EQ(*first_frame, "frame 4 05"); // X and Z bits

    // The ramp went out before anything the queues hold.
    const auto& all = rig.sim.commands_received();
    const auto last_row = all.rend() - std::find(all.rbegin(), all.rend(), cmd::ramp_row);
    EXPECT_LT(last_row, std::find(all.begin(), all.end(), cmd::stop) - all.begin());
    EXPECT_EQ(rig.conn->job_options, (std::array<bool, 3> {true, false, false}));
}

TEST(MillingConnect, NoControllerOrAWrongPresenceIsNotFound)
{
    for (const bool wrong : {false, true}) {
        SimOptions o;
        o.wrong_presence = wrong;
        ConnectRig rig(o);
        rig.sim.set_silent(!wrong);
        QElapsedTimer t;
        t.start();
        EXPECT_FALSE(test::run_on_events(rig.conn->load()));
        EXPECT_GE(t.elapsed(), 5000); // the pause, then 41 ticks of 100 ms
        ASSERT_EQ(rig.user.messages.size(), 1u);
        EXPECT_EQ(rig.user.messages[0].text, QStringLiteral("Kann Controller nicht finden!"));
        EXPECT_FALSE(rig.conn->port.is_open());
        EXPECT_FALSE(rig.fraes.controller_aktive);
    }
}

// A missing ramp file is reported as missing and not created; a broken one
// says what is wrong with it. Neither opens the port.
TEST(MillingConnect, MissingOrBrokenRampFileIsReportedAsSuch)
{
    {
        ConnectRig rig({}, false);
        EXPECT_FALSE(test::run_on_events(rig.conn->load()));
        ASSERT_EQ(rig.user.messages.size(), 1u);
        EXPECT_EQ(rig.user.messages[0].text, QStringLiteral("Kann Rampendatei nicht finden!"));
        EXPECT_FALSE(QFile::exists(rig.ramp_path()));
        EXPECT_EQ(rig.sim.bytes_received(), 0);
    }
    {
        ConnectRig rig({}, false);
        QFile f(rig.ramp_path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(100, '\0'));
        f.close();
        EXPECT_FALSE(test::run_on_events(rig.conn->load()));
        ASSERT_EQ(rig.user.messages.size(), 1u);
        EXPECT_TRUE(rig.user.messages[0].text.contains(QStringLiteral("Rampendatei")))
            << rig.user.messages[0].text.toStdString();
        EXPECT_FALSE(rig.user.messages[0].text.contains(QStringLiteral("COM Port")));
        EXPECT_FALSE(rig.conn->port.is_open());
    }
}

// A port that cannot be opened says why in German: a missing device, and a
// device another program holds (here a second link on the same pty); the
// cases a test cannot bring about are checked on the text alone.
TEST(MillingConnect, AnUnavailablePortSaysWhyInGerman)
{
    const QString prefix = QStringLiteral("COM Port nicht verfügbar!");
    {
        ConnectRig rig;
        rig.conn->env.port_name = rig.dir.filePath(QStringLiteral("ttyKeiner"));
        EXPECT_FALSE(test::run_on_events(rig.conn->load()));
        ASSERT_EQ(rig.user.messages.size(), 1u);
        EXPECT_EQ(rig.user.messages[0].text.toStdString(),
                  (prefix + QStringLiteral("Schnittstelle nicht vorhanden")).toStdString());
    }
    {
        ConnectRig rig;
        MillingState other_fraes;
        ControllerLink other {other_fraes, rig.machine};
        LinkPort holder(other);
        QString error;
        ASSERT_TRUE(holder.open(rig.sim.slave_path(), &error)) << error.toStdString();
        EXPECT_FALSE(test::run_on_events(rig.conn->load()));
        ASSERT_EQ(rig.user.messages.size(), 1u);
        EXPECT_EQ(rig.user.messages[0].text.toStdString(),
                  (prefix + QStringLiteral("Schnittstelle wird von einem anderen Programm benutzt")).toStdString());
    }
    struct Case {
        QSerialPort::SerialPortError error;
        bool may_open;
        const char* text;
    };
    const Case cases[] = {
        {QSerialPort::DeviceNotFoundError, false, "Schnittstelle nicht vorhanden"},
        {QSerialPort::PermissionError, false, "Keine Berechtigung für die Schnittstelle"},
        {QSerialPort::PermissionError, true, "Schnittstelle wird von einem anderen Programm benutzt"},
        {QSerialPort::ResourceError, true, "system text"},
        {QSerialPort::UnknownError, false, "system text"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(port_error_text(c.error, c.may_open, QStringLiteral("system text")).toStdString(), c.text)
            << c.error << " " << c.may_open;
}

// At 115200 baud the upload keeps pace with the line: the bytes waiting for
// the port stay bounded and the keep-alives keep arriving.
TEST(MillingConnect, RampUploadKeepsPaceWithTheLine)
{
    SimOptions o;
    o.line_rate = 11520;
    ConnectRig rig(o);
    rig.conn->upload_line_rate = 11520;
    rig.sim.expect_ramp(reloads_of(design_ramp()));
    ASSERT_TRUE(test::run_on_events(rig.conn->load()));
    ASSERT_TRUE(LinkRig::wait_until([&] { return rig.conn->upload_complete(); }, 60000));
    ASSERT_TRUE(LinkRig::wait_until([&] { return rig.sim.ramp_complete(); }, 5000));
    EXPECT_EQ(rig.sim.ramp_expansion(), reloads_of(design_ramp()));
    EXPECT_LE(rig.conn->peak_upload_backlog(), rig.conn->upload_backlog_limit + 64);
    // How many keep-alives fall into the upload depends on how often a
    // loaded machine fires the upload's timer; the gaps between them are
    // what must stay short.
    const auto& times = rig.sim.keepalive_times();
    ASSERT_GE(times.size(), 2u);
    double longest = 0;
    for (size_t i = 1; i < times.size(); ++i)
        longest = std::max(longest, times[i] - times[i - 1]);
    // Measured on the wall clock: a stall of the whole test process counts
    // in it and is allowed for.
    EXPECT_LT(longest, 1.0 + rig.sim.longest_tick_gap()) << "keep-alives held back by the upload";
    EXPECT_TRUE(rig.sim.violations().empty()) << rig.sim.violations().front();
    const auto& log = rig.sim.log();
    EXPECT_EQ(std::find_if(log.begin(), log.end(),
                           [](const std::string& l) { return l.find("keep-alive missing") != std::string::npos; }),
              log.end());
}

// The program stalls now and then during the upload at 115200 baud, as on a
// busy machine. The line carried nothing meanwhile that it can make up later:
// the upload must not catch up in bursts that pile up in the line's buffer,
// where every keep-alive would wait behind them.
TEST(MillingConnect, RampUploadDoesNotCatchUpAfterAStall)
{
    SimOptions o;
    o.line_rate = 11520;
    ConnectRig rig(o);
    rig.conn->upload_line_rate = 11520;
    int64_t written = 0;
    QObject::connect(&rig.conn->port.port(), &QSerialPort::bytesWritten, [&](qint64 n) { written += n; });
    int stalls = 0;
    QTimer stall;
    QObject::connect(&stall, &QTimer::timeout, [&] {
        if (stalls < 6 && rig.sim.ramp_rows() > 0 && !rig.conn->upload_complete()) {
            ++stalls;
            QThread::msleep(300); // the stall itself, not a wait for anything
        }
    });
    stall.start(150);
    ASSERT_TRUE(test::run_on_events(rig.conn->load()));
    int64_t most_on_the_line = 0;
    ASSERT_TRUE(LinkRig::wait_until(
        [&] {
            most_on_the_line = std::max(most_on_the_line, written - rig.sim.bytes_received());
            return rig.conn->upload_complete();
        },
        60000));
    EXPECT_GT(stalls, 0);
    // About 3500 bytes after a stall of 0,3 s if the upload caught up.
    EXPECT_LT(most_on_the_line, 1500);
    ASSERT_TRUE(LinkRig::wait_until([&] { return rig.sim.ramp_complete(); }, 10000));
    EXPECT_TRUE(rig.sim.violations().empty()) << rig.sim.violations().front();
}

// While the controller moves an axis by itself, the display follows it at
// the poll rate, in millimetres with a decimal comma.
TEST(MillingConnect, PositionDisplayFollowsAMovingAxis)
{
    ConnectRig rig;
    std::vector<QString> shown;
    std::vector<int> marker;
    rig.poll_view.document_is_open = true;
    rig.poll_view.on_marker = [&](int16_t m) { marker.push_back(m); };
    rig.poll_view.on_display = [&] {
        if (shown.empty() || shown.back() != rig.conn->poll.display.label_mr_x)
            shown.push_back(rig.conn->poll.display.label_mr_x);
    };
    ASSERT_TRUE(test::run_on_events(rig.conn->load()));
    // The stops of the connect are through once the poll runs.
    ASSERT_TRUE(LinkRig::wait_until([&] { return rig.sim.count_of(cmd::output_port) > 0; }, 30000));
    rig.sim.move_axis(0, 4000, 2000); // 4000 steps = 10 mm in two seconds
    ASSERT_TRUE(LinkRig::wait_until([&] { return !shown.empty() && shown.back() == QStringLiteral("10,00mm"); }, 10000))
        << (shown.empty() ? std::string("nothing shown") : shown.back().toStdString());
    EXPECT_GE(shown.size(), 4u); // positions on the way, not only start and end
    const QRegularExpression format(QStringLiteral("^-?\\d+,\\d\\dmm$"));
    for (const QString& s : shown)
        EXPECT_TRUE(format.match(s).hasMatch()) << s.toStdString();
    EXPECT_EQ(rig.conn->poll.display.label_np_x, QStringLiteral("10,00mm"));
    ASSERT_GE(marker.size(), 4u);
    EXPECT_EQ(marker[0], 3);
    EXPECT_EQ(marker[1], 4);
}

// During a job the status poll asks every 250 ms, about twice between two
// keep-alives (one every half second), not five times as outside a job.
TEST(MillingConnect, TheStatusPollAsksLessOftenDuringAJob)
{
    ConnectRig rig;
    ASSERT_TRUE(test::run_on_events(rig.conn->load()));
    ASSERT_TRUE(LinkRig::wait_until([&] { return rig.sim.count_of(cmd::output_port) > 0; }, 30000));
    const auto polls_over_keepalives = [&](size_t intervals) {
        const size_t from = rig.sim.keepalive_times().size();
        // Counted from one keep-alive to the one `intervals` later.
        EXPECT_TRUE(LinkRig::wait_until([&] { return rig.sim.keepalive_times().size() > from; }, 10000));
        const int first = rig.sim.count_of(cmd::positions);
        EXPECT_TRUE(LinkRig::wait_until([&] { return rig.sim.keepalive_times().size() > from + intervals; }, 60000));
        return static_cast<double>(rig.sim.count_of(cmd::positions) - first) / static_cast<double>(intervals);
    };
    rig.fraes.session.job_begins_running();
    EXPECT_LT(polls_over_keepalives(10), 3.0);
    rig.fraes.session.job_ends_running();
}

// An emergency stop released but not yet confirmed holds the machine across
// a new connection of the window: a move planned after the reconnect puts
// nothing on the line until the operator's "OK", and goes out after it.
TEST(MillingConnect, AnUnconfirmedEmergencyStopOutlastsANewConnection)
{
    ConnectRig rig;
    rig.machine.signal_config.set(0, true, true);
    ASSERT_TRUE(test::run_on_events(rig.conn->load()));
    ASSERT_TRUE(LinkRig::wait_until([&] { return rig.conn->link_running(); }, 30000));
    rig.sim.set_input_pin(0, 6, true);
    ASSERT_TRUE(LinkRig::wait_until([&] { return rig.link.emergency_latched(); }, 3000));
    rig.sim.set_input_pin(0, 6, false);
    ASSERT_TRUE(LinkRig::wait_until([&] { return (rig.link.input_ports[0] & 0x40) == 0; }, 3000));

    rig.conn->close();
    ASSERT_TRUE(test::run_on_events(rig.conn->load()));
    ASSERT_TRUE(LinkRig::wait_until([&] { return rig.conn->link_running(); }, 30000));
    EXPECT_TRUE(rig.link.emergency_latched());
    const int64_t records = rig.sim.records_received();
    rig.planner.vector_fahren(0, 0, 0, 400000, 0, 0, 400000);
    // Two rounds of the poll later nothing of the move has come.
    const int polls = rig.sim.count_of(cmd::output_port);
    ASSERT_TRUE(LinkRig::wait_until([&] { return rig.sim.count_of(cmd::output_port) >= polls + 2; }, 10000));
    EXPECT_EQ(rig.sim.records_received(), records);

    ASSERT_TRUE(rig.link.confirm_alarm());
    rig.planner.vector_fahren(0, 0, 0, 400000, 0, 0, 400000);
    EXPECT_TRUE(LinkRig::wait_until([&] { return rig.sim.records_received() > records; }, 10000));
}

// Closing while the machine moves: the stop goes out first and the
// connection waits for the reported standstill, within its bound.
TEST(MillingConnect, StopOnCloseWaitsForStandstill)
{
    ConnectRig rig;
    ASSERT_TRUE(test::run_on_events(rig.conn->load()));
    ASSERT_TRUE(LinkRig::wait_until([&] { return rig.sim.count_of(cmd::output_port) > 0; }, 30000));
    rig.sim.move_axis(1, 1000000, 1000);
    rig.fraes.session.job_begins_running();
    ASSERT_TRUE(LinkRig::wait_until([&] { return rig.sim.moving(); }, 1000));
    // Standstill reported within the bound (the window's 3 s; a loaded test
    // machine gets more).
    EXPECT_TRUE(test::run_on_events(rig.conn->stop_machine(10.0)));
    EXPECT_FALSE(rig.sim.moving());
    EXPECT_TRUE(rig.fraes.session.fraes_abbruch());
    rig.conn->close();
    EXPECT_FALSE(rig.conn->port.is_open());
}

// The simulated controller catches what a real one would suffer from: a line
// set otherwise than 115200 baud 8N1, and commands or records sent beyond
// what it granted. It sends a trigger and the port report that shows its
// input in either order, as real controllers do.
#include <gtest/gtest.h>

#include <QThread>
#include <QTimer>
#include <algorithm>

#include "controller/command_catalogue.h"
#include "link_records.h"
#include "link_rig.h"

using namespace korvida;
using korvida::sim::LinkRig;
using korvida::sim::ReportOrder;
using korvida::sim::SimController;
using korvida::sim::SimOptions;
using korvida::test::motion_record;

namespace {

bool logged(const LinkRig& rig, const std::string& part)
{
    const auto& v = rig.sim.violations();
    return std::any_of(v.begin(), v.end(), [&](const std::string& s) { return s.find(part) != std::string::npos; });
}

// The program's end of the line read raw, without the program's link: the
// codes of the frames as they arrive, in order.
struct RawLine {
    QSerialPort port;
    std::string bytes;

    explicit RawLine(const QString& path)
    {
        port.setPortName(path);
        EXPECT_TRUE(port.open(QIODevice::ReadWrite)) << port.errorString().toStdString();
        port.setBaudRate(115200);
        port.setDataBits(QSerialPort::Data8);
        port.setParity(QSerialPort::NoParity);
        port.setStopBits(QSerialPort::OneStop);
        QObject::connect(&port, &QSerialPort::readyRead, [this] {
            const QByteArray b = port.readAll();
            bytes.append(b.constData(), static_cast<size_t>(b.size()));
        });
    }
    void send(uint8_t code, const std::string& payload = {})
    {
        const std::string f = frame_bytes(code, payload);
        port.write(f.data(), static_cast<qint64>(f.size()));
    }
    // Without the presence announcements, which come on their own time.
    std::vector<uint8_t> codes() const
    {
        std::vector<uint8_t> out;
        for (size_t at = 0; at + 1 < bytes.size();) {
            const size_t n = static_cast<uint8_t>(bytes[at]) >> 4;
            if (n < 2 || at + n > bytes.size())
                break;
            if (static_cast<uint8_t>(bytes[at + 1]) != msg::presence)
                out.push_back(static_cast<uint8_t>(bytes[at + 1]));
            at += n;
        }
        return out;
    }
    int count(uint8_t code) const
    {
        const std::vector<uint8_t> c = codes();
        return static_cast<int>(std::count(c.begin(), c.end(), code));
    }
};

} // namespace

TEST(SimulatedController, CatchesEachWrongLineSetting)
{
    struct Case {
        const char* what;
        std::function<bool(QSerialPort&)> spoil;
        const char* logged;
    };
    // A pseudo-terminal always carries 8 data bits without parity (the
    // kernel keeps them so), so the rate and the stop bits are what can go
    // wrong here.
    const Case cases[] = {
        {"57600 baud", [](QSerialPort& p) { return p.setBaudRate(57600); }, "line at 57600/57600 baud"},
        {"9600 baud", [](QSerialPort& p) { return p.setBaudRate(9600); }, "line at 9600/9600 baud"},
        {"two stop bits", [](QSerialPort& p) { return p.setStopBits(QSerialPort::TwoStop); }, "2 stop bits"},
    };
    for (const Case& c : cases) {
        LinkRig rig;
        QString error;
        ASSERT_TRUE(rig.sim.open(&error)) << error.toStdString();
        ASSERT_TRUE(rig.port.open(rig.sim.slave_path(), &error)) << error.toStdString();
        ASSERT_TRUE(c.spoil(rig.port.port())) << c.what;
        rig.port.start_writer();
        rig.fraes.bytes_to_send = frame_bytes(cmd::keepalive, guard_bytes(kKeepaliveGuard));
        ASSERT_TRUE(LinkRig::wait_until([&] { return logged(rig, c.logged); }, 10000)) << c.what;
        EXPECT_GT(rig.sim.bytes_at_wrong_settings(), 0) << c.what;
        EXPECT_EQ(rig.sim.keepalive_times().size(), 0u) << c.what; // nothing of it understood
        // Neither does the program hear the controller.
        LinkRig::wait_until([] { return false; }, 600);
        EXPECT_FALSE(rig.fraes.controller_aktive) << c.what;
    }
}

TEST(SimulatedController, RightLineSettingsPass)
{
    LinkRig rig;
    QString error;
    ASSERT_TRUE(rig.connect(&error)) << error.toStdString();
    EXPECT_EQ(rig.sim.bytes_at_wrong_settings(), 0);
    EXPECT_TRUE(rig.sim.violations().empty()) << rig.sim.violations().front();
}

// The last frame the program writes goes out at the line's settings, though
// its port puts the old ones back on closing right after: the controller takes
// it, and sees nothing unreadable.
TEST(SimulatedController, LastFrameBeforeTheCloseArrives)
{
    LinkRig rig;
    QString error;
    ASSERT_TRUE(rig.connect(&error)) << error.toStdString();
    ASSERT_TRUE(LinkRig::wait_until([&] { return rig.link.command_credit > 0; }, 10000)) << "no command credit";
    rig.port.stop_timers();
    ASSERT_TRUE(LinkRig::wait_until([&] { return rig.port.port().bytesToWrite() == 0; }, 10000));
    const int before = rig.sim.count_of(cmd::moving);
    const std::string last = frame_bytes(cmd::moving);
    rig.port.port().write(last.data(), static_cast<qint64>(last.size()));
    rig.port.close();
    EXPECT_TRUE(LinkRig::wait_until([&] { return rig.sim.count_of(cmd::moving) > before; }, 10000))
        << "the last frame was lost";
    EXPECT_EQ(rig.sim.bytes_at_wrong_settings(), 0);
    EXPECT_TRUE(rig.sim.violations().empty()) << rig.sim.violations().front();
}

// Frames written past the link's credit, as a program that resets its credit
// twice would send them: the controller reports the commands beyond its grant
// and, working them off slowly, the ones its 50 slots cannot hold.
TEST(SimulatedController, CatchesCommandsBeyondTheCreditAndOverflow)
{
    SimOptions o;
    o.command_rate = 5;
    LinkRig rig(o);
    QString error;
    ASSERT_TRUE(rig.connect(&error)) << error.toStdString();
    ASSERT_TRUE(LinkRig::wait_until([&] { return rig.link.command_credit > 0; }, 10000)) << "no command credit";
    EXPECT_TRUE(rig.sim.violations().empty()) << rig.sim.violations().front();
    for (int i = 0; i < 60; ++i)
        rig.fraes.bytes_to_send += frame_bytes(cmd::moving);
    ASSERT_TRUE(LinkRig::wait_until([&] { return logged(rig, "overflows the 50 command slots"); }, 10000));
    EXPECT_TRUE(logged(rig, "command 3 beyond the credit"));
}

// Records likewise: more than the free slots less the reserve of 50.
TEST(SimulatedController, CatchesRecordsBeyondTheCredit)
{
    SimOptions o;
    o.time_scale = 1;
    o.slot_capacity = 400; // answers 400 free: a grant of 350
    LinkRig rig(o);
    QString error;
    ASSERT_TRUE(rig.connect(&error)) << error.toStdString();
    ASSERT_TRUE(LinkRig::wait_until([&] { return rig.link.data_credit > 0; }, 10000)) << "no data credit";
    for (int i = 0; i < 360; ++i)
        rig.fraes.bytes_to_send += motion_record(60000, 0, 60000).payload;
    ASSERT_TRUE(LinkRig::wait_until([&] { return logged(rig, "record 0 beyond the credit"); }, 10000));
}

// The ramp upload is checked as a whole. The uploads here are built apart
// from the program's table: runs of the slowest reload, 30591 steps in all.
TEST(SimulatedController, ChecksTheWholeRampUpload)
{
    struct Row {
        int reload;
        int count;
    };
    std::vector<Row> good(119, Row {65534, 255});
    good.push_back({65534, 246}); // 119 * 255 + 246 = 30591 steps
    good.push_back({0, 0});
    for (int i = 0; i < 9; ++i)
        good.push_back({0, 0}); // the rest of the end's tick
    struct Case {
        const char* what;
        std::function<void(std::vector<Row>&)> spoil;
        const char* logged; // empty: no violation
    };
    const Case cases[] = {
        {"as it should be", [](std::vector<Row>&) {}, ""},
        {"first row not the slowest", [](std::vector<Row>& r) { r[0].reload = 60000; }, "ramp first row 60000"},
        {"a run cut before 255",
         [](std::vector<Row>& r) {
             r[3].count = 100;
             r.insert(r.begin() + 4, Row {65534, 155});
         },
         "repeats reload 65534 after a run of 100"},
        {"a step short", [](std::vector<Row>& r) { r[119].count = 245; }, "30590 steps, not 30591"},
        {"a tenth zero row",
         [](std::vector<Row>& r) {
             r.push_back({0, 0});
         },
         "zero row beyond the end's tick"},
    };
    for (const Case& c : cases) {
        LinkRig rig;
        QString error;
        ASSERT_TRUE(rig.sim.open(&error)) << error.toStdString();
        ASSERT_TRUE(rig.port.open(rig.sim.slave_path(), &error)) << error.toStdString();
        std::vector<Row> rows = good;
        c.spoil(rows);
        for (const Row& r : rows)
            rig.fraes.bytes_to_send +=
                frame_bytes(cmd::ramp_row,
                            std::string {static_cast<char>(r.reload & 0xFF), static_cast<char>(r.reload >> 8),
                                         static_cast<char>(r.count)});
        rig.port.start_writer();
        ASSERT_TRUE(LinkRig::wait_until([&] { return rig.sim.commands_received().size() == rows.size(); }, 10000))
            << c.what;
        if (*c.logged == '\0') {
            EXPECT_TRUE(rig.sim.ramp_complete()) << c.what;
            EXPECT_TRUE(rig.sim.violations().empty()) << c.what << ": " << rig.sim.violations().front();
        } else {
            EXPECT_TRUE(logged(rig, c.logged)) << c.what;
        }
    }
}

// A stall of the whole test process while an axis runs towards a switch: the
// controller still stops at the switch, as one that looks at its inputs
// every millisecond of its own clock does, and not where the stall's whole
// time of motion would carry the axis (a tool length measured short).
TEST(SimulatedController, StallDoesNotCarryAnAxisPastItsSwitch)
{
    SimOptions o;
    o.time_scale = 1;
    LinkRig rig(o);
    QString error;
    ASSERT_TRUE(rig.connect(&error)) << error.toStdString();
    rig.sim.place_limit_switch(1, 1000); // X+ at 1000 steps
    rig.link.queue_message(trigger_mask_command(1, 0x02));
    rig.link.queue_message(command(cmd::rearm_trigger, std::string(1, '\x01')));
    ASSERT_TRUE(LinkRig::wait_until([&] { return rig.sim.count_of(cmd::rearm_trigger) == 1; }, 10000));

    int32_t stalled_at = -1;
    QTimer stall;
    QObject::connect(&stall, &QTimer::timeout, [&] {
        const int32_t x = rig.sim.position(0);
        if (stalled_at < 0 && x >= 600 && x < 1000) {
            stalled_at = x;
            QThread::msleep(700); // the stall itself, not a wait for anything
        }
    });
    stall.start(0);
    rig.link.queue_message(motion_record(3000, 0, 2304)); // X +3000 steps at 1000 steps/s
    const auto stopped = [&] {
        const auto& ex = rig.sim.executed();
        return std::find(ex.begin(), ex.end(), "stopped: trigger") != ex.end();
    };
    ASSERT_TRUE(LinkRig::wait_until([&] { return stopped() && !rig.sim.moving(); }, 20000))
        << "at " << rig.sim.position(0);
    stall.stop();
    // Within a millisecond's steps past the switch.
    EXPECT_GE(rig.sim.position(0), 1000);
    EXPECT_LE(rig.sim.position(0), 1002) << "stalled at " << stalled_at;
}

// A changed input port that fires the limit trigger: the trigger message and
// the port report that shows the input reach the program in the order asked
// for, however the port changed, and also when the report comes a tick later
// or is held back until released.
TEST(SimulatedController, SendsTriggerAndPortReportInTheOrderAsked)
{
    struct Path {
        const char* what;
        std::function<void(SimController&)> change;
        bool at_once; // changes in the call, not in a later tick
    };
    const Path paths[] = {
        {"limit pin", [](SimController& s) { s.set_input_pin(0, 1, true); }, true},
        {"switch following X",
         [](SimController& s) {
             s.place_limit_switch(1, 100);
             s.move_axis(0, 1000, 4000);
         },
         false},
        {"emergency stop", [](SimController& s) { s.set_input_pin(0, 6, true); }, true},
    };
    enum class Report { AtOnce, NextTick, Held };
    for (ReportOrder order : korvida::sim::kReportOrders) {
        for (Report report : {Report::AtOnce, Report::NextTick, Report::Held}) {
            for (const Path& path : paths) {
                const char* when[] = {"report at once", "report a tick late", "report held"};
                const std::string what = std::string(korvida::sim::report_order_name(order)) + ", " +
                    when[static_cast<int>(report)] + ", " + path.what;
                SimOptions o;
                o.report_order = order;
                o.port_report_delay_ticks = report == Report::NextTick ? 1 : 0;
                SimController sim(o);
                QString error;
                ASSERT_TRUE(sim.open(&error)) << error.toStdString();
                RawLine line(sim.slave_path());
                // Slot 0 watches the limit switches and the emergency stop.
                line.send(cmd::trigger_mask, std::string {'\0', '\x7F'});
                line.send(cmd::rearm_trigger, std::string(1, '\0'));
                line.send(cmd::limit_monitoring, std::string(1, '\1'));
                ASSERT_TRUE(LinkRig::wait_until([&] { return line.count(msg::ack) == 1; }, 10000)) << what;
                sim.hold_port_reports(report == Report::Held);

                path.change(sim);
                if (path.at_once) {
                    EXPECT_EQ(sim.port_reports_waiting(), report == Report::AtOnce ? 0u : 1u) << what;
                }
                ASSERT_TRUE(LinkRig::wait_until([&] { return sim.in_limit_stop(); }, 10000)) << what;
                // A poll after the change, answered: what is held back has
                // still not come.
                line.send(cmd::executed_count);
                ASSERT_TRUE(LinkRig::wait_until([&] { return line.count(msg::executed_count) == 1; }, 10000)) << what;
                if (report == Report::Held) {
                    EXPECT_EQ(line.count(msg::input_port), 0) << what;
                    EXPECT_EQ(line.count(msg::trigger_slot0), order == ReportOrder::TriggerFirst ? 1 : 0) << what;
                    sim.hold_port_reports(false);
                }
                ASSERT_TRUE(LinkRig::wait_until(
                    [&] { return line.count(msg::input_port) == 1 && line.count(msg::trigger_slot0) == 1; }, 10000))
                    << what;
                std::vector<uint8_t> both;
                for (uint8_t c : line.codes())
                    if (c == msg::input_port || c == msg::trigger_slot0)
                        both.push_back(c);
                const std::vector<uint8_t> expected = order == ReportOrder::TriggerFirst
                    ? std::vector<uint8_t> {msg::trigger_slot0, msg::input_port}
                    : std::vector<uint8_t> {msg::input_port, msg::trigger_slot0};
                EXPECT_EQ(both, expected) << what;
                EXPECT_TRUE(sim.violations().empty()) << what << ": " << sim.violations().front();
            }
        }
    }
}

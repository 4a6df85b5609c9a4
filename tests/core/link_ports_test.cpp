// Port states: emergency stop, limit switches and the monitored signals;
// the keys of the hand terminal.
#include <gtest/gtest.h>

#include "link_fixture.h"

using namespace korvida;
using korvida::test::bytes;
using korvida::test::LinkFixture;

namespace {

void monitor_limits(LinkFixture& f, bool high)
{
    for (int i = 0; i < 6; ++i)
        f.machine.limit_switch_config.set(i, true, high);
}

void port(LinkFixture& f, int p, int value)
{
    f.receive(msg::input_port, bytes({p, value}));
}

} // namespace

TEST(LinkPorts, EmergencyStopAbortsAndStopsOnEveryReport)
{
    LinkFixture f;
    f.machine.signal_config.set(0, true, true);
    f.fraes.session.job_begins_running();
    port(f, 0, 0x40);
    EXPECT_EQ(f.link.alarm.text, QStringLiteral("NOT-AUS ausgelöst!"));
    EXPECT_EQ(f.link.alarm.button_caption, QStringLiteral("OK"));
    EXPECT_TRUE(f.link.alarm.visible);
    EXPECT_EQ(f.hooks.aborts, 1);
    EXPECT_EQ(f.hooks.stops, 1);
    EXPECT_TRUE(f.link.emergency_latched());
    EXPECT_TRUE(f.fraes.session.fraes_abbruch());
    // A report of port 1 re-evaluates the stored port 0.
    port(f, 1, 0);
    EXPECT_EQ(f.hooks.aborts, 2);
    EXPECT_EQ(f.hooks.stops, 2);
    EXPECT_EQ(f.queued_codes(), std::vector<uint8_t>(4, cmd::stop));
}

TEST(LinkPorts, EmergencyStopStaysUntilConfirmedAfterItsRelease)
{
    LinkFixture f;
    f.machine.signal_config.set(0, true, true);
    f.fraes.session.job_begins_running();
    port(f, 0, 0x40);
    f.receive(60);                        // the controller's trigger of the same stop
    EXPECT_FALSE(f.link.confirm_alarm()); // still pressed
    port(f, 0, 0x40);
    std::vector<uint8_t> codes = f.queued_codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), cmd::end_limit_stop), 0) << "no lift while pressed";
    port(f, 0, 0);
    port(f, 0, 0);
    // Released, not confirmed: the alarm and the latch stay.
    EXPECT_TRUE(f.link.alarm.visible);
    EXPECT_EQ(f.link.alarm.text, QStringLiteral("NOT-AUS ausgelöst!"));
    EXPECT_TRUE(f.link.emergency_latched());
    EXPECT_TRUE(f.link.confirm_alarm());
    EXPECT_FALSE(f.link.alarm.visible);
    EXPECT_FALSE(f.link.emergency_latched());
    EXPECT_TRUE(f.fraes.session.fraes_abbruch()); // the job still winds down
    codes = f.queued_codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), cmd::end_limit_stop), 1);
}

TEST(LinkPorts, LimitSwitchStopAndItsRelease)
{
    // X- and Z+ together: the label ends with the highest; the free run after
    // the release lifts the stop once. During a job the abort flag stays set.
    for (const bool job : {false, true}) {
        LinkFixture f;
        monitor_limits(f, true);
        if (job)
            f.fraes.session.job_begins_running();
        port(f, 0, 0x21);
        EXPECT_EQ(f.link.alarm.text, QStringLiteral("Endschalter +Z angefahren"));
        EXPECT_EQ(f.link.alarm.button_caption, QStringLiteral("Freifahren"));
        EXPECT_TRUE(f.fraes.session.fraes_abbruch());
        EXPECT_TRUE(f.fraes.session.endschalter_aktiv());
        EXPECT_EQ(f.hooks.aborts, job ? 1 : 0);
        port(f, 0, 0x01); // latched: no new label
        EXPECT_EQ(f.link.alarm.text, QStringLiteral("Endschalter +Z angefahren"));

        // Released by itself, the stop stays: only the operator's free run
        // lifts it.
        port(f, 0, 0);
        EXPECT_TRUE(f.link.alarm.visible);
        EXPECT_TRUE(f.fraes.session.endschalter_aktiv());
        EXPECT_TRUE(f.fraes.session.fraes_abbruch());
        std::vector<uint8_t> codes = f.queued_codes();
        EXPECT_EQ(std::count(codes.begin(), codes.end(), cmd::end_limit_stop), 0) << "no lift before the free run";
        f.link.free_limit_stop();
        port(f, 0, 0);
        EXPECT_FALSE(f.link.alarm.visible);
        EXPECT_FALSE(f.fraes.session.endschalter_aktiv());
        EXPECT_FALSE(f.fraes.session.limit_latched());
        EXPECT_EQ(f.fraes.session.fraes_abbruch(), job);
        // The free run sends the controller's lift itself.
        codes = f.queued_codes();
        EXPECT_EQ(std::count(codes.begin(), codes.end(), cmd::end_limit_stop), 0);
    }
}

TEST(LinkPorts, SwitchCases)
{
    struct Case {
        const char* name;
        bool high;
        uint8_t search_pins; // a reference search's own switch
        int port, value;
        QString label;
    };
    const Case cases[] = {
        {"port above 8 counts as port 0", true, 0, 9, 0x01, QStringLiteral("Endschalter -X angefahren")},
        {"low: a clear pin is a hit", false, 0, 0, 0x3E, QStringLiteral("Endschalter -X angefahren")},
        {"the reference search's own switch: no alarm", true, 0x02, 0, 0x02, QString()},
        {"another switch during the search", true, 0x01, 0, 0x03, QStringLiteral("Endschalter +X angefahren")},
    };
    for (const Case& c : cases) {
        LinkFixture f;
        monitor_limits(f, c.high);
        if (c.search_pins != 0)
            f.fraes.session.reference_run_begins();
        f.link.reference_search_pins = c.search_pins;
        port(f, c.port, c.value);
        EXPECT_EQ(f.link.alarm.text, c.label) << c.name;
        EXPECT_EQ(f.fraes.session.endschalter_aktiv(), !c.label.isEmpty()) << c.name;
        EXPECT_EQ(f.link.input_ports[0], c.value) << c.name;
    }
    // Trigger 60 during a reference run; released switch lifts the stop.
    LinkFixture f;
    monitor_limits(f, true);
    f.fraes.session.reference_run_begins();
    f.receive(60);
    EXPECT_TRUE(f.fraes.session.endschalter_aktiv());
    port(f, 0, 0);
    EXPECT_FALSE(f.fraes.session.endschalter_aktiv());
    EXPECT_EQ(f.queued_codes(), (std::vector<uint8_t> {cmd::rearm_trigger, cmd::end_limit_stop}));
}

TEST(LinkPorts, MonitoredInputsNameTheSignal)
{
    LinkFixture f;
    f.machine.signal_config.set(2, true, false);
    f.fraes.session.job_begins_running();
    port(f, 2, 0x00); // pin 6 low and "low" chosen
    EXPECT_EQ(f.link.alarm.text, QStringLiteral("Überwachung 1 fehlt!"));
    EXPECT_EQ(f.hooks.aborts, 1);
    f.fraes.simulationsflag = true;
    f.link.alarm = {};
    port(f, 2, 0x00);
    EXPECT_FALSE(f.link.alarm.visible);
}

TEST(LinkKeys, HandTerminal)
{
    LinkFixture f;
    f.receive(143);
    f.receive(112); // approach zero X
    f.receive(112); // not armed any more
    f.receive(123);
    f.receive(129); // set R2
    f.receive(118);
    f.receive(153);
    f.receive(155);
    f.receive(138);
    EXPECT_EQ(f.hooks.actions,
              (std::vector<std::string> {"approach zero3", "set R1", "distance 2", "jog up 0", "jog up 0", "Langsam"}));
    // START with a drawing: starts a job and confirms a waiting prompt.
    f.receive(142);
    EXPECT_TRUE(f.fraes.tastatur_press_start_flag);
    EXPECT_TRUE(f.fraes.warte_OK);
    // STOP stops at once, during a job by the job's own stop.
    f.hooks.job_aborts = true;
    f.receive(136);
    EXPECT_EQ(f.hooks.stops, 1);
    EXPECT_EQ(f.queued_codes(), (std::vector<uint8_t> {cmd::stop}));
}

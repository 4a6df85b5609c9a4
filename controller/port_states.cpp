// Port states: the controller's input and output port reports and, on every
// input report, the evaluation of the emergency stop, the spindle signal, the
// monitored inputs and the six limit switches.
#include "controller/command_catalogue.h"
#include "controller/controller_link.h"

#include <utility>

namespace korvida {

namespace {

// Triggered: monitored, and the pin has the level chosen for "triggered".
bool triggered(const LimitSwitchConfig& c, int i, bool pin)
{
    const auto k = static_cast<size_t>(i);
    return c.monitored[k] && pin == c.active_high[k];
}
bool triggered(const SignalConfig& c, int i, bool pin)
{
    const auto k = static_cast<size_t>(i);
    return c.monitored[k] && pin == c.active_high[k];
}

const char16_t* const limit_texts[6] = {
    u"Endschalter -X angefahren", u"Endschalter +X angefahren", u"Endschalter -Y angefahren",
    u"Endschalter +Y angefahren", u"Endschalter -Z angefahren", u"Endschalter +Z angefahren",
};

} // namespace

void ControllerLink::on_port_message(uint8_t port, uint8_t value)
{
    const uint8_t slot = port > 8 ? 0 : port;
    input_ports[slot] = value;
    if (slot == 0)
        link_state.ports_fresh = true;
    evaluate_ports();
}

void ControllerLink::evaluate_ports()
{
    const uint8_t p0 = input_ports[0];
    const bool simulated = fraes.simulationsflag;
    const auto show = [&](const QString& text, const QString& caption) {
        alarm.text = text;
        alarm.button_caption = caption;
        alarm.visible = true;
        notify(changes, Change::Job);
    };
    const QString ok = QStringLiteral("OK");

    const bool emergency = triggered(machine.signal_config, 0, p0 & 0x40);
    if (emergency) {
        show(QStringLiteral("NOT-AUS ausgelöst!"), ok);
        if (fraes.session.job_running() || hooks->job_button_aborts())
            hooks->abort_job(*this);
        hooks->stop_button(*this);
        fraes.session.raise_alarm(MachineHold::EmergencyStop);
    }
    const bool spindle_watch = !simulated && fraes.session.job_running() && spindle_check_armed;
    if (spindle_watch && triggered(machine.signal_config, 1, p0 & 0x80)) {
        show(QStringLiteral("Spindelsignal fehlt!"), ok);
        if (fraes.session.job_running())
            hooks->abort_job(*this);
    }
    if (!simulated && triggered(machine.signal_config, 2, input_ports[2] & 0x40)) {
        show(machine.signal_config.names[0] + QStringLiteral(" fehlt!"), ok);
        if (fraes.session.job_running())
            hooks->abort_job(*this);
    }
    if (spindle_watch && triggered(machine.signal_config, 3, input_ports[3] & 0x80)) {
        show(machine.signal_config.names[1] + QStringLiteral(" fehlt!"), ok);
        if (fraes.session.job_running())
            hooks->abort_job(*this);
    }

    // A reference search's own switch is no alarm; any other is, also
    // during the search.
    int hits = 0;
    for (int i = 0; i < 6; ++i)
        if (triggered(machine.limit_switch_config, i, p0 & (1 << i)) && (reference_search_pins & (1 << i)) == 0)
            hits |= 1 << i;

    if (hits != 0 && !fraes.session.limit_latched()) {
        for (int i = 0; i < 6; ++i) {
            if (!(hits & (1 << i)))
                continue;
            fraes.session.limit_switch_reported();
            show(QString::fromUtf16(limit_texts[i]), QStringLiteral("Freifahren"));
        }
        notify(changes, Change::Machine);
        // A limit switch ends a running job, as the emergency stop does.
        if (fraes.session.job_running() || hooks->job_button_aborts())
            hooks->abort_job(*this);
    }
    // The controller's stop is lifted (command 46) only from a port report
    // that came after its trigger: a stored port from before it shows no
    // switch and no emergency stop that the trigger may have met. A switch a
    // report showed stays latched for the operator's free run; the trigger
    // alone (the emergency stop's own, or a switch that opened before its
    // report) ends with a fresh report that shows neither. The alarm's hold
    // stays for the operator's "OK" either way.
    if (hits == 0 && !emergency && link_state.ports_fresh && fraes.session.endschalter_aktiv() &&
        !fraes.session.limit_latched()) {
        fraes.session.limit_switches_released();
        notify(changes, Change::Machine);
        if (emergency_latched())
            show(QStringLiteral("NOT-AUS ausgelöst!"), ok);
        else if (fraes.session.hold() == MachineHold::LimitSwitch)
            show(QStringLiteral("Endschalter angefahren"), ok);
        queue_message(command(cmd::end_limit_stop));
    }
    if (link_state.ports_fresh)
        tell_pending_alarm_end();
}

void ControllerLink::free_limit_stop()
{
    fraes.session.free_run_done();
    notify(changes, Change::Machine);
    // A latched emergency stop keeps its alarm, and with it the button that
    // confirms it: hidden, nothing could lift the latch.
    if (emergency_latched()) {
        alarm.text = QStringLiteral("NOT-AUS ausgelöst!");
        alarm.button_caption = QStringLiteral("OK");
    } else {
        alarm.visible = false;
    }
    notify(changes, Change::Job);
    // The ports stored are from before the free run's moves: the next report
    // says whether a switch is still hit.
    link_state.ports_fresh = false;
}

QString ControllerLink::alarm_cause_text() const
{
    if (emergency_latched() || triggered(machine.signal_config, 0, input_ports[0] & 0x40))
        return QStringLiteral("NOT-AUS ausgelöst!");
    if (alarm.visible && alarm.button_caption == QStringLiteral("Freifahren"))
        return alarm.text;
    if (const QString which = triggered_limit_text(); !which.isEmpty())
        return which;
    return QStringLiteral("Endschalter angefahren");
}

void ControllerLink::tell_alarm_end(const QString& prefix, const QString& suffix, const QString& title)
{
    pending_alarm_ends_.push_back({prefix, suffix, title});
    if (link_state.ports_fresh || link_lost())
        tell_pending_alarm_end();
}

void ControllerLink::tell_pending_alarm_end()
{
    for (const PendingAlarmEnd& e : std::exchange(pending_alarm_ends_, {})) {
        const QString cause = alarm_cause_text();
        const QString stop = cause.endsWith(u'!') ? QString() : QStringLiteral(".");
        notices.tell(e.prefix + QStringLiteral(": ") + cause + stop + e.suffix, e.title);
    }
}

bool ControllerLink::confirm_alarm()
{
    // An emergency stop still pressed, or not yet known released since the
    // trigger, is not confirmed: the gate would open until the next report.
    const bool alarm_of_inputs = emergency_latched() || fraes.session.endschalter_aktiv();
    if (triggered(machine.signal_config, 0, input_ports[0] & 0x40) || (alarm_of_inputs && !link_state.ports_fresh))
        return false;
    if (!fraes.session.confirm()) {
        // Confirmed beside a switch still hit: the switch's alarm remains.
        if (fraes.session.limit_latched()) {
            alarm.text = alarm_cause_text();
            alarm.button_caption = QStringLiteral("Freifahren");
            notify(changes, Change::Job);
        }
        return false;
    }
    alarm.visible = false;
    notify(changes, Change::Job);
    return true;
}

QString ControllerLink::triggered_limit_text() const
{
    for (int i = 0; i < 6; ++i)
        if (triggered(machine.limit_switch_config, i, input_ports[0] & (1 << i)))
            return QString::fromUtf16(limit_texts[i]);
    return {};
}

} // namespace korvida

// Port states: the controller's input and output port reports and, on every
// input report, the evaluation of the emergency stop, the spindle signal, the
// monitored inputs and the six limit switches.
#include "controller/command_catalogue.h"
#include "controller/controller_link.h"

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
    input_ports[port > 8 ? 0 : port] = value;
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

    if (hits != 0 && !link_state.limit_latched) {
        for (int i = 0; i < 6; ++i) {
            if (!(hits & (1 << i)))
                continue;
            fraes.session.limit_switch_reported();
            link_state.limit_latched = true;
            link_state.limit_release_allowed = false;
            show(QString::fromUtf16(limit_texts[i]), QStringLiteral("Freifahren"));
        }
        notify(changes, Change::Machine);
        // A limit switch ends a running job, as the emergency stop does.
        if (fraes.session.job_running() || hooks->job_button_aborts())
            hooks->abort_job(*this);
    }
    // The emergency stop fires the limit trigger too (message 60); its stop is
    // not lifted, nor its alarm hidden, while the button is still pressed.
    // A stop a limit switch latched waits for the operator's free run; the
    // emergency stop's own trigger (message 60 alone) ends with its release.
    const bool released = !link_state.limit_latched || link_state.limit_release_allowed;
    if (hits == 0 && !emergency && fraes.session.endschalter_aktiv() && released) {
        // Releasing the switch lifts the stop, but never the abort of a job
        // still winding down (the session's rule).
        fraes.session.limit_switches_released();
        notify(changes, Change::Machine);
        link_state.limit_latched = false;
        link_state.limit_release_allowed = false;
        // A latched emergency stop keeps its alarm, and with it the button
        // that confirms it: hidden, nothing could lift the latch.
        if (emergency_latched())
            show(QStringLiteral("NOT-AUS ausgelöst!"), ok);
        else
            alarm.visible = false;
        notify(changes, Change::Job);
        queue_message(command(cmd::end_limit_stop));
    }
}

void ControllerLink::free_limit_stop()
{
    link_state.limit_release_allowed = true;
    evaluate_ports();
}

bool ControllerLink::confirm_alarm()
{
    if (fraes.session.endschalter_aktiv() || !fraes.session.confirm())
        return false;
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

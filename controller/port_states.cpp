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
    return c.monitored[k].is_set() && pin == c.active_high[k].is_set();
}
bool triggered(const SignalConfig& c, int i, bool pin)
{
    const auto k = static_cast<size_t>(i);
    return c.monitored[k].is_set() && pin == c.active_high[k].is_set();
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
    const bool simulated = fraes.simulationsflag.is_set();
    const auto show = [&](const QString& text, const QString& caption) {
        alarm.text = text;
        alarm.button_caption = caption;
        alarm.visible = true;
        hooks->display_changed();
    };
    const QString ok = QStringLiteral("OK");

    const bool emergency = triggered(machine.signal_config, 0, p0 & 0x40);
    if (emergency) {
        show(QStringLiteral("NOT-AUS ausgelöst!"), ok);
        if (fraes.job_running.is_set())
            hooks->abort_job(*this);
        hooks->stop_button(*this);
        emergency_latched = Flag16::yes();
    }
    const bool spindle_watch = !simulated && fraes.job_running.is_set() && spindle_check_armed.is_set();
    if (spindle_watch && triggered(machine.signal_config, 1, p0 & 0x80)) {
        show(QStringLiteral("Spindelsignal fehlt!"), ok);
        if (fraes.job_running.is_set())
            hooks->abort_job(*this);
    }
    if (!simulated && triggered(machine.signal_config, 2, input_ports[2] & 0x40)) {
        show(machine.signal_config.names[0] + QStringLiteral(" fehlt!"), ok);
        if (fraes.job_running.is_set())
            hooks->abort_job(*this);
    }
    if (spindle_watch && triggered(machine.signal_config, 3, input_ports[3] & 0x80)) {
        show(machine.signal_config.names[1] + QStringLiteral(" fehlt!"), ok);
        if (fraes.job_running.is_set())
            hooks->abort_job(*this);
    }

    int hits = 0;
    for (int i = 0; i < 6; ++i)
        if (triggered(machine.limit_switch_config, i, p0 & (1 << i)))
            hits |= 1 << i;

    if (hits != 0 && !fraes.referenzfahrt_flag.is_set() && !link_state.limit_latched.is_set()) {
        for (int i = 0; i < 6; ++i) {
            if (!(hits & (1 << i)))
                continue;
            fraes.fraes_abbruch = Flag16::yes();
            fraes.endschalter_aktiv = Flag16::yes();
            link_state.limit_latched = Flag16::yes();
            show(QString::fromUtf16(limit_texts[i]), QStringLiteral("Freifahren"));
        }
        // A limit switch ends a running job, as the emergency stop does.
        if (fraes.job_running.is_set())
            hooks->abort_job(*this);
    }
    // The emergency stop fires the limit trigger too (message 60); its stop is
    // not lifted, nor its alarm hidden, while the button is still pressed.
    if (hits == 0 && !emergency && fraes.endschalter_aktiv.is_set()) {
        fraes.endschalter_aktiv = Flag16::no();
        // Releasing the switch lifts the stop, but never the abort of a job
        // that is still winding down: that job would carry on.
        if (!fraes.job_running.is_set())
            fraes.fraes_abbruch = Flag16::no();
        link_state.limit_latched = Flag16::no();
        alarm.visible = false;
        hooks->display_changed();
        queue_message(command(cmd::end_limit_stop));
    }
}

} // namespace korvida

// The parameter dialog's procedures.
#include "params/param_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>

#include "params/macro_table.h"
#include "params/param_block.h"
#include "params/param_hooks.h"
#include "params/param_sync.h"
#include "params/setup_commands.h"
#include "params/zero_point.h"
#include "platform/number_text.h"
#include "platform/user_port.h"
#include "state/document_state.h"
#include "state/tool_layers.h"

namespace korvida {

// Connects the parameter dialog's control model with the stored texts, the machine state and the
// tool layers. Values typed in the controls pass through the conversion into the machine state and
// are then kept as stored texts, while cancelling, the preset and reading a parameter block go the
// other way, from stored texts to controls. Tool colours and switches are shared with the layers,
// which report switch changes back through a mirror object. Storing, converting and restoring are
// done by free functions of the same names, to which the members hand the dialog's own data.
QString default_param_path(const QString& app_path)
{
    return QDir(app_path).filePath(QString::fromLatin1(kDefaultParamFile));
}

QStringList available_port_names()
{
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        names << info.portName();
    return names;
}

// The references are kept, not copied, so store, machine, layers and document must outlive the
// dialog; the destructor still reads the layers.
ParamDialog::ParamDialog(ParamStore& store_, MachineState& machine_, ToolLayers& layers_, DocumentState& document_,
                         ConversionEnv env_)
    : store(store_), machine(machine_), layers(layers_), document(document_), env(std::move(env_))
{
    model.machine = &machine;
    for (size_t i = 0; i < 10; ++i)
        model.tool_colours[i] = static_cast<int32_t>(layers.tool_colors[i]);
    // The conversion writes tool layers through env, so a caller that names none gets the dialog's
    // own.
    if (!env.layers)
        env.layers = &layers;
    layers.mirror = &switch_mirror_;
}

ParamDialog::~ParamDialog()
{
    // Another dialog on the same layers may have registered its mirror since; only this dialog's
    // own registration is removed.
    if (layers.mirror == &switch_mirror_)
        layers.mirror = nullptr;
}

void ParamDialog::SwitchMirror::mirror_tool_switches(const std::array<uint8_t, 11>& checks)
{
    ParamDialogModel& m = dialog.model;
    for (size_t i = 0; i < m.tool_active.size(); ++i) {
        m.set_check(m.tool_active[i], checks[i] != 0 ? 1 : 0);
        // The stored byte is set along with the box, so that a later update_param does not bring
        // the old switch back.
        dialog.store.param_texts.tool_active[i] = checks[i] != 0 ? 1 : 0;
    }
}

void ParamDialog::tell(const QString& text, const QString& title)
{
    if (env.user)
        env.user->message_box(text, title, QStringLiteral("OK"), QString());
}

// Colours come from the layers, while names, pass counts and switches come from the controls. Tool
// i of the model is entry i + 1 of tool_enabled, so the first tool switches entry 1. A pass count
// that does not convert becomes 0.
void ParamDialog::init_werkzeug_param()
{
    for (size_t i = 0; i < 10; ++i) {
        ToolEntry& t = machine.tool_table[i];
        t.name = model.tool_names[i].text;
        model.tool_colours[i] = static_cast<int32_t>(layers.tool_colors[i]);
        t.colour = model.tool_colours[i];
        layers.tool_colors[i] = static_cast<WinRgb>(model.tool_colours[i]);
        t.passes = parse_whole_number(model.pass_counts[i].text, 16).value_or(0);
        layers.tool_enabled[i + 1] = model.tool_active[i].value != 0;
    }
}

void ParamDialog::load_default_params(const QString& path)
{
    for (auto& c : model.limit_polarity)
        model.set_list_index(c, 0);
    for (auto& c : model.signal_polarity)
        model.set_list_index(c, 0);
    // A successful read has follow_up_ at hand to bring controls, machine state and macros into
    // line, so nothing is left to do. A missing file and a failed read both continue below with
    // the values in the controls.
    if (QFileInfo::exists(path) && read_param_file(path, store, machine, &follow_up_))
        return;
    tell(QStringLiteral("Keine Default Datei vorhanden!"), QStringLiteral("Korvida"));
    update_save_param();
    process_param();
    verarbeite_makro();
}

void ParamDialog::update_save_param()
{
    // The qualified name is needed: inside the class the plain name finds this member and hides
    // the free function.
    korvida::update_save_param(model, store.io_page_texts, store.param_texts);
    // The tool colours and switches as the tool-layer buttons show them.
    notify(env.changes, Change::ToolsInUse);
}

void ParamDialog::update_param()
{
    korvida::update_param(store.param_texts, model, store.io_page_texts);
}

ConversionOutcome ParamDialog::process_param()
{
    return korvida::process_param(model, store.io_page_texts, machine, env);
}

// The dialog's own macro table, so that a dialog with a store of its own
// (the developer tool's) compiles the same cells the program's does: an empty
// cell becomes code -1 before any file is written.
void ParamDialog::verarbeite_makro()
{
    const std::vector<MacroCompileError> errors = korvida::verarbeite_makro(store.macro_table);
    if (!errors.empty())
        tell(macro_errors_text(errors), QStringLiteral("Makro"));
}

void ParamDialog::berechne_param_np()
{
    korvida::berechne_param_np(machine, model, store.param_texts);
}

void ParamDialog::show_park_position()
{
    // Row 1 of coord_texts holds the park position, one text per axis. Going through write runs
    // each field's change check.
    for (size_t a = 0; a < 3; ++a)
        model.write(model.park_position[a], store.param_texts.coord_texts[1][a]);
}

// The values are converted before they are stored: a refused conversion
// leaves the stored texts and the machine state as they were.
bool ParamDialog::apply()
{
    // The controls hold just the port shown, and the conversion reads the I/O texts from the
    // store, so the shown port has to be put there first.
    model.store_io_page(store.io_page_texts);
    if (!process_param().applied())
        return false;
    update_save_param();
    // Macro errors are reported but do not make apply fail; the parameters are in effect by then.
    verarbeite_makro();
    return true;
}

bool ParamDialog::press_ok()
{
    if (!apply())
        return false;
    if (document.document_open)
        show_applied_params(env);
    return true;
}

void ParamDialog::press_cancel()
{
    update_param();
}

bool ParamDialog::press_save_as_default(const QString& path)
{
    if (!apply())
        return false;
    // The file is written from the applied state. If writing fails, the result is false although
    // the new values stay in effect.
    if (write_param_file(path, store, machine))
        return true;
    tell(QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden!").arg(QDir::toNativeSeparators(path)),
         QStringLiteral("Save as Default"));
    return false;
}

// Changes stored texts and controls but does not convert, so the machine state follows only with
// the next process_param. Of the six limit entries, index 4 is the one left unmonitored.
void ParamDialog::press_switch_preset()
{
    ParamTexts& p = store.param_texts;
    for (size_t i = 0; i < 6; ++i) {
        p.limit_monitor[i] = i == 4 ? 0 : 1;
        p.limit_high[i] = 1;
    }
    p.signal_monitor = {0, 1, 0, 0};
    p.signal_high = {1, 1, 1, 1};
    update_param();
}

void ParamDialog::press_set_autark()
{
    if (!env.queue || !env.queue->controller_aktive())
        return;
    // The acceleration is taken from its field as typed, the rest from the machine state. All
    // blocks are built before the first is queued, so an error sends none rather than a part.
    const AutarkBlocks blocks = autark_blocks(machine, model.autark_acceleration.text);
    if (!blocks.error.isEmpty()) {
        tell(blocks.error, QStringLiteral("SET AUTARK"));
        return;
    }
    for (const SetupMessage& m : blocks.messages)
        env.queue->queue_message(m);
}

void ParamDialog::set_tool_colour(int i, int32_t rgb)
{
    if (i < 0 || i >= 10)
        return;
    // Model and layers are set together, since Form_Activate copies the layers' colours over the
    // model's.
    model.tool_colours[static_cast<size_t>(i)] = rgb;
    layers.tool_colors[static_cast<size_t>(i)] = static_cast<WinRgb>(rgb);
}

void ParamDialog::Form_Activate()
{
    if (document.document_open) {
        for (size_t i = 0; i < 10; ++i) {
            model.tool_colours[i] = static_cast<int32_t>(layers.tool_colors[i]);
            // Tools the open document does not use have their fields greyed; tool_used is offset
            // by one like tool_enabled. Without an open document the fields keep their last state.
            const bool used = layers.tool_used[i + 1];
            for (TextControl* c :
                 {&model.tool_names[i], &model.plunge_speeds[i], &model.feed_speeds[i], &model.retract_speeds[i],
                  &model.first_depths[i], &model.step_downs[i], &model.pass_counts[i]})
                c->enabled = used;
            model.tool_active[i].enabled = used;
            model.total_depths[i].enabled = used;
        }
    }
    model.com_port.entries = list_ports ? list_ports() : QStringList {};
    // The port in use, whether or not it was found.
    model.set_list_text(model.com_port,
                        machine.com_port_name.isEmpty() ? QStringLiteral("COM%1").arg(machine.com_port_number)
                                                        : machine.com_port_name);

    // The button reflects the controller only as of this activation, which is why press_set_autark
    // asks again.
    const bool online = env.queue && env.queue->controller_aktive();
    model.autark_button.caption = online ? QStringLiteral("SET AUTARK") : QStringLiteral("OFFLINE");
    model.autark_button.enabled = online;
}

} // namespace korvida

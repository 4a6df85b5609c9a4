// The parameter dialog's procedures without a window: start-up, "OK",
// "Abbrechen", "Save as Default", the switch preset, "SET AUTARK", the
// activation's port list and button state, and what the parameter-block
// reader runs afterwards. The window `frmParam` shows the
// model and calls these.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "params/param_conversion.h"
#include "params/param_hooks.h"
#include "params/param_model.h"
#include "params/param_texts.h"
#include "state/tool_layers.h"

namespace korvida {

struct DocumentState;

// The default parameter file's name in the program folder.
QString default_param_path(const QString& app_path);

// The serial ports of this system, by name, without opening any.
QStringList available_port_names();

class ParamDialog {
public:
    ParamDialog(ParamStore& store, MachineState& machine, ToolLayers& layers, DocumentState& document,
                ConversionEnv env);
    ~ParamDialog();
    ParamDialog(const ParamDialog&) = delete;
    ParamDialog& operator=(const ParamDialog&) = delete;

    ParamDialogModel model;
    ParamStore& store;
    MachineState& machine;
    ToolLayers& layers;
    DocumentState& document;
    ConversionEnv env;

    std::function<QStringList()> list_ports = available_port_names;

    // Start-up, in the main window's order.
    void init_werkzeug_param();
    // Reads the default parameter file; without one (or with a broken one)
    // says "Keine Default Datei vorhanden!" and takes the dialog's values.
    void load_default_params(const QString& path);

    // update_param, process_param, verarbeite_makro and berechne_param_np of
    // this dialog, as reading a parameter block runs them.
    ParamFollowUp& follow_up() { return follow_up_; }

    // "OK": false when the values were not taken (the dialog stays open).
    bool press_ok();
    // "Abbrechen": every page back to the stored texts.
    void press_cancel();
    // "Save as Default": applies as "OK" does and writes the file; false
    // when the values were not taken or the file could not be written.
    bool press_save_as_default(const QString& path);
    // "Standard Tovo-Maschinen": the preset switch values into the stored
    // texts and every page.
    void press_switch_preset();
    // "SET AUTARK": the six blocks, or a message naming the value that does
    // not fit, in which case nothing is sent.
    void press_set_autark();
    // A new colour of tool i's box, in effect at once.
    void set_tool_colour(int i, int32_t rgb);

    // Each time the window becomes active.
    void Form_Activate();

    // The procedures the rest of the program calls.
    void update_save_param();
    void update_param();
    ConversionOutcome process_param();
    void verarbeite_makro();
    void berechne_param_np();
    // The park-position fields take the stored texts.
    void show_park_position();

    // Leave formats the object side window runs after writing a tool value.
    void feed_speed_left(int index) { model.leave(model.feed_speeds[static_cast<size_t>(index)]); }
    void first_depth_left(int index) { model.leave(model.first_depths[static_cast<size_t>(index)]); }
    void step_down_left(int index) { model.leave(model.step_downs[static_cast<size_t>(index)]); }
    void pass_count_left(int index) { model.leave(model.pass_counts[static_cast<size_t>(index)]); }

private:
    struct FollowUp final : ParamFollowUp {
        explicit FollowUp(ParamDialog& d) : dialog(d) { }
        void update_param() override { dialog.update_param(); }
        void process_param() override { dialog.process_param(); }
        void verarbeite_makro() override { dialog.verarbeite_makro(); }
        void berechne_param_np() override { dialog.berechne_param_np(); }
        void show_park_position() override { dialog.show_park_position(); }
        ParamDialog& dialog;
    };
    FollowUp follow_up_ {*this};
    // The "aktiv" boxes and their stored bytes follow the layer switches.
    struct SwitchMirror final : ToolSwitchMirror {
        explicit SwitchMirror(ParamDialog& d) : dialog(d) { }
        void mirror_tool_switches(const std::array<uint8_t, 11>& checks) override;
        ParamDialog& dialog;
    };
    SwitchMirror switch_mirror_ {*this};

    bool apply();
    void tell(const QString& text, const QString& title);
};

} // namespace korvida

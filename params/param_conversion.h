// The parameter conversion `process_param`: the dialog's values become the
// machine state, the controller gets its set-up commands, and radius
// compensation is rechecked with the new tool diameters.
//
// Every value is converted and checked before anything is written: a value
// that does not convert is reported with its field's name and the machine
// state stays as it was. While a job runs, a conversion that would change a
// value the run depends on is refused, and no set-up command is sent then
// (re-arming the triggers would briefly disarm the limit switches).
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "params/machine_state.h"
#include "params/param_model.h"
#include "platform/change_hub.h"

namespace korvida {

struct DrawingModel;
struct ToolLayers;
class ControllerQueue;
class UserPort;

// The drawing's extents as last computed, drawing units.
struct DrawingExtents {
    int32_t min_x = 0, min_y = 0, min_z = 0;
    int32_t max_x = 0, max_y = 0, max_z = 0;
};

// What the conversion reads of the drawing's view and has recomputed in the
// drawing; the program implements it.
class ConversionDrawingLinks {
public:
    virtual ~ConversionDrawingLinks() = default;
    // The drawing's extents as the canvas last computed them.
    virtual DrawingExtents extents() = 0;
    // The compensated path of the object in `slot`, with the new tools.
    virtual void compute_radius_compensation(int32_t slot) = 0;
};

// What the conversion reads and tells besides the dialog and the machine state.
struct ConversionEnv {
    ToolLayers* layers = nullptr;            // tool colours, layer switches, drawing tool
    DrawingModel* drawing = nullptr;         // objects with radius compensation
    ControllerQueue* queue = nullptr;        // set-up commands
    UserPort* user = nullptr;                // messages
    ConversionDrawingLinks* links = nullptr; // null: extents all 0, nothing recomputed
    std::function<bool()> job_runs;          // the milling job runs; none: no job
    // Where the applied parameters are told (Change::Parameters: the canvas
    // shows the drawing in them) and the tool colours and switches
    // (Change::ToolsInUse); null: the user port's redraw request.
    const ChangeHub* changes = nullptr;
};

// The canvas shows the drawing in the applied parameters: Change::Parameters
// on env.changes, else the user port's redraw request.
void show_applied_params(const ConversionEnv& env);

enum class ConversionResult {
    Applied,
    Invalid,   // a value did not convert; nothing changed
    JobRefused // a job runs and the change would affect it; nothing changed
};

struct ConversionOutcome {
    ConversionResult result = ConversionResult::Applied;
    QString message; // the text shown to the user when not applied
    bool applied() const { return result == ConversionResult::Applied; }
};

// Converts without writing anything: the new machine state, or the reason
// why there is none.
ConversionOutcome convert_params(const ParamDialogModel& dialog, const IoPageTexts& io, const MachineState& current,
                                 const DrawingExtents& extents, MachineState& next);

// The whole conversion: convert, refuse while a job would be affected,
// write the machine state and the tool layers, queue the set-up commands,
// recheck radius compensation, report and redraw. Messages for a refused
// conversion go to env.user, titled "Parameter".
ConversionOutcome process_param(const ParamDialogModel& dialog, const IoPageTexts& io, MachineState& machine,
                                const ConversionEnv& env);

// The refusal of machine values while a job runs; the longest of the
// program's fixed messages.
QString job_refused_message();

// "Maßeinheit in Datei" as units per drawing unit; 0 for an unknown text.
double file_unit_factor_of(const QString& text);

} // namespace korvida

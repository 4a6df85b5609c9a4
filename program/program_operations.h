// The edit and CAM operations of the program that exist so far, for the
// command layer: the selection edits and the radius compensation on the
// program's own tables. The rest of each interface does nothing yet. And the
// canvas' links to the machine state, the link and the compensation. And
// what follows a drawing file read into the program, and the view an import
// fits.
#pragma once

#include "cam/cam_commands.h"
#include "canvas/canvas_inputs.h"
#include "document/model_hooks.h"
#include "edit/object_edits.h"
#include "editor/command_ports.h"
#include "formats/import_frame.h"
#include "params/param_conversion.h"

namespace korvida {

class UserPort;
struct Program;

class ProgramEditOperations final : public EditOperations {
public:
    explicit ProgramEditOperations(Program& program) : program_(program) { }

    void delete_selection() override;
    void set_tool_of_selection(int tool) override;
    void set_active_of_selection(bool active) override;
    void cut_selection() override;
    void copy_selection() override;
    // Centred on the snapped last mouse point over the canvas.
    void paste_clipboard() override;
    void remove_lead_arcs() override;
    void close_object(int32_t slot) override;
    // For the transform bar and the tools menu, which reach them directly.
    void transform_selection(const TransformParams& params) override;
    // The contour-offset bar's OK, through the program's offset library.
    void create_offset_contours(const ContourOffsetRequest& request) override;
    QString insert_multiple_copies(const MultipleCopies& copies, IntPoint target) override;
    CornerResult round_or_chamfer_corner(int32_t slot, int32_t node, const CornerEdit& edit) override;
    void centre_to_drill_hole();
    // The split searches the canvas' pick segment list, showing its progress
    // through `user`, which may end it.
    void split_at_intersections() override;
    void split_at_nodes() override;
    void join_objects() override;

    // Where a refused command tells why (set by the main window; none: the
    // refusal is silent).
    UserPort* user = nullptr;

private:
    Program& program_;
    ScriptedUserPort quiet_; // stands in for a missing user: never ends a search
};

class ProgramCamOperations final : public CamOperations {
public:
    explicit ProgramCamOperations(Program& program) : program_(program) { }

    void compute_radius_compensation(int32_t slot) override;
    void reverse_direction(int32_t slot) override;
    bool change_start_point(int32_t slot, int32_t node) override;
    void set_lead_arcs(IntPoint pick, bool lead_in, double side_correction) override;
    void set_reference_point(int choice, int view_plane, IntPoint point) override;
    // The canvas key Space moves rows of the milling-order window.
    void optimize_move_right() override;
    void optimize_move_left() override;
    int optimize_order_rows() override;
    void optimize_enable_apply(bool enabled) override;

    // Where the questions go (set by the main window; none: every question
    // is answered with its first button, as a script does).
    UserPort* user = nullptr;

private:
    Program& program_;
    ScriptedUserPort default_answers_;
    CamContext context(const RadiusCompensation* compensation);
};

// The canvas reads the machine state and the link's tool position at every
// redraw, computes out-of-date compensated paths, and puts the command's
// preview back through the command layer's canvas.
class ProgramCanvasLinks final : public CanvasLinks {
public:
    explicit ProgramCanvasLinks(Program& program) : program_(program) { }

    void read_machine_inputs(MachineInputs& inputs) override;
    void draw_mode_preview() override;
    void compute_radius_compensation(int32_t slot) override;
    // The transform bar's fields follow the frame.
    void show_transform_values(const SelectionFrame& frame, double angle) override;

private:
    Program& program_;
};

// The editor is idle without node editing; a DIN/ISO drawing is shown and
// run, not edited, so its CAD and CAM toolbars are locked.
class ProgramLoadedDrawing final : public LoadedDrawingPort {
public:
    explicit ProgramLoadedDrawing(Program& program) : program_(program) { }

    void drawing_loaded() override;

private:
    Program& program_;
};

// An imported drawing is fitted on the canvas, once the main window has one.
class ProgramImportView final : public ImportView {
public:
    explicit ProgramImportView(Program& program) : program_(program) { }

    void fit_loaded_drawing(bool centre_on_drawing) override;

private:
    Program& program_;
};

// The parameter conversion reads the canvas' extents and recomputes
// compensated paths on the program's tables.
class ProgramConversionLinks final : public ConversionDrawingLinks {
public:
    explicit ProgramConversionLinks(Program& program) : program_(program) { }

    DrawingExtents extents() override;
    void compute_radius_compensation(int32_t slot) override;

private:
    Program& program_;
};

} // namespace korvida

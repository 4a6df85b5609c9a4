// The import frame shared by the file readers: a reader collects a new drawing
// in tables of its own, and only a reader that succeeded replaces the open
// drawing with it (finish_import). A reader that fails leaves the open
// drawing exactly as it was.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "document/model_hooks.h"
#include "document/undo.h"
#include "model/drawing.h"
#include "model/geometry.h"
#include "model/selection_records.h"
#include "model/vector_pool.h"
#include "params/machine_state.h"
#include "platform/byte_string.h"
#include "state/document_state.h"
#include "state/options.h"
#include "state/tool_layers.h"

namespace korvida {

class ParamDialogModel;

// The unit dialog's two values ("Maßeinheit in DXF-Datei"): the unit text of
// its combo box and the user value (drawing units per inch) of
// "Benutzerspezifisch".
struct DxfUnitChoice {
    QString unit_text = QStringLiteral("Millimeter");
    QString user_value = QStringLiteral("25,4");
};

// Reader state kept from one DXF import to the next.
struct DxfReaderState {
    double dxf_unit_factor = 0.0; // 1/40 mm per drawing unit; 0 before the first import
    CByteString dxf_text;
};

// The HPGL file text, kept between imports (emptied after each one).
struct HpglReaderState {
    CByteString hpgl_text;
};

// The drill file text, kept from one import to the next.
struct ExcellonReaderState {
    CByteString drill_text;
};

// The DIN/ISO program text, kept from one import to the next.
struct DinIsoReaderState {
    CByteString diniso_text;
};

// The reader state shared by the readers (the reference points they set
// live in the machine state beside the zero point), and each reader's own.
struct ImportState {
    int32_t extent_min_x = 0;
    int32_t extent_min_y = 0;
    int32_t extent_max_x = 0;
    int32_t extent_max_y = 0;
    int32_t import_pos = 0;
    uint8_t import_tool = 0;

    // The unit choice the DXF unit dialog shows at the next import: the last
    // one confirmed while the program runs.
    DxfUnitChoice dxf_unit_choice;
    DxfReaderState dxf;
    HpglReaderState hpgl;
    ExcellonReaderState excellon;
    DinIsoReaderState diniso;

    // read_drawing (formats/drawing_kinds.h) sets this: a reading that finds
    // nothing then leaves the open drawing as it was and says so in
    // found_nothing, so that the file is refused instead of showing as an
    // empty drawing under its name.
    bool keep_drawing_when_empty = false;
    bool found_nothing = false;
};

// The view the frame fits to a drawing it built: extents, fitted view,
// redraw. The program forwards it to the canvas.
class ImportView {
public:
    virtual ~ImportView() = default;
    // zoom_to_fit, or with centre_on_drawing init_view_from_extents; either
    // moves the view centre onto a drawing the scroll bars cannot reach.
    virtual void fit_loaded_drawing(bool centre_on_drawing) = 0;
};

// How the frame sets up the view: a fit around the view centre, or the view
// centre moved onto the drawing (the plot files).
enum class ViewSetUp { ZoomToFit, FromExtents };

// What the frame needs from the options, the parameter dialog and the view;
// the program sets them once. A missing one has the default named.
struct ImportEnvironment {
    // The options the readers read (chord length, HPGL smoothing); none:
    // the options' start values.
    const OptionValues* options = nullptr;
    // The parameter dialog's controls: the frame reads "Nullpunkt in Datei"
    // and the readers lock the file unit there. None (before the dialog is
    // made, tools): no zero-point rule and nothing is locked.
    ParamDialogModel* parameters = nullptr;
    // None: nothing is fitted.
    ImportView* view = nullptr;

    // Text of "Nullpunkt in Datei"; "" (matches no rule) without the dialog.
    QString zero_point_choice() const;

    // Chord length for flattening curves, model units: the options' value,
    // 4000 (0.1 mm) while that is not above 0.
    double segment_length() const;
    // The HPGL smoothing threshold ("Glättungsfaktor bei HPGL Dateien"); 0
    // keeps every point.
    int32_t smoothing_threshold() const;
};
// Where an import lands.
struct ImportTarget {
    DrawingModel& drawing;
    VectorPool& pool;
    ToolLayers& layers;
    DocumentState& document;
    ImportState& state;
    const ImportEnvironment& environment;
    UndoRing& undo;
    MachineState& machine;
    SelectionTree& selections;
    const ModelHooks& model_hooks;
};

// The DXF and DIN/ISO readers convert every coordinate themselves: the file
// unit becomes "1/40mm" (factor 1.0) and its field is disabled until the next
// New or Open. The parameter window shows it at the Change::Document that
// ends the import.
void lock_file_unit(const ImportTarget& target);

// A drawing being read: a fresh object table (slots 0..1), a fresh vector
// pool (slots 0..1) and the tools used so far.
struct ImportedDrawing {
    DrawingModel drawing;
    VectorPool pool;
    std::array<bool, 11> tool_used {}; // indexes 1..10
    // Entries the drawing order gets beyond the objects' (0 each): the HPGL
    // reader leaves 200, the other readers none.
    int32_t spare_order_slots = 0;

    // Makes the object in the next slot from a work array (entry 0 the
    // header, entries 1.. the points): one chain per object and one-slot
    // lead-in, lead-out and offset chains, bounding box, closed flag. The
    // object table doubles when the slot lies beyond it.
    int32_t store_object(std::span<const PathVector> work, int32_t count, uint8_t tool, uint8_t kind);
    int32_t object_count() const { return drawing.last_object_index + 1; }
};

// The extents of a set of objects (min x, min y, max x, max y).
struct Extents {
    int32_t min_x = 0, min_y = 0, max_x = 0, max_y = 0;
};
Extents drawing_extents(const DrawingModel& drawing);

// The zero point that "Nullpunkt in Datei" chooses after an import, compared
// exactly; nothing for a text that names no rule.
std::optional<DPoint> zero_point_for_choice(const QString& choice, const Extents& e);

// How the zero point starts before the choice is applied: unchanged, X and
// Y at 0, or X and Y unchanged with Z at 0.
enum class ZeroPointStart { Unchanged, XYZero, ZZero };

// Replaces the target's drawing with the imported one and runs the finish:
// drawing order 0..last and the spare entries, tool layers, document flags, an
// empty undo ring with Undo and Redo disabled, no current object, no saved selections,
// reference points on the extents' corners, zero point, view; then it tells
// that the document and the undo steps changed (the windows show them).
// A drawing without objects leaves the target empty and closed, or, while
// the state asks to keep the drawing, untouched (found_nothing). The extents
// for the reference and zero points are the objects' unless the reader kept
// its own. Tools the reader marked used switch their layers on even when no
// object has them (a drill file's tool list). A DIN/ISO drawing is marked as
// such before the view and the windows see it.
void finish_import(ImportedDrawing&& imported, ImportTarget& target, ZeroPointStart zero_start,
                   const std::optional<Extents>& reader_extents = std::nullopt, bool diniso_document = false,
                   ViewSetUp view_set_up = ViewSetUp::ZoomToFit);

} // namespace korvida

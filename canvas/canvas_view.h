// The canvas' computing side: the view state with the extents, the drawing
// options of objects, the pick segment list, the snap index and snapping, and
// the transform's selection frame. No drawing happens here; the renderer
// (canvas/view/canvas_renderer.h) paints from it.
#pragma once

#include "model/angles.h"

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "canvas/canvas_inputs.h"
#include "canvas/view_state.h"
#include "model/angles.h" // arcsin, arccos
#include "model/drawing.h"
#include "state/document_state.h"
#include "state/tool_layers.h"
#include "state/toolbar_state.h"

namespace korvida {

// How draw_object paints one object.
struct DrawOptions {
    int16_t kind = 0;
    bool erase = false;
    bool selected = false;
    bool rapid = false;
    bool inactive = false;
    bool show_direction = false;
    bool show_start = false;
    bool show_lead_in = false;
    bool show_lead_out = false;
    bool show_paths = false;
    bool marked = false;
    int32_t contour_index = 0; // the compensated contour drawn in red; -1 none
};

// One straight segment of an object in model x and y, whatever the plane.
struct PickSegment {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int32_t object = 0;
};

struct SegmentList {
    std::vector<PickSegment> segment_list;
    int32_t segment_count = 0;
};

struct SnapCell {
    int32_t point = 0;
    int32_t cell_x = 0;
    int32_t cell_y = 0;
};

inline constexpr int32_t kSnapCell = 15;
inline constexpr double kSnapRadius = 15.0;

struct SnapState {
    std::vector<IntPoint> snap_points;
    int32_t snap_point_count = 0;
    std::vector<SnapCell> snap_index;
    int32_t snap_index_count = 0;
    uint64_t index_generation = 0; // bumped by every rebuild of the index
};

// The transform's frame, model units.
struct SelectionFrame {
    std::array<double, 4> x {};
    std::array<double, 4> y {};
    std::array<double, 4> start_x {};
    std::array<double, 4> start_y {};
    double centre_x = 0.0;
    double centre_y = 0.0;
    double aspect = 0.0;
};

struct ColorBytes {
    uint8_t red = 0, green = 0, blue = 0;
};
ColorBytes split_color(uint32_t c);

// The state of the other subsystems that the canvas reads.
struct CanvasEnv {
    DrawingModel& drawing;
    VectorPool& pool;
    DocumentState& document;
    Toolbars& toolbars;
    ToolLayers& layers;
    MachineInputs& machine;
    EditorState& editor;
    const OptionValues& options; // the snap grid
    TraceRing& trace;
    CanvasHooks& hooks;
};

class CanvasView {
public:
    explicit CanvasView(CanvasEnv e) : env(e) { }

    CanvasEnv env;
    ViewState view;
    SegmentList segments;
    SnapState snap;
    SelectionFrame selection_frame;

    // Whether a drawing is open; whether a view toolbar button is pressed.
    bool document_open() const { return env.document.document_open; }
    bool view_button(const char* key) const;
    bool snap_button(const char* key) const;
    bool layer_on(int tool) const { return env.layers.layer_on(tool); }
    // The object in a slot, or nullptr for a slot outside the table.
    const DrawObject* object(int32_t slot) const;

    DrawOptions make_draw_options(int32_t object) const;

    // The machine values from their owner (the hook), when one is installed.
    void refresh_machine_inputs();

    // Bounding box of one object from its first point and its chain points.
    void object_bounds(int32_t object);
    // Extents of the drawing (the machine area for an empty one), after
    // rebuilding the pick segment list.
    void compute_extents();
    // Rebuilds the pick segment list. While a DIN/ISO program is open the list
    // is emptied instead: it would otherwise still describe the drawing the
    // program replaced.
    void build_segment_list();

    // A canvas pixel as a model point, pulled onto a snap point or the grid
    // while snapping is on.
    IntPoint snap_point(IntPoint pixel);
    IntPoint plain_model_point(IntPoint pixel) const;
    // Collects the snap points (anew with collect) and rebuilds the index of those
    // on the canvas.
    void build_snap_points(bool collect);
    int32_t screen_to_model_length(int32_t n);

    // The frame of the selected objects (draw_marker code 30's computation).
    void compute_selection_frame();

    // Line width of an object's path by the width buttons (drill holes: 1 for
    // the cutter width when drill_is_thin).
    int32_t line_width(const DrawObject& o, bool drill_is_thin);

    // The chain of an object (header at 0) or the points of a lead or
    // contour chain; shorter or empty when the chain is broken.
    void read_object_vectors(const DrawObject& o, std::vector<PathVector>& out);
    void read_points(int32_t head, int32_t count, std::vector<PathVector>& out);

    // The tool position in drawing coordinates on the view plane.
    IntPoint tool_point() const;

private:
    // Button numbers by key literal: the redraw asks for the view buttons
    // several times per object, which must not cost a search by name.
    mutable std::unordered_map<const char*, int> toolbar4_numbers_;
    mutable std::unordered_map<const char*, int> snap_numbers_;
};

// The snap points of the pressed snap kinds for the objects on switched-on
// layers: "start" first and last points (and lead-in starts while "anbogen"
// is pressed), "next" every vertex, "mittelpunkt" segment middles.
void collect_drawing_snap_points(CanvasView& cv, std::vector<IntPoint>& out);

} // namespace korvida

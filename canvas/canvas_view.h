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
// The CAD toolbar's button that starts the drawing tools; while it is down
// the construct offers its points for snapping.
inline constexpr int kDrawingToolButton = 13;

// The snap points and the index of those on the canvas by 15-pixel cells.
// snap_points may be longer than snap_point_count; the index always has
// snap_point_count + 2 entries, the ones after snap_index_count zero.
struct SnapState {
    std::vector<IntPoint> snap_points;
    int32_t snap_point_count = 0;
    std::vector<SnapCell> snap_index;
    int32_t snap_index_count = 0;
    uint64_t index_generation = 0; // bumped by every rebuild of the index
};

// Appends to the snap points behind a running count, doubling the array.
struct SnapPointList {
    std::vector<IntPoint>& points;
    int32_t count = 0;
    void append(IntPoint p);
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
    // Collects the snap points of the drawing's objects on switched-on
    // layers for the pressed snap kinds (anew with collect, in drawing
    // order: "start", "next", "mittelpunkt", "zentrum" per object), appends
    // the construct's points while a drawing tool runs, and indexes the
    // points on the canvas. Asked for during a snap search, it runs when the
    // search has ended.
    void build_snap_points(bool collect);
    // Rebuilds the index from the snap points as they stand.
    void index_snap_points();
    int32_t screen_to_model_length(int32_t n);
    // The model length of n pixels at the current zoom, never snapped.
    int32_t plain_model_length(int32_t n) const;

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
    enum class PendingSnapBuild : uint8_t { None, Append, Collect };
    int snap_search_depth_ = 0;
    PendingSnapBuild pending_snap_build_ = PendingSnapBuild::None;
    std::vector<PathVector> snap_chain_;

    void collect_object_snap_points(SnapPointList& out);
    void collect_construct_snap_points(SnapPointList& out);

    // Button numbers by key literal: the redraw asks for the view buttons
    // several times per object, which must not cost a search by name.
    mutable std::unordered_map<const char*, int> view_button_numbers_;
    mutable std::unordered_map<const char*, int> snap_numbers_;
};

} // namespace korvida

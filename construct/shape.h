// Each kind of shape the drawing tools construct is one object: its points
// as a vector list, its preview as data, its input bar's values, its shape
// record in the commit, and how a drawing object of its kind is loaded back
// for editing. `shape(kind)` finds the object; the construction layer, the
// canvas and the command layer ask it instead of branching on the kind.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "canvas/view_state.h"
#include "construct/construct_routines.h"
#include "construct/construct_values.h"
#include "model/drawing.h"
#include "state/edit_mode.h"
#include "state/editor_state.h"
#include "state/shape_kind.h"

namespace korvida {

// A canvas pixel of a preview; wider than a model point, since a far-out
// construct may lie beyond the 32-bit range on screen.
struct PreviewPoint {
    int64_t x = 0;
    int64_t y = 0;
};

// The pens of a preview: the shape's tool colour (the rubber band), yellow
// (the selected look), the grips' dark red, and black for the drill point's
// frame. The canvas gives each its colour as it shows on the background.
enum class PreviewPen : uint8_t { Tool, Selected, Grip, Black };

// One drawing step of a preview, replayed in order on the canvas in NOT-XOR
// mode: the order is part of the picture, since pixels drawn twice cancel.
struct PreviewStep {
    enum class Op : uint8_t {
        Begin,  // width 1, NOT-XOR, then the pen
        Pen,    // the pen only
        Line,   // a to b
        MoveTo, // a
        LineTo, // from the last point to a
        Grip,   // a filled square of `size` pixels around a
    };
    Op op = Op::Line;
    PreviewPen pen = PreviewPen::Tool;
    PreviewPoint a;
    PreviewPoint b;
    int size = 0;
};

struct ShapePreview {
    int tool = 0; // whose colour PreviewPen::Tool draws in
    std::vector<PreviewStep> steps;

    void begin(PreviewPen pen) { steps.push_back({PreviewStep::Op::Begin, pen, {}, {}, 0}); }
    void pen(PreviewPen pen) { steps.push_back({PreviewStep::Op::Pen, pen, {}, {}, 0}); }
    void line(PreviewPoint a, PreviewPoint b) { steps.push_back({PreviewStep::Op::Line, {}, a, b, 0}); }
    void move_to(PreviewPoint a) { steps.push_back({PreviewStep::Op::MoveTo, {}, a, {}, 0}); }
    void line_to(PreviewPoint a) { steps.push_back({PreviewStep::Op::LineTo, {}, a, {}, 0}); }
    void grip(IntPoint centre, int size)
    {
        steps.push_back({PreviewStep::Op::Grip, {}, {centre.x, centre.y}, {}, size});
    }
};

// What an input bar shows of a shape, in the order the bar takes it: the
// value fields, the direction box, the tool list's entry, then the fields
// put at the head of the tab order, first to last. The bars bind to it.
struct ShapeBarValues {
    std::vector<std::pair<BarField, QString>> fields;
    std::optional<bool> clockwise; // the circle bar's box "UZS"
    int tool_index = -1;           // entry i: tool i + 1
    std::vector<BarField> tab_order;
};

// What Enter in a typed field of a shape's bar applies: every field's text
// read as a number, and what the bar knows beside them.
struct BarEntry {
    BarField entered;
    std::array<double, kBarFieldCount> values {};
    BarScale scale;
    int16_t object_tool = 0; // the edited object's
    int16_t listed_tool = 0; // the bar's tool list's choice; the object's while it shows none
    int16_t draw_tool = 0;   // the drawing tool of the tool buttons
    int reference = -1;      // the rectangle bar's reference choice

    double value(BarField f) const { return values[static_cast<size_t>(f)]; }
};

enum class BarApply : uint8_t {
    Applied,
    NotOpen,    // the bar's shape is no longer the open current object
    OutOfRange, // a typed value lies beyond the model's range: refused
    NoSize,     // a typed size of 0, which leaves no shape: refused
};

// The vector list a construct becomes: header (code 4, the tool) at entry
// 0, then the points. `normalised`: making it rewrote the construct to the
// same shape in its stored form (a mirrored circle).
struct ShapePath {
    std::vector<PathVector> list;
    bool normalised = false;
};

class Shape {
public:
    virtual ~Shape() = default;
    virtual ShapeKind kind() const = 0;

    // Whether the construct has nothing to draw; the commit refuses it.
    virtual bool is_empty(const EditorState& e) const = 0;
    // The construct's vector list; only for a construct that is not empty.
    virtual ShapePath path(EditorState& e, double segment_length) const = 0;

    // The preview of the construct on the canvas: the rubber band, or with
    // `grips` the selected look. `current` is the drawing's current object.
    virtual ShapePreview preview(const EditorState& e, ViewState& view, const DrawObject* current,
                                 bool grips) const = 0;

    // The bar's values; none for a shape without a bar of its own.
    virtual std::optional<ShapeBarValues> bar_values(const EditorState& e, const BarScale& scale,
                                                     RectReference reference) const = 0;
    // After a commit that normalised the construct: the bar shows the
    // stored form.
    virtual void show_normalised(const EditorState&, ConstructBars&) const { }

    // The shape record beside the object, for kinds that keep one: whether
    // the object has it, a new record for an appended object (its index),
    // and the record rewritten in place.
    virtual bool holds_record(const DrawingModel&, const DrawObject&) const { return true; }
    virtual std::optional<int32_t> append_record(DrawingModel&, const EditorState&) const { return std::nullopt; }
    virtual void rewrite_record(DrawingModel&, const DrawObject&, const EditorState&) const { }
    // Whether a rewrite always gives the object a new chain (its point count
    // varies); the others reuse theirs unless it is too short.
    virtual bool rechains_on_rewrite() const { return false; }
    virtual void after_commit(EditorState&) const { }

    // Editing an object of this kind: the shape whose preview shows it
    // selected, the stage while its bar is open (none: the shape has no bar),
    // and loading the construct from it (false where the object lacks what
    // the shape needs; `with_tool` takes the object's tool too).
    virtual ShapeKind edit_display() const { return kind(); }
    // The bar's tool list chose `tool` for the construct; false for a shape
    // whose bar has no tool list.
    virtual bool set_tool(EditorState&, int16_t /*tool*/) const { return false; }
    virtual std::optional<EditMode> bar_mode() const { return std::nullopt; }
    // Enter in a field of the shape's bar: the construct from the typed
    // values, shown selected and committed over the edited object (one undo
    // pair); the bar shows what follows from them. Nothing changes where a
    // value lies beyond the model's range.
    virtual BarApply apply_bar_entry(EditorState&, const BarEntry&, ConstructRoutines&, ConstructBars&) const
    {
        return BarApply::NotOpen;
    }
    virtual bool load(EditorState&, const DrawingModel&, const VectorPool&, const DrawObject&, bool /*with_tool*/) const
    {
        return false;
    }

    // The construct's selected look, drawn once more: shown, or gone again.
    void highlight(ConstructRoutines& r) const { r.draw_construct_preview(edit_display(), true); }
    // The construct rewrites the edited object.
    void commit_edit(EditorState& e, ConstructRoutines& r) const
    {
        e.edited_shape = kind();
        r.commit_construct(kind(), true);
    }
};

// The shape object of a kind.
const Shape& shape(ShapeKind kind);
// The shape an object of `object_kind` is edited as; nullptr for contours,
// DIN/ISO paths and unknown kinds.
const Shape* shape_of_object(uint8_t object_kind);

// The path helpers the shapes share.
PathVector path_point(int32_t code, int32_t x, int32_t y);
PreviewPoint pixel(IntPoint p);

} // namespace korvida

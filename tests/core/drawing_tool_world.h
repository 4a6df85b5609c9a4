// The canvas' mouse handlers over a canvas of their own with a working
// construction layer: commits go into the drawing with their undo steps and
// draw the new object, previews are painted on the canvas, the bars are the
// stand-in texts. What the drawing tools' tests drive.
#pragma once

#include <QImage>

#include "canvas/render/canvas_command_port.h"
#include "canvas/tools/canvas_events.h"
#include "construct_fixture.h"
#include "editor/command_layer.h"
#include "platform/user_port.h"
#include "tests/support/edit_mode_print.h"

namespace korvida::test {

// Draws a committed object the way the redraw does.
struct PaintingWindows final : CanvasPort {
    CanvasRenderer& r;
    CommandLayerPort commands; // nothing to switch
    explicit PaintingWindows(CanvasRenderer& renderer) : r(renderer) { }
    void draw_object_normal(int32_t slot) override
    {
        DrawOptions o = r.make_draw_options(slot);
        r.draw_object(slot, o);
    }
};

struct WorkingConstruct final : ConstructRoutines {
    ConstructFixture& f;
    PaintingWindows windows {f.r};
    explicit WorkingConstruct(ConstructFixture& fixture) : f(fixture) { }
    void draw_construct_preview(ShapeKind kind, bool grips) override { f.r.draw_construct_preview(kind, grips); }
    void show_construct_values(ShapeKind kind) override
    {
        const MachineInputs& m = f.machine;
        korvida::show_construct_values(f.editor, BarScale {m.zero_point, m.file_unit_factor, m.axis_scale}, f.bars,
                                       kind);
    }
    void build_snap_points(bool collect) override { f.cv.build_snap_points(collect); }
    void commit_construct(ShapeKind kind, bool no_draw) override
    {
        ConstructEnv e {f.editor,
                        UndoContext {f.drawing, f.pool, f.ring, f.machine_state, f.document, &f.layers, f.model_hooks},
                        f.layers,
                        f.options,
                        f.cv,
                        f.bars,
                        windows.commands,
                        windows};
        korvida::commit_construct(e, kind, no_draw);
    }
    void clear_construct() override { korvida::clear_construct(f.editor); }
    bool clockwise_box() const override { return f.bars.clockwise_box; }
};

// The window's side: the picture it shows (the canvas as the last refresh
// found it), no snap marker (it would stay in the images the tests compare),
// the left button as the test sets it.
struct QuietWindowPort : CanvasCommandPort {
    using CanvasCommandPort::CanvasCommandPort;
    bool left_held = false;
    int popups = 0;
    CanvasCursor cursor = CanvasCursor::Default;
    QImage shown;
    void refresh_picture() override { shown = r_.surface.image().copy(); }
    void scroll_positions_changed() override { }
    void draw_snap_marker(IntPoint) override { }
    void popup_edit_menu() override { ++popups; }
    bool left_button_down() override { return left_held; }
    bool key_down(int) override { return false; }
    std::optional<IntPoint> cursor_pixel() override { return std::nullopt; }
    void show_status(int, const QString&) override { }
    bool coordinate_window_shown() override { return false; }
    void set_coordinate_fields(const QString&, const QString&) override { }
    void move_cursor_labels(IntPoint, bool) override { }
    void set_cursor(CanvasCursor c) override { cursor = c; }
};

struct DrawingToolWorld : ConstructFixture {
    CommandState form;
    CommandHooks hooks;
    CommandPorts ports;
    ScriptedUserPort user;
    ProgramState program;
    CommandContext c {document, drawing, pool, layers, editor, toolbars, form, hooks, ports, user, program};
    WorkingConstruct construct {*this};
    QuietWindowPort port {r, c};
    CanvasEvents ev {cv, port};

    DrawingToolWorld()
    {
        hooks.construct = &construct;
        // The drawing button is down while a drawing tool runs.
        toolbars.cad.set_pressed(kDrawingToolButton, true);
        // The machine's tool marker (a wide NOT-XOR ring) lies far off the
        // canvas: an object drawn under it at its commit would look
        // different from one the redraw draws before it.
        machine.tool_position = {1.0e9, 1.0e9, 0.0};
        r.redraw_canvas(true);
    }
    void mode(EditMode m) { editor.edit_mode = m; }
    EditMode mode() const { return editor.edit_mode; }
    void move(IntPoint p, int buttons = 0) { ev.mouse_move(buttons, 0, p.x, p.y); }
    void down(int button, IntPoint p) { ev.mouse_down(button, 0, p.x, p.y); }
    void up(int button, IntPoint p) { ev.mouse_up(button, 0, p.x, p.y); }
    void click(IntPoint p, int button = PointerEvent::kLeft)
    {
        move(p);
        down(button, p);
        up(button, p);
    }
    // Press at a, drag in steps to b with the left button held, release.
    void drag(IntPoint a, IntPoint b)
    {
        move(a);
        down(PointerEvent::kLeft, a);
        move({(a.x + b.x) / 2, (a.y + b.y) / 2}, PointerEvent::kLeft);
        move(b, PointerEvent::kLeft);
        up(PointerEvent::kLeft, b);
    }
    int32_t object_count() const { return drawing.last_object_index + 1; }
    const DrawObject& last_object() { return obj(drawing.slot_at(drawing.last_object_index)); }
    // The object's points after the chain's header.
    std::vector<IntPoint> points(const DrawObject& o)
    {
        std::vector<IntPoint> out;
        const std::vector<PathVector> ch = read_object_chain(pool, o);
        for (size_t i = 1; i < ch.size(); ++i)
            out.push_back({ch[i].x, ch[i].y});
        return out;
    }
    IntPoint model(IntPoint pixel) { return cv.snap_point(pixel); }
    // The pixels in which the canvas differs from a fresh redraw of the same
    // drawing; the first of them in `first_difference`.
    IntPoint first_difference;
    std::pair<QRgb, QRgb> difference_colours; // as it was, as redrawn
    int residue()
    {
        const QImage now = image();
        r.redraw_canvas(true);
        const QImage fresh = image();
        int n = 0;
        for (int y = 0; y < now.height(); ++y)
            for (int x = 0; x < now.width(); ++x)
                if (now.pixel(x, y) != fresh.pixel(x, y) && n++ == 0) {
                    first_difference = {x, y};
                    difference_colours = {now.pixel(x, y), fresh.pixel(x, y)};
                }
        return n;
    }
};

} // namespace korvida::test

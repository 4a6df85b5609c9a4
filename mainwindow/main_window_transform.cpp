// The transform frame's link to the main window: the canvas drawing of the
// frame, the objects' erasure and their ghosts, the transform bar's boxes,
// the canvas' place for the auto-scroll and the timer that steps it.
#include <QCursor>
#include <QScrollBar>
#include <QTimer>

#include "canvas/render/canvas_renderer.h"
#include "canvas/tools/canvas_events.h"
#include "canvas/widget/canvas_widget.h"
#include "editor/command_layer.h"
#include "mainwindow/main_window.h"

namespace korvida {

namespace {

// Gives the transform drag its timer and its access to the window: drawing through the renderer,
// cursor and bar settings through the command form, placement and scrolling through the window.
// wire_transform builds timer and port first because the drag is constructed from both, then hands
// the drag to canvas_events_ as a plain pointer. unwire_transform clears that pointer and takes
// the objects down in the opposite order.
class QtRepeatTimer final : public RepeatTimer {
public:
    QtRepeatTimer()
    {
        // Connected once; tick_ is looked up at each timeout, so start can swap the callback
        // without a second connection.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (tick_)
                tick_();
        });
    }

    void start(int interval_ms, std::function<void()> tick) override
    {
        tick_ = std::move(tick);
        // On a running timer this restarts it with the new interval, already using the tick stored
        // above.
        timer_.start(interval_ms);
    }
    void stop() override { timer_.stop(); }
    bool running() const override { return timer_.isActive(); }

private:
    QTimer timer_;
    std::function<void()> tick_;
};

class MainWindowTransformPort final : public TransformPort {
public:
    MainWindowTransformPort(MainWindow& form, CanvasWidget& canvas, CanvasRenderer& r) : form_(form), canvas_(canvas), r_(r)
    { }

    void draw_frame() override { r_.draw_marker(31, IntPoint {}); }
    void erase_object(int32_t slot) override
    {
        // Takes the object's normal draw options and changes only the erase flag, so the other
        // settings match its ordinary drawing.
        DrawOptions o = r_.make_draw_options(slot);
        o.erase = true;
        r_.draw_object(slot, o);
    }
    void draw_ghost(int32_t slot, int mode, const GhostParams& g, bool again) override
    {
        // A repeat draws from the renderer's stored drag_params; slot, mode and g are not used
        // then.
        if (again) {
            const DragPreviewParams& k = r_.drag_params;
            r_.draw_drag_preview(k.object, k.mode, k.offset, k.centre, k.angle, k.scale_x, k.scale_y, k.mirror_y,
                                 k.mirror_x, true);
            return;
        }
        r_.draw_drag_preview(slot, mode, g.offset, g.centre, g.angle, g.scale_x, g.scale_y, g.mirror_y, g.mirror_x,
                             false);
    }
    void set_cursor(CanvasCursor c) override { form_.commands().form.set_cursor(c); }
    void refresh_picture() override { canvas_.refresh(); }
    bool keep_aspect() override { return form_.commands().form.transform_keep_aspect; }
    bool mirror_y() override { return form_.commands().form.transform_mirror_y; }
    bool mirror_x() override { return form_.commands().form.transform_mirror_x; }
    CanvasPlacement canvas_placement() override
    {
        // The canvas corner in window coordinates, the same system as pointer_in_window. With the
        // corner at (60, 90), a pointer at (10, 10) on the canvas is (70, 100) in the window.
        const QPoint p = canvas_.mapTo(&form_, QPoint(0, 0));
        return {p.x(), p.y(), canvas_.width(), canvas_.height()};
    }
    std::optional<IntPoint> pointer_in_window() override
    {
        const QPoint p = form_.mapFromGlobal(QCursor::pos());
        return IntPoint {p.x(), p.y()};
    }
    std::optional<IntPoint> pointer_on_canvas() override
    {
        // Not clipped: left of or above the canvas the values are negative. The result is always
        // filled.
        const QPoint p = canvas_.mapFromGlobal(QCursor::pos());
        return IntPoint {p.x(), p.y()};
    }
    // The window's bar: its change handler scrolls and redraws the view.
    void set_scroll_value(bool horizontal, int16_t value) override
    {
        if (QScrollBar* bar = horizontal ? form_.horizontal_scroll : form_.vertical_scroll)
            bar->setValue(value);
    }

private:
    MainWindow& form_;
    CanvasWidget& canvas_;
    CanvasRenderer& r_;
};

} // namespace

void MainWindow::wire_transform()
{
    transform_timer_ = std::make_unique<QtRepeatTimer>();
    transform_port_ = std::make_unique<MainWindowTransformPort>(*this, *canvas_, *canvas_renderer_);
    transform_drag_ = std::make_unique<TransformDrag>(canvas_renderer_->cv, *transform_port_, *transform_timer_);
    canvas_events_->transform = transform_drag_.get();
}

void MainWindow::unwire_transform()
{
    // canvas_events_ may be gone by now; if it is still there, it must not keep a pointer to the
    // drag destroyed next.
    if (canvas_events_)
        canvas_events_->transform = nullptr;
    transform_drag_.reset();
    transform_port_.reset();
    transform_timer_.reset();
}

} // namespace korvida

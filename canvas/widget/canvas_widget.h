// The canvas widget: shows the canvas surface's image as it is,
// keeps the surface at its own size, and carries the labels of the zero and
// reference marks. It holds no drawing state of its own: everything it shows
// is drawn on the surface by the renderer.
#pragma once

#include <QWidget>
#include <array>

#include "canvas/render/canvas_renderer.h"

class QLabel;
class QScrollBar;

namespace korvida {

// The canvas' platform side as well: the owner of the canvas' hooks takes it
// out before this widget goes.
class CanvasWidget : public QWidget, private CanvasPlatform {
    Q_OBJECT
public:
    explicit CanvasWidget(CanvasRenderer& renderer, QWidget* parent = nullptr);

    CanvasRenderer& renderer() { return renderer_; }

    // Shows what the renderer drew since the last call: image and labels.
    void refresh();

    // Binds the canvas' horizontal and vertical scroll bars to the view's
    // scroll bar models: a user's move redraws, a position written by code
    // (under scroll_guard) only moves the bar.
    void bind_scroll_bars(QScrollBar* horizontal, QScrollBar* vertical);
    // Moves the bars to the models' values without a redraw.
    void sync_scroll_bars();

    QLabel* reference_label(int i) { return reference_labels_[static_cast<size_t>(i)]; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::optional<IntPoint> read_cursor_pixel() override;
    void focus_canvas() override;
    void process_pending_messages() override;

    CanvasRenderer& renderer_;
    std::array<QLabel*, 6> reference_labels_ {};
    QScrollBar* horizontal_bar_ = nullptr;
    QScrollBar* vertical_bar_ = nullptr;
};

} // namespace korvida

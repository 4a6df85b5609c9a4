// The canvas widget: blits the persistent image and places the mark labels.
#include "canvas/widget/canvas_widget.h"

#include <QCoreApplication>
#include <QCursor>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>

namespace korvida {

CanvasWidget::CanvasWidget(CanvasRenderer& renderer, QWidget* parent) : QWidget(parent), renderer_(renderer)
{
    // Qt no longer clears the background, so paintEvent has to cover the whole widget; the surface
    // is therefore kept at the widget's size.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.25);
    font.setBold(true);
    for (size_t i = 0; i < reference_labels_.size(); ++i) {
        auto* label = new QLabel(this);
        label->setFont(font);
        label->setAttribute(Qt::WA_TranslucentBackground);
        // Clicks on a label go through to the canvas beneath it.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->hide();
        reference_labels_[i] = label;
    }
    // The platform's side of the canvas: cursor position, focus and message
    // processing inside long walks.
    renderer_.cv.env.hooks.platform = this;
    renderer_.resize(std::max(width(), 1), std::max(height(), 1));
}

// Outside the widget the result is negative or beyond its size; it is not limited here.
std::optional<IntPoint> CanvasWidget::read_cursor_pixel()
{
    const QPoint p = mapFromGlobal(QCursor::pos());
    return IntPoint {p.x(), p.y()};
}

void CanvasWidget::focus_canvas()
{
    // A request made while the widget is hidden or disabled is dropped.
    if (isVisible() && isEnabled())
        setFocus();
}

// Handlers run inside this call, including a resize or a scroll move that redraws, so a caller in
// a long walk must expect the view to change under it.
void CanvasWidget::process_pending_messages()
{
    QCoreApplication::processEvents();
}

void CanvasWidget::refresh()
{
    for (size_t i = 0; i < reference_labels_.size(); ++i) {
        const ReferenceLabel& l = renderer_.overlay.reference_labels[i];
        QLabel* label = reference_labels_[i];
        // The text goes in first, since adjustSize measures it.
        label->setText(l.caption);
        label->adjustSize();
        label->move(l.left, l.top);
        label->setVisible(l.visible);
    }
    // Only schedules the paint; several calls before the next paint merge into one.
    update();
}

// Both bars must exist here, although sync_scroll_bars accepts null ones. Call it once per bar: a
// second call would connect the handler again and redraw twice for each move.
void CanvasWidget::bind_scroll_bars(QScrollBar* horizontal, QScrollBar* vertical)
{
    horizontal_bar_ = horizontal;
    vertical_bar_ = vertical;
    auto bind = [this](QScrollBar* bar, ScrollBarModel& model) {
        bar->setRange(model.minimum, model.maximum);
        // Connected after setRange, so a value shifted by the new range does not trigger a redraw.
        // The handler keeps a reference to the model, which must outlive the connection.
        connect(bar, &QScrollBar::valueChanged, this, [this, &model](int value) {
            // The model gets the position first, because the renderer works from the model and not
            // from the bar.
            model.position = static_cast<int16_t>(value);
            renderer_.scroll_bar_changed();
            refresh();
        });
    };
    bind(horizontal, renderer_.cv.view.horizontal_scroll);
    bind(vertical, renderer_.cv.view.vertical_scroll);
    sync_scroll_bars();
}

void CanvasWidget::sync_scroll_bars()
{
    auto sync = [](QScrollBar* bar, const ScrollBarModel& model) {
        if (!bar)
            return;
        // Without the block, setRange and setValue would fire the handler above, which writes the
        // model and redraws.
        const QSignalBlocker block(bar);
        // The range comes before the value, because Qt limits a value to the range in force.
        bar->setRange(model.minimum, model.maximum);
        // init_from_extents can leave a page step of 0, which is raised to 1 for the bar.
        bar->setPageStep(std::max(model.large_change, 1));
        bar->setValue(model.position);
    };
    sync(horizontal_bar_, renderer_.cv.view.horizontal_scroll);
    sync(vertical_bar_, renderer_.cv.view.vertical_scroll);
}

void CanvasWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, renderer_.surface.image());
}

void CanvasWidget::resizeEvent(QResizeEvent* event)
{
    // The surface takes its new size before the redraw, and refresh then places the labels from
    // what was drawn.
    renderer_.resize(std::max(event->size().width(), 1), std::max(event->size().height(), 1));
    renderer_.redraw_canvas(false);
    refresh();
}

} // namespace korvida

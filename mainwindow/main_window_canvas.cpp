// The canvas' mouse handlers in the main window: the window's side of their
// port (popup menu, status bar, live key and button state, the cursor, the
// picture) and the wiring of the canvas' mouse events to them.
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

#include "canvas/render/canvas_command_port.h"
#include "canvas/render/text_plot.h"
#include "canvas/tools/canvas_events.h"
#include "canvas/widget/canvas_widget.h"
#include "editor/canvas_tools.h"
#include "machine/machine_dialogs.h"
#include "mainwindow/main_window.h"
#include "mainwindow/text_dialog.h"
#include "platform/widgets/input_state.h"

namespace korvida {

class MainWindowCanvasPort final : public CanvasCommandPort {
public:
    MainWindowCanvasPort(MainWindow& form, CanvasWidget& canvas)
        : CanvasCommandPort(canvas.renderer(), form.commands()), form_(form), canvas_(canvas)
    { }

    void refresh_picture() override { canvas_.refresh(); }
    void scroll_positions_changed() override { canvas_.sync_scroll_bars(); }
    void popup_edit_menu() override
    {
        if (QAction* edit = form_.menu(MenuItem::EditMenu); edit && edit->menu())
            edit->menu()->exec(QCursor::pos());
    }
    bool left_button_down() override { return mouse_button_down(1, false); }
    bool key_down(int virtual_key) override { return korvida::key_down(virtual_key); }
    std::optional<IntPoint> cursor_pixel() override
    {
        // A cursor beside the canvas, or on an open menu even where the menu
        // covers the canvas, is no point of it: a redraw then (after a click
        // on a toolbar or a menu entry) would make the button or the entry
        // the last canvas point that "Einfügen" pastes at.
        if (QApplication::activePopupWidget())
            return std::nullopt;
        const QPoint p = canvas_.mapFromGlobal(QCursor::pos());
        if (!canvas_.rect().contains(p))
            return std::nullopt;
        return IntPoint {p.x(), p.y()};
    }
    void show_status(int panel, const QString& text) override
    {
        if (panel >= 1 && static_cast<size_t>(panel) <= form_.status_panels.size())
            if (QLabel* label = form_.status_panels[static_cast<size_t>(panel - 1)]) {
                label->setText(text);
                // A read-out longer than the panel was made for widens it
                // rather than lose its end.
                if (label->sizeHint().width() > label->width() && label->minimumWidth() == label->maximumWidth())
                    label->setFixedWidth(label->sizeHint().width());
            }
    }
    bool coordinate_window_shown() override
    {
        const MoveToCoordinateWindow* w = form_.move_to_coordinate_window;
        return w && w->isVisible();
    }
    void set_coordinate_fields(const QString& x, const QString& y) override
    {
        if (MoveToCoordinateWindow* w = form_.move_to_coordinate_window)
            w->set_fields(x, y);
    }
    void move_cursor_labels(IntPoint top_left, bool reference_label) override
    {
        // The tools' caption follows the cursor in every mode.
        form_.cursor_caption->move(top_left.x, top_left.y);
        if (!reference_label)
            return;
        ReferenceLabel& label = canvas_.renderer().overlay.reference_labels[5];
        label.left = top_left.x;
        label.top = top_left.y;
        canvas_.refresh();
    }

    // The text tool's dialog and preview need the window; the rest of the
    // tools' effects are the command port's.
    void take_effect(const ToolEffect& effect) override
    {
        if (const auto* placed = std::get_if<TextBoxPlaced>(&effect))
            text_dialog_of(form_).open_at(placed->corner);
        else if (std::holds_alternative<TextPreview>(effect))
            korvida::draw_text_preview(r_.surface, form_.program().text_placement);
        else
            CanvasCommandPort::take_effect(effect);
    }

private:
    MainWindow& form_;
    CanvasWidget& canvas_;
};

namespace {

// The keys held with a mouse event as the handlers get them: 1 Shift, 2 Ctrl, 4 Alt.
int shift_of(const QMouseEvent* m)
{
    const Qt::KeyboardModifiers k = m->modifiers();
    return (k & Qt::ShiftModifier ? 1 : 0) | (k & Qt::ControlModifier ? 2 : 0) | (k & Qt::AltModifier ? 4 : 0);
}

int buttons_of(Qt::MouseButtons b)
{
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}

} // namespace

void MainWindow::wire_canvas_events()
{
    canvas_port_ = std::make_unique<MainWindowCanvasPort>(*this, *canvas_);
    canvas_events_ = std::make_unique<CanvasEvents>(canvas_->renderer().cv, *canvas_port_);
    canvas_events_->watch_ctrl(&commands_->form.ctrl_held);
    canvas_tools_ = std::make_unique<EditorTools>(*commands_);
    canvas_events_->node_tool = &canvas_tools_->node_edit();
    wire_transform();
}

void MainWindow::unwire_canvas_events()
{
    unwire_transform();
    canvas_events_.reset();
    canvas_tools_.reset();
    canvas_port_.reset();
}

bool MainWindow::canvas_mouse_event(QEvent* event)
{
    if (!canvas_events_)
        return false;
    const auto* m = static_cast<const QMouseEvent*>(event);
    const QPointF p = m->position();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (const int b = mouse_button_code(m->button()))
            canvas_events_->mouse_down(b, shift_of(m), p.x(), p.y());
        return true;
    case QEvent::MouseMove:
        canvas_events_->mouse_move(buttons_of(m->buttons()), shift_of(m), p.x(), p.y());
        return true;
    case QEvent::MouseButtonRelease:
        if (const int b = mouse_button_code(m->button()))
            canvas_events_->mouse_up(b, shift_of(m), p.x(), p.y());
        return true;
    default:
        return false;
    }
}

} // namespace korvida

// Main window: the layout on every resize, the splitter between canvas and
// side panel, the "Tools-Leiste" switch and the side-panel tabs.
#include "mainwindow/main_window.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTabBar>
#include <QWheelEvent>

#include "mainwindow/object_list_window.h"
#include "mainwindow/saved_selections_window.h"
#include "mainwindow/undo_list_window.h"
#include "mainwindow/option_dialog.h"
#include "mainwindow/side_windows.h"
#include "mainwindow/toolbar_widgets.h"

namespace korvida {

namespace {

// Puts the rectangles held by layout_ onto the widgets. Window resizes, splitter drags and the
// side-panel switch each change layout_ first and then call apply_layout, so positions come from
// one place. Events arrive through eventFilter, which offers side-panel events to the splitter
// before the command layer and the canvas wheel see them. The three side windows share one docked
// rectangle, and the current tab decides which of them shows.
void place(QWidget* w, const PixelRect& r)
{
    w->setGeometry(r.left, r.top, r.width, r.height);
}

} // namespace

void MainWindow::apply_layout()
{
    place(canvas_area, layout_.canvas);
    place(horizontal_scroll, layout_.hscroll);
    place(vertical_scroll, layout_.vscroll);
    // The strip reaches 2 pixels into the panel: with the tabs at top 100 and the panel at top 124
    // the height is 124 - 100 + 2 = 26.
    place(side_tabs,
          {layout_.side_tabs.left, layout_.side_tabs.top, layout_.side_tabs.width,
           layout_.side_panel.top - layout_.side_tabs.top + 2});
    place(side_panel, layout_.side_panel);
    place(cam_toolbar, layout_.cam_toolbar);
    const PixelRect bar = layout_.input_bar();
    bar_host->place({bar.left, bar.top, bar.width, bar.height});
    // The left column starts beside the canvas, under the bars' band.
    cad_toolbar->move(cad_toolbar->x(), kLeftColumnTop + layout_.top_row_growth());
    // Needs the CAD toolbar's new place, so it comes after that move. QRect::bottom() is top +
    // height - 1: a toolbar at 100 with height 50 gives 149, and this one starts at 157.
    snap_toolbar->move(snap_toolbar->x(), cad_toolbar->geometry().bottom() + 8);
    side_tabs->setVisible(layout_.panel_shown);
    side_panel->setVisible(layout_.panel_shown);
    dock_side_windows();
}

void MainWindow::dock_side_windows()
{
    // Hidden windows are placed too, so they are in position when their tab shows them. The object
    // list is raised last and ends on top.
    for (SideWindow* w : std::initializer_list<SideWindow*> {undo_list_window, saved_selections_window, object_list_window}) {
        place(w, layout_.docked_side_window());
        w->raise();
    }
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    resize_controls();
}

void MainWindow::resize_controls()
{
    // There is nothing to lay out before client exists, and a minimized window leaves the last
    // layout as it was.
    if (isMinimized() || !client)
        return;
    // The client area's minimum keeps the window at 12120 x 9090 twips.
    layout_.set_bar_size(bar_host->bar_width(), bar_host->bar_height());
    // layout_ counts in outer window sizes, so the nonclient share is added back to the client's
    // size. The bar size has to be set before this.
    layout_.resize(client->width() + kNonclientWidth, client->height() + kNonclientHeight);
    apply_layout();
    for (QFrame* l : separator_lines)
        l->setGeometry(0, l->y(), static_cast<int>(layout_.W * 15), 1);
    if (program_.document.document_open)
        canvas_area->update();
    // Stays set until the next mouse press on client; a release that still finds it set refills
    // the object list once more.
    resize_flag = true;
    if (program_.document.document_open)
        refresh_object_manager(-1);
}

void MainWindow::MoveManagerwindos(int posx)
{
    // A refused move returns here, with nothing placed or repainted.
    if (!layout_.move_splitter(posx))
        return;
    apply_layout();
    canvas_area->update();
    side_tabs->update();
}

int MainWindow::client_x_of_cursor(const QPointF& global) const
{
    // Goes through global coordinates because the side panel, whose events these are, moves during
    // the drag; an x relative to the panel would shift with it.
    return client->mapFromGlobal(global.toPoint()).x();
}

// Returns true for every press, move and release, on the splitter or off it, so the panel's own
// handling of these events is not reached.
bool MainWindow::splitter_event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const int x = client_x_of_cursor(static_cast<QMouseEvent*>(event)->globalPosition());
        if (layout_.on_splitter(x))
            tabstrip_verschieben = true;
        return true;
    }
    case QEvent::MouseMove: {
        const int x = client_x_of_cursor(static_cast<QMouseEvent*>(event)->globalPosition());
        side_panel->setCursor(layout_.on_splitter(x) ? Qt::SizeHorCursor : Qt::ArrowCursor);
        // A drag beyond the allowed range is swallowed and the splitter stays at its last accepted
        // place.
        if (!tabstrip_verschieben || !layout_.splitter_allowed(x))
            return true;
        // Stored during the drag so that SaveOptions, called on release, writes the latest
        // position.
        program_.options.manager_posx = x;
        MoveManagerwindos(x);
        return true;
    }
    case QEvent::MouseButtonRelease:
        // Every press on the frame ends with the options written, the
        // splitter's place among them.
        options_window->SaveOptions();
        tabstrip_verschieben = false;
        side_panel->setCursor(Qt::ArrowCursor);
        canvas_area->update();
        return true;
    default:
        return false;
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == side_panel && splitter_event(event))
        return true;
    if (command_event(watched, event))
        return true;
    // Without commands_ the wheel event falls through to the default handling at the end.
    if (event->type() == QEvent::Wheel && (watched == canvas_area || watched == client) && commands_) {
        const auto* w = static_cast<QWheelEvent*>(event);
        canvas_wheel(w->angleDelta().y(), w->globalPosition().toPoint());
        return true;
    }
    if (watched == client && event->type() == QEvent::MouseButtonPress)
        resize_flag = false;
    if (watched == client && event->type() == QEvent::MouseButtonRelease && resize_flag &&
        program_.document.document_open)
        refresh_object_manager(-1);
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::toggle_side_panel()
{
    // layout_ holds the switch; the menu check mark and the widgets follow it. apply_layout shows
    // or hides only the tabs and the panel, so the side windows are handled separately below.
    const bool show = !layout_.panel_shown;
    layout_.set_panel_shown(show);
    program_.command_state.menus.set_checked(MenuItem::ViewToolsPanel, show);
    apply_layout();
    if (show)
        show_side_window_of_tab();
    else
        for (SideWindow* w : std::initializer_list<SideWindow*> {object_list_window, undo_list_window, saved_selections_window})
            w->hide();
}

void MainWindow::choose_side_tab(int index)
{
    // Tabs count from 1 here but from 0 in QTabBar: index 2 selects tab 1. Other values are
    // ignored.
    if (index < 1 || index > 3)
        return;
    if (side_tabs->currentIndex() != index - 1)
        side_tabs->setCurrentIndex(index - 1);
    show_side_window_of_tab();
}

void MainWindow::show_side_window_of_tab()
{
    // With no current tab Qt returns -1, which becomes 0 and hides all three windows.
    const int index = side_tabs->currentIndex() + 1;
    object_list_window->setVisible(index == 1);
    undo_list_window->setVisible(index == 2);
    saved_selections_window->setVisible(index == 3);
    if (index == 1)
        refresh_object_manager(-1);
    if (index == 2)
        undo_list_window->fill_undo_list();
}

} // namespace korvida

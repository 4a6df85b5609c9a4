// The main window's layout formulas: resize, splitter and side-panel switch.
#include "editor/layout.h"

#include "platform/numeric.h"

namespace korvida {

namespace {

int px(double v)
{
    return round_to_int32(v);
}

} // namespace

void MainLayout::place_panel_after_canvas()
{
    tabstrip.left = canvas.left + canvas.width + 17 + 29;
    tabstrip.top = canvas.top;
    tabstrip.height = canvas.height;
    frame11.left = tabstrip.left;
    frame11.width = tabstrip.width;
    frame11.height = tabstrip.height;
}

void MainLayout::place_scroll_bars()
{
    hscroll.width = canvas.width - 1;
    hscroll.top = canvas.top + canvas.height;
    hscroll.left = canvas.left;
    vscroll.height = canvas.height - 2;
    vscroll.left = canvas.left + canvas.width;
    vscroll.top = canvas.top;
}

void MainLayout::place_cam_toolbar()
{
    toolbar_cam.top = 40;
    toolbar_cam.left = vscroll.width + canvas.left + canvas.width + 3;
}

void MainLayout::resize(double outer_width, double outer_height)
{
    W = outer_width;
    H = outer_height;
    if (panel_shown) {
        canvas.width = px(W - 58 - frame11.width - 29);
    } else {
        canvas.width = px(W - vscroll.width - canvas.left - 10 - 29);
        vscroll.left = canvas.left + canvas.width;
        hscroll.width = canvas.width;
    }
    canvas.height = px(H - 116);
    place_panel_after_canvas();
    place_scroll_bars();
    place_cam_toolbar();
}

bool MainLayout::move_splitter(int x)
{
    if (!splitter_allowed(x))
        return false;
    tabstrip.left = x;
    tabstrip.width = px(W - tabstrip.left - 7 - toolbar_cam.width - 6);
    frame11.left = tabstrip.left;
    frame11.width = tabstrip.width;
    canvas.width = x - canvas.left - vscroll.width - toolbar_cam.width - 6;
    vscroll.left = canvas.left + canvas.width;
    hscroll.width = canvas.width;
    place_cam_toolbar();
    return true;
}

void MainLayout::set_panel_shown(bool shown)
{
    panel_shown = shown;
    if (shown) {
        frame11.left = tabstrip.left;
        frame11.width = tabstrip.width;
        frame11.height = tabstrip.height;
        canvas.width = px(W - 58 - frame11.width - 29);
        canvas.height = px(H - 116);
    } else {
        canvas.width = px(W - vscroll.width - canvas.left - 10 - 29);
        vscroll.left = canvas.left + canvas.width;
        hscroll.width = canvas.width;
    }
    place_panel_after_canvas();
    place_scroll_bars();
    place_cam_toolbar();
}

PixelRect MainLayout::docked_side_window() const
{
    return {frame11.left + 6 - NONCLIENT_LEFT, frame11.top + 50 - NONCLIENT_TOP, frame11.width - 5,
            frame11.height - 11};
}

} // namespace korvida

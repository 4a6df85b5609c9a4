// The main window's layout formulas: resize, splitter and side-panel switch.
#include "editor/layout.h"

#include <algorithm>

#include "platform/numeric.h"

namespace korvida {

namespace {

int px(double v)
{
    return round_to_int32(v);
}

} // namespace

// Reads the canvas rectangle and the tabs' width, so both must be final before it runs. With the
// canvas at 29 and 720 wide, the tabs start at 29 + 720 + 17 + 29 = 795. The panel's top is not
// touched here; set_bar_size sets it.
void MainLayout::place_panel_after_canvas()
{
    side_tabs.left = canvas.left + canvas.width + 17 + 29;
    side_tabs.top = canvas.top;
    side_tabs.height = canvas.height;
    side_panel.left = side_tabs.left;
    side_panel.width = side_tabs.width;
    side_panel.height = side_tabs.height;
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
    cam_toolbar.top = canvas.top + kCamToolbarBelowCanvas;
    cam_toolbar.left = vscroll.width + canvas.left + canvas.width + 3;
}

void MainLayout::resize(double outer_width, double outer_height)
{
    W = outer_width;
    H = outer_height;
    if (panel_shown) {
        canvas.width = px(W - 58 - side_panel.width - 29);
    } else {
        canvas.width = px(W - vscroll.width - canvas.left - 10 - 29);
        vscroll.left = canvas.left + canvas.width;
        hscroll.width = canvas.width;
    }
    // The band's height comes off because the canvas top has moved down by the same amount, which
    // keeps the canvas bottom at H - 84. For H = 710 that is 32 + 594 = 626 without a band and 72
    // + 554 = 626 with one of 40.
    canvas.height = px(H - 116) - top_row_growth();
    place_panel_after_canvas();
    place_scroll_bars();
    place_cam_toolbar();
}

void MainLayout::set_bar_size(int bar_width, int bar_height)
{
    bar = {0, kCanvasTop, std::max(890, bar_width), std::max(0, bar_height)};
    canvas.top = bar.bottom();
    side_panel.top = canvas.top + kSidePanelBelowCanvas;
}

bool MainLayout::move_splitter(int x)
{
    // With canvas.left 29 and W 1016, x may run from 230 to 826. At the default bar widths this
    // leaves the canvas 153 pixels at 230 and the panel 152 at 826.
    if (!splitter_allowed(x))
        return false;
    side_tabs.left = x;
    side_tabs.width = px(W - side_tabs.left - 7 - cam_toolbar.width - 6);
    side_panel.left = side_tabs.left;
    side_panel.width = side_tabs.width;
    canvas.width = x - canvas.left - vscroll.width - cam_toolbar.width - 6;
    vscroll.left = canvas.left + canvas.width;
    hscroll.width = canvas.width;
    place_cam_toolbar();
    return true;
}

void MainLayout::set_panel_shown(bool shown)
{
    panel_shown = shown;
    if (shown) {
        side_panel.left = side_tabs.left;
        side_panel.width = side_tabs.width;
        side_panel.height = side_tabs.height;
        canvas.width = px(W - 58 - side_panel.width - 29);
        canvas.height = px(H - 116) - top_row_growth();
    } else {
        canvas.width = px(W - vscroll.width - canvas.left - 10 - 29);
        vscroll.left = canvas.left + canvas.width;
        hscroll.width = canvas.width;
    }
    // Runs for a hidden panel too: it then stands right of the widened canvas and keeps its width
    // for the next showing.
    place_panel_after_canvas();
    place_scroll_bars();
    place_cam_toolbar();
}

PixelRect MainLayout::docked_side_window() const
{
    // A panel at 795, 48 of 177 x 505 gives 799, 52 and 172 x 494.
    return {side_panel.left + 6 - kNonclientLeft, side_panel.top + 50 - kNonclientTop, side_panel.width - 5,
            side_panel.height - 11};
}

} // namespace korvida

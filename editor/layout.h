// Where the main window's parts stand: the canvas, its horizontal and vertical
// scroll bars, the CAM toolbar, the side panel (the tabs over the panel that
// holds the side windows) and the docked side windows, computed from the window's outer
// size by fixed formulas, without widgets. All places are in pixels of the
// window's client area.
#pragma once

namespace korvida {

struct PixelRect {
    int left = 0, top = 0, width = 0, height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// What the window around the client area adds (border, caption, menu bar and
// status bar of the window the formulas were made for).
inline constexpr int kNonclientWidth = 8;
inline constexpr int kNonclientHeight = 66;
// The client area's corner seen from the window's outer corner. The left
// border is taken as 2 pixels, so that the docked side windows leave the
// splitter's 4-pixel band at the frame's left edge free.
inline constexpr int kNonclientLeft = 2;
inline constexpr int kNonclientTop = 46;
// The smallest outer size: 12120 x 9090 twips.
inline constexpr int kMinOuterWidth = 808;
inline constexpr int kMinOuterHeight = 606;

struct MainLayout {
    static constexpr int kScrollWidth = 17; // the vertical bar's width, the horizontal bar's height

    bool panel_shown = true;      // the check mark of "Tools-Leiste"
    double W = 1016.0, H = 710.0; // outer size in pixels (15240 x 10650 twips)
    PixelRect canvas {29, 32, 720, 594};
    PixelRect hscroll {29, 626, 719, kScrollWidth};
    PixelRect vscroll {749, 32, kScrollWidth, 592};
    PixelRect side_tabs {795, 32, 175, 521};
    PixelRect side_panel {795, 48, 177, 505};
    PixelRect cam_toolbar {769, 40, 25, 136};

    // resize_controls for an outer size W x H (the caller keeps the minimum).
    void resize(double outer_width, double outer_height);
    // The splitter at x (MoveManagerwindos, and each step of a drag). False,
    // and nothing moved, outside the limits: x must lie more than 200 pixels
    // right of the canvas' left edge and at least 190 pixels before W.
    bool move_splitter(int x);
    bool splitter_allowed(int x) const { return x > canvas.left + 200 && W - x >= 190; }
    // Whether a press at client x lies in the splitter's 4-pixel band.
    bool on_splitter(int x) const { return x - side_panel.left < 4; }
    // The "Tools-Leiste" menu: shows or hides the side panel.
    void set_panel_shown(bool shown);

    // dock_side_windows: where each side window lies over the side panel.
    PixelRect docked_side_window() const;

    // The input bars lie in a band of their own, left 0 and at least 890
    // pixels wide, under the row of toolbars (32 pixels high, which an open
    // bar leaves usable) and above the canvas: the canvas with everything
    // placed from its top (scroll bars, side panel, CAM toolbar, the left
    // column) stands lower by the band's height, the bars' height at the
    // font and dpi in use, so that no bar covers any of the canvas.
    // bar_width: the widest bar's contents. Takes effect with the next resize.
    void set_bar_size(int bar_width, int bar_height);
    PixelRect input_bar() const { return bar; }
    // How far the bars' band puts the canvas below its place at 32.
    int top_row_growth() const { return canvas.top - kCanvasTop; }

    static constexpr int kCanvasTop = 32;

private:
    static constexpr int kSidePanelBelowCanvas = 16; // Frame11's top, 48
    static constexpr int kCamToolbarBelowCanvas = 8; // Toolbar_CAM's top, 40
    PixelRect bar {0, kCanvasTop, 890, 0};

    void place_panel_after_canvas();
    void place_scroll_bars();
    void place_cam_toolbar();
};

} // namespace korvida

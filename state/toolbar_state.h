// The toolbars as data. A pressed view or snap button is itself a setting that
// rendering and snapping read by key each time they run, so the buttons' state
// lives here, without widgets; the toolbar widgets are bound to it.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <variant>
#include <vector>

#include "platform/wincolor.h"
#include "state/menu_state.h"

namespace korvida {

enum class ButtonStyle : uint8_t {
    Plain,       // pressed only while clicked or while the program sets it
    Check,       // toggles
    Group,       // stays pressed, releases the others of its run of group buttons
    Placeholder, // an empty gap of `width` pixels
    Separator,
};

// What a toolbar button runs where no menu entry does the same.
enum class ButtonCommand : uint8_t {
    SelectObjects,
    EditNodes,
    DeleteObjects,
    TransformObjects,
    RadiusOrChamfer,
    SplitObjects,
    JoinObjects,
    SplitAtNodes,
    CloseObject,
    ContourOffset,
    DrawTool,
    Measure,
    StartPoint,
    Direction,
    LeadIn,
    LeadOut,
    ReferencePoints,
    ZoomWindow,
    FitAll,
    Pan,
    View3D,
    PlaneXY,
    PlaneXZ,
    PlaneYZ,
    DisplaySwitch, // a display switch or line width: the drawing reads the button
    SnapNone,
    SnapTo,
};

// The key of a command in the one table that the menus and the toolbars run
// their commands from (editor/menu_commands.h): none (a gap, or a button with
// no command of its own), a menu entry whose command the button runs as it
// is, or the button's own command.
using CommandId = std::variant<std::monostate, MenuItem, ButtonCommand>;

struct ToolbarButton {
    QString key; // empty where the button is addressed by number only
    QString tooltip;
    ButtonStyle style = ButtonStyle::Plain;
    int image = 0; // image number; 0 = none
    int width = 0; // placeholders only
    CommandId command {};
    bool enabled = true;
    bool visible = true;
    bool pressed = false;
};

class ToolbarState {
public:
    ToolbarState() = default;
    explicit ToolbarState(std::vector<ToolbarButton> buttons) : buttons_(std::move(buttons)) { }

    // Buttons are numbered from 1. Unknown numbers and keys read as released.
    int count() const { return static_cast<int>(buttons_.size()); }
    ToolbarButton& button(int number) { return buttons_.at(static_cast<size_t>(number - 1)); }
    const ToolbarButton& button(int number) const { return buttons_.at(static_cast<size_t>(number - 1)); }
    int number_of(const QString& key) const; // 0 when no button has the key

    bool pressed(int number) const;
    bool pressed(const QString& key) const { return pressed(number_of(key)); }

    // Sets a button's pressed state; pressing a group button releases the
    // other group buttons of its run.
    void set_pressed(int number, bool value);
    void set_pressed(const QString& key, bool value) { set_pressed(number_of(key), value); }

    // A click as the user makes it: check buttons toggle, group buttons press.
    void click(int number);

    // Releases every button from `first` to `last` (clamped to the toolbar).
    void release_range(int first, int last);

    bool enabled(int number) const { return number >= 1 && number <= count() && button(number).enabled; }
    bool enabled(const QString& key) const { return enabled(number_of(key)); }
    void set_enabled(int number, bool value);
    void set_enabled(const QString& key, bool value) { set_enabled(number_of(key), value); }
    void set_enabled_range(int first, int last, bool value);
    int image(int number) const { return number >= 1 && number <= count() ? button(number).image : 0; }
    void set_image(int number, int image);

    // The toolbar itself shown (the draw-tool flyout is hidden until a drag).
    bool shown() const { return shown_; }
    void set_shown(bool value);

    // Bumped on every change, so bound widgets know to refresh.
    uint64_t revision() const { return revision_; }
    // Called after every change; the bound widget refreshes itself from it.
    std::function<void()> changed;

private:
    void touch();

    std::vector<ToolbarButton> buttons_;
    uint64_t revision_ = 0;
    bool shown_ = true;
};

// The colour flyout: ten buttons over the canvas, each with
// the picture of a tool-layer button, a background colour and the mask colour
// that marks the one a release would choose.
inline constexpr WinRgb kFlyoutMask = win_rgb(192, 192, 192);
inline constexpr WinRgb kFlyoutMark = win_rgb(207, 207, 207);

struct ColorFlyout {
    bool shown = false;
    std::array<WinRgb, 10> back_color {}; // button i + 1
    std::array<WinRgb, 10> mask_color {}; // kFlyoutMask or kFlyoutMark
    std::array<int, 10> picture_tool {};  // the tool whose layer picture it shows
    std::function<void()> changed;

    void touch()
    {
        if (changed)
            changed();
    }
};

// The toolbars with their keys, tooltips, styles and images as the program
// starts.
ToolbarState make_view_toolbar();
ToolbarState make_snap_toolbar();
ToolbarState make_cad_toolbar();
ToolbarState make_cam_toolbar();
ToolbarState make_file_toolbar();
ToolbarState make_draw_tool_flyout();

// Images of the CAD toolbar that carry state: button 13 shows the chosen drawing tool
// k as image 11 + k, button 14 the chosen tool t as image 20 + t.
inline constexpr int kDrawToolImageBase = 11;
inline constexpr int kColorToolImageBase = 20;

// The toolbar states that rendering, snapping and the commands read:
// toolbar, old id.
struct Toolbars {
    ToolbarState view = make_view_toolbar();           // Toolbar4
    ToolbarState snap = make_snap_toolbar();           // Toolbar_Snap
    ToolbarState cad = make_cad_toolbar();             // Toolbar1
    ToolbarState cam = make_cam_toolbar();             // Toolbar_CAM
    ToolbarState file = make_file_toolbar();           // Toolbar3
    ToolbarState draw_tools = make_draw_tool_flyout(); // Toolbar_Zeichnen
    ColorFlyout colour_flyout;                         // Toolbar_colors
};

} // namespace korvida

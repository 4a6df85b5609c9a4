// The toolbars as data. A pressed view or snap button is itself a setting that
// rendering and snapping read by key each time they run, so the buttons' state
// lives here, without widgets; the toolbar widgets are bound to it.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace korvida {

enum class ButtonStyle : uint8_t {
    Plain,       // pressed only while clicked or while the program sets it
    Check,       // toggles
    Group,       // stays pressed, releases the others of its run of group buttons
    Placeholder, // an empty gap of `width` pixels
    Separator,
};

struct ToolbarButton {
    QString key;     // empty where the button is addressed by number only
    QString tooltip;
    ButtonStyle style = ButtonStyle::Plain;
    int image = 0;   // image number; 0 = none
    int width = 0;   // placeholders only
    bool enabled = true;
    bool visible = true;
    bool pressed = false;
};

class ToolbarState {
public:
    ToolbarState() = default;
    explicit ToolbarState(std::vector<ToolbarButton> buttons) : buttons_(std::move(buttons)) {}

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

    // Bumped on every change, so bound widgets know to refresh.
    uint64_t revision() const { return revision_; }

private:
    std::vector<ToolbarButton> buttons_;
    uint64_t revision_ = 0;
};

// The view toolbar `Toolbar4` and the snap toolbar `Toolbar_Snap` with their
// keys, tooltips, styles and images as the program starts.
ToolbarState make_toolbar4();
ToolbarState make_toolbar_snap();

// The program-wide toolbar states that rendering and snapping read.
struct Toolbars {
    ToolbarState toolbar4 = make_toolbar4();
    ToolbarState toolbar_snap = make_toolbar_snap();
};
Toolbars& the_toolbars();

} // namespace korvida

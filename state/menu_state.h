// The menu bar as data: the table of entries in the bar's order with their
// captions, shortcuts and initial states, and the entries' enabled and checked
// flags as the commands set them. The menu widgets are built from the table
// and bound to the flags.
#pragma once

#include <QString>
#include <functional>
#include <map>
#include <span>

namespace korvida {

enum MenuFlags : unsigned { MENU_CHECKED = 1, MENU_DISABLED = 2 };

struct MenuEntry {
    int depth; // 0 menu of the bar, 1 its entry, 2 and 3 submenu entries
    const char* name;
    const char* caption; // "-" is a separator
    const char* shortcut;
    unsigned state; // MenuFlags as the window is created
};

// The whole menu bar in its order.
std::span<const MenuEntry> menu_table();

// Whether an entry can carry a check mark at all.
bool menu_checkable(const QString& name);

struct MenuItemState {
    bool enabled = true;
    bool checked = false;
};

class MenuState {
public:
    // The states of the table as the window is created.
    MenuState();

    bool enabled(const QString& name) const;
    bool checked(const QString& name) const;
    void set_enabled(const QString& name, bool value);
    void set_checked(const QString& name, bool value);
    bool exists(const QString& name) const { return items_.count(name) != 0; }

    // Called with the entry's name after every change; the bound widget
    // refreshes that entry from it.
    std::function<void(const QString&)> changed;

private:
    MenuItemState& item(const QString& name);
    std::map<QString, MenuItemState> items_;
};

} // namespace korvida

// The menu bar as data: every entry as an `enum class MenuItem` value, the
// table of entries in the bar's order with their old ids, captions, shortcuts
// and initial states, and the entries' enabled and checked flags as the
// commands set them. The menu widgets are built from the table and bound to
// the flags.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace korvida {

// Every entry of the menu bar, in the bar's order: the menus themselves
// (`...Menu`), their entries, and the separators, named by the entry they
// stand before.
enum class MenuItem : uint8_t {
    FileMenu,
    FileNew,
    FileOpen,
    FileSave,
    FileSaveAs,
    FileExportDxf,
    FileExit,
    EditMenu,
    EditUndo,
    EditRedo,
    EditSeparatorBeforeSaveSelection,
    EditSaveSelection,
    EditSeparatorBeforeSelectAll,
    EditSelectAll,
    EditInvertSelection,
    EditCut,
    EditCopy,
    EditPaste,
    EditMultiCopyMenu,
    EditMultiCopyGrid,
    EditMultiCopyCircle,
    EditMultiCopyContour,
    EditSeparatorBeforeRadiusOrChamfer,
    EditRadiusOrChamfer,
    EditContour,
    EditSpiral,
    EditSeparatorBeforeDelete,
    EditDelete,
    EditTransform,
    EditStartPoint,
    EditDirection,
    EditLeadIn,
    EditLeadOut,
    EditPropertiesMenu,
    EditToolMenu,
    EditTool1,
    EditTool2,
    EditTool3,
    EditTool4,
    EditTool5,
    EditTool6,
    EditTool7,
    EditTool8,
    EditTool9,
    EditTool10,
    EditActiveMenu,
    EditActivate,
    EditDeactivate,
    EditCompensationMenu,
    EditCompensationNone,
    EditCompensationInside,
    EditCompensationOutside,
    EditRemoveLeadArcs,
    EditSeparatorBeforeSplit,
    EditSplit,
    EditSplitAtNodes,
    EditJoin,
    EditClose,
    SettingsMenu,
    SettingsParameters,
    SettingsRamp,
    SettingsOptions,
    ExtrasMenu,
    ExtrasOptimize,
    ExtrasMotorTest,
    ExtrasMoveToPoint,
    ExtrasWorkpieceAdjustment,
    ExtrasProbing,
    ExtrasSimulation,
    ViewMenu,
    ViewPlaneXY,
    ViewPlaneXZ,
    ViewPlaneYZ,
    ViewSeparatorBefore3D,
    View3D,
    ViewSeparatorBeforeToolsPanel,
    ViewToolsPanel,
    InfoMenu,
    InfoAbout,
    InfoHelp,
    Count,
};
inline constexpr size_t kMenuItemCount = static_cast<size_t>(MenuItem::Count);

enum MenuFlags : unsigned { MENU_CHECKED = 1, MENU_DISABLED = 2, MENU_HIDDEN = 4 };

struct MenuEntry {
    MenuItem item;
    int depth;           // 0 menu of the bar, 1 its entry, 2 and 3 submenu entries
    const char* old_id;  // the entry's name in the old window layout; the widget's object name
    const char* caption; // "-" is a separator
    const char* shortcut;
    unsigned state; // MenuFlags as the window is created
};

// The whole menu bar in its order; entry i is MenuItem i.
std::span<const MenuEntry> menu_table();
const MenuEntry& menu_entry(MenuItem item);

// Whether an entry can carry a check mark at all.
bool menu_checkable(MenuItem item);

struct MenuItemState {
    bool enabled = true;
    bool checked = false;
};

class MenuState {
public:
    // The states of the table as the window is created.
    MenuState();

    bool enabled(MenuItem item) const { return items_[index(item)].enabled; }
    bool checked(MenuItem item) const { return items_[index(item)].checked; }
    void set_enabled(MenuItem item, bool value);
    void set_checked(MenuItem item, bool value);

    // Called with the entry after every change; the bound widget refreshes
    // that entry from it.
    std::function<void(MenuItem)> changed;

private:
    static size_t index(MenuItem item) { return static_cast<size_t>(item); }
    std::array<MenuItemState, kMenuItemCount> items_ {};
};

} // namespace korvida

// The menu bar's table and the entries' enabled and checked flags.
#include "state/menu_state.h"

namespace korvida {

namespace {

// The menu bar in its order: entry, depth, old id, caption, shortcut, state.
constexpr MenuEntry kMenu[] = {
    {MenuItem::FileMenu, 0, "mnuDatei", "Datei", "", 0},
    {MenuItem::FileNew, 1, "mnuNeu", "Neu", "", 0},
    {MenuItem::FileOpen, 1, "mnuOeffnen", "Datei öffnen", "", 0},
    {MenuItem::FileSave, 1, "mnuSpeichern", "Datei speichern", "", 0},
    {MenuItem::FileSaveAs, 1, "mnuSpeichernAls", "Datei speichern als...", "", 0},
    {MenuItem::FileExportDxf, 1, "mnuExportDxf", "Datei als dxf exportieren", "", 0},
    {MenuItem::FileExit, 1, "mnuExit", "Exit", "", 0},
    {MenuItem::EditMenu, 0, "mnuBearbeiten", "Bearbeiten", "", 0},
    {MenuItem::EditUndo, 1, "mnuBearbeitenUndo", "Rückgängig", "", MENU_DISABLED},
    {MenuItem::EditRedo, 1, "mnuBearbeitenRedo", "Wiederholen", "", MENU_DISABLED},
    {MenuItem::EditSeparatorBeforeSaveSelection, 1, "tr", "-", "", 0},
    {MenuItem::EditSaveSelection, 1, "mnuBearbeitenSpeichern", "Auswahl speichern", "", 0},
    {MenuItem::EditSeparatorBeforeSelectAll, 1, "tren", "-", "", 0},
    {MenuItem::EditSelectAll, 1, "mnuBearbeitenAlles", "Alles auswählen", "Ctrl+A", 0},
    {MenuItem::EditInvertSelection, 1, "mnuBearbeitenUmkehren", "Auswahl umkehren", "", 0},
    {MenuItem::EditCut, 1, "mnuBearbeitenAuschneiden", "Ausschneiden", "Ctrl+X", 0},
    {MenuItem::EditCopy, 1, "mnuBearbeitenKopieren", "Kopieren", "Ctrl+C", 0},
    {MenuItem::EditPaste, 1, "mnuBearbeitenEinfügen", "Einfügen", "Ctrl+V", 0},
    {MenuItem::EditMultiCopyMenu, 1, "mnuBearbeitenMehrfachKopieren", "Mehrfach Kopieren", "", 0},
    {MenuItem::EditMultiCopyGrid, 2, "mnuBearbeitenMehrfachKopierenNutzen", "Nutzen XY", "", 0},
    {MenuItem::EditMultiCopyCircle, 2, "mnuBearbeitenMehrfachKopierenKreis", "Anordnung Kreis", "", 0},
    {MenuItem::EditMultiCopyContour, 2, "mnuBearbeitenMehrfachKopierenKontur", "auf Kontur", "", 0},
    {MenuItem::EditSeparatorBeforeRadiusOrChamfer, 1, "trenn", "-", "", 0},
    {MenuItem::EditRadiusOrChamfer, 1, "mnuToolsRadius", "Radius oder Fase", "", 0},
    {MenuItem::EditContour, 1, "mnuToolsKontur", "Kontur", "", 0},
    {MenuItem::EditSpiral, 1, "mnuToolsSpirale", "Spirale", "", 0},
    {MenuItem::EditSeparatorBeforeDelete, 1, "trennn", "-", "", 0},
    {MenuItem::EditDelete, 1, "mnuToolsDelete", "Löschen", "", 0},
    {MenuItem::EditTransform, 1, "mnuToolsTransformieren", "Transformieren", "Ctrl+T", 0},
    {MenuItem::EditStartPoint, 1, "mnuToolsStartpunk", "Startpunkt setzen", "Ctrl+S", 0},
    {MenuItem::EditDirection, 1, "mnuToolsRichtung", "Richtung setzen", "Ctrl+R", 0},
    {MenuItem::EditLeadIn, 1, "mnuToolsAnbogen", "Anstechbogen setzen", "Ctrl+F", 0},
    {MenuItem::EditLeadOut, 1, "mnuToolsAbbogen", "Ausfahrbogen setzen", "Ctrl+G", 0},
    {MenuItem::EditPropertiesMenu, 1, "mnuBearbeitenObjekteigenschaften", "Objekteigenschaften", "", 0},
    {MenuItem::EditToolMenu, 2, "mnuBearbeitenWerkzeug", "Werkzeug", "", 0},
    {MenuItem::EditTool1, 3, "mnuBearbeitenWerkzeug1", "1", "", 0},
    {MenuItem::EditTool2, 3, "mnuBearbeitenWerkzeug2", "2", "", 0},
    {MenuItem::EditTool3, 3, "mnuBearbeitenWerkzeug3", "3", "", 0},
    {MenuItem::EditTool4, 3, "mnuBearbeitenWerkzeug4", "4", "", 0},
    {MenuItem::EditTool5, 3, "mnuBearbeitenWerkzeug5", "5", "", 0},
    {MenuItem::EditTool6, 3, "mnuBearbeitenWerkzeug6", "6", "", 0},
    {MenuItem::EditTool7, 3, "mnuBearbeitenWerkzeug7", "7", "", 0},
    {MenuItem::EditTool8, 3, "mnuBearbeitenWerkzeug8", "8", "", 0},
    {MenuItem::EditTool9, 3, "mnuBearbeitenWerkzeug9", "9", "", 0},
    {MenuItem::EditTool10, 3, "mnuBearbeitenWerkzeug10", "10", "", 0},
    {MenuItem::EditActiveMenu, 2, "mnuBearbeitenAktiv", "aktiv", "", 0},
    {MenuItem::EditActivate, 3, "mnuBearbeitenAktivieren", "aktivieren", "", 0},
    {MenuItem::EditDeactivate, 3, "mnuBearbeitenDeaktivieren", "deaktivieren", "", 0},
    {MenuItem::EditCompensationMenu, 2, "mnuBearbeitenRadius", "Radiuskorrektur", "", 0},
    {MenuItem::EditCompensationNone, 3, "mnuBearbeitenRadiusKeine", "Keine", "", MENU_CHECKED},
    {MenuItem::EditCompensationInside, 3, "mnuBearbeitenRadiusInnen", "Innen (links)", "", 0},
    {MenuItem::EditCompensationOutside, 3, "mnuBearbeitenRadiusAussen", "Aussen (rechts)", "", 0},
    {MenuItem::EditRemoveLeadArcs, 1, "mnuBearbeitenRmvAnbogen", "An- und Abbogen entfernen", "", 0},
    {MenuItem::EditSeparatorBeforeSplit, 1, "trennnn", "-", "", 0},
    {MenuItem::EditSplit, 1, "mnuBearbeitenTrennen", "Objekt auftrennen", "", 0},
    {MenuItem::EditSplitAtNodes, 1, "mnuBearbeitenTrennenKnoten", "an Knoten auftrennen", "", 0},
    {MenuItem::EditJoin, 1, "mnuBearbeitenZusammen", "Objekte zusammenfügen", "", 0},
    {MenuItem::EditClose, 1, "mnuBearbeitenSchliessen", "Objekt schliessen", "", 0},
    {MenuItem::SettingsMenu, 0, "mnuEinstellung", "Einstellungen", "", 0},
    {MenuItem::SettingsParameters, 1, "mnuParam", "Parameter", "", 0},
    {MenuItem::SettingsRamp, 1, "mnuRampe", "Rampe", "", 0},
    {MenuItem::SettingsOptions, 1, "mnuOption", "Optionen", "", 0},
    {MenuItem::ExtrasMenu, 0, "mnuExtras", "Extras", "", 0},
    {MenuItem::ExtrasOptimize, 1, "mnuOptimize", "Optimierung", "", 0},
    {MenuItem::ExtrasMotorTest, 1, "mnuMotortest", "Motortest", "", 0},
    {MenuItem::ExtrasMoveToPoint, 1, "Fahre_pkt", "Koordinaten anfahren", "", 0},
    {MenuItem::ExtrasWorkpieceAdjustment, 1, "mnu_justage", "Werkstückjustage", "", 0},
    {MenuItem::ExtrasProbing, 1, "mnu_antasten", "Antasten", "", 0},
    {MenuItem::ExtrasSimulation, 1, "mnuSimulation", "Simulation", "", MENU_HIDDEN},
    {MenuItem::ViewMenu, 0, "mnuView", "Ansicht", "", 0},
    {MenuItem::ViewPlaneXY, 1, "mnuAnsicht_XY", "XY-Ebene", "", MENU_CHECKED},
    {MenuItem::ViewPlaneXZ, 1, "mnuAnsicht_XZ", "XZ-Ebene", "", 0},
    {MenuItem::ViewPlaneYZ, 1, "mnuAnsicht_YZ", "YZ-Ebene", "", 0},
    {MenuItem::ViewSeparatorBefore3D, 1, "trennstrich", "-", "", 0},
    {MenuItem::View3D, 1, "mnuAnsicht_3D", "3D-Ansicht", "", 0},
    {MenuItem::ViewSeparatorBeforeToolsPanel, 1, "trenn2", "-", "", 0},
    {MenuItem::ViewToolsPanel, 1, "mnutoolsLeiste", "Tools-Leiste", "", MENU_CHECKED},
    {MenuItem::InfoMenu, 0, "Info", "Info", "", 0},
    {MenuItem::InfoAbout, 1, "mnuAbout", "Über Korvida", "", 0},
    {MenuItem::InfoHelp, 1, "Hilfe", "Hilfe", "", 0},
};
// The array takes its length from its rows, so an entry added to the enum without a row, or the
// reverse, stops the build here. The order check below walks just the rows that exist and would
// not notice missing ones at the end.
static_assert(std::size(kMenu) == kMenuItemCount);

// The table is indexed by the enum: each row must stand at its own value.
constexpr bool rows_in_enum_order()
{
    // Row 8, for example, must hold EditUndo, whose enum value is 8. With the Undo and Redo rows
    // swapped, i = 8 would find value 9 and the result would be false, although the row count
    // still matched.
    for (size_t i = 0; i < std::size(kMenu); ++i)
        if (static_cast<size_t>(kMenu[i].item) != i)
            return false;
    return true;
}
// Evaluated while compiling, so a misplaced row cannot reach a running program, where menu_entry
// would hand out another entry's caption and shortcut.
static_assert(rows_in_enum_order());

} // namespace

// The span views a constant array that lives as long as the program, so callers may keep it.
// Nesting lies in depth and order alone: a row belongs to the nearest earlier row with a smaller
// depth, as EditTool1 (3) does to EditToolMenu (2), and that to EditPropertiesMenu (1).
std::span<const MenuEntry> menu_table()
{
    return kMenu;
}

// A direct index without a range check: the item must be a real entry, since MenuItem::Count would
// read one past the last row. The reference stays valid for the whole run.
const MenuEntry& menu_entry(MenuItem item)
{
    return kMenu[static_cast<size_t>(item)];
}

// This is a fixed list, independent of the current flags. Each row that starts with MENU_CHECKED
// is in it, so a new row with that state needs a case here too.
bool menu_checkable(MenuItem item)
{
    switch (item) {
    // The submenu's own heading counts as checkable along with its three choices, though it starts
    // without a mark.
    case MenuItem::EditCompensationMenu:
    case MenuItem::EditCompensationNone:
    case MenuItem::EditCompensationInside:
    case MenuItem::EditCompensationOutside:
    // The view entries are named one by one because a separator stands between ViewPlaneYZ and
    // View3D in the enum, so a range test would take it in.
    case MenuItem::ViewPlaneXY:
    case MenuItem::ViewPlaneXZ:
    case MenuItem::ViewPlaneYZ:
    case MenuItem::View3D:
    case MenuItem::ViewToolsPanel:
        return true;
    // Other menus, separators and plain commands end here, as does a newly added entry until it
    // gets a case above.
    default:
        return false;
    }
}

// Fills the flags directly instead of through the setters, so changed is not called for the
// initial states; whoever binds widgets has to read them once.
MenuState::MenuState()
{
    // The braces fill enabled, then checked, in the order MenuItemState declares them. State 2
    // (EditUndo) gives disabled and unchecked, state 1 (ViewPlaneXY) enabled and checked.
    // MENU_HIDDEN is not carried over: ExtrasSimulation with state 4 becomes enabled and
    // unchecked, and its hidden bit can be read from the table only.
    for (const MenuEntry& e : kMenu)
        items_[index(e.item)] = {!(e.state & MENU_DISABLED), (e.state & MENU_CHECKED) != 0};
}

// Touches this one entry; disabling a menu leaves the flags of its subentries as they are. The
// notification also goes out when the value is the same as before, so a changed handler that sets
// the same entry again without a condition would recurse endlessly.
void MenuState::set_enabled(MenuItem item, bool value)
{
    // Stored before the call below, because changed passes just the item and its receiver has to
    // read the new flag back through enabled().
    items_[index(item)].enabled = value;
    // Calling an empty std::function throws, so the test lets the flags be set before any handler
    // is attached.
    if (changed)
        changed(item);
}

// Marks are independent of each other: checking ViewPlaneXZ leaves ViewPlaneXY checked until the
// caller clears it with a second call, which notifies separately. menu_checkable is not consulted,
// so the flag is stored for any entry.
void MenuState::set_checked(MenuItem item, bool value)
{
    items_[index(item)].checked = value;
    if (changed)
        changed(item);
}

} // namespace korvida

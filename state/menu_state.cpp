// The menu bar's table and the entries' enabled and checked flags.
#include "state/menu_state.h"

namespace korvida {

namespace {

// The menu bar in its order.
const MenuEntry MENU[] = {
    {0, "mnuDatei", "Datei", "", 0},
    {1, "mnuNeu", "Neu", "", 0},
    {1, "mnuOeffnen", "Datei öffnen", "", 0},
    {1, "mnuSpeichern", "Datei speichern", "", 0},
    {1, "mnuSpeichernAls", "Datei speichern als...", "", 0},
    {1, "mnuExportDxf", "Datei als dxf exportieren", "", 0},
    {1, "mnuExit", "Exit", "", 0},
    {0, "mnuBearbeiten", "Bearbeiten", "", 0},
    {1, "mnuBearbeitenUndo", "Rückgängig", "", MENU_DISABLED},
    {1, "mnuBearbeitenRedo", "Wiederholen", "", MENU_DISABLED},
    {1, "tr", "-", "", 0},
    {1, "mnuBearbeitenSpeichern", "Auswahl speichern", "", 0},
    {1, "tren", "-", "", 0},
    {1, "mnuBearbeitenAlles", "Alles auswählen", "Ctrl+A", 0},
    {1, "mnuBearbeitenUmkehren", "Auswahl umkehren", "", 0},
    {1, "mnuBearbeitenAuschneiden", "Ausschneiden", "Ctrl+X", 0},
    {1, "mnuBearbeitenKopieren", "Kopieren", "Ctrl+C", 0},
    {1, "mnuBearbeitenEinfügen", "Einfügen", "Ctrl+V", 0},
    {1, "mnuBearbeitenMehrfachKopieren", "Mehrfach Kopieren", "", 0},
    {2, "mnuBearbeitenMehrfachKopierenNutzen", "Nutzen XY", "", 0},
    {2, "mnuBearbeitenMehrfachKopierenKreis", "Anordnung Kreis", "", 0},
    {2, "mnuBearbeitenMehrfachKopierenKontur", "auf Kontur", "", 0},
    {1, "trenn", "-", "", 0},
    {1, "mnuToolsRadius", "Radius oder Fase", "", 0},
    {1, "mnuToolsKontur", "Kontur", "", 0},
    {1, "mnuToolsSpirale", "Spirale", "", 0},
    {1, "trennn", "-", "", 0},
    {1, "mnuToolsDelete", "Löschen", "", 0},
    {1, "mnuToolsTransformieren", "Transformieren", "Ctrl+T", 0},
    {1, "mnuToolsStartpunk", "Startpunkt setzen", "Ctrl+S", 0},
    {1, "mnuToolsRichtung", "Richtung setzen", "Ctrl+R", 0},
    {1, "mnuToolsAnbogen", "Anstechbogen setzen", "Ctrl+F", 0},
    {1, "mnuToolsAbbogen", "Ausfahrbogen setzen", "Ctrl+G", 0},
    {1, "mnuBearbeitenObjekteigenschaften", "Objekteigenschaften", "", 0},
    {2, "mnuBearbeitenWerkzeug", "Werkzeug", "", 0},
    {3, "mnuBearbeitenWerkzeug1", "1", "", 0},
    {3, "mnuBearbeitenWerkzeug2", "2", "", 0},
    {3, "mnuBearbeitenWerkzeug3", "3", "", 0},
    {3, "mnuBearbeitenWerkzeug4", "4", "", 0},
    {3, "mnuBearbeitenWerkzeug5", "5", "", 0},
    {3, "mnuBearbeitenWerkzeug6", "6", "", 0},
    {3, "mnuBearbeitenWerkzeug7", "7", "", 0},
    {3, "mnuBearbeitenWerkzeug8", "8", "", 0},
    {3, "mnuBearbeitenWerkzeug9", "9", "", 0},
    {3, "mnuBearbeitenWerkzeug10", "10", "", 0},
    {2, "mnuBearbeitenAktiv", "aktiv", "", 0},
    {3, "mnuBearbeitenAktivieren", "aktivieren", "", 0},
    {3, "mnuBearbeitenDeaktivieren", "deaktivieren", "", 0},
    {2, "mnuBearbeitenRadius", "Radiuskorrektur", "", 0},
    {3, "mnuBearbeitenRadiusKeine", "Keine", "", MENU_CHECKED},
    {3, "mnuBearbeitenRadiusInnen", "Innen (links)", "", 0},
    {3, "mnuBearbeitenRadiusAussen", "Aussen (rechts)", "", 0},
    {1, "mnuBearbeitenRmvAnbogen", "An- und Abbogen entfernen", "", 0},
    {1, "trennnn", "-", "", 0},
    {1, "mnuBearbeitenTrennen", "Objekt auftrennen", "", 0},
    {1, "mnuBearbeitenTrennenKnoten", "an Knoten auftrennen", "", 0},
    {1, "mnuBearbeitenZusammen", "Objekte zusammenfügen", "", 0},
    {1, "mnuBearbeitenSchliessen", "Objekt schliessen", "", 0},
    {0, "mnuEinstellung", "Einstellungen", "", 0},
    {1, "mnuParam", "Parameter", "", 0},
    {1, "mnuRampe", "Rampe", "", 0},
    {1, "mnuOption", "Optionen", "", 0},
    {0, "mnuExtras", "Extras", "", 0},
    {1, "mnuOptimize", "Optimierung", "", 0},
    {1, "mnuMotortest", "Motortest", "", 0},
    {1, "Fahre_pkt", "Koordinaten anfahren", "", 0},
    {1, "mnu_justage", "Werkstückjustage", "", 0},
    {1, "mnu_antasten", "Antasten", "", 0},
    {0, "mnuView", "Ansicht", "", 0},
    {1, "mnuAnsicht_XY", "XY-Ebene", "", MENU_CHECKED},
    {1, "mnuAnsicht_XZ", "XZ-Ebene", "", 0},
    {1, "mnuAnsicht_YZ", "YZ-Ebene", "", 0},
    {1, "trennstrich", "-", "", 0},
    {1, "mnuAnsicht_3D", "3D-Ansicht", "", 0},
    {1, "trenn2", "-", "", 0},
    {1, "mnutoolsLeiste", "Tools-Leiste", "", MENU_CHECKED},
    {0, "Info", "Info", "", 0},
    {1, "mnuAbout", "Über Korvida", "", 0},
    {1, "Hilfe", "Hilfe", "", 0},
};

} // namespace

std::span<const MenuEntry> menu_table()
{
    return MENU;
}

bool menu_checkable(const QString& name)
{
    return name.startsWith(QStringLiteral("mnuBearbeitenRadius")) || name.startsWith(QStringLiteral("mnuAnsicht_")) ||
        name == QStringLiteral("mnutoolsLeiste");
}

MenuState::MenuState()
{
    for (const MenuEntry& e : MENU)
        items_[QString::fromUtf8(e.name)] = {!(e.state & MENU_DISABLED), (e.state & MENU_CHECKED) != 0};
}

MenuItemState& MenuState::item(const QString& name)
{
    return items_[name];
}

bool MenuState::enabled(const QString& name) const
{
    const auto it = items_.find(name);
    return it != items_.end() && it->second.enabled;
}

bool MenuState::checked(const QString& name) const
{
    const auto it = items_.find(name);
    return it != items_.end() && it->second.checked;
}

void MenuState::set_enabled(const QString& name, bool value)
{
    item(name).enabled = value;
    if (changed)
        changed(name);
}

void MenuState::set_checked(const QString& name, bool value)
{
    item(name).checked = value;
    if (changed)
        changed(name);
}

} // namespace korvida

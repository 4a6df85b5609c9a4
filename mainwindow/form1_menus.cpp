// Main window: the menu bar as a table. Entries whose commands belong to
// windows and operations not built yet are present and do nothing.
#include "mainwindow/form1.h"

#include <QMenuBar>

namespace korvida {

namespace {

// Separate bits, so an entry can carry both; create_menus tests each one on its own.
enum : unsigned { CHECKED = 1, DISABLED = 2 };

struct MenuEntry {
    // An entry may be at most one level deeper than the line before it, because create_menus hangs
    // it into the last menu opened one level up.
    int depth;           // 0 menu of the bar, 1 its entry, 2 and 3 submenu entries
    // The key under which the action is stored and found by menu(), so it must be unique among
    // entries that are not separators; a second use would replace the first.
    const char* name;
    const char* caption; // "-" is a separator
    // Read as Latin-1 and parsed by QKeySequence; an empty text means no shortcut.
    const char* shortcut;
    // CHECKED and DISABLED combined, or 0 for an enabled entry without a mark.
    unsigned state;
};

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
    {1, "mnuBearbeitenUndo", "Rückgängig", "", DISABLED},
    {1, "mnuBearbeitenRedo", "Wiederholen", "", DISABLED},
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
    {3, "mnuBearbeitenRadiusKeine", "Keine", "", CHECKED},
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
    {1, "mnuAnsicht_XY", "XY-Ebene", "", CHECKED},
    {1, "mnuAnsicht_XZ", "XZ-Ebene", "", 0},
    {1, "mnuAnsicht_YZ", "YZ-Ebene", "", 0},
    {1, "trennstrich", "-", "", 0},
    {1, "mnuAnsicht_3D", "3D-Ansicht", "", 0},
    {1, "trenn2", "-", "", 0},
    {1, "mnutoolsLeiste", "Tools-Leiste", "", CHECKED},
    {0, "Info", "Info", "", 0},
    {1, "mnuAbout", "Über Korvida", "", 0},
    {1, "Hilfe", "Hilfe", "", 0},
};

// Entries that carry a check mark as the window is created or at any time.
bool checkable(const QString& name)
{
    // The prefixes cover whole groups: a new entry whose name starts with one of them becomes
    // checkable without a change here.
    return name.startsWith(QStringLiteral("mnuBearbeitenRadius")) || name.startsWith(QStringLiteral("mnuAnsicht_"))
           || name == QStringLiteral("mnutoolsLeiste");
}

} // namespace

void Form1::create_menus()
{
    // Holds the menu opened last at each depth. Since the table is read from top to bottom,
    // parents[depth - 1] is the menu an entry belongs to.
    QMenu* parents[4] = {};
    const size_t count = std::size(MENU);
    for (size_t i = 0; i < count; ++i) {
        const MenuEntry& e = MENU[i];
        const QString name = QString::fromUtf8(e.name);
        const QString caption = QString::fromUtf8(e.caption);
        // Submenus are not marked in the table; the next line tells. mnuBearbeitenWerkzeug has
        // depth 2 and is followed by depth 3, so it opens a submenu, while mnuBearbeitenWerkzeug10
        // is followed by depth 2 and stays a plain entry.
        const bool opens_submenu = i + 1 < count && MENU[i + 1].depth > e.depth;
        // A line of depth 0 gets a menu even if nothing follows below it, and its shortcut and
        // state are not read.
        if (e.depth == 0) {
            parents[0] = menuBar()->addMenu(caption);
            parents[0]->setObjectName(name);
            menus_[name] = parents[0]->menuAction();
            continue;
        }
        QMenu* into = parents[e.depth - 1];
        if (caption == QStringLiteral("-")) {
            // Separators keep their object name but are not stored in menus_, so menu() returns
            // null for them.
            into->addSeparator()->setObjectName(name);
            continue;
        }
        QAction* a = nullptr;
        if (opens_submenu) {
            // Replaces the previous menu of this depth; the deeper lines that follow go into this
            // one. For mnuBearbeitenWerkzeug this is parents[2], where the entries 1 to 10 of
            // depth 3 find it.
            parents[e.depth] = into->addMenu(caption);
            parents[e.depth]->setObjectName(name);
            a = parents[e.depth]->menuAction();
        } else {
            a = into->addAction(caption);
        }
        a->setObjectName(name);
        if (*e.shortcut)
            a->setShortcut(QKeySequence(QString::fromLatin1(e.shortcut)));
        // Qt toggles the mark of a checkable action by itself when the user clicks it, before the
        // command runs.
        a->setCheckable(checkable(name));
        // The actions are not joined in a group, so marking XZ does not clear the mark on XY; the
        // code that sets one has to clear the others.
        a->setChecked(e.state & CHECKED);
        a->setEnabled(!(e.state & DISABLED));
        // The one place where entries below the bar become known by name; later lookups by the
        // commands and by other parts rely on it.
        menus_[name] = a;
    }

    // The commands of this window; the others are connected by the windows
    // and operations they belong to.
    const std::pair<const char*, void (Form1::*)()> commands[] = {
        {"mnuNeu", &Form1::mnuNeu_Click},
        {"mnuOeffnen", &Form1::mnuOeffnen_Click},
        {"mnuSpeichern", &Form1::mnuSpeichern_Click},
        {"mnuSpeichernAls", &Form1::mnuSpeichernAls_Click},
        {"mnuExit", &Form1::mnuExit_Click},
        {"mnuOption", &Form1::mnuOption_Click},
        {"mnuAbout", &Form1::mnuAbout_Click},
        {"mnutoolsLeiste", &Form1::mnutoolsLeiste_Click},
    };
    for (const auto& [name, slot] : commands) {
        // at() throws for a name that is not in the table, so renaming one of these entries in
        // MENU needs the same change in this list.
        QAction* a = menus_.at(QString::fromLatin1(name));
        // triggered fires for clicks and shortcuts but not for setChecked, so setting a mark from
        // code does not run the command.
        connect(a, &QAction::triggered, this, slot);
    }
}

QAction* Form1::menu(const QString& name) const
{
    // Uses find, so an unknown name gives null and adds nothing to the map; callers have to test
    // the result, as wire_dxf_export does.
    const auto it = menus_.find(name);
    return it == menus_.end() ? nullptr : it->second;
}

} // namespace korvida

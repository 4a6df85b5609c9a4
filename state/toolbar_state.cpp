// Toolbar state: pressed, group runs, and the view and snap toolbars' tables.
#include "state/toolbar_state.h"

#include <algorithm>

namespace korvida {

// Linear search that ignores case; with duplicate keys the first button wins. The 0 for an unknown
// key lies outside the valid numbers, so the key overloads can pass it on and the range checks
// turn it into a released, disabled or ignored button.
int ToolbarState::number_of(const QString& key) const
{
    // Gaps, separators and buttons addressed by number have empty keys. Without this test an empty
    // key would match the first of them.
    if (key.isEmpty())
        return 0;
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i].key.compare(key, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i) + 1;
    return 0;
}

bool ToolbarState::pressed(int number) const
{
    if (number < 1 || number > count())
        return false;
    return buttons_[static_cast<size_t>(number - 1)].pressed;
}

// Only pressing affects the neighbours. Releasing a group button leaves its run with no button
// pressed, which is allowed. The change is announced even when the value was already set.
void ToolbarState::set_pressed(int number, bool value)
{
    if (number < 1 || number > count())
        return;
    const auto i = static_cast<size_t>(number - 1);
    // A run ends at the first button of another style, be it a gap, a separator or a plain button.
    // In the view toolbar, pressing number 8 (xz) has i = 7: the walk down releases index 6 (xy)
    // and stops at the gap at index 5. The index is unsigned, so the loop tests it before
    // decrementing and i = 0 runs no step.
    if (value && buttons_[i].style == ButtonStyle::Group) {
        // Release the run of adjacent group buttons around this one.
        for (size_t j = i; j-- > 0 && buttons_[j].style == ButtonStyle::Group;)
            buttons_[j].pressed = false;
        // The walk up does the same: for xz it releases index 8 (yz) and stops at the gap at index
        // 9.
        for (size_t j = i + 1; j < buttons_.size() && buttons_[j].style == ButtonStyle::Group; ++j)
            buttons_[j].pressed = false;
    }
    buttons_[i].pressed = value;
    touch();
}

// Called after the new state is stored. The revision rises before the callback, so a handler that
// reads revision() already sees the new number.
void ToolbarState::touch()
{
    ++revision_;
    if (changed)
        changed();
}

// Writes the fields directly rather than through set_pressed, so a whole range causes one
// notification. On the seven snap buttons, -3 to 99 becomes 1 to 7; a range that is empty after
// clamping changes no button but still notifies.
void ToolbarState::release_range(int first, int last)
{
    for (int n = std::max(first, 1); n <= std::min(last, count()); ++n)
        buttons_[static_cast<size_t>(n - 1)].pressed = false;
    touch();
}

// Leaves the pressed state as it is: a disabled button can still read as pressed, and only click
// looks at enabled.
void ToolbarState::set_enabled(int number, bool value)
{
    if (number < 1 || number > count())
        return;
    buttons_[static_cast<size_t>(number - 1)].enabled = value;
    touch();
}

// Clamped like release_range, with one notification for the whole range. Gaps inside the range get
// the flag too, without effect on clicks that change nothing anyway.
void ToolbarState::set_enabled_range(int first, int last, bool value)
{
    for (int n = std::max(first, 1); n <= std::min(last, count()); ++n)
        buttons_[static_cast<size_t>(n - 1)].enabled = value;
    touch();
}

void ToolbarState::set_image(int number, int image)
{
    if (number < 1 || number > count())
        return;
    buttons_[static_cast<size_t>(number - 1)].image = image;
    touch();
}

void ToolbarState::set_shown(bool value)
{
    shown_ = value;
    touch();
}

// Changes the button state only; running the button's command is left to the caller. Unknown and
// disabled buttons return without a notification.
void ToolbarState::click(int number)
{
    if (number < 1 || number > count())
        return;
    const ToolbarButton& b = button(number);
    if (!b.enabled)
        return;
    switch (b.style) {
    case ButtonStyle::Check:
        set_pressed(number, !b.pressed);
        break;
    // Clicking a group button that is already pressed keeps it pressed, so a click can't leave the
    // run empty.
    case ButtonStyle::Group:
        set_pressed(number, true);
        break;
    // Nothing stored changes here, but the notification lets a bound widget refresh itself from
    // the stored state after the click.
    default:
        touch();
        break;
    }
}

namespace {

// A gap takes a button number like any other entry, so adding or removing one shifts the numbers
// of all buttons behind it.
ToolbarButton gap(int width)
{
    return {{}, {}, ButtonStyle::Placeholder, 0, width};
}
// The fields follow the member order of ToolbarButton, with 0 for the width. Enabled, visible and
// released come from the member defaults, and an omitted command stays the empty alternative.
ToolbarButton btn(const char* key, const QString& tip, ButtonStyle style, int image, CommandId command = {})
{
    return {QString::fromLatin1(key), tip, style, image, 0, command};
}

} // namespace

ToolbarState make_view_toolbar()
{
    using S = ButtonStyle;
    // Every button starts released, both group runs included, so a plane and a line width are
    // pressed only once other code sets them. The gaps at 6 and 10 bound the plane buttons 7 to 9.
    return ToolbarState({
        gap(10),
        btn("lupe", QStringLiteral("Ansicht vergrößern/verkleinern"), S::Check, 1, ButtonCommand::ZoomWindow),
        btn("vollbild", QStringLiteral("Vollbild"), S::Plain, 2, ButtonCommand::FitAll),
        btn("verschieben", QStringLiteral("Verschieben"), S::Check, 14, ButtonCommand::Pan),
        btn("ansicht3d", QStringLiteral("3D-Ansicht öffnen"), S::Plain, 3, ButtonCommand::View3D),
        gap(10),
        btn("xy", QStringLiteral("XY-Ebene auswählen"), S::Group, 4, ButtonCommand::PlaneXY),
        btn("xz", QStringLiteral("XZ-Ebene auswählen"), S::Group, 5, ButtonCommand::PlaneXZ),
        btn("yz", QStringLiteral("YZ-Ebene auswählen"), S::Group, 6, ButtonCommand::PlaneYZ),
        gap(10),
        btn("raster", QStringLiteral("Raster ein/ausblenden"), S::Check, 7, ButtonCommand::DisplaySwitch),
        btn("maschinenbereich", QStringLiteral("Maschinenbereich ein/ausblenden"), S::Check, 8,
            ButtonCommand::DisplaySwitch),
        btn("referenzpunkte", QStringLiteral("Referenzpunkte ein/ausblenden"), S::Check, 9,
            ButtonCommand::DisplaySwitch),
        btn("startpunkte", QStringLiteral("Startpunkt ein/ausblenden"), S::Check, 10, ButtonCommand::DisplaySwitch),
        btn("richtung", QStringLiteral("Fräsrichtung ein/ausblenden"), S::Check, 12, ButtonCommand::DisplaySwitch),
        btn("anbogen", QStringLiteral("An- und Abbögen ein-/ausblenden"), S::Check, 11, ButtonCommand::DisplaySwitch),
        btn("fraeswege", QStringLiteral("Fräswege anzeigen/verbergen"), S::Check, 13, ButtonCommand::DisplaySwitch),
        {{}, {}, S::Separator, 0, 0},
        btn("liniehaar", QStringLiteral("Strichstärke Haarlinie"), S::Group, 15, ButtonCommand::DisplaySwitch),
        btn("liniezoom", QStringLiteral("Strichstärke zoomabhängig"), S::Group, 16, ButtonCommand::DisplaySwitch),
        btn("liniefraeser", QStringLiteral("Strichstärke nach Werkzeugdurchmesser"), S::Group, 17,
            ButtonCommand::DisplaySwitch),
    });
}

ToolbarState make_snap_toolbar()
{
    using S = ButtonStyle;
    ToolbarState t({
        btn("kein", QStringLiteral("Kein Fang"), S::Check, 1, ButtonCommand::SnapNone),
        btn("grid", QStringLiteral("Fang im Grid"), S::Check, 2, ButtonCommand::SnapTo),
        btn("start", QStringLiteral("Start- und Endpunktfang"), S::Check, 3, ButtonCommand::SnapTo),
        btn("next", QStringLiteral("Fang nächster Punkt"), S::Check, 4, ButtonCommand::SnapTo),
        btn("mittelpunkt", QStringLiteral("Mittelpunktfang"), S::Check, 5, ButtonCommand::SnapTo),
        btn("zentrum", QStringLiteral("Zentrumfang"), S::Check, 6, ButtonCommand::SnapTo),
        btn("schnittpunkt", QString(), S::Check, 0, ButtonCommand::SnapTo),
    });
    // These are check buttons, so pressing one doesn't release the others. Whoever makes "kein"
    // and the real snaps exclude each other has to release them explicitly.
    t.set_pressed(1, true);
    // Hidden, but still found by its key and able to hold a pressed state. Writing the field
    // directly skips the notification, which is harmless here as no callback is attached yet.
    t.button(7).visible = false;
    return t;
}

ToolbarState make_cad_toolbar()
{
    using S = ButtonStyle;
    // Most buttons have no key, so code reaches them by position and the gaps count: the gaps at 3
    // and 12 put the drawing tool at 13 and the colour at 14. Their images start as 12 and 21,
    // meaning choice 1 of each. The group runs are 1 to 2, 5 to 6, 11 and 16, and pressing in one
    // leaves the others alone.
    return ToolbarState({
        btn("", QStringLiteral("Objekte auswählen"), S::Group, 1, ButtonCommand::SelectObjects),
        btn("", QStringLiteral("Knoten bearbeiten"), S::Group, 2, ButtonCommand::EditNodes),
        gap(20),
        btn("", QStringLiteral("Objekte löschen"), S::Plain, 3, ButtonCommand::DeleteObjects),
        btn("", QStringLiteral("Objekte verschieben/skalieren"), S::Group, 4, ButtonCommand::TransformObjects),
        btn("", QStringLiteral("Radius / Fase"), S::Group, 5, ButtonCommand::RadiusOrChamfer),
        btn("", QStringLiteral("Objekt auftrennen"), S::Plain, 6, ButtonCommand::SplitObjects),
        btn("", QStringLiteral("Objekte zusammenfügen"), S::Plain, 7, ButtonCommand::JoinObjects),
        btn("", QStringLiteral("am Knoten Auftrennen"), S::Plain, 8, ButtonCommand::SplitAtNodes),
        btn("", QStringLiteral("Objekt schliessen"), S::Plain, 9, ButtonCommand::CloseObject),
        btn("", QStringLiteral("Kontur"), S::Group, 10, ButtonCommand::ContourOffset),
        gap(20),
        btn("", QString(), S::Plain, kDrawToolImageBase + 1, ButtonCommand::DrawTool),
        btn("", QString(), S::Plain, kColorToolImageBase + 1), // opens its flyout by a drag only
        gap(25),
        btn("", QString(), S::Group, 11, ButtonCommand::Measure),
    });
}

ToolbarState make_cam_toolbar()
{
    using S = ButtonStyle;
    ToolbarState t({
        btn("", QStringLiteral("Startpunkt setzen"), S::Plain, 1, ButtonCommand::StartPoint),
        btn("", QStringLiteral("Fräsrichtung ändern"), S::Plain, 2, ButtonCommand::Direction),
        btn("", QStringLiteral("Anbogen setzen"), S::Plain, 3, ButtonCommand::LeadIn),
        btn("", QStringLiteral("Abbogen setzen"), S::Plain, 4, ButtonCommand::LeadOut),
        btn("", QStringLiteral("Radiuskorrektur"), S::Plain, 6), // hidden; the menu sets the compensation
        {{}, {}, S::Separator, 0, 0},
        btn("", QStringLiteral("Referenzpunkte setzen"), S::Plain, 5, ButtonCommand::ReferencePoints),
    });
    // Hidden instead of left out, so that the separator stays number 6 and the reference points
    // number 7.
    t.button(5).visible = false;
    return t;
}

ToolbarState make_file_toolbar()
{
    using S = ButtonStyle;
    ToolbarState t({
        btn("", QStringLiteral("Neue Datei"), S::Plain, 5, MenuItem::FileNew),
        btn("", QStringLiteral("Datei öffnen"), S::Plain, 1, MenuItem::FileOpen),
        btn("", QStringLiteral("Datei speichern"), S::Plain, 2, MenuItem::FileSave),
        gap(20),
        btn("undo", QStringLiteral("Rückgängig"), S::Plain, 3, MenuItem::EditUndo),
        btn("redo", QStringLiteral("Wiederholen"), S::Plain, 4, MenuItem::EditRedo),
        gap(10),
    });
    // Numbers 5 and 6 are undo and redo, as the gap counts as 4. Both start disabled, so click
    // ignores them until set_enabled switches them on.
    t.button(5).enabled = false;
    t.button(6).enabled = false;
    return t;
}

ToolbarState make_draw_tool_flyout()
{
    using S = ButtonStyle;
    // Each image number equals the button number. The plain button at 4 divides the group buttons
    // into the runs 1 to 3 and 5 to 9, so pressing "Linie" doesn't by itself release a pressed
    // circle button.
    ToolbarState t({
        btn("Kreis_MR", QStringLiteral("Kreis, Mittelpunkt+Radius"), S::Group, 1),
        btn("Kreis_DP", QStringLiteral("Kreis, Mittlepunkt, Radius, Winkel"), S::Group, 2),
        btn("Kreis_ZPR", QStringLiteral("Kreis, zwei Punkte, Mittelpunkt"), S::Group, 3),
        btn("Kreis_tan", QString(), S::Plain, 4),
        btn("Linie", QStringLiteral("Linie"), S::Group, 5),
        btn("Polylinie", QStringLiteral("Mehrfachlinie"), S::Group, 6),
        btn("Rechteck", QStringLiteral("Rechteck"), S::Group, 7),
        btn("Bohrloch", QStringLiteral("Freihandlinie"), S::Group, 8),
        btn("Text", QStringLiteral("Text"), S::Group, 9),
    });
    t.set_shown(false);
    return t;
}

} // namespace korvida

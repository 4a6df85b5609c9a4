// The menu bar's commands.
#include "editor/menu_commands.h"

#include <algorithm>
#include <map>
#include <optional>

#include "editor/command_modes.h"
#include "editor/enable_state.h"
#include "state/program_state.h"

namespace korvida {

namespace {

// Modes in which select all and invert selection do nothing: a drawing tool,
// a pick or a transform is in progress.
bool selection_blocked(EditMode m)
{
    using enum EditMode;
    static const EditMode BLOCKED[] = {
        ZoomWindow,     StartPoint,       LeadArcPick,      LeadArcShape,      ReferencePoint,   CircleCentre,
        CircleMade,     ArcCentre,        ArcMade,          TangentArcSegment, TangentArcPicked, TangentArcFollow,
        TangentArcMade, LineFirst,        LineMade,         RectMade,          PolylineFirst,    PolylineSecond,
        PolylineEnded,  DrillPoint,       DrillMade,        TwoPointFirst,     TwoPointMade,     RelativePoint,
        GridCopyCentre, CircleCopyCentre, ContourCopyGuide, CornerPick,        ContourOffset};
    return (m >= TransformFrame && m <= TransformRotateZone) ||
        std::find(std::begin(BLOCKED), std::end(BLOCKED), m) != std::end(BLOCKED);
}

// Steps 2 and 3 before the selection changes: node display and property bar off.
void tidy_before_selection(CommandContext& c)
{
    if (c.editor.node_edit_active) {
        if (c.model.current_object >= 0) {
            run_hook(c.hooks.draw_node_markers, c.model.current_object, true);
            run_hook(c.hooks.draw_object_normal, c.model.current_object);
        }
        c.editor.node_edit_active = false;
    }
    if (c.editor.property_bar_open) {
        if (const DrawObject* o = c.current()) {
            int kind = 0;
            switch (o->kind) {
            case KIND_LINE:
            case KIND_POLYLINE:
                kind = 5;
                break;
            case KIND_CIRCLE:
                kind = 3;
                break;
            case KIND_RECT:
                kind = 7;
                break;
            case KIND_DRILL:
                kind = 1;
                break;
            default:
                break;
            }
            if (kind != 0)
                run_hook(c.hooks.draw_construct_preview, kind, true);
        }
        c.editor.property_bar_open = false;
    }
}

void after_selection(CommandContext& c)
{
    update_edit_commands(c);
    update_cam_commands(c);
    run_hook(c.hooks.refresh_object_manager, 0);
    run_hook(c.hooks.redraw_canvas, false);
}

template <typename Change>
void change_selection(CommandContext& c, Change change)
{
    if (selection_blocked(c.editor.edit_mode))
        return;
    tidy_before_selection(c);
    for (int32_t p = 0; p <= c.model.last_object_index; ++p)
        change(c.model.object_at(p), c.model.slot_at(p));
    after_selection(c);
}

using Command = void (*)(CommandContext&);

void cad_then(CommandContext& c, int button, Command then)
{
    select_cad_tool(c, button);
    then(c);
}

void open_window(CommandContext& c, const char* name)
{
    run_hook(c.hooks.open_window, name);
}

const std::map<QString, Command>& command_table()
{
    static const std::map<QString, Command> table = [] {
        std::map<QString, Command> t {
            {QStringLiteral("mnuNeu"), [](CommandContext& c) { run_hook(c.hooks.new_document); }},
            {QStringLiteral("mnuOeffnen"), [](CommandContext& c) { run_hook(c.hooks.open_document); }},
            {QStringLiteral("mnuSpeichern"), [](CommandContext& c) { run_hook(c.hooks.save_document); }},
            {QStringLiteral("mnuSpeichernAls"), [](CommandContext& c) { run_hook(c.hooks.save_document_as); }},
            {QStringLiteral("mnuExportDxf"), [](CommandContext& c) { run_hook(c.hooks.export_dxf); }},
            {QStringLiteral("mnuExit"), [](CommandContext& c) { run_hook(c.hooks.exit_program); }},
            {QStringLiteral("mnuBearbeitenUndo"), [](CommandContext& c) { run_hook(c.hooks.perform_undo); }},
            {QStringLiteral("mnuBearbeitenRedo"), [](CommandContext& c) { run_hook(c.hooks.perform_redo); }},
            {QStringLiteral("mnuBearbeitenSpeichern"), [](CommandContext& c) { run_hook(c.hooks.save_selection); }},
            {QStringLiteral("mnuBearbeitenAlles"), select_all},
            {QStringLiteral("mnuBearbeitenUmkehren"), invert_selection},
            {QStringLiteral("mnuBearbeitenAuschneiden"), [](CommandContext& c) { run_hook(c.hooks.cut_selection); }},
            {QStringLiteral("mnuBearbeitenKopieren"), [](CommandContext& c) { run_hook(c.hooks.copy_selection); }},
            {QStringLiteral("mnuBearbeitenEinfügen"), [](CommandContext& c) { run_hook(c.hooks.paste_clipboard); }},
            {QStringLiteral("mnuBearbeitenMehrfachKopierenNutzen"),
             [](CommandContext& c) { open_input_bar(c, "Frame3"); }},
            {QStringLiteral("mnuBearbeitenMehrfachKopierenKreis"),
             [](CommandContext& c) { open_input_bar(c, "Frame7"); }},
            {QStringLiteral("mnuBearbeitenMehrfachKopierenKontur"),
             [](CommandContext& c) { open_input_bar(c, "Frame9"); }},
            {QStringLiteral("mnuToolsRadius"), [](CommandContext& c) { open_input_bar(c, "Frame10"); }},
            {QStringLiteral("mnuToolsKontur"), [](CommandContext& c) { open_input_bar(c, "Frame12"); }},
            {QStringLiteral("mnuToolsSpirale"), [](CommandContext& c) { open_input_bar(c, "Frame13"); }},
            {QStringLiteral("mnuToolsDelete"), delete_command},
            {QStringLiteral("mnuToolsTransformieren"), [](CommandContext& c) { cad_then(c, 3, enter_transform_mode); }},
            {QStringLiteral("mnuToolsStartpunk"), [](CommandContext& c) { cad_then(c, 4, enter_start_point_mode); }},
            {QStringLiteral("mnuToolsRichtung"), [](CommandContext& c) { cad_then(c, 5, reverse_direction_tool); }},
            {QStringLiteral("mnuToolsAnbogen"), [](CommandContext& c) { cad_then(c, 6, enter_lead_in_mode); }},
            {QStringLiteral("mnuToolsAbbogen"), [](CommandContext& c) { cad_then(c, 7, enter_lead_out_mode); }},
            {QStringLiteral("mnuBearbeitenAktivieren"),
             [](CommandContext& c) { run_hook(c.hooks.set_active_of_selection, true); }},
            {QStringLiteral("mnuBearbeitenDeaktivieren"),
             [](CommandContext& c) { run_hook(c.hooks.set_active_of_selection, false); }},
            {QStringLiteral("mnuBearbeitenRadiusKeine"),
             [](CommandContext& c) { set_radius_compensation(c, COMP_NONE); }},
            {QStringLiteral("mnuBearbeitenRadiusInnen"),
             [](CommandContext& c) { set_radius_compensation(c, COMP_INSIDE); }},
            {QStringLiteral("mnuBearbeitenRadiusAussen"),
             [](CommandContext& c) { set_radius_compensation(c, COMP_OUTSIDE); }},
            {QStringLiteral("mnuBearbeitenRmvAnbogen"), [](CommandContext& c) { run_hook(c.hooks.remove_lead_arcs); }},
            {QStringLiteral("mnuBearbeitenTrennen"),
             [](CommandContext& c) { run_hook(c.hooks.split_at_intersections); }},
            {QStringLiteral("mnuBearbeitenTrennenKnoten"), [](CommandContext& c) { run_hook(c.hooks.split_at_nodes); }},
            {QStringLiteral("mnuBearbeitenZusammen"), [](CommandContext& c) { run_hook(c.hooks.join_objects); }},
            {QStringLiteral("mnuBearbeitenSchliessen"),
             [](CommandContext& c) {
                 // Closing needs an object; without a current one nothing is touched.
                 if (c.current())
                     run_hook(c.hooks.close_object, c.model.current_object);
             }},
            {QStringLiteral("mnuParam"), [](CommandContext& c) { open_window(c, "frmParam"); }},
            {QStringLiteral("mnuRampe"), [](CommandContext& c) { open_window(c, "frmRampe"); }},
            {QStringLiteral("mnuOption"), [](CommandContext& c) { open_window(c, "frmOption"); }},
            {QStringLiteral("mnuOptimize"),
             [](CommandContext& c) {
                 if (c.document.document_open)
                     open_window(c, "frmOptimize");
             }},
            {QStringLiteral("mnuMotortest"), [](CommandContext& c) { open_window(c, "frmMotortest"); }},
            {QStringLiteral("Fahre_pkt"), [](CommandContext& c) { open_window(c, "frmFahrePkt"); }},
            {QStringLiteral("mnu_justage"), [](CommandContext& c) { open_window(c, "frmJustage"); }},
            {QStringLiteral("mnu_antasten"), [](CommandContext& c) { open_window(c, "frmAntasten"); }},
            {QStringLiteral("mnuAnsicht_XY"), [](CommandContext& c) { choose_view_plane(c, 0); }},
            {QStringLiteral("mnuAnsicht_XZ"), [](CommandContext& c) { choose_view_plane(c, 1); }},
            {QStringLiteral("mnuAnsicht_YZ"), [](CommandContext& c) { choose_view_plane(c, 2); }},
            {QStringLiteral("mnuAnsicht_3D"),
             [](CommandContext& c) {
                 if (!c.document.document_open)
                     return;
                 run_hook(c.hooks.build_3d_scene);
                 run_hook(c.hooks.open_3d_view);
             }},
            {QStringLiteral("mnutoolsLeiste"), [](CommandContext& c) { run_hook(c.hooks.toggle_side_panel); }},
            {QStringLiteral("mnuAbout"), [](CommandContext& c) { open_window(c, "frmAbout"); }},
            {QStringLiteral("Hilfe"), [](CommandContext& c) { open_window(c, "help"); }},
        };
        // "Werkzeug" 1 .. 10.
        static const Command TOOLS[10] = {
            [](CommandContext& c) { run_hook(c.hooks.set_tool_of_selection, 1); },
            [](CommandContext& c) { run_hook(c.hooks.set_tool_of_selection, 2); },
            [](CommandContext& c) { run_hook(c.hooks.set_tool_of_selection, 3); },
            [](CommandContext& c) { run_hook(c.hooks.set_tool_of_selection, 4); },
            [](CommandContext& c) { run_hook(c.hooks.set_tool_of_selection, 5); },
            [](CommandContext& c) { run_hook(c.hooks.set_tool_of_selection, 6); },
            [](CommandContext& c) { run_hook(c.hooks.set_tool_of_selection, 7); },
            [](CommandContext& c) { run_hook(c.hooks.set_tool_of_selection, 8); },
            [](CommandContext& c) { run_hook(c.hooks.set_tool_of_selection, 9); },
            [](CommandContext& c) { run_hook(c.hooks.set_tool_of_selection, 10); },
        };
        for (int n = 1; n <= 10; ++n)
            t[QStringLiteral("mnuBearbeitenWerkzeug%1").arg(n)] = TOOLS[n - 1];
        return t;
    }();
    return table;
}

struct BarRow {
    const char* frame;
    std::optional<EditMode> edit_mode; // none: the bar leaves the mode as it is
};

// The bars the menu opens. What each bar shows and does, and which commands
// it locks while open, is the bar's own (bar_opened).
const BarRow BARS[] = {
    {"Frame3", EditMode::GridCopyCentre},   {"Frame7", EditMode::CircleCopyCentre},
    {"Frame9", EditMode::ContourCopyGuide}, {"Frame10", EditMode::CornerPick},
    {"Frame12", EditMode::ContourOffset},   {"Frame13", std::nullopt},
};

} // namespace

bool menu_has_command(const QString& name)
{
    return command_table().count(name) != 0;
}

bool run_menu_command(CommandContext& c, const QString& name)
{
    const auto it = command_table().find(name);
    if (it == command_table().end())
        return false;
    it->second(c);
    return true;
}

void select_all(CommandContext& c)
{
    change_selection(c, [&c](DrawObject& o, int32_t slot) {
        if (!c.layers.layer_on(o.tool))
            return;
        o.selected = ByteFlag::yes();
        c.model.current_object = slot;
    });
}

void invert_selection(CommandContext& c)
{
    change_selection(c, [&c](DrawObject& o, int32_t slot) {
        if (o.selected.raw == 255) {
            o.selected = ByteFlag::no();
        } else if (c.layers.layer_on(o.tool)) {
            o.selected = ByteFlag::yes();
            c.model.current_object = slot;
        }
    });
}

void set_radius_compensation(CommandContext& c, uint8_t side)
{
    c.form.menus.set_checked(QStringLiteral("mnuBearbeitenRadiusKeine"), side == COMP_NONE);
    c.form.menus.set_checked(QStringLiteral("mnuBearbeitenRadiusInnen"), side == COMP_INSIDE);
    c.form.menus.set_checked(QStringLiteral("mnuBearbeitenRadiusAussen"), side == COMP_OUTSIDE);
    QStringList failed;
    bool changed = false;
    for (int32_t p = 0; p <= c.model.last_object_index; ++p) {
        DrawObject& o = c.model.object_at(p);
        if (o.selected.raw != 255)
            continue;
        o.radius_comp = side;
        run_hook(c.hooks.compute_radius_compensation, c.model.slot_at(p));
        changed = true;
        if (side != COMP_NONE && o.radius_comp != side)
            failed << QString::number(c.model.slot_at(p));
    }
    // The compensation is stored with the drawing: changing it is a change
    // that must be saved.
    if (changed)
        c.document.document_modified = true;
    if (!failed.isEmpty()) {
        const QString head = failed.size() == 1 ? QStringLiteral("Radiuskorrektur bei Objekt ")
                                                : QStringLiteral("Radiuskorrektur bei Objekten ");
        c.user.message_box(head + failed.join(QStringLiteral(", ")) +
                               QStringLiteral(" nicht möglich - setze auf Mittelpunktbahn!"),
                           QStringLiteral("Radiuskorrektur"), QStringLiteral("OK"), QStringLiteral("Abbrechen"));
    }
    run_hook(c.hooks.redraw_canvas, false);
}

void choose_view_plane(CommandContext& c, int plane)
{
    static const char* const ENTRIES[3] = {"mnuAnsicht_XY", "mnuAnsicht_XZ", "mnuAnsicht_YZ"};
    static const char* const KEYS[3] = {"xy", "xz", "yz"};
    if (plane < 0 || plane > 2)
        return;
    for (int i = 0; i < 3; ++i)
        c.form.menus.set_checked(QString::fromLatin1(ENTRIES[i]), i == plane);
    c.toolbars.toolbar4.set_pressed(QString::fromLatin1(KEYS[plane]), true);
    run_hook(c.hooks.set_view_plane, plane);
    run_hook(c.hooks.zoom_to_fit);
}

void open_input_bar(CommandContext& c, const char* frame)
{
    const BarRow* row = nullptr;
    for (const BarRow& r : BARS)
        if (QLatin1String(r.frame) == QLatin1String(frame))
            row = &r;
    if (!row)
        return;
    for (const char* f : FRAME_NAMES)
        if (QLatin1String(f) != QLatin1String("Frame1") && QLatin1String(f) != QLatin1String(frame))
            hide_frames(c, {f});
    c.form.show_frame(frame, true);
    if (row->edit_mode)
        c.editor.edit_mode = *row->edit_mode;
    run_hook(c.hooks.bar_opened, frame);
}

void open_milling_window(CommandContext& c)
{
    c.program.exit_flag = false;
    open_window(c, "Fraes");
}

void choose_reference_point(CommandContext& c, int index)
{
    static const char* const CAPTIONS[REFERENCE_BUTTONS] = {"NP", "R1", "R2", "R3", "R4", "NPx", "NPy"};
    if (index < 0 || index >= REFERENCE_BUTTONS)
        return;
    for (int i = 0; i <= 4; ++i)
        c.form.command6_bold[static_cast<size_t>(i)] = i == index;
    c.form.reference_point_choice = static_cast<int16_t>(index);
    c.form.cursor_label = QString::fromLatin1(CAPTIONS[index]);
    c.form.cursor_label_shown = true;
    run_hook(c.hooks.focus_canvas);
    c.form.show_frame("Frame1", false);
}

} // namespace korvida

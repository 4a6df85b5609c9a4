// The command enable state: fixed groups, the selection rules and the DIN/ISO
// lock.
#include "editor/enable_state.h"

#include <initializer_list>

#include "canvas/tools/tool_stages.h"
#include "editor/command_modes.h"

namespace korvida {

namespace {

const MenuItem EDIT_ENTRIES[] = {MenuItem::EditInvertSelection, MenuItem::EditSaveSelection, MenuItem::EditCut,
                                 MenuItem::EditCopy};
const MenuItem OBJECT_ENTRIES[] = {MenuItem::EditDelete, MenuItem::EditTransform, MenuItem::EditSpiral,
                                   MenuItem::EditPropertiesMenu};
const MenuItem CAM_ENTRIES[] = {MenuItem::EditStartPoint, MenuItem::EditDirection, MenuItem::EditLeadIn,
                                MenuItem::EditLeadOut, MenuItem::EditRemoveLeadArcs};

bool diniso(const CommandContext& c)
{
    return c.document.diniso_document;
}

template <size_t N>
void set_entries(CommandContext& c, const MenuItem (&items)[N], bool on)
{
    for (MenuItem item : items)
        c.form.menus.set_enabled(item, on);
}

void set_entry(CommandContext& c, MenuItem item, bool on)
{
    c.form.menus.set_enabled(item, on);
}

void set_cad(CommandContext& c, std::initializer_list<int> numbers, bool on)
{
    for (int n : numbers)
        c.toolbars.cad.set_enabled(n, on);
}

// The selection facts the rules read.
struct SelectionFacts {
    int32_t count = 0;
    bool drill = false; // a drill hole among the selected objects
};

SelectionFacts selection_facts(const CommandContext& c)
{
    SelectionFacts f;
    for (int32_t p = 0; p <= c.model.last_object_index; ++p) {
        const DrawObject& o = c.model.object_at(p);
        if (o.selected.raw != 255)
            continue;
        ++f.count;
        f.drill = f.drill || o.kind == KIND_DRILL;
    }
    return f;
}

// Node split: on in node editing with a selected node of the current object.
bool node_split_possible(const CommandContext& c)
{
    const DrawObject* o = c.current();
    if (!c.editor.node_edit_active || !o)
        return false;
    // The flags may be fewer than the object's points (a node list that was
    // not grown with the object); those beyond it count as not selected.
    const auto& flags = c.editor.node_selected;
    for (int32_t k = 0; k < o->vector_count && k < static_cast<int32_t>(flags.size()); ++k)
        if (flags[static_cast<size_t>(k)] == 1)
            return true;
    return false;
}

// The three radius marks: an entry stays checked only when every selected
// object has its compensation.
void set_radius_marks(CommandContext& c)
{
    bool none = true, inside = true, outside = true;
    for (int32_t p = 0; p <= c.model.last_object_index; ++p) {
        const DrawObject& o = c.model.object_at(p);
        if (o.selected.raw != 255)
            continue;
        switch (o.radius_comp) {
        case COMP_NONE:
            inside = outside = false;
            break;
        case COMP_INSIDE:
            outside = none = false;
            break;
        case COMP_OUTSIDE:
            inside = none = false;
            break;
        default:
            break;
        }
    }
    c.form.menus.set_checked(MenuItem::EditCompensationNone, none);
    c.form.menus.set_checked(MenuItem::EditCompensationInside, inside);
    c.form.menus.set_checked(MenuItem::EditCompensationOutside, outside);
}

// The rows that do not depend on the selection count.
void set_selection_free_rows(CommandContext& c, bool with_buttons)
{
    const bool objects_exist = c.model.last_object_index >= 0;
    set_entry(c, MenuItem::EditRadiusOrChamfer, objects_exist);
    const bool node_split = node_split_possible(c);
    set_entry(c, MenuItem::EditSplitAtNodes, node_split);
    if (with_buttons) {
        c.toolbars.cad.set_enabled(6, objects_exist);
        c.toolbars.cad.set_enabled(9, node_split);
    }
    set_radius_marks(c);
}

} // namespace

void enable_object_commands(CommandContext& c, bool)
{
    if (diniso(c)) {
        c.toolbars.cad.set_enabled(10, true);
        return;
    }
    set_cad(c, {1, 2, 4, 5, 6, 11, 13, 14}, true);
    set_entries(c, EDIT_ENTRIES, true);
    if (c.editor.clipboard_count > 0)
        c.form.menus.set_enabled(MenuItem::EditPaste, true);
    set_entries(c, OBJECT_ENTRIES, true);
    set_entries(c, CAM_ENTRIES, true);
}

void disable_object_commands(CommandContext& c, bool all_commands)
{
    if (diniso(c))
        return;
    set_cad(c, {4, 5, 6, 11, 13, 14}, false);
    if (all_commands)
        set_cad(c, {1, 2, 7, 8, 9, 10}, false);
    set_entries(c, EDIT_ENTRIES, false);
    set_entries(c, OBJECT_ENTRIES, false);
    set_entries(c, CAM_ENTRIES, false);
}

void enable_cam_commands(CommandContext& c, bool)
{
    if (diniso(c))
        return;
    c.toolbars.cam.set_enabled_range(1, 5, true);
    c.toolbars.cam.set_enabled(7, true);
    set_entries(c, CAM_ENTRIES, true);
}

void disable_cam_commands(CommandContext& c, bool)
{
    if (diniso(c))
        return;
    c.toolbars.cam.set_enabled_range(1, 5, false);
    set_entries(c, CAM_ENTRIES, false);
}

void update_edit_commands(CommandContext& c)
{
    if (diniso(c))
        return;
    // A filled clipboard can be pasted whatever is selected: this is how
    // "Kopieren" and "Ausschneiden" switch "Einfügen" on.
    if (c.editor.clipboard_count >= 1)
        c.form.menus.set_enabled(MenuItem::EditPaste, true);
    // Everything that needs a selection goes off first.
    set_cad(c, {4, 5, 11, 7, 8}, false);
    set_entries(c, EDIT_ENTRIES, false);
    for (MenuItem n :
         {MenuItem::EditDelete, MenuItem::EditTransform, MenuItem::EditContour, MenuItem::EditSpiral,
          MenuItem::EditPropertiesMenu, MenuItem::EditJoin, MenuItem::EditSplit, MenuItem::EditMultiCopyMenu})
        set_entry(c, n, false);
    // The commands that follow from the drawing rather than the selection;
    // closing and the tenth CAD button wait for a selection.
    set_selection_free_rows(c, true);
    set_entry(c, MenuItem::EditClose, false);
    c.toolbars.cad.set_enabled(10, false);

    // Then what the selection allows.
    const SelectionFacts f = selection_facts(c);
    if (f.count == 0) {
        c.form.menus.set_enabled(MenuItem::EditPaste, c.editor.clipboard_count >= 1);
        return; // everything else stays off
    }
    set_cad(c, {4, 5}, true);
    set_entries(c, EDIT_ENTRIES, true);
    for (MenuItem n :
         {MenuItem::EditDelete, MenuItem::EditTransform, MenuItem::EditPropertiesMenu, MenuItem::EditMultiCopyMenu})
        set_entry(c, n, true);
    if (f.drill)
        return;
    set_cad(c, {11, 13, 14}, true);
    set_entry(c, MenuItem::EditContour, true);
    if (f.count >= 2) {
        set_cad(c, {8}, true);
        set_entry(c, MenuItem::EditJoin, true);
        return;
    }
    const bool split = c.model.last_object_index >= 1;
    set_cad(c, {7}, split);
    set_entry(c, MenuItem::EditSplit, split);
    const DrawObject* o = c.current();
    const bool close = o && !o->closed.is_set();
    set_cad(c, {10}, close);
    set_entry(c, MenuItem::EditClose, close);
    set_entry(c, MenuItem::EditSpiral, o && o->kind == KIND_CIRCLE && c.editor.property_bar_open);
}

void update_cam_commands(CommandContext& c)
{
    if (diniso(c))
        return;
    c.toolbars.cam.set_enabled_range(1, 5, false);
    set_entries(c, CAM_ENTRIES, false);
    set_selection_free_rows(c, false);
    const SelectionFacts f = selection_facts(c);
    if (f.count >= 1 && !f.drill) {
        c.toolbars.cam.set_enabled_range(1, 5, true);
        set_entries(c, CAM_ENTRIES, true);
    }
}

namespace {

void lock_cad(Toolbars& t)
{
    t.cad.set_enabled_range(2, t.cad.count() - 1, false);
}

void lock_cam(Toolbars& t)
{
    t.cam.set_enabled_range(1, t.cam.count() - 2, false);
}

} // namespace

void lock_cad_toolbar(CommandContext& c)
{
    lock_cad(c.toolbars);
}

void lock_cam_toolbar(CommandContext& c)
{
    lock_cam(c.toolbars);
}

void lock_din_iso_toolbars(Toolbars& toolbars)
{
    lock_cad(toolbars);
    lock_cam(toolbars);
}

// The stages that hold the object and CAM commands off until they end: an
// undo in one of them must not hand the user a command that leaves the stage
// half-way (the reference-point pick's view buttons would stay disabled, the
// transform frame's bar and cursor would stay with a command taken from it).
bool mode_holds_commands(EditMode m)
{
    return stage_has(m, StageFact::HoldsCommands);
}

std::vector<ChangeHub::Subscription> follow_restores(ChangeHub& hub, CommandContext& c)
{
    std::vector<ChangeHub::Subscription> kept;
    kept.push_back(hub.subscribe(Change::Selection, [&c] {
        // The transform frame at rest encloses the selection it was opened
        // on: it opens afresh around the restored one, with no move pending,
        // before the refresh draws it. A drag in progress keeps its frame.
        const EditMode m = c.editor.edit_mode;
        if (is_transform_hover(m)) {
            c.editor.edit_mode = EditMode::Idle;
            enter_transform_mode(c);
        }
        if (mode_holds_commands(c.editor.edit_mode))
            return;
        update_edit_commands(c);
        update_cam_commands(c);
    }));
    kept.push_back(hub.subscribe(Change::View, [&c] {
        // Hidden whether shown or not: each hide tells the window.
        for (const InputBarEntry& e : kInputBars)
            if (e.closes_when(BarClosing::ViewChanged))
                c.form.show_frame(e.bar, false);
        c.editor.property_bar_open = false;
    }));
    return kept;
}

} // namespace korvida

// korvida-tool edit: runs one edit command on a drawing file without a window,
// optionally undone and redone, and saves the result, so that drawings before
// and after can be compared with `dump`.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>

#include "cam/cam_commands.h"
#include "canvas/canvas_port.h"
#include "document/drawing_file.h"
#include "document/drawing_samples.h"
#include "edit/object_edits.h"
#include "platform/user_port.h"
#include "state/command_layer_port.h"
#include "tools/korvida-tool/builtin_machine.h"
#include "tools/korvida-tool/command.h"
#include "tools/korvida-tool/edit_copies.h"
#include "tools/korvida-tool/edit_corner.h"
#include "tools/korvida-tool/edit_join_split.h"
#include "tools/korvida-tool/edit_offset.h"
#include "tools/korvida-tool/edit_order.h"
#include "tools/korvida-tool/number_args.h"

namespace korvida::tool {

namespace {

// Loads a drawing, sets its selection and current object from the options, runs one row of
// kEditCommands on it and saves the result. edit() owns the drawing, editor state and user port
// and lends them to the handler through an EditRun. A handler reports wrong words or a failure by
// its EditEnd and a refusal of the edit through `refused`; in these cases nothing is saved. The
// selection must be in place before the handler runs, and the undo counters must be read before
// it, since the optional undo and redo depend on whether they moved.
constexpr const char* kUsage =
    "usage: korvida-tool edit IN.fdt -o OUT.fdt --select SLOTS [--current SLOT] COMMAND [ARGS] [--undo] [--redo]\n"
    "  SLOTS: slots separated by commas (the last one is the current object), or 'none'\n"
    "  --current: the current object is SLOT, selected or not\n"
    "  COMMAND: delete | delete-nodes NODES | copy | cut | paste X Y | tool N | active 0|1 |\n"
    "           remove-lead-arcs | close | hole |\n"
    "           transform MOVE_X MOVE_Y REF_X REF_Y ANGLE SCALE_X SCALE_Y MIRROR_Y MIRROR_X |\n"
    "           start-point NODE | reverse [--no] | lead-in X Y [--no] | lead-out X Y [--no] |\n"
    "           reference CHOICE X Y [PLANE] | join | split | split --nodes NODES |\n"
    "           offset outside|inside|centre STEPS MM [islands] [--tool N] | order auto [TOOL] |\n"
    "           radius X Y MM | chamfer X Y MM [ANGLE]\n"
    "  paste copies the selection first, then pastes it centred on (X, Y).\n"
    "  start-point: NODE is the chain index of the vertex of the current object\n"
    "  (2..count-1 on a closed object; count-1, or -1 for the first point, on an open one).\n"
    "  lead-in/lead-out: the arc of the current object towards the model point (X, Y);\n"
    "  the other selected objects get theirs too unless --no answers the question.\n"
    "  reverse --no refuses the question about lead arcs.\n"
    "  reference: CHOICE 0 NP, 1..4 R1..R4, 5 NPx, 6 NPy; PLANE 0 XY (default), 1 XZ, 2 YZ.\n"
    "  join: the selected objects into one; split: the current object at its crossings with the\n"
    "  other objects, or with --nodes at those nodes of it (0 its first point); prints the pieces.\n"
    "  offset: the contour-offset bar's OK (\"aussen\", \"innen\", \"zur Mitte\"; \"Schritte\", \"Abstand\" in mm;\n"
    "  islands: \"Inselerkennung\"; tool 1 unless --tool).\n"
    "  order auto: the nearest-neighbour milling order of tool TOOL's objects (default: the lowest\n"
    "  tool in use), written into the drawing order; the selection plays no part (--select none).\n"
    "  radius/chamfer: the corner of the current object nearest to the model point (X, Y) rounded\n"
    "  or chamfered, MM in mm (a chamfer's length in whole mm); a chamfer without ANGLE is symmetric.\n";

// Used with its negative as the bounds of slot and node lists, so that an out-of-range number gets
// past the parser and the caller can judge it itself, for slots with a message naming the number.
constexpr int64_t kAnyWhole = std::numeric_limits<int64_t>::max();
constexpr double kAnyReal = std::numeric_limits<double>::max();

// A model coordinate: a 32-bit whole number.
std::optional<int32_t> coordinate(const char* what, const std::string& text)
{
    // The bounds are those of int32_t, so the narrowing cast below keeps the value.
    const std::optional<int64_t> v = whole_arg(what, text, INT32_MIN, INT32_MAX);
    return v ? std::optional<int32_t>(static_cast<int32_t>(*v)) : std::nullopt;
}

// Status 2 sets wrong words apart from the 1 that edit() returns when loading, the edit or saving
// fails.
int usage()
{
    std::fputs(kUsage, stderr);
    std::fputs(kCopiesUsage, stderr);
    return 2;
}

// What one edit command works on: the drawing with the selection the
// options chose, the editor and its context, the command's own words.
struct EditRun {
    samples::OwnedDrawing& d;
    EditorState& editor;
    CanvasPort& canvas;
    ScriptedUserPort& user;
    SelectionEditContext& ctx;
    // lead_arc reads this to tell lead-in from lead-out, because both rows share that handler.
    const std::string& command;
    // The number of words has already been checked against the row's limits, so a handler with a
    // fixed count may index them directly.
    const Args& rest;
    // Set by --no; reverse and lead_arc are the handlers that act on it, by queueing an answer
    // before their call.
    bool answer_no;
    QString refused; // the command's refusal, printed instead of saving
};

// A command's end: carried out (or refused through `refused`), its words
// wrong, or failed with its own line on standard error.
enum class EditEnd { done, usage, failed };

// The upper limit for commands that count their own words and answer with usage when the number is
// wrong.
constexpr size_t kAnyCount = std::numeric_limits<size_t>::max();

// One sub-command: its name, how many words follow it, and what it does.
struct EditCommand {
    const char* name;
    size_t min_words;
    size_t max_words;
    // A plain function pointer: named handlers, instances of on_selection and lambdas without
    // captures all convert to it.
    EditEnd (*run)(EditRun&);
};

// Makes the same delete_selection call as `delete`; the difference lies in the node editing state
// filled in first: the mode flag, the points and one flag for each node.
EditEnd delete_nodes(EditRun& r)
{
    DrawingModel& m = r.d.model;
    const int32_t s = m.current_object;
    const auto nodes = whole_list_arg("delete-nodes NODES", r.rest[0], -kAnyWhole, kAnyWhole);
    // With --select none and no --current the current object is -1, which must not reach the table
    // index below.
    if (s < 0 || !nodes)
        return EditEnd::usage;
    const std::vector<PathVector> chain = read_object_chain(r.d.pool, m.object_table[static_cast<size_t>(s)]);
    // Vertex 0 is left out of the points, so a shorter chain would leave none and make
    // edit_points_last negative.
    if (chain.size() < 2)
        return EditEnd::failed;
    EditorState& editor = r.editor;
    editor.node_edit_active = true;
    editor.edit_points.clear();
    // Starts at 1, so point k is chain vertex k + 1: a chain of 5 gives points 0 to 3 and an
    // edit_points_last of 3.
    for (size_t k = 1; k < chain.size(); ++k)
        editor.edit_points.push_back({chain[k].x, chain[k].y});
    editor.edit_points_last = static_cast<int32_t>(chain.size()) - 2;
    editor.node_selected.assign(chain.size() + 1, 0);
    // Numbers outside the points are passed over: with a last point of 3, the list 2,9 marks node
    // 2 alone.
    for (int64_t k : *nodes)
        if (k >= 0 && k <= editor.edit_points_last)
            editor.node_selected[static_cast<size_t>(k)] = 1;
    delete_selection(r.ctx);
    return EditEnd::done;
}

EditEnd paste(EditRun& r)
{
    const auto x = coordinate("paste X", r.rest[0]), y = coordinate("paste Y", r.rest[1]);
    if (!x || !y)
        return EditEnd::usage;
    copy_selection(r.ctx);
    r.refused = paste_clipboard(r.ctx, {*x, *y});
    return EditEnd::done;
}

EditEnd tool(EditRun& r)
{
    // The range also guarantees that the cast to int16_t below loses nothing.
    const auto n = whole_arg("tool N", r.rest[0], 1, 10);
    if (!n)
        return EditEnd::usage;
    set_tool_of_selection(r.ctx, static_cast<int16_t>(*n));
    return EditEnd::done;
}

EditEnd active(EditRun& r)
{
    if (r.rest[0] != "0" && r.rest[0] != "1")
        return EditEnd::usage;
    set_active_of_selection(r.ctx, r.rest[0] == "1");
    return EditEnd::done;
}

EditEnd transform(EditRun& r)
{
    // Moves and the reference point are model coordinates (their
    // fractions dropped); angle, scales and mirror flags any finite value.
    std::vector<double> v;
    for (size_t k = 0; k < r.rest.size(); ++k) {
        // The first four words are cast to int32_t further down, which is defined only if they lie
        // in that range; the cast cuts towards zero, so 12.7 becomes 12 and -12.7 becomes -12.
        const bool place = k < 4;
        const auto a = real_arg("transform", r.rest[k], place ? INT32_MIN : -kAnyReal, place ? INT32_MAX : kAnyReal);
        if (!a)
            return EditEnd::usage;
        v.push_back(*a);
    }
    // The fields follow the word order of the usage text, with MIRROR_Y before MIRROR_X. The table
    // demands exactly nine words, so v[8] exists; any non-zero flag mirrors.
    TransformParams t {static_cast<int32_t>(v[0]),
                       static_cast<int32_t>(v[1]),
                       static_cast<int32_t>(v[2]),
                       static_cast<int32_t>(v[3]),
                       v[4],
                       v[5],
                       v[6],
                       v[7] != 0,
                       v[8] != 0};
    r.refused = transform_selection(r.ctx, t);
    return EditEnd::done;
}

EditEnd start_point(EditRun& r)
{
    // coordinate() serves here for its 32-bit range and lets negative numbers through, which -1
    // for the first point of an open object needs. Whether the node suits the object is left to
    // change_start_point.
    const auto node = coordinate("start-point NODE", r.rest[0]);
    if (!node)
        return EditEnd::usage;
    CamContext cam {r.d.undo_context(), r.canvas, r.user};
    if (!change_start_point(cam, r.d.model.current_object, *node)) {
        std::fprintf(stderr, "no start point at node %d of the current object\n", *node);
        return EditEnd::failed;
    }
    return EditEnd::done;
}

EditEnd reverse(EditRun& r)
{
    // Queued before the call, so that the answer is waiting when the question about lead arcs
    // comes; 2 is the answer that --no stands for.
    if (r.answer_no)
        r.user.message_answers.push_back(2);
    // cam points to rc and sources points to machine, so these locals are built in this order and
    // have to live until reverse_direction returns.
    const MachineState machine = builtin_machine();
    const CompensationSources sources {&machine, nullptr};
    OffsetLibrary library;
    const RadiusCompensation rc {r.d.model, r.d.pool, library, sources};
    CamContext cam {r.d.undo_context(), r.canvas, r.user, &rc};
    reverse_direction(cam);
    return EditEnd::done;
}

EditEnd lead_arc(EditRun& r)
{
    const auto x = coordinate("lead X", r.rest[0]), y = coordinate("lead Y", r.rest[1]);
    if (!x || !y)
        return EditEnd::usage;
    if (r.answer_no)
        r.user.message_answers.push_back(2);
    CamContext cam {r.d.undo_context(), r.canvas, r.user};
    // One handler for both directions: the comparison is true for lead-in and false for lead-out,
    // the only other row that leads here.
    if (!set_lead_arcs(cam, {*x, *y}, r.command == "lead-in", 0.0)) {
        std::fprintf(stderr, "no lead arc: no current object, or the point lies on its anchor\n");
        return EditEnd::failed;
    }
    return EditEnd::done;
}

EditEnd reference(EditRun& r)
{
    const Args& rest = r.rest;
    const auto choice = whole_arg("reference CHOICE", rest[0], 0, 6);
    const auto x = coordinate("reference X", rest[1]), y = coordinate("reference Y", rest[2]);
    // A missing PLANE becomes a filled 0 (XY), not an empty optional, because empty means an
    // unreadable word in the check below.
    const auto plane = rest.size() == 4 ? whole_arg("reference PLANE", rest[3], 0, 2) : std::optional<int64_t>(0);
    if (!choice || !x || !y || !plane)
        return EditEnd::usage;
    CamContext cam {r.d.undo_context(), r.canvas, r.user};
    set_reference_point(cam, static_cast<int>(*choice), static_cast<int>(*plane), {*x, *y});
    return EditEnd::done;
}

EditEnd order(EditRun& r)
{
    // Two levels of result: no value at all means wrong words, while a value is the refusal text,
    // empty when the order was written.
    const auto result = order_command(r.d, r.rest);
    if (!result)
        return EditEnd::usage;
    r.refused = *result;
    return EditEnd::done;
}

// A command whose whole work is one call on the selection.
template <void (*edit)(SelectionEditContext&)>
EditEnd on_selection(EditRun& r)
{
    edit(r.ctx);
    return EditEnd::done;
}

// The commands with their own files: false for wrong words.
EditEnd ended(bool words_right)
{
    return words_right ? EditEnd::done : EditEnd::usage;
}

// Names must be unique, since the lookup stops at the first match. Rows with a minimum of 0 and no
// upper limit leave the word count to their own handler.
constexpr EditCommand kEditCommands[] = {
    {"delete", 0, 0, on_selection<delete_selection>},
    {"delete-nodes", 1, 1, delete_nodes},
    {"copy", 0, 0, on_selection<copy_selection>},
    {"cut", 0, 0, on_selection<cut_selection>},
    {"paste", 2, 2, paste},
    {"tool", 1, 1, tool},
    {"active", 1, 1, active},
    {"remove-lead-arcs", 0, 0, on_selection<remove_lead_arcs>},
    {"close", 0, 0,
     [](EditRun& r) {
         // Works on the current object, which --current can set to one that is not selected.
         close_object(r.ctx, r.d.model.current_object);
         return EditEnd::done;
     }},
    {"hole", 0, 0, on_selection<centre_to_drill_hole>},
    {"transform", 9, 9, transform},
    {"start-point", 1, 1, start_point},
    {"reverse", 0, 0, reverse},
    {"lead-in", 2, 2, lead_arc},
    {"lead-out", 2, 2, lead_arc},
    {"reference", 3, 4, reference},
    {"offset", 3, kAnyCount, [](EditRun& r) { return ended(edit_offset(r.ctx, r.rest, r.refused)); }},
    {"copies", 0, kAnyCount, [](EditRun& r) { return ended(edit_copies(r.ctx, r.rest, r.refused)); }},
    {"join", 0, 0,
     [](EditRun& r) {
         r.refused = edit_join(r.ctx);
         return EditEnd::done;
     }},
    {"split", 0, kAnyCount, [](EditRun& r) { return ended(edit_split(r.ctx, r.d, r.rest) == 0); }},
    {"radius", 0, kAnyCount, [](EditRun& r) { return ended(edit_corner(r.ctx, true, r.rest, r.refused)); }},
    {"chamfer", 0, kAnyCount, [](EditRun& r) { return ended(edit_corner(r.ctx, false, r.rest, r.refused)); }},
    {"order", 0, kAnyCount, order},
};

// The row of `name` taking `count` words; none for an unknown name or a
// count it does not take.
const EditCommand* find_edit_command(const std::string& name, size_t count)
{
    // The first row with the name decides: "transform" with eight words ends at once with nullptr,
    // which edit() turns into the usage text. The pointer refers to the constant table and stays
    // valid.
    for (const EditCommand& c : kEditCommands)
        if (name == c.name)
            return count >= c.min_words && count <= c.max_words ? &c : nullptr;
    return nullptr;
}

int edit(const Args& all)
{
    std::string in, out, select, current, command;
    Args rest;
    bool undo = false, redo = false, answer_no = false;
    // Options are recognised anywhere, also after the command. Of the other words the first is the
    // input file, the second the command, and the rest its arguments, among them negative numbers
    // and options such as --nodes that belong to one command. An option given twice keeps its last
    // value.
    for (size_t i = 0; i < all.size(); ++i) {
        const std::string& a = all[i];
        if (a == "-o" && i + 1 < all.size())
            out = all[++i];
        else if (a == "--select" && i + 1 < all.size())
            select = all[++i];
        else if (a == "--current" && i + 1 < all.size())
            current = all[++i];
        else if (a == "--undo")
            undo = true;
        else if (a == "--redo")
            redo = true;
        else if (a == "--no")
            answer_no = true;
        else if (in.empty())
            in = a;
        else if (command.empty())
            command = a;
        else
            rest.push_back(a);
    }
    // An empty text stands for "not given". --current is missing here because it is optional.
    if (in.empty() || out.empty() || select.empty() || command.empty())
        return usage();

    samples::OwnedDrawing d;
    ScriptedUserPort user;
    // Prints what the user port collected and returns 1, so that a failing load or save can return
    // its result directly.
    const auto report = [&] {
        for (const auto& m : user.messages)
            std::fprintf(stderr, "%s\n", m.text.toUtf8().constData());
        return 1;
    };
    if (!load_drawing_file(QString::fromStdString(in), d.targets(), user, d.hooks, nullptr)) {
        // A load that failed without any message still gets one line naming the file.
        if (user.messages.empty())
            std::fprintf(stderr, "%s: cannot read\n", in.c_str());
        return report();
    }
    DrawingModel& m = d.model;
    // Drops the selection that came with the file, so that only --select counts. This loop goes by
    // position in the drawing order, while --select names slots of object_table.
    for (int32_t p = 0; p <= m.last_object_index; ++p)
        m.object_at(p).selected = ByteFlag::no();
    m.current_object = -1;
    if (select != "none") {
        const auto slot_list = whole_list_arg("--select", select, -kAnyWhole, kAnyWhole);
        if (!slot_list)
            return usage();
        for (int64_t s : *slot_list) {
            // The range is tested before the cast, so a number beyond 32 bits cannot wrap round to
            // a live slot.
            if (s < 0 || s > INT32_MAX || !m.is_live(static_cast<int32_t>(s))) {
                std::fprintf(stderr, "slot %lld is not in the drawing\n", static_cast<long long>(s));
                return 1;
            }
            m.object_table[static_cast<size_t>(s)].selected = ByteFlag::yes();
            // Overwritten in each pass, so the last slot wins: --select 3,7,5 selects three
            // objects and makes 5 current.
            m.current_object = static_cast<int32_t>(s);
        }
    }
    // Comes after --select so that it overrides the current object chosen there; it does not mark
    // the slot as selected.
    if (!current.empty()) {
        const auto slot = whole_arg("--current", current, -kAnyWhole, kAnyWhole);
        if (!slot)
            return usage();
        const int64_t s = *slot;
        if (s < 0 || s > INT32_MAX || !m.is_live(static_cast<int32_t>(s))) {
            std::fprintf(stderr, "slot %lld is not in the drawing\n", static_cast<long long>(s));
            return 1;
        }
        m.current_object = static_cast<int32_t>(s);
    }

    EditorState editor;
    CommandLayerPort commands; // none: nothing to switch
    CanvasPort canvas;         // none: nothing to draw
    SelectionEditContext ctx {d.undo_context(), d.tool_layers, d.selections, editor, commands, canvas};
    // Read after loading, because the drawing can bring older undo steps with it, and before the
    // handler, which may add one.
    const int16_t steps_before = d.undo.undo_count;
    const int16_t index_before = d.undo.undo_index;
    const EditCommand* row = find_edit_command(command, rest.size());
    if (!row)
        return usage();
    EditRun run {d, editor, canvas, user, ctx, command, rest, answer_no, {}};
    switch (row->run(run)) {
    case EditEnd::usage:
        return usage();
    case EditEnd::failed:
        return 1;
    case EditEnd::done:
        break;
    }
    const QString& refused = run.refused;
    // Checked before saving, so a refused command writes no output file.
    if (!refused.isEmpty()) {
        std::fprintf(stderr, "%s\n", refused.toUtf8().constData());
        return 1;
    }
    // A command that recorded nothing (copy, a refused node deletion) has no
    // step of its own to undo; the drawing's older steps stay untouched.
    const bool recorded = d.undo.undo_index != index_before || d.undo.undo_count != steps_before;
    auto u = d.undo_context();
    // Undo comes before redo: --undo alone saves the drawing with the edit taken back, both
    // together save it with the edit applied again.
    if (undo && recorded)
        perform_undo(u, true);
    if (redo && recorded)
        perform_redo(u, true);
    if (!save_drawing_file(QString::fromStdString(out), d.targets(), user))
        return report();
    return 0;
}

KORVIDA_TOOL_COMMAND("edit", "edit IN.fdt -o OUT.fdt --select SLOTS COMMAND [ARGS] [--undo] [--redo]",
                     "run one edit command on a drawing file", edit);

} // namespace
} // namespace korvida::tool

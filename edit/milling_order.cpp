// The milling order of one tool's objects: lists, read-outs, the sort and
// the change of the drawing order.
#include "edit/milling_order.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "params/machine_state.h"
#include "platform/change_hub.h"
#include "platform/numeric.h"

namespace korvida {

namespace {

constexpr double kNoCandidate = 100000000000.0; // farther than any two points of a drawing

const QString kUndoText = QStringLiteral("Fräsreihenfolge ändern");

// The square of the travel from (from_x, from_y) to (to_x, to_y). The sort
// and travel_between share it, so that both take the root of the very same
// value.
inline double squared_travel(double to_x, double to_y, double from_x, double from_y)
{
    const double dx = to_x - from_x;
    const double dy = to_y - from_y;
    return dx * dx + dy * dy;
}

bool valid_slot(const DrawingModel& m, int32_t slot)
{
    return slot >= 0 && static_cast<size_t>(slot) < m.object_table.size();
}

DrawObject& object_of(DrawingModel& m, int32_t slot)
{
    return m.object_table[static_cast<size_t>(slot)];
}

int tool_of_entry(const MillingOrderState& s, int32_t index)
{
    if (index < 0 || index > 10)
        return 1;
    const int32_t t = s.optimize_tool_map[static_cast<size_t>(index)];
    return t < 1 ? 1 : t;
}

// The tools 1..10 that the drawing's objects use, in ascending order.
std::vector<int> tools_in_use(const DrawingModel& m)
{
    std::array<bool, 11> used {};
    for (int32_t p = 0; p <= m.last_object_index; ++p) {
        const uint8_t t = m.object_at(p).tool;
        if (t >= 1 && t <= 10)
            used[t] = true;
    }
    std::vector<int> out;
    for (int t = 1; t <= 10; ++t)
        if (used[static_cast<size_t>(t)])
            out.push_back(t);
    return out;
}

QString tool_name(const MillingOrderEnv& env, int tool)
{
    return env.undo.machine.tool_table[static_cast<size_t>(std::clamp(tool, 1, 10) - 1)].name;
}

std::vector<MillingOrderRow> rows_of_tool(const DrawingModel& m, int tool)
{
    std::vector<MillingOrderRow> rows;
    for (int32_t p = 0; p <= m.last_object_index; ++p) {
        const DrawObject& o = m.object_at(p);
        if (o.tool == tool)
            rows.push_back({m.slot_at(p), o.selected.raw == 255});
    }
    return rows;
}

int32_t objects_of_tool(const DrawingModel& m, int tool)
{
    int32_t n = 0;
    for (int32_t p = 0; p <= m.last_object_index; ++p)
        n += m.object_at(p).tool == tool ? 1 : 0;
    return n;
}

std::vector<int32_t> slots_of(const std::vector<MillingOrderRow>& rows)
{
    std::vector<int32_t> out;
    out.reserve(rows.size());
    for (const MillingOrderRow& r : rows)
        out.push_back(r.slot);
    return out;
}

void changed(MillingOrderEnv& env)
{
    notify(env.undo.hooks.changes, Change::MillingOrder);
}

void show_old_length(MillingOrderEnv& env)
{
    MillingOrderState& s = env.state;
    s.leerfahrt = old_travel_length(env.undo.model, s.accepted_tool);
    s.old_length_text = milling_order_length_text(s.leerfahrt);
}

// Rebuilds the current list of the accepted tool from the drawing order
// (steps 4 to 6 of the tool selection).
void rebuild_current_list(MillingOrderEnv& env)
{
    MillingOrderState& s = env.state;
    s.current_rows = rows_of_tool(env.undo.model, s.accepted_tool);
    s.new_rows.clear();
    show_old_length(env);
    s.new_length_text.clear();
    s.reduction_text.clear();
}

void show_new_travel_length(MillingOrderEnv& env)
{
    MillingOrderState& s = env.state;
    std::vector<int32_t> order = slots_of(s.new_rows);
    for (const MillingOrderRow& r : s.current_rows)
        order.push_back(r.slot);
    const double sum = chain_travel_length(env.undo.model, order);
    if (s.leerfahrt == 0.0)
        s.leerfahrt = 1.0;
    s.new_length_text = milling_order_length_text(sum);
    const double reduction = round_half_even(100.0 - sum / s.leerfahrt * 100.0);
    s.reduction_text = QString::number(static_cast<long long>(reduction)) + QStringLiteral(" %");
}

// Clears every object's selection and placed mark and draws it so.
void clear_marks(MillingOrderEnv& env)
{
    DrawingModel& m = env.undo.model;
    for (int32_t p = 0; p <= m.last_object_index; ++p) {
        DrawObject& o = m.object_at(p);
        o.selected = ByteFlag::no();
        o.marked = ByteFlag::no();
        env.canvas.draw_object_normal(m.slot_at(p));
    }
    env.canvas.repaint_canvas();
}

// The combo's entries from the tools in use; returns whether they changed.
bool rebuild_tool_entries(MillingOrderEnv& env)
{
    MillingOrderState& s = env.state;
    const std::vector<int> tools = tools_in_use(env.undo.model);
    QStringList entries;
    for (int t : tools)
        entries.push_back(tool_name(env, t));
    bool same = entries == s.tool_entries;
    for (size_t i = 0; same && i < tools.size(); ++i)
        same = s.optimize_tool_map[i] == tools[i];
    s.tool_entries = entries;
    for (size_t i = 0; i < tools.size(); ++i)
        s.optimize_tool_map[i] = tools[i];
    return !same;
}

int32_t entry_of_tool(const MillingOrderState& s, int tool)
{
    for (int32_t i = 0; i < s.tool_entries.size() && i <= 10; ++i)
        if (s.optimize_tool_map[static_cast<size_t>(i)] == tool)
            return i;
    return -1;
}

// Keeps the rows of live objects of the accepted tool, each once, and adds
// the objects of the tool that no list holds to the end of the current list.
void drop_stale_rows(MillingOrderEnv& env)
{
    MillingOrderState& s = env.state;
    const DrawingModel& m = env.undo.model;
    // 0: not an object of the tool; 1: one no list holds yet; 2: held.
    std::vector<uint8_t> state(m.object_table.size(), 0);
    for (int32_t p = 0; p <= m.last_object_index; ++p)
        if (valid_slot(m, m.slot_at(p)) && m.object_at(p).tool == s.accepted_tool)
            state[static_cast<size_t>(m.slot_at(p))] = 1;
    const auto keep = [&](std::vector<MillingOrderRow>& rows) {
        std::erase_if(rows, [&](const MillingOrderRow& r) {
            if (!valid_slot(m, r.slot) || state[static_cast<size_t>(r.slot)] != 1)
                return true;
            state[static_cast<size_t>(r.slot)] = 2;
            return false;
        });
    };
    keep(s.new_rows);
    keep(s.current_rows);
    for (int32_t p = 0; p <= m.last_object_index; ++p)
        if (valid_slot(m, m.slot_at(p)) && state[static_cast<size_t>(m.slot_at(p))] == 1)
            s.current_rows.push_back({m.slot_at(p), false});
    s.apply_enabled = s.apply_enabled && s.current_rows.empty();
}

void selection_to_rows(MillingOrderEnv& env)
{
    const DrawingModel& m = env.undo.model;
    for (auto* rows : {&env.state.current_rows, &env.state.new_rows})
        for (MillingOrderRow& r : *rows)
            r.selected = valid_slot(m, r.slot) && m.object_table[static_cast<size_t>(r.slot)].selected.raw == 255;
}

} // namespace

QString milling_order_row_text(int32_t slot)
{
    return QStringLiteral("Objekt ") + QString::number(slot);
}

QString milling_order_row_key(int32_t slot)
{
    return QString::number(slot) + QStringLiteral("K");
}

QString milling_order_length_text(double units)
{
    return QString::number(static_cast<long long>(round_half_even(units / 40.0 / 1000.0)));
}

double travel_between(const DrawObject& a, const DrawObject& b)
{
    return std::sqrt(squared_travel(b.first_vector.x, b.first_vector.y, a.last_vector.x, a.last_vector.y));
}

double old_travel_length(const DrawingModel& model, int tool)
{
    double sum = 0.0;
    for (int32_t p = 0; p < model.last_object_index; ++p)
        if (model.object_at(p).tool == tool)
            sum += travel_between(model.object_at(p), model.object_at(p + 1));
    return sum;
}

double chain_travel_length(const DrawingModel& model, std::span<const int32_t> order)
{
    double sum = 0.0;
    for (size_t i = 1; i < order.size(); ++i)
        if (valid_slot(model, order[i - 1]) && valid_slot(model, order[i]))
            sum += travel_between(model.object_table[static_cast<size_t>(order[i - 1])],
                                  model.object_table[static_cast<size_t>(order[i])]);
    return sum;
}

// The sort as the window runs it swaps, for the object at position j, each
// nearer candidate to position j + 1 of a working copy of the whole drawing
// order, scanning every later position. Only the tool's objects take part in
// the comparisons, and the first candidate met is always nearer than the
// start value, so that position j + 1 holds one of the tool's objects from
// the first swap on: the same swaps over the tool's remaining objects alone,
// in working order, give the same chain, ties included.
//
// The remaining objects' start points are kept beside their slots in flat
// arrays that swap along with them, so that the scan touches no object
// record. A candidate is nearer only if its root is below the best root; as
// the root never falls when its argument grows, that needs a square below
// the best one's, which is all the scan compares. The root is taken only
// for the few that pass, and decides as before: two different squares can
// round to one root, and such a candidate is not nearer.
std::vector<int32_t> nearest_neighbour_order(const DrawingModel& model, int tool, UserPort* progress)
{
    const int64_t n = model.object_count();
    std::vector<int32_t> chain;
    std::vector<int32_t> rest;
    std::vector<double> rest_x, rest_y; // start points of rest, in its order
    int64_t j = -1;                     // the position of the chain's end in the working order
    for (int32_t p = 0; p <= model.last_object_index; ++p) {
        const DrawObject& o = model.object_at(p);
        if (o.tool != tool)
            continue;
        if (chain.empty()) {
            chain.push_back(model.slot_at(p));
            j = p;
        } else {
            rest.push_back(model.slot_at(p));
            rest_x.push_back(o.first_vector.x);
            rest_y.push_back(o.first_vector.y);
        }
    }
    if (chain.empty())
        return chain;
    chain.reserve(rest.size() + 1);

    // The bar grows by one every `step` comparisons (a hundredth of all
    // position pairs; every comparison when that rounds to 0), up to 99;
    // every later position counts, whatever its tool.
    const double pairs = static_cast<double>(n) * static_cast<double>(n - 1) / 2.0;
    const auto step = static_cast<int64_t>(round_half_even(pairs / 100.0));
    int64_t compared = 0;
    int bar = 0;

    int32_t* const open_slots = rest.data();
    double* const xs = rest_x.data();
    double* const ys = rest_y.data();
    const size_t count = rest.size();
    size_t first = 0; // rest[first..] are the objects still to place
    for (;; ++j) {
        compared += n - 1 - j;
        const int64_t grown = std::min<int64_t>(99, step > 0 ? compared / step : compared);
        if (grown > bar) {
            bar = static_cast<int>(grown);
            if (progress)
                progress->progress(bar, 100);
        }
        if (first == count)
            break;
        const PathVector& end = model.object_table[static_cast<size_t>(chain.back())].last_vector;
        const double end_x = end.x, end_y = end.y;
        double best = kNoCandidate;
        double best_square = std::numeric_limits<double>::infinity();
        for (size_t i = first; i < count; ++i) {
            const double square = squared_travel(xs[i], ys[i], end_x, end_y);
            if (square < best_square) {
                const double d = std::sqrt(square);
                if (d < best) {
                    best = d;
                    best_square = square;
                    std::swap(open_slots[first], open_slots[i]);
                    std::swap(xs[first], xs[i]);
                    std::swap(ys[first], ys[i]);
                }
            }
        }
        chain.push_back(open_slots[first++]);
    }
    return chain;
}

bool apply_tool_order(UndoContext& undo, int tool, std::span<const int32_t> order)
{
    DrawingModel& m = undo.model;
    // 1: a live object of the tool not yet named by `order`.
    std::vector<uint8_t> open(m.object_table.size(), 0);
    size_t count = 0;
    for (int32_t p = 0; p <= m.last_object_index; ++p)
        if (valid_slot(m, m.slot_at(p)) && m.object_at(p).tool == tool) {
            open[static_cast<size_t>(m.slot_at(p))] = 1;
            ++count;
        }
    if (order.size() != count)
        return false;
    for (int32_t slot : order) {
        if (!valid_slot(m, slot) || open[static_cast<size_t>(slot)] != 1)
            return false;
        open[static_cast<size_t>(slot)] = 0;
    }

    const UndoInfo info {Flag16::no(), Flag16::no(), Flag16::no(), kUndoText, 0};
    record_undo_step(undo, info);
    size_t k = 0;
    for (int32_t p = 0; p <= m.last_object_index; ++p)
        if (m.object_at(p).tool == tool)
            m.draw_order[static_cast<size_t>(p)] = order[k++];
    for (int32_t p = 0; p <= m.last_object_index; ++p) {
        DrawObject& o = m.object_at(p);
        o.selected = ByteFlag::no();
        o.marked = ByteFlag::no();
    }
    record_undo_step(undo, info);
    // The object list shows the drawing order.
    notify(undo.hooks.changes, Change::ObjectList);
    return true;
}

void select_optimize_tool(MillingOrderEnv& env, int32_t index)
{
    MillingOrderState& s = env.state;
    if (s.tool_selection_busy)
        return;
    s.tool_selection_busy = true;
    struct Release {
        bool& flag;
        ~Release() { flag = false; }
    } release {s.tool_selection_busy};

    if (s.uebernommen == 1) {
        const int answer = env.user.message_box(
            QStringLiteral("Bei Werkzeugänderung geht die bisherige Sortierung verloren! Trotzdem fortfahren?"),
            QStringLiteral("Änderung der Sortierung"), QStringLiteral("Verwerfen"), QStringLiteral("Abbrechen"));
        if (answer != 1) {
            // The combo goes back to the tool whose order is pending.
            const int32_t entry = entry_of_tool(s, s.accepted_tool);
            if (entry >= 0)
                s.akt_wkz = entry;
            s.tool_index = s.akt_wkz;
            changed(env);
            return;
        }
    }
    s.uebernommen = 0;
    s.akt_wkz = index;
    s.tool_index = index;
    s.apply_enabled = false;
    s.accepted_tool = tool_of_entry(s, index);
    rebuild_current_list(env);
    changed(env);
}

void fill_optimize_lists(MillingOrderEnv& env)
{
    MillingOrderState& s = env.state;
    if (!s.visible || env.undo.model.last_object_index < 0)
        return;
    rebuild_tool_entries(env);
    // A pending order of a tool no longer drawn has nothing left to keep.
    if (entry_of_tool(s, s.accepted_tool) < 0)
        s.uebernommen = 0;
    s.tool_index = 0;
    select_optimize_tool(env, 0);
    if (s.uebernommen == 1) {
        // Kept at the question: the lists stay those of the pending tool,
        // brought in step with the drawing.
        drop_stale_rows(env);
        show_old_length(env);
        show_new_travel_length(env);
        selection_to_rows(env);
    }
    changed(env);
}

void move_to_new_order(MillingOrderEnv& env)
{
    MillingOrderState& s = env.state;
    if (s.tool_index < 0 || !s.visible)
        return;
    DrawingModel& m = env.undo.model;
    std::erase_if(s.current_rows, [&](const MillingOrderRow& r) {
        if (!r.selected)
            return false;
        s.new_rows.push_back({r.slot, true});
        if (valid_slot(m, r.slot)) {
            object_of(m, r.slot).selected = ByteFlag::no();
            object_of(m, r.slot).marked = ByteFlag::yes();
            env.canvas.draw_object_normal(r.slot);
        }
        return true;
    });
    s.focus_on_new_list = true;
    env.canvas.repaint_canvas();
    s.apply_enabled = static_cast<int32_t>(s.new_rows.size()) >= objects_of_tool(m, s.accepted_tool);
    show_new_travel_length(env);
    s.uebernommen = 1;
    changed(env);
}

void move_to_current_order(MillingOrderEnv& env)
{
    MillingOrderState& s = env.state;
    if (!s.visible)
        return;
    DrawingModel& m = env.undo.model;
    std::erase_if(s.new_rows, [&](const MillingOrderRow& r) {
        if (!r.selected)
            return false;
        s.current_rows.push_back({r.slot, true});
        if (valid_slot(m, r.slot)) {
            object_of(m, r.slot).selected = ByteFlag::no();
            object_of(m, r.slot).marked = ByteFlag::no();
            env.canvas.draw_object_normal(r.slot);
        }
        return true;
    });
    s.focus_on_new_list = false;
    env.canvas.repaint_canvas();
    s.apply_enabled = static_cast<int32_t>(s.new_rows.size()) - 1 >= m.last_object_index;
    show_new_travel_length(env);
    s.uebernommen = s.current_rows.empty() ? 0 : 1;
    changed(env);
}

void apply_new_order(MillingOrderEnv& env)
{
    MillingOrderState& s = env.state;
    if (!apply_tool_order(env.undo, s.accepted_tool, slots_of(s.new_rows))) {
        // The list no longer holds the tool's objects: nothing is written.
        s.apply_enabled = false;
        changed(env);
        return;
    }
    const DrawingModel& m = env.undo.model;
    for (int32_t p = 0; p <= m.last_object_index; ++p)
        env.canvas.draw_object_normal(m.slot_at(p));
    env.canvas.repaint_canvas();
    s.uebernommen = 2;
    fill_optimize_lists(env);
    changed(env);
}

void reset_milling_order(MillingOrderEnv& env)
{
    MillingOrderState& s = env.state;
    rebuild_current_list(env);
    s.apply_enabled = false;
    clear_marks(env);
    changed(env);
}

void close_milling_order(MillingOrderEnv& env)
{
    env.state.visible = false;
    clear_marks(env);
    changed(env);
}

void show_sort_frame(MillingOrderEnv& env)
{
    env.state.sort_tool_name = tool_name(env, env.state.accepted_tool);
    env.state.sort_frame_shown = true;
    changed(env);
}

void hide_sort_frame(MillingOrderEnv& env)
{
    env.state.sort_frame_shown = false;
    changed(env);
}

void run_automatic_sort(MillingOrderEnv& env)
{
    MillingOrderState& s = env.state;
    const DrawingModel& m = env.undo.model;
    env.user.progress(0, 100);
    const std::vector<int32_t> order = nearest_neighbour_order(m, s.accepted_tool, &env.user);
    env.user.progress(0, 0);
    s.current_rows.clear();
    s.new_rows.clear();
    for (int32_t slot : order)
        s.new_rows.push_back({slot, m.object_table[static_cast<size_t>(slot)].selected.raw == 255});
    s.uebernommen = 1;
    show_new_travel_length(env);
    s.sort_frame_shown = false;
    s.apply_enabled = true;
    changed(env);
}

void select_from_list(MillingOrderEnv& env, bool new_list)
{
    MillingOrderState& s = env.state;
    DrawingModel& m = env.undo.model;
    for (int32_t p = 0; p <= m.last_object_index; ++p) {
        DrawObject& o = m.object_at(p);
        if (o.selected.raw == 255) {
            o.selected = ByteFlag::no();
            env.canvas.draw_object_normal(m.slot_at(p));
        }
    }
    for (MillingOrderRow& r : new_list ? s.current_rows : s.new_rows)
        r.selected = false;
    for (const MillingOrderRow& r : new_list ? s.new_rows : s.current_rows) {
        if (!valid_slot(m, r.slot))
            continue;
        DrawObject& o = object_of(m, r.slot);
        if (r.selected != (o.selected.raw == 255)) {
            o.selected = ByteFlag::from(r.selected);
            env.canvas.draw_object_normal(r.slot);
        }
    }
    env.canvas.repaint_canvas();
    changed(env);
}

void sync_optimize_selection(MillingOrderEnv& env)
{
    if (!env.state.visible)
        return;
    selection_to_rows(env);
    changed(env);
}

void keep_milling_order_in_step(MillingOrderEnv& env, bool new_drawing)
{
    MillingOrderState& s = env.state;
    if (!s.visible)
        return;
    if (env.undo.model.last_object_index < 0) {
        s.tool_entries.clear();
        s.tool_index = -1;
        s.current_rows.clear();
        s.new_rows.clear();
        s.uebernommen = 0;
        s.apply_enabled = false;
        changed(env);
        return;
    }
    if (new_drawing) {
        s.uebernommen = 0;
        fill_optimize_lists(env);
        return;
    }
    if (rebuild_tool_entries(env)) {
        const int32_t entry = entry_of_tool(s, s.accepted_tool);
        if (entry < 0) {
            // The tool's last object went: the first tool's lists follow.
            s.uebernommen = 0;
            select_optimize_tool(env, 0);
            return;
        }
        s.tool_index = s.akt_wkz = entry;
    }
    if (s.uebernommen != 1 && s.new_rows.empty()) {
        s.current_rows = rows_of_tool(env.undo.model, s.accepted_tool);
        show_old_length(env);
    } else {
        drop_stale_rows(env);
        show_old_length(env);
        if (s.uebernommen == 1)
            show_new_travel_length(env);
    }
    selection_to_rows(env);
    changed(env);
}

} // namespace korvida

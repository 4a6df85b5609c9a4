// Saving, selecting and pruning saved selections.
#include "sidelists/selection_manager.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace korvida {

namespace {

// Per slot of the object table: whether the drawing order names it.
std::vector<char> live_slots(const DrawingModel& model)
{
    // Slots outside the object table are passed over here, so callers may index the result with
    // any slot they have checked against its size.
    std::vector<char> live(model.object_table.size(), 0);
    for (int32_t p = 0; p <= model.last_object_index; ++p) {
        const int32_t s = model.slot_at(p);
        if (s >= 0 && static_cast<size_t>(s) < live.size())
            live[static_cast<size_t>(s)] = 1;
    }
    return live;
}

// Only depth 0 counts, so an object node's key can never block a new root key.
bool has_root_key(const SelectionTree& tree, const QString& key)
{
    return std::any_of(tree.nodes.begin(), tree.nodes.end(),
                       [&](const SelectionNode& n) { return n.depth == 0 && n.key == key; });
}

// Removes the object nodes that `gone` names, then the roots without object
// nodes (all of them, or only those that lost nodes here).
template <typename Gone>
bool remove_nodes(SelectionTree& tree, Gone gone, bool only_emptied_roots)
{
    // Works in two passes: the first drops object nodes and notes which roots lost one, the second
    // drops roots without object nodes. A root can only be judged once its whole run of object
    // nodes has been seen.
    std::vector<SelectionNode> kept;
    kept.reserve(tree.nodes.size());
    // Must grow in step with kept, one entry per push, because both passes use the same index for
    // the two.
    std::vector<bool> root_lost; // per kept node: a root that lost an object node
    size_t root = SIZE_MAX;
    bool removed = false;
    for (SelectionNode& n : tree.nodes) {
        if (n.depth == 0) {
            root = kept.size();
            kept.push_back(std::move(n));
            root_lost.push_back(false);
            continue;
        }
        if (gone(slot_of_node_key(n.key))) {
            removed = true;
            // Object nodes ahead of the first root have no root to mark.
            if (root != SIZE_MAX)
                root_lost[root] = true;
            continue;
        }
        kept.push_back(std::move(n));
        root_lost.push_back(false);
    }
    tree.nodes.clear();
    for (size_t i = 0; i < kept.size(); ++i) {
        // The tree is a flat list in which a root's object nodes follow it directly. A root is
        // therefore childless when the next kept node is another root or the list ends.
        const bool childless = kept[i].depth == 0 && (i + 1 == kept.size() || kept[i + 1].depth == 0);
        if (childless && (!only_emptied_roots || root_lost[i])) {
            removed = true;
            continue;
        }
        tree.nodes.push_back(std::move(kept[i]));
    }
    return removed;
}

} // namespace

int32_t slot_of_node_key(const QString& key)
{
    // "12child3rt" gives 12, since reading stops at the first character that is not a digit. A key
    // such as "root1" has no leading digit and gives -1. Clamping after each digit keeps v * 10
    // within 64 bits however long the number is.
    int64_t v = 0;
    qsizetype i = 0;
    for (; i < key.size() && key[i] >= QLatin1Char('0') && key[i] <= QLatin1Char('9'); ++i)
        v = std::min<int64_t>(v * 10 + (key[i].unicode() - '0'), INT32_MAX);
    return i == 0 ? -1 : static_cast<int32_t>(v);
}

void save_selection(SelectionTree& tree, const DrawingModel& model)
{
    // The bound keeps the increment from overflowing.
    while (has_root_key(tree, QStringLiteral("root%1").arg(tree.key)) && tree.key < INT32_MAX)
        ++tree.key;
    const int32_t k = tree.key;
    SelectionNode root;
    root.key = QStringLiteral("root%1").arg(k);
    root.text = QStringLiteral("Auswahl %1").arg(k);
    tree.nodes.push_back(root);
    for (int32_t p = 0; p <= model.last_object_index; ++p) {
        const int32_t slot = model.slot_at(p);
        const DrawObject& o = model.object_table[static_cast<size_t>(slot)];
        if (o.selected.raw != 255)
            continue;
        SelectionNode n;
        n.depth = 1;
        // The leading slot is what slot_of_node_key reads back. The selection's number behind it
        // keeps the keys apart when several selections hold the same object: slot 12 in selection
        // 3 becomes "12child3rt".
        n.key = QStringLiteral("%1child%2rt").arg(slot).arg(k);
        n.text = QStringLiteral("Objekt %1").arg(o.number);
        tree.nodes.push_back(n);
    }
    if (tree.key < INT32_MAX)
        ++tree.key;
}

std::vector<size_t> child_nodes(const SelectionTree& tree, size_t root)
{
    std::vector<size_t> children;
    if (root >= tree.nodes.size())
        return children;
    // The walk ends at the first node that is not deeper than the starting one, so it never runs
    // into the next root's nodes.
    const int32_t depth = tree.nodes[root].depth;
    for (size_t i = root + 1; i < tree.nodes.size() && tree.nodes[i].depth > depth; ++i)
        if (tree.nodes[i].depth == depth + 1)
            children.push_back(i);
    return children;
}

int32_t select_saved_node(const SelectionTree& tree, size_t index, DrawingModel& model)
{
    // An index outside the tree returns before the drawing's current selection is cleared.
    if (index >= tree.nodes.size())
        return -1;
    for (int32_t p = 0; p <= model.last_object_index; ++p)
        model.object_at(p).selected = ByteFlag::no();
    // Nodes can outlast their objects, so each slot is checked against the drawing order before
    // its table entry is touched.
    const std::vector<char> live = live_slots(model);
    auto select = [&](const SelectionNode& n) {
        const int32_t slot = slot_of_node_key(n.key);
        if (slot < 0 || static_cast<size_t>(slot) >= live.size() || !live[static_cast<size_t>(slot)])
            return -1;
        model.object_table[static_cast<size_t>(slot)].selected = ByteFlag::yes();
        return slot;
    };
    const SelectionNode& node = tree.nodes[index];
    if (node.depth > 0)
        return select(node);
    // Each hit overwrites current_object, which leaves the last one found. If no child is live,
    // the current object stays as it was.
    for (size_t c : child_nodes(tree, index))
        if (const int32_t slot = select(tree.nodes[c]); slot >= 0)
            model.current_object = slot;
    return -1;
}

void validate_tree_view(SelectionTree& tree, const DrawingModel& model)
{
    // The final false also takes out roots that had no object nodes before this call, unlike
    // prune_selection_tree.
    remove_nodes(
        tree,
        [&](int32_t slot) {
            return slot >= 0 && static_cast<size_t>(slot) < model.object_table.size() &&
                model.object_table[static_cast<size_t>(slot)].selected.raw == 255;
        },
        false);
}

bool prune_selection_tree(SelectionTree& tree, const DrawingModel& model)
{
    if (tree.nodes.empty())
        return false;
    const std::vector<char> live = live_slots(model);
    // A node whose key names no slot goes as well. The final true spares roots that were already
    // empty, such as a selection saved while nothing was selected.
    return remove_nodes(
        tree,
        [&](int32_t slot) {
            return slot < 0 || static_cast<size_t>(slot) >= live.size() || !live[static_cast<size_t>(slot)];
        },
        true);
}

} // namespace korvida

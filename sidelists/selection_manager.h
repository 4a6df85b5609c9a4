// The saved selections as the selection manager changes them: saving the
// drawing's selection, selecting a saved one again, and taking out the nodes
// of objects that leave the drawing. The tree is plain data
// (model/selection_records.h); the window shows it.
#pragma once

#include <cstdint>

#include "model/drawing.h"
#include "model/selection_records.h"

namespace korvida {

// SaveSelection: a new root "Auswahl k" with one node per selected object in
// drawing order; k is the tree's key, which then goes up by one. A k whose
// root key the tree already holds is passed over.
void save_selection(SelectionTree& tree, const DrawingModel& model);

// The slot named by an object node's key (its leading digits); -1 for none.
int32_t slot_of_node_key(const QString& key);

// The node indexes of a root's object nodes.
std::vector<size_t> child_nodes(const SelectionTree& tree, size_t root);

// A click on node `index`: the drawing's selection becomes the node's
// objects (a root: all of its objects, the last one the current object; an
// object node: its object, the current object unchanged). Objects that are
// no longer in the drawing order are passed over. Returns the slot an object
// node selected, else -1.
int32_t select_saved_node(const SelectionTree& tree, size_t index, DrawingModel& model);

// ValidateTreeView: removes the object nodes of the objects selected now,
// then every root left without object nodes. Called while objects about to
// be removed still carry their selected flag.
void validate_tree_view(SelectionTree& tree, const DrawingModel& model);

// Removes the object nodes whose slot is no longer in the drawing order (an
// undo took the object away, say), and the roots this leaves empty, so that
// a slot used again by a new object is never selected through an old node.
// True when a node was removed.
bool prune_selection_tree(SelectionTree& tree, const DrawingModel& model);

} // namespace korvida

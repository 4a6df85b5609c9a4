// The saved selections: a tree of roots ("Auswahl k") with one node per
// object ("Objekt n"), kept as plain data in pre-order with each node's depth.
// The selection manager window shows and edits it; the drawing file stores it
// as one text record per node.
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvida {

class ByteReader;

struct SelectionNode {
    int32_t depth = 0; // 0 root, 1 object node
    QString key;       // "root" k, or slot "child" k "rt"
    QString text;      // "Auswahl " k, or "Objekt " number
    QString image;     // image number as text; empty or "0" = none
    QString selected_image;
    int32_t fore_color = 0;
    int32_t back_color = 0;
    bool bold = false;
    QString tag;
    bool checked = false;
    bool expanded = false;
    friend bool operator==(const SelectionNode&, const SelectionNode&) = default;
};

struct SelectionTree {
    std::vector<SelectionNode> nodes; // pre-order
    int32_t key = 0;                  // number of the next saved selection

    void init() { *this = SelectionTree {}; } // InitSelManager
};

// The record text of one node: depth dots, then ten fields each followed by
// a TAB. A TAB inside a field would shift the fields; it becomes a blank.
QString format_selection_record(const SelectionNode& node);

// The selection section: per node a 32-bit length and the record's bytes.
void write_selection_section(std::string& out, const SelectionTree& tree);

// Reads records while more than `keep` bytes lie after the position (where a
// trailer would begin in a file of the old version, which has none; a
// current file's reader ends before its trailer). A length of 0 ends the
// section. False when a record runs past the end or has a negative length. A record with
// too few fields reads the missing ones as empty; a depth deeper than one
// below the node before is taken as one below it.
bool read_selection_section(ByteReader& in, size_t keep, SelectionTree& tree);

} // namespace korvida

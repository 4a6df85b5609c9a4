// The editor's shared values that the main window sets when a document starts
// and that the canvas handlers, menus and bars read: the interaction mode and
// the flags of node editing and of an open property bar, the clipboard's
// count, and the main window's public drawing flags.
#pragma once

#include <cstdint>

#include "platform/flags.h"

namespace korvida {

struct EditorState {
    int16_t edit_mode = 1;      // 1: start-up, no document yet; 0 after New and Open
    Flag16 node_edit_active;    // -1 while the current object's nodes are shown
    Flag16 property_bar_open;   // -1 while one object's input bar is open
    int32_t clipboard_count = 0;
    Flag16 firstdraw;
    Flag16 mousedrawfirst;
    Flag16 noselect;

    void reset() { *this = EditorState{}; }
};

EditorState& the_editor();

} // namespace korvida

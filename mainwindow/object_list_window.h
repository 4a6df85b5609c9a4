// The object data manager `frmObjManager` ("Objektdaten-Manager"): the
// drawing's objects as a list grouped by tool, one page at a time with its
// own scroll bar, whose rows select objects and whose cells edit them in
// place. The rows come from the computing core (object_list.h,
// object_editing.h); this window puts them into its list control.
#pragma once

#include <QIcon>
#include <functional>
#include <map>

#include "mainwindow/side_windows.h"
#include "platform/flags.h"

class QScrollBar;

namespace korvida {

class ExtListView;
class UserPort;
struct DocumentState;
struct DrawingModel;
struct EditorState;
struct MachineState;
struct OptionValues;
class ToolValueEditor;
struct ObjectPage;
struct SelectionEditContext;
class CamOperations;

// What the window works on; the program's tables unless a test gives its own.
struct ObjectManagerContext {
    DrawingModel& model;
    DocumentState& document;
    EditorState& editor;
    SideWindowLinks links;
    // The tool table and the speed option the list shows.
    const MachineState& machine;
    const OptionValues& options;
    // The questions (the main window's port, known once its documents are wired).
    std::function<UserPort&()> user;
    // The context of the selection edits (tool, active, delete).
    std::function<SelectionEditContext()> edits;
    // Recomputes the compensated paths after a side edit; none: not recomputed.
    CamOperations* cam = nullptr;
    // Takes the depth cells' values into the parameter dialog; none: they
    // are not taken.
    ToolValueEditor* tool_values = nullptr;
};

class ObjectListWindow : public SideWindow {
    Q_OBJECT
public:
    ObjectListWindow(const ObjectManagerContext& ctx, QWidget* parent);

    // -1: refill the page; 0: update the rows' marks (objects, tools and
    // order unchanged since the last refill).
    void refresh_object_manager(int16_t mode);

    // The window's controls: member, old control id.
    ExtListView* object_list = nullptr;    // ExtLV1
    QScrollBar* page_scroll = nullptr;     // FlatScrollBar1
    std::map<QString, QIcon> active_icons; // ImageList1: "off", "on"

    double scroll_scale = 1;
    bool shift_pressed = false;
    bool strg_pressed = false;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void load_window();
    void resize_controls();
    ObjectPage current_page() const;
    void set_up_scroll_bar(const ObjectPage& page);
    void colour_rows();
    void repaint_list();

    // Editing (object_list_window_editing.cpp).
    void object_list_cell_clicked(int item, int button, int edit_request);
    void open_editor();
    void object_list_combo_edit_done(const QString& new_text);
    void object_list_text_edit_done(const QString& new_text);
    void object_list_combo_text_typed(const QString& text, bool* refuse);
    void object_list_edit_closed();
    void object_list_key_down(int key_code);
    void object_list_key_up(int key_code);
    void object_list_focused();
    void fill_tool_combo();
    void fill_side_combo();
    void fill_feed_combo();

    ObjectManagerContext ctx_;
    bool resizing_ = false;
};

} // namespace korvida

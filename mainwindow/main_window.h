// The main window. It owns the canvas area, the menus, the toolbars, the status
// bar and the side panel; start-up and shut-down run through it. Its parts are
// spread over files by topic: main_window.cpp (the parts), main_window_startup.cpp
// (start-up, closing), main_window_layout.cpp (layout, splitter, tabs),
// main_window_menus.cpp (the menu table), main_window_documents.cpp (New, Open, Save),
// main_window_commands.cpp (toolbars, command modes, enable state, canvas keys),
// main_window_wiring.cpp (the canvas, the parameters and the ramp editor).
#pragma once

#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <array>
#include <functional>
#include <map>
#include <memory>

#include "bars/bar_host.h"
#include "bars/shape_bars.h"
#include "canvas/tools/canvas_events.h"
#include "document/document_commands.h"
#include "editor/canvas_keys.h"
#include "editor/command_layer.h"
#include "editor/layout.h"
#include "editor/toolbar_commands.h"
#include "mainwindow/toolbar_widgets.h"
#include "program/program.h"
#include "sidelists/tool_value_edit.h"

class QAction;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QTabBar;

namespace korvida {

class AboutWindow;
class AlignmentWindow;
class CanvasRenderer;
class CanvasTool;
class CanvasSurface;
class MacroWindow;
class MoveToCoordinateWindow;
class ParamWindow;
class ProbingWindow;
class RampWindow;
class RendererViewPort;
class OptionDialog;
class ParamDialog;
class CanvasWidget;
class DXFScale;
class EditorTools;
class MillingWindow;
class RepeatTimer;
class TransformDrag;
class TransformPort;
class ObjectListWindow;
class SavedSelectionsWindow;
class UndoListWindow;
class StatusProgressPort;
class ToolLayerButton;
class View3DHost;
class WindowUserPort;

// What a test or a developer run changes about the start-up.
struct MainWindowSettings {
    QString options_read_path;   // empty: the options file next to the program
    QString options_write_path;  // empty: next to the program, or the configuration folder
    UserPort* user = nullptr;    // questions; null: the program's message box
    FilePort* files = nullptr;   // file dialogs; null: the platform's file dialog
    QString default_params_path; // empty: "fraes_default.par" next to the program
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // The window shows and changes `program`, which outlives it.
    explicit MainWindow(Program& program, const MainWindowSettings& settings = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Document commands (also the file toolbar's buttons).
    void new_drawing();
    void open_drawing();
    void open_drawing_file(const QString& path); // Open with the file chosen, without the dialog
    void save_drawing();
    void save_drawing_as();
    void quit_program();
    void show_options();
    void show_about();
    void show_help();        // the help file, or a message that none is installed
    void show_parameters();  // shows the parameter window
    void show_ramp_editor(); // opens the ramp editor
    void toggle_side_panel();
    void choose_side_tab(int index); // 1 "Objekte", 2 "Undo-Redo", 3 "Auswahl"

    // Puts the splitter at posx (client pixels) when it lies within its limits.
    void MoveManagerwindos(int posx);

    DocumentCommands& documents() { return *documents_; }

    // The object list is to be rebuilt (-1) or its marks updated (0).
    void refresh_object_manager(int mode);

    // The canvas drawn anew from the tables.
    void redraw_canvas();
    korvida::CanvasWidget* canvas() const { return canvas_; }
    // The canvas' mouse handlers: selection, zoom, pan and the tools' blocks.
    CanvasEvents& canvas_events() { return *canvas_events_; }
    // The program the window shows, and the canvas renderer it draws with.
    Program& program() { return program_; }
    CanvasRenderer& canvas_renderer() { return *canvas_renderer_; }

    // The command layer: its context, the canvas view it zooms and scrolls
    // (null until the canvas provides one), and the openers of windows that
    // are installed apart from the main window (the milling window).
    CommandContext& commands() { return *commands_; }
    CanvasViewPort* canvas_view = nullptr;
    std::map<ProgramWindow, std::function<void()>> window_openers;
    FlyoutGeometry flyout_geometry() const;
    // Set_m_last: the last mouse position in client pixels.
    void Set_m_last(int x, int y);

    QAction* menu(MenuItem item) const;
    // Subscribes for the window's lifetime; listeners of one change run in
    // the order the window subscribed them.
    void on_change(Change what, ChangeHub::Listener listener);
    const MainLayout& layout_state() const { return layout_; }

    // One command of the user at a time: a menu entry, toolbar or window
    // button that comes while another command still runs (an Open whose
    // reader keeps the window painted) is refused. False when refused.
    bool run_command(const std::function<void()>& command);
    bool command_running() const { return command_running_; }
    bool panel_shown() const { return layout_.panel_shown; }

    // The window's controls: member, old control id, caption. The side
    // windows below keep their window names.
    QWidget* client = nullptr;
    QWidget* canvas_area = nullptr;                         // Picture1
    QScrollBar* horizontal_scroll = nullptr;                // HScroll2
    QScrollBar* vertical_scroll = nullptr;                  // VScroll1
    QTabBar* side_tabs = nullptr;                           // TabStrip1 "Objekte", "Undo-Redo", "Auswahl"
    QFrame* side_panel = nullptr;                           // Frame11: under the tabs, holds the side windows
    BoundToolbar* cad_toolbar = nullptr;                    // Toolbar1
    BoundToolbar* snap_toolbar = nullptr;                   // Toolbar_Snap
    BoundToolbar* file_toolbar = nullptr;                   // Toolbar3
    BoundToolbar* view_toolbar = nullptr;                   // Toolbar4
    BoundToolbar* cam_toolbar = nullptr;                    // Toolbar_CAM
    BoundToolbar* draw_tool_flyout = nullptr;               // Toolbar_Zeichnen
    std::array<QPushButton*, 10> colour_flyout {};          // Toolbar_colors(1..10)
    QFrame* reference_frame = nullptr;                      // Frame1: the reference-point buttons
    std::array<QPushButton*, 7> reference_buttons {};       // Command6(0..6)
    QWidget* milling_button = nullptr;                      // Btn_Fraes "Fraes"
    std::array<ToolLayerButton*, 10> tool_layer_buttons {}; // Command1(0..9)
    std::map<InputBar, QFrame*> bars;                       // Frame2 .. Frame13: the input bars
    std::unique_ptr<BarHost> bar_host;                      // builds and places them
    std::unique_ptr<ShapeBars> shape_bars;                  // Frame4, Frame5, Frame6, Frame8
    std::array<QFrame*, 2> separator_lines {};              // Line2(0..1) under the toolbars
    ObjectListWindow* object_list_window = nullptr;
    UndoListWindow* undo_list_window = nullptr;
    SavedSelectionsWindow* saved_selections_window = nullptr;
    QProgressBar* progress_bar = nullptr; // ProgressBar1
    std::array<QLabel*, 4> status_panels {};
    QLabel* cursor_caption = nullptr; // MausLabel: the caption that follows the cursor on the canvas
    OptionDialog* options_window = nullptr;
    QPointer<AboutWindow> about_window;
    ParamWindow* param_window = nullptr;
    MacroWindow* macro_window = nullptr; // the page "Makro" of frmParam
    QPointer<RampWindow> ramp_window;
    // The machine windows of the menu "Extras" (machine_windows.cpp): one of
    // each, made on first opening; null again once closed.
    QPointer<MoveToCoordinateWindow> move_to_coordinate_window;
    QPointer<ProbingWindow> probing_window;
    QPointer<AlignmentWindow> alignment_window;
    // The milling window (milling_button.cpp): one at a time, made by the
    // milling button; null again once closed.
    QPointer<MillingWindow> milling_window;

    bool resize_flag = false;
    bool tabstrip_verschieben = false; // while the splitter is dragged

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The parameter dialog as the object list's depth cells reach it; does
    // nothing until the dialog and its window exist.
    class ToolValueLink final : public ToolValueEditor {
    public:
        MainWindow* form = nullptr;

        void edit_tool_value(int column, int entry, const QString& text) override;
    };

    // What the command layer asks of the canvas, the window and the document
    // commands, and what the selection edits and the side windows ask of the
    // command layer; each does nothing until wire_commands() gives it the
    // window.
    class CommandLink final : public CanvasPort, public WindowOpener, public DocumentActions, public CommandLayerPort {
    public:
        MainWindow* form = nullptr;

        void redraw_canvas(bool skip_preview) override;
        void repaint_canvas() override;
        void zoom_to_fit() override;
        void fit_loaded_drawing(bool centre_on_drawing) override;
        void draw_object_normal(int32_t slot) override;
        void draw_object_pass(int32_t slot) override;
        void draw_node_markers(int32_t slot, bool erase) override;
        void draw_marker(int code, IntPoint pixel) override;
        void draw_relative_point_marker() override;
        IntPoint snap_point(IntPoint pixel) override;
        IntPoint model_to_screen(IntPoint p) override;
        int32_t screen_to_model_length(int32_t pixels) override;
        int view_plane() override;
        void set_view_plane(int plane) override;
        void focus_canvas() override;
        void mouse_down(int button, int shift, double x, double y) override;
        void mouse_up(int button, int shift, double x, double y) override;
        void draw_mode_preview() override;
        void open_property_bar() override;
        void end_construct_preview() override;
        IntPoint cursor_pixel() override;
        bool left_button_down() override;
        bool right_button_down() override;

        void open_window(ProgramWindow window) override;
        void exit_program() override;
        void toggle_side_panel() override;

        void new_document() override;
        void open_document() override;
        void save_document() override;
        void save_document_as() override;

        void enter_select_mode() override;
        void update_edit_commands() override;
        void update_cam_commands() override;
        void press_select_tool() override;
    };

    // The readers and the writer behind the document commands, and the
    // parameter and canvas steps around New and Open; the steps wait for
    // the parameter dialog.
    class DocumentLink final : public DocumentPort {
    public:
        MainWindow* form = nullptr;

        bool reads(int file_type) const override;
        int32_t read(int file_type, const QString& path) override;
        bool write_drawing(const QString& path) override;
        void new_document() override;
        void open_prepare() override;
        void open_finish() override;
        void close_3d_view() override;
    };

    void load_window(const MainWindowSettings& settings);
    static constexpr int kLeftColumnTop = 34; // the CAD toolbar's top under a canvas at 32
    void take_off_ended_tool(const CanvasTool* tool, EditMode mode_before);
    void create_toolbars();
    void create_command_parts();
    void wire_commands();
    void bind_menus();
    void show_command_state();
    // Zoom by wheel over the canvas: rotation ±120 per notch, the cursor in
    // screen pixels.
    void canvas_wheel(int rotation, QPoint global);
    void show_color_flyout();
    void after_document_start();
    // Runs New or Open with the canvas drawn once, at the end.
    void with_one_redraw(const std::function<void()>& command);
    bool command_event(QObject* watched, QEvent* event);
    void unload_window();
    void create_parts();
    void create_menus();
    void create_status_bar();
    void wire_documents(const MainWindowSettings& settings);
    void wire_subsystems(const MainWindowSettings& settings);
    void wire_canvas();
    void wire_canvas_events();
    void unwire_canvas_events();
    void wire_transform();
    void unwire_transform();
    bool canvas_mouse_event(QEvent* event);
    void wire_parameters(const MainWindowSettings& settings);
    void wire_imports();
    void unwire_subsystems();
    void unload_subsystems();
    void create_side_windows();
    void wire_side_windows();
    void document_state_changed();
    void update_tool_buttons_view();
    void click_tool_layer_button(int index);

    void resize_controls();
    void apply_layout();
    void dock_side_windows();
    void show_side_window_of_tab();
    bool splitter_event(QEvent* event);
    int client_x_of_cursor(const QPointF& global) const;

    Program& program_;
    std::vector<ChangeHub::Subscription> subscriptions_;
    ToolValueLink tool_values_;
    bool side_windows_wired_ = false; // the lists exist once wire_side_windows() ran
    CommandLink command_link_;
    // The canvas' drawing surface and renderer (the widget draws through them).
    std::unique_ptr<CanvasSurface> canvas_surface_;
    std::unique_ptr<CanvasRenderer> canvas_renderer_;
    MainLayout layout_;
    DocumentLink document_link_;
    DXFScale* dxf_scale_ = nullptr; // the DXF unit dialog, kept to show the last unit again
    std::unique_ptr<WindowUserPort> window_port_;
    std::unique_ptr<StatusProgressPort> progress_port_; // user_ with progress on the status bar
    std::unique_ptr<FilePort> window_files_;
    UserPort* user_ = nullptr;
    FilePort* files_ = nullptr;
    std::unique_ptr<DocumentCommands> documents_;
    std::array<QAction*, kMenuItemCount> menus_ {}; // null for the separators
    std::unique_ptr<CommandContext> commands_;
    korvida::CanvasWidget* canvas_ = nullptr; // the widget behind canvas_area
    std::unique_ptr<RendererViewPort> view_port_;
    std::unique_ptr<CanvasEventPort> canvas_port_;
    std::unique_ptr<CanvasEvents> canvas_events_;
    std::unique_ptr<EditorTools> canvas_tools_; // the tools the canvas' handlers run
    std::unique_ptr<RepeatTimer> transform_timer_;
    std::unique_ptr<TransformPort> transform_port_;
    std::unique_ptr<TransformDrag> transform_drag_;
    std::unique_ptr<ParamDialog> param_dialog_;
    std::unique_ptr<View3DHost> view_3d_;
    bool unloaded_ = false;
    bool command_running_ = false;
};

} // namespace korvida

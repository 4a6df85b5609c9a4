// The canvas modes against what can happen in their middle: undo and redo,
// a switch of the view plane, New and Open. Each mode either stays whole
// (its commands held off until it ends) or ends cleanly, and Esc, the right
// button and the next command then work as usual: no button left disabled,
// no label, bar or cursor of the mode left behind.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>

#include <functional>
#include <memory>

#include "canvas/render/canvas_renderer.h"
#include "canvas/widget/canvas_widget.h"
#include "document/drawing_samples.h"
#include "editor/command_modes.h"
#include "editor/menu_commands.h"
#include "mainwindow/main_window.h"
#include "mainwindow/toolbar_widgets.h"
#include "tests/support/default_params.h"
#include "tests/support/program_rig.h"

using namespace korvida;

namespace {

constexpr int32_t kMm = 40000;

const char* const kViewKeys[] = {"xy", "xz", "yz", "referenzpunkte", "lupe", "vollbild"};

struct ModeEndings : test::ProgramTest {
    // A 10 mm square with tool 1.
    void write_square(const QString& path)
    {
        samples::OwnedDrawing d;
        d.params->param_texts = program.params.param_texts;
        std::vector<PathVector> v;
        for (const IntPoint& p : std::vector<IntPoint> {{0, 0}, {10 * kMm, 0}, {10 * kMm, 10 * kMm}, {0, 0}})
            v.push_back({v.empty() ? CODE_FIRST : CODE_FOLLOWING, p.x, p.y, 0});
        samples::draw_polyline(d, v, 1, KIND_POLYLINE);
        ASSERT_TRUE(save_drawing_file(path, d.targets(), user));
    }
    // The main window, with the square as the file Open reads; null where
    // the files could not be written.
    std::unique_ptr<MainWindow> square_window()
    {
        if (!test::write_builtin_default_params(settings().default_params_path))
            return nullptr;
        auto w = std::make_unique<MainWindow>(program, settings());
        w->resize(1100, 800);
        QCoreApplication::processEvents();
        files.open_path = dir.filePath(QStringLiteral("quadrat.fdt"));
        write_square(files.open_path);
        return HasFatalFailure() ? nullptr : std::move(w);
    }
    bool commands_off() const
    {
        const Toolbars& t = program.toolbars;
        return !t.cam.enabled(1) && !t.cam.enabled(3) && !t.cad.enabled(4) && !t.cad.enabled(5);
    }
    // Nothing of a mode is left: the view buttons work, no label, no mode
    // bar, no interrupted tool.
    void expect_nothing_left(const char* when)
    {
        const CommandState& f = program.command_state;
        for (const char* key : kViewKeys)
            EXPECT_TRUE(program.toolbars.view.enabled(QString::fromLatin1(key))) << when << ' ' << key;
        EXPECT_FALSE(f.cursor_label_shown) << when;
        EXPECT_FALSE(f.maus_label_shown) << when;
        EXPECT_FALSE(f.frame_shown(InputBar::ReferencePoints)) << when;
        EXPECT_FALSE(f.frame_shown(InputBar::Transform)) << when;
        EXPECT_TRUE(program.editor.suspended_modes.empty()) << when;
    }
};

void escape(MainWindow& w)
{
    QKeyEvent esc(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(w.canvas_area, &esc);
}

void right_click(MainWindow& w, QPoint at)
{
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, QPointF(at), w.canvas_area->mapToGlobal(QPointF(at)), Qt::RightButton,
                      type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton, {});
        QCoreApplication::sendEvent(w.canvas_area, &e);
    }
}

void view_button(MainWindow& w, Program& program, const char* key)
{
    w.view_toolbar->action(program.toolbars.view.number_of(QString::fromLatin1(key)))->trigger();
}

struct ModeRow {
    const char* name;
    std::function<void(MainWindow&, Program&)> enter;
    EditMode mode;
    bool holds_commands; // the object and CAM commands off until the mode ends
    // How it ends: the right button ends the transform frame and most picks
    // whole; Esc ends the others; node editing, measuring and the zoom window
    // end with the next tool.
    bool right_ends;
    bool esc_ends;
};

const ModeRow kModes[] = {
    {"transform frame", [](MainWindow& w, Program&) { w.cad_toolbar->action(5)->trigger(); }, EditMode::TransformFrame,
     true, true, true},
    {"relative point",
     [](MainWindow& w, Program&) {
         w.cad_toolbar->action(5)->trigger();
         enter_relative_point_mode(w.commands());
     },
     EditMode::RelativePoint, true, false, true},
    {"reference point", [](MainWindow& w, Program&) { w.cam_toolbar->action(7)->trigger(); }, EditMode::ReferencePoint,
     true, true, true},
    {"start point", [](MainWindow& w, Program&) { w.cam_toolbar->action(1)->trigger(); }, EditMode::StartPoint, true,
     true, true},
    {"lead-in arc", [](MainWindow& w, Program&) { w.cam_toolbar->action(3)->trigger(); }, EditMode::LeadArcPick, true,
     false, true},
    {"node editing", [](MainWindow& w, Program&) { w.cad_toolbar->action(2)->trigger(); }, EditMode::NodeEdit, false,
     false, false},
    {"measuring", [](MainWindow& w, Program&) { w.cad_toolbar->action(16)->trigger(); }, EditMode::MeasureFirst, false,
     false, false},
    {"zoom window", [](MainWindow& w, Program& p) { view_button(w, p, "lupe"); }, EditMode::ZoomWindow, false, false,
     false},
    {"corner pick", [](MainWindow& w, Program&) { w.menu(MenuItem::EditRadiusOrChamfer)->trigger(); },
     EditMode::CornerPick, true, true, true},
};

} // namespace

// Undo and redo in the middle of a mode: the mode stays, and a mode that
// holds the commands off keeps them off; Esc then ends it with the commands
// back as the selection allows. A switch of the view plane in the middle
// leaves nothing stuck either. New and Open end every mode whole.
TEST_F(ModeEndings, UndoViewPlaneNewAndOpenInTheMiddleOfEachMode)
{
    const std::unique_ptr<MainWindow> window = square_window();
    ASSERT_TRUE(window);
    MainWindow& w = *window;
    const QPoint empty_spot(900, 150);

    // The square open and selected, with an undo and a redo step at hand.
    const auto start = [&] {
        w.open_drawing();
        w.menu(MenuItem::EditSelectAll)->trigger();
        w.menu(MenuItem::EditDelete)->trigger();
        w.menu(MenuItem::EditUndo)->trigger();
        program.drawing.current_object = 0;
        program.drawing.object_table[0].selected = ByteFlag::yes();
        w.menu(MenuItem::EditSelectAll)->trigger();
        escape(w);
    };
    for (const ModeRow& row : kModes) {
        SCOPED_TRACE(row.name);
        start();
        ASSERT_EQ(w.windowTitle(), files.open_path);
        row.enter(w, program);
        ASSERT_EQ(program.editor.edit_mode, row.mode);

        // Undo and redo: the mode stays whole.
        w.menu(MenuItem::EditRedo)->trigger();
        EXPECT_EQ(program.editor.edit_mode, row.mode);
        if (row.holds_commands) {
            EXPECT_TRUE(commands_off());
        }
        w.menu(MenuItem::EditUndo)->trigger();
        EXPECT_EQ(program.editor.edit_mode, row.mode);
        if (row.holds_commands) {
            EXPECT_TRUE(commands_off());
        }

        // Its ending (the right button, Esc, or the select tool) leaves
        // nothing of it.
        const auto leave = [&] {
            if (row.right_ends)
                right_click(w, empty_spot);
            else if (row.esc_ends)
                escape(w), escape(w);
            else
                w.cad_toolbar->action(1)->trigger();
        };
        leave();
        expect_nothing_left("after Esc");
        EXPECT_NE(program.editor.edit_mode, row.mode);

        // The view plane switched in the middle, then Esc.
        start();
        row.enter(w, program);
        view_button(w, program, "xz");
        w.menu(MenuItem::ViewPlaneYZ)->trigger();
        EXPECT_EQ(program.editor.edit_mode, row.mode);
        w.menu(MenuItem::ViewPlaneXY)->trigger();
        view_button(w, program, "xy");
        if (row.holds_commands) {
            EXPECT_TRUE(commands_off());
        }
        leave();
        expect_nothing_left("after the view plane");

        // New and Open in the middle end the mode whole.
        for (const bool open : {false, true}) {
            start();
            row.enter(w, program);
            ASSERT_EQ(program.editor.edit_mode, row.mode);
            if (open)
                w.open_drawing();
            else
                w.new_drawing();
            EXPECT_NE(program.editor.edit_mode, row.mode) << open;
            expect_nothing_left(open ? "after Open" : "after New");
            EXPECT_NE(program.command_state.canvas_cursor, CanvasCursor::SizeAll) << open;
        }
        // Normal work goes on: the opened square can be selected and deleted.
        w.menu(MenuItem::EditSelectAll)->trigger();
        EXPECT_TRUE(w.menu(MenuItem::EditDelete)->isEnabled());
        EXPECT_TRUE(program.toolbars.cad.enabled(5));
    }
}

// New and Open with a command bar open: the bar goes with the drawing it
// worked on, on screen too, and the next bar opened is the only one shown.
TEST_F(ModeEndings, NewAndOpenCloseTheCommandBars)
{
    const std::unique_ptr<MainWindow> window = square_window();
    ASSERT_TRUE(window);
    MainWindow& w = *window;
    w.show();
    const struct {
        MenuItem opener;
        InputBar bar;
    } bars[] = {
        {MenuItem::EditMultiCopyGrid, InputBar::GridCopy},       {MenuItem::EditMultiCopyCircle, InputBar::CircleCopy},
        {MenuItem::EditMultiCopyContour, InputBar::ContourCopy}, {MenuItem::EditRadiusOrChamfer, InputBar::Corner},
        {MenuItem::EditContour, InputBar::ContourOffset},
    };
    const auto shown_bars = [&] {
        std::vector<InputBar> out;
        for (const InputBarEntry& e : kInputBars)
            if (e.bar != InputBar::ReferencePoints && w.bars.at(e.bar)->isVisible())
                out.push_back(e.bar);
        return out;
    };
    for (const bool open : {false, true}) {
        for (const auto& b : bars) {
            SCOPED_TRACE(static_cast<int>(b.bar));
            w.open_drawing();
            w.menu(MenuItem::EditSelectAll)->trigger();
            w.menu(b.opener)->trigger();
            QCoreApplication::processEvents();
            ASSERT_EQ(shown_bars(), std::vector<InputBar> {b.bar});
            if (open)
                w.open_drawing();
            else
                w.new_drawing();
            QCoreApplication::processEvents();
            EXPECT_FALSE(program.command_state.frame_shown(b.bar)) << open;
            EXPECT_EQ(shown_bars(), std::vector<InputBar> {}) << open;
            EXPECT_FALSE(program.editor.noselect) << open;
            // The next bar opens alone.
            w.open_drawing();
            w.menu(MenuItem::EditSelectAll)->trigger();
            w.menu(MenuItem::EditContour)->trigger();
            QCoreApplication::processEvents();
            EXPECT_EQ(shown_bars(), std::vector<InputBar> {InputBar::ContourOffset}) << open;
            escape(w);
        }
    }
}

// A measurement shown or following the cursor goes with the measuring tool
// when a toolbar command ends it (another tool, or measuring started anew):
// the canvas is then what a redraw draws, also after clicks on it.
TEST_F(ModeEndings, TheNextToolTakesTheMeasurementOff)
{
    const std::unique_ptr<MainWindow> window = square_window();
    ASSERT_TRUE(window);
    MainWindow& w = *window;
    w.open_drawing();
    CanvasSurface& surface = w.canvas_renderer().surface;
    const struct {
        const char* name;
        bool fixed; // two clicks, or one with the line following the cursor
        int button; // the CAD toolbar button that ends it
    } cases[] = {{"shown, select", true, 1},
                 {"following, select", false, 1},
                 {"shown, node editing", true, 2},
                 {"shown, measuring again", true, 16}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        w.cad_toolbar->action(16)->trigger();
        ASSERT_EQ(program.editor.edit_mode, EditMode::MeasureFirst);
        test::click(w.canvas_area, {300, 200});
        test::mouse(w.canvas_area, QEvent::MouseMove, {420, 260});
        if (k.fixed)
            test::click(w.canvas_area, {420, 260});
        const QImage measured = surface.image().copy();
        if (k.fixed) {
            w.redraw_canvas();
            ASSERT_EQ(surface.image(), measured) << "the redraw keeps the measurement";
        }

        w.cad_toolbar->action(k.button)->trigger();
        ASSERT_FALSE(program.editor.edit_mode == EditMode::MeasureShown ||
                     program.editor.edit_mode == EditMode::MeasureFollow);
        if (k.button == 1)
            for (const QPoint p : {QPoint(600, 100), QPoint(610, 400)})
                test::click(w.canvas_area, p);
        const QImage after = surface.image().copy();
        EXPECT_NE(after, measured);
        w.redraw_canvas();
        EXPECT_EQ(surface.image(), after) << "nothing of the measurement is left";
        escape(w);
        escape(w);
    }
}

// Undo in the transform frame frames what the undo selected: the frame shown
// (and drawn by the next refresh) is the one around the restored selection,
// not the one around the objects the undo took away.
TEST_F(ModeEndings, UndoInTheTransformFrameFramesTheRestoredSelection)
{
    const std::unique_ptr<MainWindow> window = square_window();
    ASSERT_TRUE(window);
    MainWindow& w = *window;
    w.open_drawing();
    w.menu(MenuItem::EditSelectAll)->trigger();
    // A copy pasted at the canvas' corner becomes the selection.
    w.commands().edits().copy_selection();
    w.commands().edits().paste_clipboard();
    ASSERT_EQ(program.drawing.object_count(), 2);
    w.cad_toolbar->action(5)->trigger();
    ASSERT_EQ(program.editor.edit_mode, EditMode::TransformFrame);
    CanvasView& cv = w.canvas()->renderer().cv;
    const SelectionFrame around_copy = cv.selection_frame;

    w.menu(MenuItem::EditUndo)->trigger(); // the paste undone: the square is the selection
    ASSERT_EQ(program.drawing.object_count(), 1);
    EXPECT_EQ(program.editor.edit_mode, EditMode::TransformFrame);
    EXPECT_EQ(program.editor.transform_move, (IntPoint {}));
    const SelectionFrame shown = cv.selection_frame;
    cv.compute_selection_frame();
    EXPECT_EQ(shown.x, cv.selection_frame.x);
    EXPECT_EQ(shown.y, cv.selection_frame.y);
    EXPECT_NE(shown.centre_x, around_copy.centre_x);
}

// "Einfügen" from the menu pastes about the last mouse point over the canvas:
// a redraw while the menu lies open over the canvas does not make the point
// under the cursor's menu entry that point. "Kopieren" with the object still
// selected switches "Einfügen" on.
TEST_F(ModeEndings, PasteFromTheMenuTakesTheLastCanvasPointNotTheMenuEntry)
{
    const std::unique_ptr<MainWindow> window = square_window();
    ASSERT_TRUE(window);
    MainWindow& w = *window;
    w.open_drawing();
    w.menu(MenuItem::EditSelectAll)->trigger();
    w.menu(MenuItem::EditCopy)->trigger();
    ASSERT_TRUE(w.menu(MenuItem::EditPaste)->isEnabled());
    const IntPoint last {700, 500};
    test::mouse(w.canvas_area, QEvent::MouseMove, {last.x, last.y});
    ASSERT_EQ(program.editor.last_mouse_pixel, last);

    QMenu* edit = w.menu(MenuItem::EditMenu)->menu();
    ASSERT_TRUE(edit);
    const QPoint entry = w.canvas_area->mapToGlobal(QPoint(120, 90));
    QCursor::setPos(entry);
    edit->popup(entry);
    QCoreApplication::processEvents();
    ASSERT_TRUE(QApplication::activePopupWidget());
    w.redraw_canvas();
    edit->hide();
    EXPECT_EQ(program.editor.last_mouse_pixel, last);

    w.menu(MenuItem::EditPaste)->trigger();
    ASSERT_EQ(program.drawing.object_count(), 2);
    const DrawObject& copy = program.drawing.object_at(1);
    EXPECT_TRUE(copy.selected.is_set());
    CanvasView& cv = w.canvas()->renderer().cv;
    const IntPoint centre = cv.view.model_to_screen({static_cast<int32_t>((int64_t {copy.min_x} + copy.max_x) / 2),
                                                     static_cast<int32_t>((int64_t {copy.min_y} + copy.max_y) / 2)});
    // Snapping may pull the point by a few pixels, never by the way to the entry.
    EXPECT_NEAR(centre.x, last.x, 20);
    EXPECT_NEAR(centre.y, last.y, 20);
}

// Undo in node editing puts the node back, and the next drag starts from
// where the node now is: it neither misses the node nor brings the undone
// move back.
TEST_F(ModeEndings, UndoInNodeEditingTheNextDragStartsFromTheRestoredNode)
{
    const std::unique_ptr<MainWindow> window = square_window();
    ASSERT_TRUE(window);
    MainWindow& w = *window;
    w.open_drawing();
    program.toolbars.snap.set_pressed(QStringLiteral("kein"), true); // points as dragged
    w.menu(MenuItem::EditSelectAll)->trigger();
    program.drawing.current_object = 0;
    w.cad_toolbar->action(2)->trigger();
    ASSERT_EQ(program.editor.edit_mode, EditMode::NodeEdit);
    ASSERT_TRUE(program.editor.node_edit_active);
    CanvasView& cv = w.canvas()->renderer().cv;
    const auto corner = [this] {
        const auto chain = read_object_chain(program.pool, program.drawing.object_table[0]);
        return IntPoint {chain[2].x, chain[2].y}; // the node at (10, 0) mm
    };
    // Drags the node at (10, 0) mm by 40 pixels to the right.
    const auto drag_node = [&] {
        const IntPoint p = cv.view.model_to_screen(corner());
        test::mouse(w.canvas_area, QEvent::MouseMove, {p.x, p.y});
        test::mouse(w.canvas_area, QEvent::MouseButtonPress, {p.x, p.y});
        for (int dx = 10; dx <= 40; dx += 10)
            test::mouse(w.canvas_area, QEvent::MouseMove, {p.x + dx, p.y});
        test::mouse(w.canvas_area, QEvent::MouseButtonRelease, {p.x + 40, p.y});
    };
    const IntPoint drawn = corner();
    ASSERT_EQ(drawn, (IntPoint {10 * kMm, 0}));
    drag_node();
    const IntPoint dragged = corner();
    ASSERT_GT(dragged.x, drawn.x);
    w.menu(MenuItem::EditUndo)->trigger();
    ASSERT_EQ(corner(), drawn);
    ASSERT_EQ(program.editor.edit_mode, EditMode::NodeEdit);
    drag_node();
    EXPECT_EQ(corner(), dragged);
}

// A shape's bar belongs to the drawing its object lies in: after New or Open
// no bar of the drawing before stays open over the next one.
TEST_F(ModeEndings, NewAndOpenCloseTheShapeBarOfTheDrawingBefore)
{
    ASSERT_TRUE(test::write_builtin_default_params(settings().default_params_path));
    MainWindow w(program, settings());
    w.resize(1100, 800);
    w.show();
    QCoreApplication::processEvents();
    files.open_path = dir.filePath(QStringLiteral("linie.fdt"));
    {
        samples::OwnedDrawing d;
        d.params->param_texts = program.params.param_texts;
        const int32_t slot = samples::draw_polyline(d, samples::line(0, 0, 10 * kMm, 0), 1, KIND_LINE);
        samples::object(d, slot).selected = ByteFlag::no();
        ASSERT_TRUE(save_drawing_file(files.open_path, d.targets(), user));
    }
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open ? "Open" : "New");
        w.open_drawing();
        // A click on the line's middle opens its bar.
        const DrawObject& o = program.drawing.object_at(0);
        const IntPoint at = w.canvas_renderer().cv.view.model_to_screen({o.first_vector.x + 5 * kMm, o.first_vector.y});
        for (const QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent e(type, QPointF(at.x, at.y), w.canvas_area->mapToGlobal(QPointF(at.x, at.y)), button,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {});
            QCoreApplication::sendEvent(w.canvas_area, &e);
        }
        ASSERT_TRUE(program.command_state.frame_shown(InputBar::Line)) << at.x << " " << at.y;
        ASSERT_TRUE(program.editor.property_bar_open);

        if (open)
            w.open_drawing();
        else
            w.new_drawing();
        for (const InputBar bar : {InputBar::Circle, InputBar::Line, InputBar::Rectangle, InputBar::Drill})
            EXPECT_FALSE(program.command_state.frame_shown(bar)) << static_cast<int>(bar);
        EXPECT_FALSE(program.editor.property_bar_open);
        EXPECT_EQ(program.drawing.current_object, -1);
    }
}

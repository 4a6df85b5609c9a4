// Selection on the canvas of the running main window, by mouse events on the
// canvas widget: clicks that step through overlapping circles, Ctrl-clicks,
// windows with and without Alt, the pick tolerance of the line views, the bar
// of one selected shape, the popup menu of the right button, and the object
// list and saved selections that follow.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeWidget>
#include <cmath>

#include "canvas/tools/virtual_keys.h"
#include "canvas/widget/canvas_widget.h"
#include "editor/command_modes.h"
#include "mainwindow/object_list_window.h"
#include "mainwindow/saved_selections_window.h"
#include "mainwindow/main_window.h"
#include "platform/widgets/ext_list_view.h"
#include "platform/widgets/input_state.h"
#include "sidelists/object_list.h"
#include "tests/support/default_params.h"
#include "tests/support/edit_mode_print.h"
#include "tests/support/program_rig.h"

using namespace korvida;

namespace {

void send(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

struct CanvasSelection : test::ProgramTest {
    std::unique_ptr<MainWindow> w;
    QWidget* canvas = nullptr;
    int32_t a = -1, b = -1, line = -1, polyline = -1;

    // A new drawing at 1000 units a pixel: circles A and B of 100 pixels'
    // radius whose outlines cross at (350, 163.4) and (350, 336.6), a line
    // from (100, 100) to (250, 100) and a polyline below them.
    void SetUp() override
    {
        const MainWindowSettings s = settings();
        ASSERT_TRUE(test::write_builtin_default_params(s.default_params_path));
        w = std::make_unique<MainWindow>(program, s);
        w->resize(1100, 800);
        w->show();
        QCoreApplication::processEvents();
        program.link.tool_position[0] = program.link.tool_position[1] = -1e12;
        w->new_drawing();
        canvas = w->canvas_area;
        CanvasView& cv = view();
        cv.view.view_scale = 1000.0;
        w->redraw_canvas();
        a = add_circle({300, 250}, 100);
        b = add_circle({400, 250}, 100);
        line = add({{100, 100}, {250, 100}}, KIND_LINE);
        polyline = add({{100, 500}, {200, 520}, {250, 450}}, KIND_POLYLINE);
        program.tool_layers.update_tool_buttons(program.drawing, true);
        cv.compute_extents();
        w->refresh_object_manager(-1);
        w->redraw_canvas();
        user.messages.clear();
    }
    void TearDown() override
    {
        InputState::install().keys.clear();
        w.reset();
    }

    CanvasView& view() { return w->canvas()->renderer().cv; }
    IntPoint model(IntPoint pixel) { return view().plain_model_point(pixel); }
    int32_t add(const std::vector<IntPoint>& pixels, uint8_t kind)
    {
        std::vector<PathVector> points;
        for (const IntPoint& p : pixels) {
            const IntPoint m = model(p);
            points.push_back({points.empty() ? CODE_FIRST : CODE_FOLLOWING, m.x, m.y, 0});
        }
        const int32_t slot = append_object(program.drawing, program.pool, points, 1, kind, SlotPolicy::DrawingTool);
        view().object_bounds(slot);
        return slot;
    }
    int32_t add_circle(IntPoint centre, int radius_px)
    {
        const IntPoint c = model(centre);
        const int32_t r = radius_px * 1000;
        std::vector<PathVector> points;
        for (int i = 0; i <= 360; ++i) {
            const double t = i * 3.14159265358979 / 180.0;
            points.push_back({i == 0 ? CODE_FIRST : CODE_FOLLOWING,
                              c.x + static_cast<int32_t>(std::lround(r * std::cos(t))),
                              c.y + static_cast<int32_t>(std::lround(r * std::sin(t))), 0});
        }
        const int32_t slot =
            append_object(program.drawing, program.pool, points, 1, KIND_CIRCLE, SlotPolicy::DrawingTool);
        CircleShape shape;
        shape.centre = c;
        shape.radius_a = shape.radius_b = r;
        shape.end_angle = 360.0;
        shape.tool = 1;
        program.drawing.circle_shapes.push_back(shape);
        object(slot).shape_index = static_cast<int32_t>(program.drawing.circle_shapes.size()) - 1;
        view().object_bounds(slot);
        return slot;
    }
    DrawObject& object(int32_t slot) { return program.drawing.object_table[static_cast<size_t>(slot)]; }
    bool selected(int32_t slot) { return object(slot).selected.is_set(); }
    std::vector<int32_t> selection()
    {
        std::vector<int32_t> out;
        for (int32_t p = 0; p <= program.drawing.last_object_index; ++p)
            if (program.drawing.object_at(p).selected.is_set())
                out.push_back(program.drawing.slot_at(p));
        return out;
    }
    EditMode mode() const { return program.editor.edit_mode; }

    void click(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        send(canvas, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        send(canvas, QEvent::MouseButtonPress, at, button, button);
        send(canvas, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
    }
    void drag(QPoint from, QPoint to)
    {
        send(canvas, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
        send(canvas, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        send(canvas, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
        send(canvas, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        send(canvas, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    void hold(int key, bool held)
    {
        if (held)
            InputState::install().keys.insert(key);
        else
            InputState::install().keys.remove(key);
    }
};

using Slots = std::vector<int32_t>;

} // namespace

TEST_F(CanvasSelection, ClicksStepThroughOverlappingObjectsAndCtrlChangesOnlyOne)
{
    const QPoint crossing(350, 163); // on both circles' outlines
    click(crossing);
    EXPECT_EQ(selection(), Slots {a});
    click(crossing);
    EXPECT_EQ(selection(), Slots {b});
    click(crossing);
    EXPECT_EQ(selection(), Slots {a});

    // One object alone: selected, not, selected.
    const QPoint on_line(180, 100);
    for (const bool expect : {true, false, true}) {
        click(on_line);
        EXPECT_EQ(selection(), expect ? Slots {line} : Slots {});
    }

    // Ctrl adds one object and takes one out, the others stay.
    hold(vk::kCtrl, true);
    click(QPoint(200, 250)); // A's leftmost point, far from B
    EXPECT_EQ(selection(), (Slots {a, line}));
    click(QPoint(150, 510));
    EXPECT_EQ(selection(), (Slots {a, line, polyline}));
    click(on_line);
    EXPECT_EQ(selection(), (Slots {a, polyline}));
    hold(vk::kCtrl, false);

    // A click into empty space clears the selection and the current object.
    click(QPoint(700, 700));
    EXPECT_EQ(selection(), Slots {});
    EXPECT_EQ(program.drawing.current_object, -1);
    EXPECT_EQ(mode(), EditMode::Select);
}

TEST_F(CanvasSelection, AWindowSelectsWhatLiesStrictlyInsideWithAltByStartPoint)
{
    // After New the editor idles: a drag selects only once a click has
    // entered object selection.
    drag(QPoint(90, 90), QPoint(320, 110));
    EXPECT_EQ(selection(), Slots {});
    click(QPoint(700, 700));
    EXPECT_EQ(mode(), EditMode::Select);

    // Around both circles: both, the later one current, no bar.
    drag(QPoint(190, 140), QPoint(510, 360));
    EXPECT_EQ(selection(), (Slots {a, b}));
    EXPECT_EQ(program.drawing.current_object, b);
    EXPECT_EQ(mode(), EditMode::Select);
    // Around the line only (the circles' boxes reach beyond it): the circles
    // leave the selection, the line's bar opens.
    drag(QPoint(90, 90), QPoint(320, 110));
    EXPECT_EQ(selection(), Slots {line});
    EXPECT_EQ(mode(), EditMode::LineSelected);

    // A window on the line's box border selects nothing: strictly inside only.
    click(QPoint(700, 700));
    drag(QPoint(100, 90), QPoint(250, 110));
    EXPECT_EQ(selection(), Slots {});

    // With Alt: A's start point (its rightmost point) is inside, its box is not.
    hold(vk::kAlt, true);
    drag(QPoint(390, 240), QPoint(410, 260));
    EXPECT_EQ(selection(), Slots {a});
    hold(vk::kAlt, false);
}

TEST_F(CanvasSelection, ThePickToleranceFollowsTheLineView)
{
    const struct {
        double scale;
        bool zoom_width;
        int distance;
        bool picked;
    } cases[] = {
        {1000, false, 5, true}, {1000, false, 7, false}, {500, false, 7, false},
        {500, true, 10, true},  {500, true, 12, false},
    };
    for (const auto& k : cases) {
        program.toolbars.view.set_pressed(QStringLiteral("liniezoom"), k.zoom_width);
        program.toolbars.view.set_pressed(QStringLiteral("liniehaar"), !k.zoom_width);
        view().view.view_scale = k.scale;
        w->redraw_canvas();
        const IntPoint on =
            view().view.model_to_screen({object(line).first_vector.x + 10 * 1000, object(line).first_vector.y});
        click(QPoint(700, 700)); // nothing selected
        click(QPoint(on.x, on.y - k.distance));
        EXPECT_EQ(selected(line), k.picked) << k.scale << " " << k.zoom_width << " " << k.distance;
    }
}

TEST_F(CanvasSelection, OneSelectedShapeOpensItsBarAndTheSideWindowsFollow)
{
    click(QPoint(180, 100));
    EXPECT_EQ(selection(), Slots {line});
    EXPECT_EQ(mode(), EditMode::LineSelected);
    EXPECT_TRUE(program.command_state.frame_shown(InputBar::Line));
    EXPECT_TRUE(program.editor.property_bar_open);
    EXPECT_EQ(program.editor.edit_points[0], (IntPoint {object(line).first_vector.x, object(line).first_vector.y}));

    click(QPoint(150, 510));
    EXPECT_EQ(selection(), Slots {polyline});
    EXPECT_EQ(mode(), EditMode::Select);
    EXPECT_FALSE(program.command_state.frame_shown(InputBar::Line));
    EXPECT_FALSE(program.editor.property_bar_open);

    // Three selected: the property bar's walk leaves the second in drawing
    // order current, whichever was picked last.
    hold(vk::kCtrl, true);
    click(QPoint(180, 100));
    click(QPoint(200, 250));
    hold(vk::kCtrl, false);
    EXPECT_EQ(selection(), (Slots {a, line, polyline}));
    EXPECT_EQ(program.drawing.current_object, a);
    program.ports.canvas->open_property_bar();
    EXPECT_EQ(program.drawing.current_object, line);
    EXPECT_EQ(mode(), EditMode::Select);

    // The object list marks the selected rows; "Auswahl speichern" saves them.
    ExtListView* list = w->object_list_window->object_list;
    for (int row = 1; row <= list->row_count(); ++row) {
        const int32_t slot = slot_of_row_key(list->row_key(row));
        EXPECT_EQ(list->row_color(row) == QColor(255, 255, 0), selected(slot)) << row;
    }
    w->menu(MenuItem::EditSaveSelection)->trigger();
    QTreeWidget* tree = w->saved_selections_window->selection_tree;
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 3);
}

// A click changes only the selection: the extents and the pick list stay as
// they are (no pass over the drawing). Objects an undo restores count in the
// extents again.
TEST_F(CanvasSelection, AClickLeavesTheExtentsAndAnUndoRestoresThem)
{
    int restores = 0, selections = 0;
    ChangeHub::Subscription restored = program.changes.subscribe(Change::Objects, [&] { ++restores; });
    ChangeHub::Subscription selected = program.changes.subscribe(Change::Selection, [&] { ++selections; });
    const auto extents = [this] {
        const ViewState& v = view().view;
        return std::vector<int32_t> {v.extent_min_x, v.extent_min_y, v.extent_max_x, v.extent_max_y};
    };
    const std::vector<int32_t> all = extents();

    click(QPoint(150, 510));
    EXPECT_EQ(selection(), Slots {polyline});
    EXPECT_GE(selections, 1);
    EXPECT_EQ(restores, 0);

    w->menu(MenuItem::EditDelete)->trigger();
    EXPECT_NE(extents(), all) << "the polyline reached lowest";
    w->menu(MenuItem::EditUndo)->trigger();
    EXPECT_EQ(extents(), all);
}

TEST_F(CanvasSelection, TheRightButtonOpensTheEditMenuOrReturnsToSelection)
{
    QMenu* edit = w->menu(MenuItem::EditMenu)->menu();
    auto popup_shown = [&](int at_mode, QEvent::Type press = QEvent::MouseButtonPress) {
        program.editor.edit_mode = static_cast<EditMode>(at_mode);
        bool seen = false;
        QTimer::singleShot(50, [&] {
            if (QWidget* p = QApplication::activePopupWidget()) {
                seen = p == edit;
                p->close();
            }
        });
        send(canvas, press, QPoint(600, 600), Qt::RightButton, Qt::RightButton);
        QCoreApplication::processEvents();
        return seen;
    };
    EXPECT_TRUE(popup_shown(3));
    // A second right press soon after the first comes as a double click: it
    // opens the popup all the same.
    EXPECT_TRUE(popup_shown(3, QEvent::MouseButtonDblClick));
    EXPECT_TRUE(popup_shown(0));
    EXPECT_FALSE(popup_shown(100));
    EXPECT_FALSE(popup_shown(181));

    // The right release in the idle mode returns to object selection.
    program.editor.edit_mode = EditMode::Idle;
    send(canvas, QEvent::MouseButtonRelease, QPoint(600, 600), Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(mode(), EditMode::Select);
}

TEST_F(CanvasSelection, TheStatusBarShowsTheCursorRelativeToTheZeroPoint)
{
    const IntPoint zero = model({600, 400});
    program.machine.zero_point = {static_cast<double>(zero.x), static_cast<double>(zero.y), 0.0};
    w->redraw_canvas();
    send(canvas, QEvent::MouseMove, QPoint(600, 400), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(w->status_panels[0]->text(), QStringLiteral("X: 0mm  |  Y: 0mm"));
    send(canvas, QEvent::MouseMove, QPoint(640, 400), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(w->status_panels[0]->text(), QStringLiteral("X: 1mm  |  Y: 0mm"));
}

TEST_F(CanvasSelection, TheToolCaptionFollowsTheCursorWhileTheRelativePointIsPicked)
{
    QLabel* caption = w->cursor_caption;
    EXPECT_FALSE(caption->isVisible());
    program.editor.edit_mode = EditMode::TransformFrame;
    enter_relative_point_mode(w->commands());
    QCoreApplication::processEvents();
    EXPECT_TRUE(caption->isVisible());
    EXPECT_EQ(caption->text(), QStringLiteral("Relativpunkt"));
    send(canvas, QEvent::MouseMove, QPoint(600, 400), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(caption->pos(), QPoint(615, 415));

    // The right button ends the pick and takes the caption away.
    send(canvas, QEvent::MouseButtonPress, QPoint(600, 400), Qt::RightButton, Qt::RightButton);
    send(canvas, QEvent::MouseButtonRelease, QPoint(600, 400), Qt::RightButton, Qt::NoButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(mode(), EditMode::TransformFrame);
    EXPECT_FALSE(caption->isVisible());
}

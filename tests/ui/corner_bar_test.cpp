// The corner bar in the main window: its controls and their enabled states,
// the corner pick on the canvas with snapping off (the 15-pixel reach, the
// points that are no corner, the yellow legs and their removal, the right
// button closing the bar), and OK: the bar stays for the next corner, a
// refusal tells why and changes nothing, and the new path is what the
// canvas picks and snaps to.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

#include "canvas/render/canvas_renderer.h"
#include "canvas/widget/canvas_widget.h"
#include "document/drawing_samples.h"
#include "mainwindow/main_window.h"
#include "mainwindow/toolbar_widgets.h"
#include "tests/support/bar_window.h"

using namespace korvida;

namespace {

constexpr int32_t kMm = 40000;
constexpr QRgb kYellow = 0xFFFFFF00;

struct CornerBarWindow : test::BarWindowTest {
    int32_t square = -1, open_path = -1, line = -1, hole = -1;

    // A closed square (10, 10)-(30, 30) mm, an open polyline (50, 10),
    // (70, 10), (70, 30), a two-point line and a drill hole 1 mm above the
    // open polyline's corner.
    bool open_drawing()
    {
        using test::chain_mm;
        const bool opened = open_drawing_of("ecken.fdt", [&](samples::OwnedDrawing& d) {
            square = samples::draw_polyline(d, chain_mm({{10, 10}, {30, 10}, {30, 30}, {10, 30}, {10, 10}}), 1,
                                            KIND_POLYLINE);
            open_path = samples::draw_polyline(d, chain_mm({{50, 10}, {70, 10}, {70, 30}}), 1, KIND_POLYLINE);
            line = samples::draw_polyline(d, chain_mm({{50, 40}, {60, 40}}), 1, KIND_LINE);
            hole = samples::draw_polyline(
                d, {{CODE_FIRST, 70 * kMm, 11 * kMm, 0}, {CODE_DRILL_SECOND, 70 * kMm, 11 * kMm, -4000}}, 1,
                KIND_DRILL);
        });
        if (!opened)
            return false;
        program.toolbars.snap.set_pressed(QStringLiteral("kein"), true); // points as clicked
        return program.drawing.object_count() == 4;
    }
    template <typename W>
    W* control(const char* name)
    {
        return window->bars.at(InputBar::Corner)->findChild<W*>(QString::fromLatin1(name));
    }
    QLineEdit* field(const char* name) { return control<QLineEdit>(name); }
    bool bar_shown() { return window->bars.at(InputBar::Corner)->isVisibleTo(window->client); }
    bool commands_off()
    {
        return !program.command_state.menus.enabled(MenuItem::EditDelete) && !program.toolbars.cad.enabled(5) &&
            !program.toolbars.cam.enabled(1);
    }
    void open_bar()
    {
        window->menu(MenuItem::EditRadiusOrChamfer)->trigger();
        QCoreApplication::processEvents();
    }
    CanvasView& cv() { return window->canvas()->renderer().cv; }
    const QImage& image() { return window->canvas()->renderer().surface.image(); }
    QPoint pixel(IntPoint model_mm)
    {
        const IntPoint p = cv().view.model_to_screen({model_mm.x * kMm, model_mm.y * kMm});
        return {p.x, p.y};
    }
    void click(QPoint at)
    {
        test::mouse(window->canvas_area, QEvent::MouseMove, at);
        test::click(window->canvas_area, at);
        QCoreApplication::processEvents();
    }
    void right_click(QPoint at)
    {
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, QPointF(at), window->canvas_area->mapToGlobal(QPointF(at)), Qt::RightButton,
                          type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton, {});
            QCoreApplication::sendEvent(window->canvas_area, &e);
        }
        QCoreApplication::processEvents();
    }
    std::pair<int32_t, int32_t> picked() { return {program.drawing.current_object, program.editor.current_node}; }
    // The middle of the segment between two model points, in canvas pixels.
    QPoint middle(IntPoint a_mm, IntPoint b_mm) { return (pixel(a_mm) + pixel(b_mm)) / 2; }
    bool yellow_at(QPoint p) { return image().pixel(p) == kYellow; }
};

} // namespace

// Opening from the menu, the defaults, the enabled states by "Radius",
// "Fase" and "symmetrische Fase", and X.
TEST_F(CornerBarWindow, ControlsEnabledStatesAndClosing)
{
    ASSERT_TRUE(open_drawing());
    window->menu(MenuItem::EditSelectAll)->trigger();
    open_bar();
    ASSERT_TRUE(bar_shown());
    EXPECT_EQ(program.editor.edit_mode, EditMode::CornerPick);
    EXPECT_TRUE(commands_off());
    EXPECT_EQ(program.drawing.current_object, -1);
    for (int32_t p = 0; p <= program.drawing.last_object_index; ++p)
        EXPECT_FALSE(program.drawing.object_at(p).selected.is_set()) << "opening clears the selection";
    EXPECT_EQ(field("Text44")->text(), QStringLiteral("25"));
    EXPECT_EQ(field("Text43")->text(), QStringLiteral("25"));
    EXPECT_EQ(field("Text45")->text(), QStringLiteral("0"));
    EXPECT_TRUE(control<QRadioButton>("Option1(0)")->isChecked());
    // No control lies over another: a click meant for a field must not
    // reach X.
    const QList<QWidget*> controls =
        window->bars.at(InputBar::Corner)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* a : controls)
        for (QWidget* b : controls)
            if (a != b && a->isVisible() && b->isVisible()) {
                EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                    << a->objectName().toStdString() << " " << b->objectName().toStdString();
            }
    // OK with nothing picked does nothing.
    const int16_t steps = program.undo.undo_count;
    QTest::mouseClick(control<QPushButton>("Command29"), Qt::LeftButton);
    EXPECT_EQ(program.undo.undo_count, steps);
    EXPECT_TRUE(bar_shown());

    struct Step {
        const char* what;
        const char* click; // the control clicked
        bool length, symmetric, angle, symmetric_checked;
    };
    const Step steps_table[] = {
        {"Fase", "Option1(1)", true, true, true, false},
        {"symmetric on", "Check9", true, true, false, true},
        {"Radius keeps the box checked", "Option1(0)", false, false, false, true},
        {"Fase with the box checked", "Option1(1)", true, true, false, true},
        {"symmetric off", "Check9", true, true, true, false},
    };
    for (const Step& s : steps_table) {
        SCOPED_TRACE(s.what);
        QTest::mouseClick(control<QWidget>(s.click), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_TRUE(field("Text44")->isEnabled());
        EXPECT_EQ(field("Text43")->isEnabled(), s.length);
        EXPECT_EQ(control<QCheckBox>("Check9")->isEnabled(), s.symmetric);
        EXPECT_EQ(control<QCheckBox>("Check9")->isChecked(), s.symmetric_checked);
        EXPECT_EQ(field("Text45")->isEnabled(), s.angle);
    }
    QTest::mouseClick(control<QPushButton>("Command30"), Qt::LeftButton);
    EXPECT_FALSE(bar_shown());
    EXPECT_EQ(program.editor.edit_mode, EditMode::Select);
    EXPECT_TRUE(program.command_state.menus.enabled(MenuItem::EditRadiusOrChamfer));
    // The bar keeps its state while hidden.
    open_bar();
    EXPECT_FALSE(control<QRadioButton>("Option1(0)")->isChecked());
}

// Snapping off: 14 pixels reach a corner, 15 do not; the ends of an open
// path, a two-point line and a drill hole nearer than any corner pick
// nothing; a closed path's start picks its corner with the closing and the
// first segment in yellow; the next pick takes the previous legs off; the
// right button closes the bar with nothing picked and nothing yellow.
TEST_F(CornerBarWindow, CornerPicksOnTheCanvas)
{
    ASSERT_TRUE(open_drawing());
    open_bar();
    const QPoint corner = pixel({30, 10}); // the square's point 2
    ASSERT_LT((pixel({70, 11}) - pixel({70, 10})).manhattanLength(), 15) << "the hole lies within reach";

    struct Pick {
        const char* what;
        QPoint at;
        int32_t object, node;
    };
    const Pick picks[] = {
        {"14 pixels away", corner + QPoint(14, 0), square, 2},
        {"15 pixels away", corner + QPoint(15, 0), -1, -1},
        {"an open path's first point", pixel({50, 10}), -1, -1},
        {"an open path's last point", pixel({70, 30}), -1, -1},
        {"an open path's corner", pixel({70, 10}) + QPoint(-3, 0), open_path, 2},
        {"a two-point line", pixel({60, 40}), -1, -1},
        {"a drill hole nearer than the corner", pixel({70, 11}), -1, -1},
        {"a closed path's start", pixel({10, 10}), square, 1},
    };
    for (const Pick& p : picks) {
        SCOPED_TRACE(p.what);
        click(p.at);
        EXPECT_EQ(picked(), std::make_pair(p.object, p.object == -1 ? -1 : p.node));
        EXPECT_EQ(program.editor.edit_mode, EditMode::CornerPick);
    }
    for (int32_t p = 0; p <= program.drawing.last_object_index; ++p)
        EXPECT_FALSE(program.drawing.object_at(p).selected.is_set()) << "a pick selects nothing";

    // The start's legs: the closing segment and the first one.
    const QPoint closing = middle({10, 30}, {10, 10}), first = middle({10, 10}, {30, 10});
    EXPECT_TRUE(yellow_at(closing));
    EXPECT_TRUE(yellow_at(first));
    EXPECT_FALSE(yellow_at(middle({30, 10}, {30, 30})));

    // The next pick (the open path's corner) takes them off.
    click(pixel({70, 10}) + QPoint(-3, 0));
    ASSERT_EQ(picked(), std::make_pair(open_path, 2));
    EXPECT_FALSE(yellow_at(closing));
    EXPECT_FALSE(yellow_at(first));
    const QPoint legs[] = {middle({50, 10}, {70, 10}), middle({70, 10}, {70, 30})};
    for (const QPoint& l : legs)
        EXPECT_TRUE(yellow_at(l));

    right_click(pixel({40, 60}));
    EXPECT_FALSE(bar_shown());
    EXPECT_EQ(program.editor.edit_mode, EditMode::Select);
    EXPECT_EQ(program.drawing.current_object, -1);
    for (const QPoint& l : legs)
        EXPECT_FALSE(yellow_at(l));
    for (int32_t p = 0; p <= program.drawing.last_object_index; ++p)
        EXPECT_FALSE(program.drawing.object_at(p).selected.is_set());
}

// OK rounds the picked corner and leaves the bar open with nothing picked; a
// radius past the neighbours is refused with a message and no step; once
// the bar is closed a click on the new arc selects the object, and neither
// the snap points nor the pick segments know the old corner.
TEST_F(CornerBarWindow, OkRoundsAndTheCanvasKnowsOnlyTheNewPath)
{
    ASSERT_TRUE(open_drawing());
    program.toolbars.snap.set_pressed(QStringLiteral("kein"), false);
    program.toolbars.snap.set_pressed(QStringLiteral("next"), true);
    cv().build_snap_points(true);
    const IntPoint gone {30 * kMm, 30 * kMm};
    const auto offers = [&] {
        for (int32_t i = 0; i < cv().snap.snap_point_count; ++i)
            if (cv().snap.snap_points[static_cast<size_t>(i)] == gone)
                return true;
        return false;
    };
    const auto segment_ends_there = [&] {
        for (int32_t i = 0; i < cv().segments.segment_count; ++i) {
            const PickSegment& s = cv().segments.segment_list[static_cast<size_t>(i)];
            if ((s.x1 == gone.x && s.y1 == gone.y) || (s.x2 == gone.x && s.y2 == gone.y))
                return true;
        }
        return false;
    };
    ASSERT_TRUE(offers()) << "the corner is a snap point before";
    ASSERT_TRUE(segment_ends_there());
    program.toolbars.snap.set_pressed(QStringLiteral("kein"), true);

    open_bar();
    QTest::mouseClick(field("Text44"), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(program.editor.edit_mode, EditMode::CornerPick) << "a click into a field keeps the pick";
    click(pixel({30, 30}));
    ASSERT_EQ(picked(), std::make_pair(square, 3));

    // Refused: the radius reaches past the neighbours.
    field("Text44")->setText(QStringLiteral("50"));
    const int16_t steps = program.undo.undo_count;
    const size_t messages = user.messages.size();
    QTest::mouseClick(control<QPushButton>("Command29"), Qt::LeftButton);
    EXPECT_EQ(user.messages.size(), messages + 1);
    EXPECT_EQ(program.undo.undo_count, steps);
    EXPECT_EQ(program.drawing.object_table[static_cast<size_t>(square)].vector_count, 6);

    field("Text44")->setText(QStringLiteral("5"));
    QTest::mouseClick(control<QPushButton>("Command29"), Qt::LeftButton);
    const DrawObject& o = program.drawing.object_table[static_cast<size_t>(square)];
    EXPECT_GT(o.vector_count, 90);
    EXPECT_EQ(o.kind, KIND_CONTOUR);
    EXPECT_EQ(program.undo.undo_count, steps + 2);
    EXPECT_TRUE(bar_shown());
    EXPECT_EQ(program.editor.edit_mode, EditMode::CornerPick);
    EXPECT_EQ(picked().first, -1);
    EXPECT_FALSE(yellow_at(middle({30, 10}, {30, 30}) + QPoint(0, 0)));

    QTest::mouseClick(control<QPushButton>("Command30"), Qt::LeftButton);
    ASSERT_FALSE(bar_shown());
    program.toolbars.snap.set_pressed(QStringLiteral("kein"), false);
    program.toolbars.snap.set_pressed(QStringLiteral("next"), true);
    cv().build_snap_points(true);
    EXPECT_FALSE(offers());
    EXPECT_FALSE(segment_ends_there());
    program.toolbars.snap.set_pressed(QStringLiteral("kein"), true);
    // The arc's middle: 5 mm about (25, 25) at 45°.
    const double r = 5.0 / std::sqrt(2.0);
    const IntPoint on_arc =
        cv().view.model_to_screen({static_cast<int32_t>((25 + r) * kMm), static_cast<int32_t>((25 + r) * kMm)});
    click({on_arc.x, on_arc.y});
    EXPECT_TRUE(o.selected.is_set());
}

// The canvas' picks for the copy bars and the contour-offset bar in the
// running main window, by mouse events on the canvas widget: the snapped
// press written into "MPx" and "MPy" from a zero point away from the origin
// and OK centring the copies there; the guide chosen by a press near one of
// its segments when the milling order differs from the numbering, within 5
// pixels also with grid snap on; presses with "Kontur" open changing
// nothing.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <string>

#include "canvas/widget/canvas_widget.h"
#include "editor/enable_state.h"
#include "editor/menu_commands.h"
#include "mainwindow/main_window.h"
#include "tests/support/default_params.h"
#include "tests/support/program_rig.h"

using namespace korvida;

namespace {

constexpr int32_t kMm = 40000;

void send(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

struct CopyBarPicks : test::ProgramTest {
    std::unique_ptr<MainWindow> w;
    QWidget* canvas = nullptr;
    int32_t square = -1;

    // A new drawing at 1000 units a pixel with a selected 2 × 2 mm square
    // whose lower left corner lies at pixel (200, 200).
    void SetUp() override
    {
        const MainWindowSettings s = settings();
        ASSERT_TRUE(test::write_builtin_default_params(s.default_params_path));
        w = std::make_unique<MainWindow>(program, s);
        w->resize(1100, 800);
        w->show();
        QCoreApplication::processEvents();
        w->new_drawing();
        canvas = w->canvas_area;
        view().view.view_scale = 1000.0;
        w->redraw_canvas();
        const IntPoint c = model({200, 200});
        square = add({c, {c.x + 2 * kMm, c.y}, {c.x + 2 * kMm, c.y + 2 * kMm}, {c.x, c.y + 2 * kMm}, c}, KIND_POLYLINE);
        object(square).selected = ByteFlag::yes();
        program.drawing.current_object = square;
        snap_only("kein");
        settle();
    }
    void TearDown() override { w.reset(); }

    CanvasView& view() { return w->canvas()->renderer().cv; }
    IntPoint model(IntPoint pixel) { return view().plain_model_point(pixel); }
    QPoint pixel(IntPoint model_point)
    {
        const IntPoint p = view().view.model_to_screen(model_point);
        return {p.x, p.y};
    }
    DrawObject& object(int32_t slot) { return program.drawing.object_table[static_cast<size_t>(slot)]; }
    int32_t add(const std::vector<IntPoint>& points, uint8_t kind)
    {
        std::vector<PathVector> v;
        for (const IntPoint& p : points)
            v.push_back({v.empty() ? CODE_FIRST : CODE_FOLLOWING, p.x, p.y, 0});
        const int32_t slot = append_object(program.drawing, program.pool, v, 1, kind, SlotPolicy::DrawingTool);
        view().object_bounds(slot);
        return slot;
    }
    // The segment list, the snap points and the commands follow the drawing
    // and its selection.
    void settle()
    {
        program.tool_layers.update_tool_buttons(program.drawing, true);
        view().compute_extents();
        update_edit_commands(w->commands());
        w->refresh_object_manager(-1);
        w->redraw_canvas();
    }
    void snap_only(const char* key)
    {
        for (const char* k : {"kein", "grid", "start", "next", "mittelpunkt", "zentrum"})
            program.toolbars.snap.set_pressed(QString::fromLatin1(k), false);
        program.toolbars.snap.set_pressed(QString::fromLatin1(key), true);
        w->redraw_canvas();
    }
    void click(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        send(canvas, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        send(canvas, QEvent::MouseButtonPress, at, button, button);
        send(canvas, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
        QCoreApplication::processEvents();
    }
    QFrame* frame(InputBar bar) { return w->bars.at(bar); }
    bool shown(InputBar bar) { return frame(bar)->isVisibleTo(w->client); }
    template <typename T>
    T* control(InputBar bar, const char* name)
    {
        return frame(bar)->findChild<T*>(QString::fromLatin1(name));
    }
    void open(MenuItem item)
    {
        w->menu(item)->trigger();
        QCoreApplication::processEvents();
    }
    std::vector<int32_t> selection()
    {
        std::vector<int32_t> out;
        for (int32_t p = 0; p <= program.drawing.last_object_index; ++p)
            if (program.drawing.object_at(p).selected.is_set())
                out.push_back(program.drawing.slot_at(p));
        return out;
    }
};

// With the zero point at Z, a press writes the snapped point P as
// (P - Z) / 40000 mm, two decimals, into the open bar's "MPx" and "MPy",
// through the fields' own change test; the mode stays and a second press
// moves the point; OK reads the fields back, so the copy is centred on Z plus
// the texts, which is P up to the hundredth of a millimetre. The right button
// closes the bar into object selection.
TEST_F(CopyBarPicks, APressWritesTheSnappedPointFromTheZeroPointAndOkCentresTheCopyThere)
{
    struct Case {
        MenuItem menu;
        InputBar bar;
        const char *x_field, *y_field, *ok;
        EditMode mode;
        const char* snap;
        QPoint press;       // from the square's lower left corner, pixels
        IntPoint from_zero; // the point P - Z the press gives, model units
        const char *x, *y;  // what the fields read
        double x_mm, y_mm;  // and their values
    };
    const Case cases[] = {
        // "next" pulls the press onto the square's corner 3 pixels away.
        {MenuItem::EditMultiCopyGrid,
         InputBar::GridCopy,
         "Text42",
         "Text41",
         "Command25",
         EditMode::GridCopyCentre,
         "next",
         {3, -2},
         {123456, -81234},
         "3,09",
         "-2,03",
         3.09,
         -2.03},
        // Without snapping the pixel's own point; 2,00625 mm shows as "2,01".
        {MenuItem::EditMultiCopyCircle,
         InputBar::CircleCopy,
         "Text37",
         "Text36",
         "Command4",
         EditMode::CircleCopyCentre,
         "kein",
         {60, -30},
         {80250, 400},
         "2,01",
         "0,01",
         2.01,
         0.01},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.x_field);
        snap_only(k.snap);
        const QPoint at = QPoint(200, 200) + k.press;
        const IntPoint picked = k.snap == std::string("next") ? model({200, 200}) : model({at.x(), at.y()});
        program.machine.zero_point = {static_cast<double>(picked.x - k.from_zero.x),
                                      static_cast<double>(picked.y - k.from_zero.y), 0.0};
        const std::array<double, 3> zero = program.machine.zero_point;
        open(k.menu);
        ASSERT_TRUE(shown(k.bar));
        QLineEdit* x = control<QLineEdit>(k.bar, k.x_field);
        QLineEdit* y = control<QLineEdit>(k.bar, k.y_field);

        click({300, 120});
        const QString far_x = x->text();
        click(at);
        EXPECT_EQ(x->text(), QString::fromLatin1(k.x));
        EXPECT_EQ(y->text(), QString::fromLatin1(k.y));
        EXPECT_NE(far_x, x->text()) << "the second press moved the point";
        EXPECT_EQ(program.editor.edit_mode, k.mode);
        EXPECT_EQ(selection(), std::vector<int32_t> {square});

        const int32_t before = program.drawing.last_object_index;
        QTest::mouseClick(control<QPushButton>(k.bar, k.ok), Qt::LeftButton);
        ASSERT_EQ(program.drawing.last_object_index, before + 1);
        const DrawObject& copy = program.drawing.object_at(before + 1);
        const double want_x = zero[0] + k.x_mm * kMm;
        const double want_y = zero[1] + k.y_mm * kMm;
        EXPECT_NEAR((copy.min_x + copy.max_x) / 2.0, want_x, 1.0);
        EXPECT_NEAR((copy.min_y + copy.max_y) / 2.0, want_y, 1.0);
        EXPECT_FALSE(shown(k.bar));

        // Opened again: the right button closes it, the selection as it was.
        program.drawing.object_at(before + 1).selected = ByteFlag::no();
        object(square).selected = ByteFlag::yes();
        open(k.menu);
        ASSERT_TRUE(shown(k.bar));
        click(at, Qt::RightButton);
        EXPECT_FALSE(shown(k.bar));
        EXPECT_EQ(program.editor.edit_mode, EditMode::Select);
        EXPECT_EQ(selection(), std::vector<int32_t> {square});
    }
}

// The guide list names the objects in the drawing order ("Objekt " and the
// slot). With an order that differs from the numbering, a press near a
// segment chooses the entry naming that segment's object. The reach is 5
// pixels on the screen from the snapped press: with grid snap the press lands
// on the grid point first and the reach stays 5 pixels, so a line 4 pixels
// from that point is reached and one 6 pixels away is not. A press that
// reaches nothing leaves the guide as it was.
TEST_F(CopyBarPicks, AGuidePressChoosesTheEntryOfItsObjectWithinFivePixelsAlsoWithGridSnap)
{
    program.machine.zero_point = {0.0, 0.0, 0.0};
    program.options.grid_size = kMm; // 40 pixels
    const auto grid_point = [&](QPoint near) {
        const IntPoint m = model({near.x(), near.y()});
        const auto on_grid = [](int32_t v) { return static_cast<int32_t>(std::floor((v + kMm / 2.0) / kMm) * kMm); };
        return IntPoint {on_grid(m.x), on_grid(m.y)};
    };
    // Line "a" runs 4 pixels above grid point g1, line "b" 6 pixels above g2.
    const IntPoint g1 = grid_point({500, 300});
    const IntPoint g2 = grid_point({500, 500});
    const int32_t a = add({{g1.x - 60000, g1.y + 4000}, {g1.x + 60000, g1.y + 4000}}, KIND_LINE);
    const int32_t b = add({{g2.x - 60000, g2.y + 6000}, {g2.x + 60000, g2.y + 6000}}, KIND_LINE);
    // The milling order b, square, a against the numbering square, a, b.
    ASSERT_EQ(program.drawing.last_object_index, 2);
    program.drawing.draw_order[0] = b;
    program.drawing.draw_order[1] = square;
    program.drawing.draw_order[2] = a;
    ASSERT_EQ(program.drawing.slot_at(0), b);
    ASSERT_EQ(program.drawing.slot_at(1), square);
    ASSERT_EQ(program.drawing.slot_at(2), a);
    settle();

    open(MenuItem::EditMultiCopyContour);
    ASSERT_TRUE(shown(InputBar::ContourCopy));
    QComboBox* guide = control<QComboBox>(InputBar::ContourCopy, "Combo2");
    ASSERT_EQ(guide->count(), 3);
    EXPECT_EQ(guide->itemText(0), QStringLiteral("Objekt %1").arg(b));
    EXPECT_EQ(guide->currentIndex(), 0);

    const QPoint p1 = pixel(g1);
    const QPoint p2 = pixel(g2);
    const struct {
        bool grid;
        QPoint press;
        int32_t guide; // the object the chosen entry names
    } cases[] = {
        {true, p1 + QPoint(3, 2), a},       // snapped onto g1: 4 pixels from "a"
        {true, p2 + QPoint(3, -2), a},      // snapped onto g2: 6 pixels from "b"
        {false, {240, 201}, square},        // a pixel below the square's lower edge
        {false, p1 + QPoint(3, 2), square}, // unsnapped: 6 pixels from "a"
        {false, p2 + QPoint(3, -2), b},     // unsnapped: 4 pixels from "b"
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.press.x() * 1000 + k.press.y());
        snap_only(k.grid ? "grid" : "kein");
        click(k.press);
        int position = -1;
        for (int32_t p = 0; p <= program.drawing.last_object_index; ++p)
            if (program.drawing.slot_at(p) == k.guide)
                position = p;
        EXPECT_EQ(guide->currentIndex(), position);
        EXPECT_EQ(guide->currentText(), QStringLiteral("Objekt %1").arg(k.guide));
        EXPECT_TRUE(object(k.guide).marked.is_set());
        EXPECT_EQ(program.editor.edit_mode, EditMode::ContourCopyGuide);
        EXPECT_EQ(selection(), std::vector<int32_t> {square});
    }
}

// With "Kontur" open the presses are the bar's: a click on an unselected
// line, one beside everything and the right button leave the selection, the
// bar and its fields and the mode as they were, and open no popup menu.
TEST_F(CopyBarPicks, PressesWithTheContourOffsetBarOpenChangeNeitherSelectionNorBar)
{
    const IntPoint c = model({400, 400});
    add({c, {c.x + 100000, c.y}}, KIND_LINE);
    settle();
    open(MenuItem::EditContour);
    ASSERT_TRUE(shown(InputBar::ContourOffset));
    QLineEdit* steps = control<QLineEdit>(InputBar::ContourOffset, "Text48");
    QLineEdit* distance = control<QLineEdit>(InputBar::ContourOffset, "Text47");
    steps->setText(QStringLiteral("3"));
    const QString steps_text = steps->text(), distance_text = distance->text();
    for (const auto& [at, button] : {std::pair {QPoint(450, 400), Qt::LeftButton},
                                     {QPoint(600, 150), Qt::LeftButton},
                                     {QPoint(450, 400), Qt::RightButton}}) {
        SCOPED_TRACE(at.x() * 10 + static_cast<int>(button));
        click(at, button);
        EXPECT_TRUE(w->canvas_events().nopopup);
        EXPECT_EQ(selection(), std::vector<int32_t> {square});
        EXPECT_TRUE(shown(InputBar::ContourOffset));
        EXPECT_EQ(program.editor.edit_mode, EditMode::ContourOffset);
        EXPECT_EQ(steps->text(), steps_text);
        EXPECT_EQ(distance->text(), distance_text);
    }
}

} // namespace

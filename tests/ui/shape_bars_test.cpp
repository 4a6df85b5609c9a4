// The bars of a single selected shape in the running window: what they
// show of a circle, line and rectangle, what Enter in their fields does to
// the drawing and its undo steps, and what they refuse: a shape that is no
// longer the open current object, a value beyond the model range.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QTest>
#include <QToolBar>

#include "editor/command_modes.h"
#include "editor/menu_commands.h"
#include "tests/support/program_rig.h"

using namespace korvida;
using korvida::test::ProgramTest;

namespace {

// The tests drive the bars of a real MainWindow on the program of ProgramTest. A shape is made by
// filling the editor's construct fields and calling commit_new, which yields its slot. open_bar
// selects that slot and opens the bar, and type and enter then work on the fields with key
// strokes. Results are read back from the program's drawing and undo list as well as from the
// fields.
struct ShapeBarsTest : ProgramTest {
    std::unique_ptr<MainWindow> w;
    int beeps = 0;

    void SetUp() override
    {
        w = std::make_unique<MainWindow>(program, settings());
        w->new_drawing();
        w->show();
        // Refusals are counted in place of sounding, so a test can tell one beep from none.
        w->bar_host->set_beep([this] { ++beeps; });
    }
    // The window works on program and its beep callback captures the fixture, so it goes while
    // both still exist.
    void TearDown() override { w.reset(); }

    // Commits what the caller has put into the editor's construct fields. The new object stands
    // last in drawing order, and last_object_index is a position, so slot_at has to turn it into
    // the slot the other helpers expect.
    int32_t commit_new(ShapeKind kind)
    {
        // No shape from an earlier bar may remain the edited one: this commit has to add an
        // object.
        program.editor.edited_shape.reset();
        program.construct.commit_construct(kind, false);
        return program.drawing.slot_at(program.drawing.last_object_index);
    }
    // The one selected object's bar, opened as the commands open it.
    void open_bar(int32_t slot)
    {
        // Selections of other objects are left alone, so a test that makes several shapes must
        // clear them first to have a single selected one.
        program.drawing.object_table[static_cast<size_t>(slot)].selected = ByteFlag::yes();
        program.drawing.current_object = slot;
        w->commands().canvas().open_property_bar();
    }
    NumberField* field(const char* id) { return w->bar_host->field(id); }
    void type(const char* id, const char* text)
    {
        // Selecting the whole text makes the first key replace the old value instead of adding to
        // it.
        NumberField* f = field(id);
        f->selectAll();
        QString keys = QString::fromUtf8(text);
        // A typed "0" stands selected: the user steps behind it before the comma.
        if (keys.startsWith(QLatin1String("0,"))) {
            QTest::keyClicks(f, QStringLiteral("0"));
            QTest::keyClick(f, Qt::Key_End);
            // "0,000125" goes in as "0", End, then ",000125"; without End the comma would
            // overwrite the selected 0.
            keys = keys.mid(1);
        }
        QTest::keyClicks(f, keys);
    }
    void enter(const char* id) { QTest::keyClick(field(id), Qt::Key_Return); }
    const CircleShape& circle(int32_t slot)
    {
        // The shape is looked up through the object's shape_index on each call, so a check after
        // an edit reads the entry the object refers to then.
        const DrawObject& o = program.drawing.object_table[static_cast<size_t>(slot)];
        return program.drawing.circle_shapes[static_cast<size_t>(o.shape_index)];
    }
    const DrawObject& object(int32_t slot) { return program.drawing.object_table[static_cast<size_t>(slot)]; }

    int32_t circle_at_10mm()
    {
        CircleShape& c = program.editor.construct_ellipse;
        // Clears what an earlier round left in the shared construct shape; the angle test makes
        // several circles in a row.
        c = CircleShape {};
        c.centre = {400000, 0};
        // With 40000 units to the millimetre this is an ellipse 10 mm by 5 mm, closed from 0 to
        // 360 degrees, with its centre at x = 10 mm.
        c.radius_a = 200000;
        c.radius_b = 100000;
        c.start_angle = 0;
        c.end_angle = 360;
        c.tool = 1;
        return commit_new(ShapeKind::Circle);
    }
    int32_t line(IntPoint p1, IntPoint p2)
    {
        program.editor.edit_points = {p1, p2};
        // The index of the last point, not the number of points.
        program.editor.edit_points_last = 1;
        program.editor.construct_line_tool = 1;
        return commit_new(ShapeKind::Line);
    }
};

} // namespace

TEST_F(ShapeBarsTest, TheCircleBarShowsTheCircleAndItsDiameterRewritesIt)
{
    const int32_t slot = circle_at_10mm();
    open_bar(slot);
    ASSERT_TRUE(w->bars.at(InputBar::Circle)->isVisible());
    // Centre x is 400000 / 40000 = 10. The two diameters are twice the radii: 2 * 200000 gives 10
    // and 2 * 100000 gives 5.
    EXPECT_EQ(field("Text8")->text(), QStringLiteral("10"));
    EXPECT_EQ(field("Text6")->text(), QStringLiteral("0"));
    EXPECT_EQ(field("Text26")->text(), QStringLiteral("10"));
    EXPECT_EQ(field("Text11")->text(), QStringLiteral("5"));

    const int16_t undo_before = program.undo.undo_count;
    type("Text26", "20");
    EXPECT_EQ(circle(slot).radius_a, 200000) << "typing alone changes nothing";
    enter("Text26");
    EXPECT_EQ(circle(slot).radius_a, 400000);
    EXPECT_EQ(circle(slot).radius_b, 100000);
    EXPECT_EQ(program.undo.undo_count, undo_before + 2) << "one undo pair";
    // The newest step lies just before undo_index in the ring of 20; adding 19 steps back by one
    // and wraps, so index 0 gives 19.
    const int16_t last = static_cast<int16_t>((program.undo.undo_index + 19) % 20);
    EXPECT_EQ(program.undo.undo_ring[static_cast<size_t>(last)].info.description,
              QStringLiteral("Zeichenobjekt anlegen/bearbeiten"));
    EXPECT_EQ(beeps, 0);
}

TEST_F(ShapeBarsTest, TheLineBarShowsItsAngleAndMovesTheEndByLength)
{
    const int32_t slot = line({400000, 0}, {0, 0});
    open_bar(slot);
    ASSERT_TRUE(w->bars.at(InputBar::Line)->isVisible());
    EXPECT_EQ(field("Text15")->text(), QStringLiteral("180")) << "P2 left of P1";
    EXPECT_EQ(field("Text14")->text(), QStringLiteral("10"));

    type("Text14", "20");
    enter("Text14");
    // P1 stays at 400000 and the angle at 180 degrees, so 20 mm lead to 400000 - 800000 = -400000,
    // shown as -10 in the field of P2's x.
    EXPECT_EQ(object(slot).last_vector.x, -400000);
    EXPECT_EQ(object(slot).last_vector.y, 0);
    EXPECT_EQ(field("Text18")->text(), QStringLiteral("-10"));

    // P2 typed onto P1: the bar shows length 0 at 180 degrees; a line of no
    // length is not committed.
    const int16_t undo_before = program.undo.undo_count;
    // Both coordinates are typed before the one Enter, which takes them together as P2 = (10, 0).
    type("Text18", "10");
    type("Text19", "0");
    enter("Text19");
    EXPECT_EQ(field("Text14")->text(), QStringLiteral("0"));
    EXPECT_EQ(field("Text15")->text(), QStringLiteral("180"));
    EXPECT_EQ(program.undo.undo_count, undo_before);
    EXPECT_EQ(object(slot).last_vector.x, -400000);
}

TEST_F(ShapeBarsTest, ARectangleAroundItsCentreRoundsEachCornerOnItsOwn)
{
    RectShape& r = program.editor.construct_rect;
    // A square of 20 mm around the origin, a start far from the sizes of a few units typed below.
    r.corner1 = {-400000, 400000};
    r.corner2 = {400000, -400000};
    r.tool = 1;
    const int32_t slot = commit_new(ShapeKind::Rect);
    program.command_state.rect_reference_corner = 0; // "Mittelpunkt"
    open_bar(slot);
    ASSERT_TRUE(w->bars.at(InputBar::Rectangle)->isVisible());
    EXPECT_EQ(w->shape_bars->reference_choice()->currentText(), QStringLiteral("Mittelpunkt"));

    // A width and height of 5 units around 0, then around x = 1 unit.
    const struct {
        const char* x;
        int32_t left, right;
    } cases[] = {{"0", -2, 2}, {"0,000025", -2, 4}};
    // Half of 5 units is 2.5, and a half goes to the even neighbour. Around 0 the edges -2.5 and
    // 2.5 become -2 and 2, a width of 4; around 1 the edges -1.5 and 3.5 become -2 and 4, a width
    // of 6. Rounding the width once and shifting it could not give both.
    for (const auto& c : cases) {
        type("Text22", c.x);
        type("Text23", "0");
        type("Text20", "0,000125");
        type("Text21", "0,000125");
        enter("Text20");
        const DrawObject& o = object(slot);
        // The x bounds are checked whichever way round they are stored, the y bounds as they
        // stand.
        EXPECT_EQ(std::min(o.min_x, o.max_x), c.left) << c.x;
        EXPECT_EQ(std::max(o.min_x, o.max_x), c.right) << c.x;
        EXPECT_EQ(o.min_y, -2) << c.x;
        EXPECT_EQ(o.max_y, 2) << c.x;
    }
}

TEST_F(ShapeBarsTest, AfterSelectAllEnterInTheCircleBarChangesNothing)
{
    const int32_t slot = circle_at_10mm();
    open_bar(slot);
    run_menu_command(w->commands(), MenuItem::EditSelectAll);
    ASSERT_TRUE(w->bars.at(InputBar::Circle)->isVisible()) << "select all leaves the bar standing";
    const int16_t undo_before = program.undo.undo_count;
    type("Text26", "30");
    // If Enter still wrote to the circle, radius_a would become 600000.
    enter("Text26");
    EXPECT_EQ(circle(slot).radius_a, 200000);
    EXPECT_EQ(program.undo.undo_count, undo_before);
}

TEST_F(ShapeBarsTest, APositionBeyondTheModelRangeBeepsAndChangesNothing)
{
    const int32_t slot = circle_at_10mm();
    open_bar(slot);
    const int16_t undo_before = program.undo.undo_count;
    // At 40000 units to the millimetre this would be about 4 * 10^12 units.
    type("Text8", "99999999");
    enter("Text8");
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(circle(slot).centre.x, 400000);
    EXPECT_EQ(program.undo.undo_count, undo_before);
}

TEST_F(ShapeBarsTest, TheDiameterFieldRefusesTextsThatAreNoNumber)
{
    const int32_t slot = circle_at_10mm();
    open_bar(slot);
    type("Text26", "1,2,3");
    // Only the second comma is refused, with one beep; the digit after it still goes in.
    EXPECT_EQ(field("Text26")->text(), QStringLiteral("1,23"));
    EXPECT_EQ(beeps, 1);
    enter("Text26");
    // 1.23 mm are 49200 units, and the radius is half of that.
    EXPECT_EQ(circle(slot).radius_a, 24600);
}

TEST_F(ShapeBarsTest, AnOpenBarLeavesTheFileAndViewToolbarsFree)
{
    open_bar(circle_at_10mm());
    ASSERT_TRUE(w->bars.at(InputBar::Circle)->isVisible());
    for (QToolBar* bar : {static_cast<QToolBar*>(w->file_toolbar), static_cast<QToolBar*>(w->view_toolbar)}) {
        for (QAction* a : bar->actions()) {
            const QRect button = bar->actionGeometry(a);
            // The file toolbar's closing gap lies under the tool-layer buttons.
            if (button.isEmpty() || a->text().isEmpty())
                continue;
            const QPoint p = bar->mapToParent(button.center());
            // childAt gives the topmost widget at the button's middle, in the parent's
            // coordinates. A bar laid over the toolbar would be found here instead of the toolbar
            // or one of its children.
            QWidget* hit = bar->parentWidget()->childAt(p);
            EXPECT_TRUE(hit == bar || bar->isAncestorOf(hit))
                << bar->objectName().toStdString() << " " << a->text().toStdString() << " is under "
                << (hit ? hit->objectName().toStdString() : std::string("nothing"));
        }
    }
}

TEST_F(ShapeBarsTest, AnAngleBeyondItsRangeIsToldAndChangesNothing)
{
    // Beside 20 digits a degree or a turn is lost: the arc once hung the
    // program here. Up to the bound the angle is taken as typed.
    const struct {
        const char* field;
        const char* text;
        bool taken;
    } cases[] = {
        {"Text13", "99999999999999999999", false},
        {"Text12", "-99999999999999999999", false},
        {"Text13", "100000001", false},
        {"Text13", "100000000", true},
        {"Text15", "99999999999999999999", false},
        {"Text15", "-100000000", true},
    };
    for (const auto& c : cases) {
        // The shapes of earlier rounds stay in the drawing and selected; with them the new one
        // would not be the single selection.
        for (int32_t p = 0; p <= program.drawing.last_object_index; ++p)
            program.drawing.object_at(p).selected = ByteFlag::no();
        // Text15 is the angle of the line bar, the other two fields belong to the circle bar. The
        // string_view compares the characters, where two char pointers would compare addresses.
        const int32_t slot = std::string_view(c.field) == "Text15" ? line({0, 0}, {400000, 0}) : circle_at_10mm();
        open_bar(slot);
        // The path is kept as well as the undo count, since a refused angle must not alter the
        // geometry without a step either.
        const std::vector<PathVector> before = read_object_chain(program.pool, object(slot));
        const int16_t undo_before = program.undo.undo_count;
        user.messages.clear();
        // The text is set in one go, so the check under test is the one Enter runs, not the one on
        // single keys.
        field(c.field)->setText(QString::fromLatin1(c.text));
        enter(c.field);
        if (c.taken) {
            EXPECT_TRUE(user.messages.empty()) << c.field << " " << c.text;
            EXPECT_EQ(program.undo.undo_count, undo_before + 2) << c.field << " " << c.text;
            continue;
        }
        // Fatal on failure, because the next check reads the first message.
        ASSERT_EQ(user.messages.size(), 1u) << c.field << " " << c.text;
        EXPECT_EQ(
            user.messages[0].text,
            QStringLiteral("Das Ergebnis läge außerhalb des Zeichenbereichs. Der Befehl wurde nicht ausgeführt."));
        EXPECT_EQ(program.undo.undo_count, undo_before) << c.field << " " << c.text;
        EXPECT_EQ(read_object_chain(program.pool, object(slot)), before) << c.field << " " << c.text;
    }
}

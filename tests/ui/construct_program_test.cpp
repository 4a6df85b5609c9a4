// The construction layer in the running program: a mirrored circle's commit
// shows its normalised angles in the circle bar without committing again,
// the new object appears in the object list and on the canvas, and the
// preview draws on the main window's canvas.
#include <gtest/gtest.h>

#include "canvas/render/canvas_renderer.h"
#include "tests/support/program_rig.h"

using namespace korvida;
using korvida::test::ProgramTest;

namespace {

void mirrored_circle(EditorState& e)
{
    CircleShape& c = e.construct_ellipse;
    c.centre = {0, 0};
    c.radius_a = -400000;
    c.radius_b = 400000;
    c.start_angle = 10;
    c.end_angle = 100;
    c.clockwise = Flag16::no();
    c.tool = 1;
}

} // namespace

TEST_F(ProgramTest, AMirroredCircleShowsItsStoredAnglesWithoutASecondCommit)
{
    MainWindow w(program, settings());
    w.new_drawing();
    const QImage blank = w.canvas_renderer().surface.image().copy();

    // A new circle: its bar stays hidden.
    mirrored_circle(program.editor);
    program.editor.edited_shape.reset();
    program.construct.commit_construct(ShapeKind::Circle, false);
    ASSERT_EQ(program.drawing.last_object_index, 0);
    EXPECT_EQ(program.undo.undo_count, 2);
    EXPECT_EQ(program.construct_bars.text(BarField::CircleStart), QStringLiteral("80"));
    EXPECT_EQ(program.construct_bars.text(BarField::CircleEnd), QStringLiteral("170"));
    EXPECT_FALSE(program.command_state.frame_shown(InputBar::Circle));
    EXPECT_NE(w.canvas_renderer().surface.image(), blank) << "the new object is drawn";

    // The selected circle rewritten through its open bar: the bar shows again.
    const int32_t slot = program.drawing.slot_at(0);
    program.drawing.object_table[static_cast<size_t>(slot)].selected = ByteFlag::yes();
    program.drawing.current_object = slot;
    program.command_state.show_frame(InputBar::Circle, true);
    mirrored_circle(program.editor);
    program.editor.construct_ellipse.clockwise = Flag16::yes();
    program.editor.edited_shape = ShapeKind::Circle;
    program.construct.commit_construct(ShapeKind::Circle, true);
    EXPECT_EQ(program.undo.undo_count, 4) << "one pair, no commit from the direction box";
    EXPECT_TRUE(program.command_state.frame_shown(InputBar::Circle));
    EXPECT_TRUE(program.construct_bars.clockwise_box);
    EXPECT_EQ(program.drawing.circle_shapes[0].edit_flag.raw, -1);

    // The preview draws on the window's canvas; a second call takes it off.
    const QImage before = w.canvas_renderer().surface.image().copy();
    program.construct.draw_construct_preview(ShapeKind::Circle, true);
    EXPECT_NE(w.canvas_renderer().surface.image(), before);
    program.construct.draw_construct_preview(ShapeKind::Circle, true);
    EXPECT_EQ(w.canvas_renderer().surface.image(), before);
}

// The canvas tool interface: a small two-point tool lives through its stages
// by a mode chain, shows its preview, commits, ends its step on Esc, and is
// interrupted by a zoom window that hands back to it; no display needed.
#include <gtest/gtest.h>

#include "canvas/tools/mode_chain.h"
#include "canvas/tools/tool_host.h"
#include "canvas/tools/tool_stack.h"
#include "canvas/tools/view_tools.h"
#include "canvas_fixture.h"

using namespace korvida;
using korvida::test::CanvasFixture;

namespace {

// The host of a test: the model point of a pixel is 100 units per pixel.
struct RecordingHost : ToolHost {
    QStringList log;
    IntPoint snap_point(IntPoint p) override { return {p.x * 100, p.y * 100}; }
    int32_t screen_to_model_length(int32_t pixels) override { return pixels * 100; }
    void record_undo_step(const QString& d) override { log << QStringLiteral("undo ") + d; }
    void draw_node_markers(int32_t, bool) override { }
    void build_segment_list() override { log << QStringLiteral("segments"); }
    void set_cursor(CanvasCursor) override { }
    void synthetic_release(int) override { }
};

// A segment by two presses, as a drawing tool is built: first point, rubber
// band to the cursor, commit on the second release, made; a press in "made"
// starts the next segment.
class SegmentTool : public CanvasTool {
public:
    explicit SegmentTool(ToolEnv env) : env_(env) { }
    std::span<const Stage> stages() const override { return kStages; }

    void press(const PointerEvent& e) override
    {
        EditMode& m = env_.editor.edit_mode;
        if (m == EditMode::LineMade) {
            m = EditMode::LineFirst; // the press goes on to the first-point block
        } else if (m == EditMode::LineFirst) {
            first_ = e.pixel;
            cursor_ = e.pixel;
            m = EditMode::LineSecond;
        }
    }
    void move(const PointerEvent& e) override { cursor_ = e.pixel; }
    void release(const PointerEvent& e) override
    {
        cursor_ = e.pixel;
        commit();
        env_.editor.edit_mode = EditMode::LineMade;
    }
    bool escape() override
    {
        if (env_.editor.edit_mode != EditMode::LineSecond)
            return false;
        env_.editor.edit_mode = EditMode::LineFirst;
        return true;
    }
    void preview(ToolPreview& out) const override
    {
        if (env_.editor.edit_mode == EditMode::LineSecond)
            out.line(first_, cursor_);
    }
    void commit() override
    {
        const IntPoint a = env_.host.snap_point(first_), b = env_.host.snap_point(cursor_);
        const std::vector<PathVector> points {{CODE_FIRST, a.x, a.y, 0}, {CODE_FOLLOWING, b.x, b.y, 0}};
        env_.host.record_undo_step(QStringLiteral("Linie"));
        append_object(env_.model, env_.pool, points, 1, KIND_LINE, SlotPolicy::DrawingTool);
    }

private:
    static constexpr Stage kStages[] = {{EditMode::LineFirst}, {EditMode::LineSecond}, {EditMode::LineMade}};
    ToolEnv env_;
    IntPoint first_, cursor_;
};

struct ToolWorld : CanvasFixture {
    RecordingHost host;
    ToolEnv env {editor, drawing, pool, host};
    SegmentTool segment {env};
    ZoomWindowTool zoom;
    std::array<CanvasTool*, 2> tools {&segment, &zoom};
    ToolStack stack {editor, tools};

    // The press chain in its order: the restart of a finished segment comes
    // before the first point, so one press does both.
    std::vector<ModeBlock<PointerEvent>> press_chain {
        {"restart", [](EditMode m, const PointerEvent&) { return m == EditMode::LineMade; },
         [this](const PointerEvent& e) { segment.press(e); }},
        {"first point", [](EditMode m, const PointerEvent& e) { return m == EditMode::LineFirst && e.left(); },
         [this](const PointerEvent& e) { segment.press(e); }},
    };

    ToolWorld() : CanvasFixture(200, 200) { stack.activate(segment); }
    void press(IntPoint at)
    {
        run_mode_chain<PointerEvent>(press_chain, editor.edit_mode, {PointerEvent::kLeft, 0, at});
    }
    ToolPreview preview() const
    {
        ToolPreview out;
        if (const CanvasTool* t = stack.active())
            t->preview(out);
        return out;
    }
};

TEST(CanvasTools, ASegmentToolLivesThroughItsStagesPreviewCommitAndEsc)
{
    ToolWorld w;
    EXPECT_EQ(w.editor.edit_mode, EditMode::LineFirst);
    EXPECT_EQ(w.stack.active(), &w.segment);

    // First point; the rubber band follows the cursor.
    w.press({10, 20});
    EXPECT_EQ(w.editor.edit_mode, EditMode::LineSecond);
    w.segment.move({PointerEvent::kLeft, 0, {60, 80}});
    ToolPreview p = w.preview();
    ASSERT_EQ(p.shapes.size(), 1u);
    EXPECT_EQ(p.shapes[0].a, (IntPoint {10, 20}));
    EXPECT_EQ(p.shapes[0].b, (IntPoint {60, 80}));

    // The renderer draws the preview; drawn a second time it is gone.
    const QImage before = w.image();
    w.r.draw_tool_preview(p);
    EXPECT_NE(w.image(), before);
    EXPECT_NE(w.px(10, 20), canvas_colors::kBackground);
    w.r.draw_tool_preview(p);
    EXPECT_EQ(w.image(), before);

    // Esc drops the first point and waits for a new one; no object is made.
    EXPECT_TRUE(w.segment.escape());
    EXPECT_EQ(w.editor.edit_mode, EditMode::LineFirst);
    EXPECT_TRUE(w.preview().empty());
    EXPECT_EQ(w.drawing.last_object_index, -1);

    // Again, now to the commit: one object with the two snapped points.
    w.press({10, 20});
    w.segment.release({PointerEvent::kLeft, 0, {30, 40}});
    EXPECT_EQ(w.editor.edit_mode, EditMode::LineMade);
    ASSERT_EQ(w.drawing.last_object_index, 0);
    const DrawObject& o = w.drawing.object_at(0);
    EXPECT_EQ(o.kind, KIND_LINE);
    EXPECT_EQ(o.first_vector.x, 1000);
    EXPECT_EQ(o.last_vector.y, 4000);
    EXPECT_EQ(w.host.log, QStringList {QStringLiteral("undo Linie")});
    EXPECT_FALSE(w.segment.escape()); // nothing in progress: Esc is the command layer's

    // One press in "made" restarts the tool and takes the first point: the
    // chain hands the press on after the restart changed the mode.
    w.press({50, 50});
    EXPECT_EQ(w.editor.edit_mode, EditMode::LineSecond);
    EXPECT_EQ(w.preview().shapes.at(0).a, (IntPoint {50, 50}));
}

TEST(CanvasTools, AZoomWindowRunsInsideAToolAndHandsBackItsStage)
{
    ToolWorld w;
    w.press({10, 20});
    w.stack.push(w.zoom);
    EXPECT_EQ(w.editor.edit_mode, EditMode::ZoomWindow);
    EXPECT_EQ(w.stack.active(), &w.zoom);
    EXPECT_EQ(w.stack.waiting(), 1u);
    EXPECT_TRUE(w.preview().empty());

    EXPECT_TRUE(w.stack.pop());
    EXPECT_EQ(w.editor.edit_mode, EditMode::LineSecond);
    EXPECT_EQ(w.stack.active(), &w.segment);
    w.segment.move({PointerEvent::kLeft, 0, {15, 25}});
    EXPECT_EQ(w.preview().shapes.at(0).a, (IntPoint {10, 20})); // the first point survived
    EXPECT_FALSE(w.stack.pop());                                // nothing waits any more
    EXPECT_EQ(w.editor.edit_mode, EditMode::LineSecond);

    // Starting a tool outright drops what waited.
    w.stack.push(w.zoom);
    w.stack.activate(w.segment);
    EXPECT_EQ(w.stack.waiting(), 0u);
    EXPECT_EQ(w.editor.edit_mode, EditMode::LineFirst);
}

} // namespace

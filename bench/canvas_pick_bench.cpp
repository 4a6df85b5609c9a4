// The canvas' click pick and window pick on a drawing of 1 000 000 pick
// segments (100 000 polylines of ten segments), each timed beside a bare loop
// that computes the point-to-segment distance of every one of the same
// segments: the least a pick that looks at every segment can cost.
// "x_bare_loop" is the pick's time over the loop's (near 1: the pick costs
// no more than the pass over the segments it must make).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "canvas/render/own_canvas.h"
#include "canvas/tools/selection.h"

using namespace korvida;

namespace {

constexpr int kObjects = 100000;
constexpr int kSegmentsEach = 10;

// The port of a pick without a window: nothing to draw or show.
struct QuietPort final : CanvasEventPort {
    void redraw_canvas() override { }
    void zoom_to_fit() override { }
    void draw_object(int32_t, bool) override { }
    void draw_rubber_band(IntPoint, IntPoint) override { }
    void draw_snap_marker(IntPoint) override { }
    void draw_node_markers(int32_t, bool) override { }
    void draw_construct_preview(ShapeKind, bool) override { }
    void refresh_picture() override { }
    void scroll_positions_changed() override { }
    void select_cad_tool(int) override { }
    void enter_select_mode() override { }
    void update_edit_commands() override { }
    void update_cam_commands() override { }
    void refresh_object_manager(int) override { }
    void selection_changed() override { }
    void sync_optimize_selection() override { }
    void set_cursor(CanvasCursor) override { }
    void focus_canvas() override { }
    void press_cad_button(int) override { }
    void hide_property_bars() override { }
    void show_bar(ShapeKind) override { }
    void fill_tool_list(ShapeKind, int) override { }
    void show_construct_values(ShapeKind) override { }
    void popup_edit_menu() override { }
    bool left_button_down() override { return false; }
    bool key_down(int) override { return false; }
    std::optional<IntPoint> cursor_pixel() override { return std::nullopt; }
    void show_status(int, const QString&) override { }
    bool coordinate_window_shown() override { return false; }
    void set_coordinate_fields(const QString&, const QString&) override { }
    void move_cursor_labels(IntPoint, bool) override { }
};

// The drawing: zigzags 100 units a step, in rows far below the pick point.
struct PickWorld : OwnCanvas {
    QuietPort port;
    Selection selection {cv, port};

    PickWorld()
    {
        pool.init_vector_pool(kObjects * (kSegmentsEach + 2) + 16);
        std::vector<PathVector> points(kSegmentsEach + 1);
        for (int i = 0; i < kObjects; ++i) {
            const int32_t x0 = (i % 1000) * 2000, y0 = (i / 1000) * 2000;
            for (int k = 0; k <= kSegmentsEach; ++k)
                points[static_cast<size_t>(k)] = {k == 0 ? CODE_FIRST : CODE_FOLLOWING, x0 + k * 100,
                                                  y0 + (k % 2) * 100, 0};
            const int32_t slot = append_object(drawing, pool, points, static_cast<uint8_t>(1 + i % 10), KIND_POLYLINE,
                                               SlotPolicy::Reader);
            cv.object_bounds(slot);
        }
        for (int t = 1; t <= 10; ++t)
            layers.tool_enabled[static_cast<size_t>(t)] = true;
        document.document_open = true;
        r.resize(800, 600);
        cv.view.view_scale = 1.0;
        cv.view.view_min_x = 0;
        cv.view.view_min_y = -100000; // the pick point lies below every segment
        cv.build_segment_list();
    }
};

PickWorld& world()
{
    static PickWorld w;
    return w;
}

// The least a pick over every segment can cost: the distance of the pick
// point to each segment.
double bare_loop_seconds()
{
    static const double seconds = [] {
        const PickWorld& w = world();
        const IntPoint p = w.cv.plain_model_point({400, 300});
        const auto t0 = std::chrono::steady_clock::now();
        double sum = 0.0;
        for (int pass = 0; pass < 10; ++pass)
            for (const PickSegment& s : w.cv.segments.segment_list) {
                const double dx = static_cast<double>(s.x2) - s.x1, dy = static_cast<double>(s.y2) - s.y1;
                const double len2 = dx * dx + dy * dy;
                double t = len2 > 0 ? ((p.x - s.x1) * dx + (p.y - s.y1) * dy) / len2 : 0.0;
                t = std::clamp(t, 0.0, 1.0);
                const double ex = s.x1 + t * dx - p.x, ey = s.y1 + t * dy - p.y;
                sum += std::sqrt(ex * ex + ey * ey);
            }
        benchmark::DoNotOptimize(sum);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / 10;
    }();
    return seconds;
}

void report(benchmark::State& state, std::chrono::steady_clock::time_point start, int picks_each)
{
    const double per_pick = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1)) / picks_each;
    state.counters["x_bare_loop"] = per_pick / bare_loop_seconds();
    state.counters["segments"] = static_cast<double>(world().cv.segments.segment_count);
}

void BM_ClickPickOverEverySegment(benchmark::State& state)
{
    PickWorld& w = world();
    bare_loop_seconds();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        w.selection.select_objects({400, 300}, {400, 300}, false);
    report(state, start, 1);
}
BENCHMARK(BM_ClickPickOverEverySegment)->Unit(benchmark::kMillisecond);

void BM_WindowPickOverEveryObject(benchmark::State& state)
{
    PickWorld& w = world();
    bare_loop_seconds();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // A window around the first row of 1000 objects (pixels far off the
        // canvas: the view looks below the drawing), then an empty one that
        // takes them out again.
        w.selection.select_objects({-50, 100650}, {2000050, 98450}, false);
        w.selection.select_objects({0, 599}, {1, 598}, false);
    }
    report(state, start, 2);
}
BENCHMARK(BM_WindowPickOverEveryObject)->Unit(benchmark::kMillisecond);

} // namespace

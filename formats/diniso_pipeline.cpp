// DIN/ISO import on several threads: the moves handed over in batches,
// chords computed on the way, the builder applying them in order.
#include "formats/diniso_pipeline.h"

#include <algorithm>
#include <new>

namespace korvida::diniso {

namespace {

// Moves per batch: enough that handing a batch over costs little beside
// building it.
constexpr size_t kBatchMoves = 2048;
// Chord points per batch, beyond which it is handed over early: arcs of
// many chords do not pile up (at most one arc's worth more).
constexpr int64_t kBatchChords = 1 << 18;
// Batches on their way at once.
constexpr size_t kBatchesAhead = 8;

void compute_chords(PathBatch& batch)
{
    batch.chords.clear();
    batch.chord_end.clear();
    try {
        for (const ArcPlan& plan : batch.arcs) {
            if (plan.kind == ArcPlan::Kind::Arc)
                arc_chords(plan, batch.chords);
            batch.chord_end.push_back(batch.chords.size());
        }
        batch.chords_ready = true;
    } catch (const std::bad_alloc&) {
        batch.chords_ready = false; // the builder computes them
    }
}

unsigned chord_workers()
{
    return std::max(1u, std::thread::hardware_concurrency() / 2);
}

} // namespace

PipelinedPath::PipelinedPath(PathBuilder& builder)
    : builder_(builder), position_(builder.position()), point_bound_(builder.total_points()),
      stream_(compute_chords, kBatchesAhead, chord_workers()), builder_thread_([this] { build(); })
{ }

PipelinedPath::~PipelinedPath()
{
    if (!finished_) {
        stream_.close();
        builder_thread_.join();
    }
}

void PipelinedPath::build()
{
    std::vector<PathVector> chords;
    for (PathBatch batch; stream_.pop(batch);) {
        // After a failure the rest is only taken, so that the lines' side
        // never waits for room.
        if (!failure_) {
            try {
                for (const PathOp& op : batch.ops) {
                    switch (op.kind) {
                    case PathOp::Kind::Rapid:
                        builder_.rapid_move(op.target);
                        break;
                    case PathOp::Kind::Linear:
                        builder_.linear_move(op.target, op.value);
                        break;
                    case PathOp::Kind::Arc: {
                        const ArcPlan& plan = batch.arcs[op.arc];
                        if (batch.chords_ready) {
                            const size_t from = op.arc == 0 ? 0 : batch.chord_end[op.arc - 1];
                            builder_.planned_arc(plan,
                                                 std::span<const PathVector>(batch.chords)
                                                     .subspan(from, batch.chord_end[op.arc] - from));
                        } else {
                            chords.clear();
                            if (plan.kind == ArcPlan::Kind::Arc)
                                arc_chords(plan, chords);
                            builder_.planned_arc(plan, chords);
                        }
                        break;
                    }
                    case PathOp::Kind::Tool:
                        builder_.select_tool(op.value);
                        break;
                    case PathOp::Kind::Feed:
                        builder_.feed_changed();
                        break;
                    }
                }
            } catch (...) {
                failure_ = std::current_exception();
            }
        }
        {
            const std::lock_guard lock(built_mutex_);
            ++built_;
        }
        built_changed_.notify_all();
    }
}

void PipelinedPath::flush()
{
    if (batch_.ops.empty())
        return;
    stream_.push(std::move(batch_));
    ++handed_over_;
    batch_ = PathBatch {};
    batch_chords_ = 0;
}

void PipelinedPath::wait_until_built()
{
    flush();
    std::unique_lock lock(built_mutex_);
    built_changed_.wait(lock, [this] { return built_ == handed_over_; });
}

void PipelinedPath::finish()
{
    if (finished_)
        return;
    flush();
    stream_.close();
    builder_thread_.join();
    finished_ = true;
    if (failure_)
        std::rethrow_exception(failure_);
}

// The builder's straight moves: no move to where the path is, none to a
// point beyond the drawing area.
void PipelinedPath::straight_to(const Vec3& target)
{
    PathVector p;
    if (target != position_ && to_model(target, p, CODE_FOLLOWING))
        position_ = target;
    point_bound_ += 2; // the object's start and the target
}

void PipelinedPath::rapid_move(const Vec3& target)
{
    batch_.ops.push_back(PathOp {PathOp::Kind::Rapid, target, 0.0, 0});
    straight_to(target);
    if (batch_.ops.size() >= kBatchMoves)
        flush();
}

void PipelinedPath::linear_move(const Vec3& target, double feed)
{
    batch_.ops.push_back(PathOp {PathOp::Kind::Linear, target, feed, 0});
    straight_to(target);
    if (batch_.ops.size() >= kBatchMoves)
        flush();
}

void PipelinedPath::arc_move(bool clockwise, const Vec3& target, const Vec3& centre, bool has_centre, double radius,
                             int plane, double feed)
{
    const ArcPlan plan = plan_arc(position_, clockwise, target, centre, has_centre, radius, plane, feed,
                                  builder_.segment_length(), builder_.limits().max_object_entries);
    batch_.ops.push_back(PathOp {PathOp::Kind::Arc, {}, 0.0, batch_.arcs.size()});
    batch_.arcs.push_back(plan);
    switch (plan.kind) {
    case ArcPlan::Kind::Straight:
        straight_to(plan.target);
        break;
    case ArcPlan::Kind::Arc:
        position_ = plan.target;
        point_bound_ += int64_t {plan.n} + 3; // start, chords, closing point
        batch_chords_ += int64_t {plan.n} + 1;
        break;
    case ArcPlan::Kind::Nothing:
    case ArcPlan::Kind::Skipped:
        break;
    }
    if (batch_.ops.size() >= kBatchMoves || batch_chords_ >= kBatchChords)
        flush();
}

void PipelinedPath::select_tool(double value)
{
    batch_.ops.push_back(PathOp {PathOp::Kind::Tool, {}, value, 0});
}

void PipelinedPath::feed_changed()
{
    batch_.ops.push_back(PathOp {PathOp::Kind::Feed, {}, 0.0, 0});
}

bool PipelinedPath::full()
{
    if (point_bound_ < builder_.limits().max_points)
        return false;
    // Near the limit: what the builder has added, exactly.
    wait_until_built();
    point_bound_ = builder_.total_points();
    return builder_.full();
}

} // namespace korvida::diniso

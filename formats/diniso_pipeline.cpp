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

// Chain entries and objects per batch of finished objects.
constexpr size_t kStoreBatchEntries = size_t {1} << 15;
constexpr size_t kStoreBatchObjects = 4096;
// Batches of finished objects on their way at once.
constexpr size_t kStoreBatchesAhead = 4;

// Chords are computed, and finished objects stored, on threads of their
// own where there are cores to spare; on one or two cores such threads
// only take turns with the others, and the builder does both itself.
bool threads_to_spare()
{
    return usable_cores() > 2;
}

unsigned chord_workers()
{
    return std::max(1u, usable_cores() / 2);
}

} // namespace

ObjectStorer::ObjectStorer(ImportedDrawing& imported)
    : imported_(imported), stream_({}, kStoreBatchesAhead), thread_([this] { store(); })
{ }

ObjectStorer::~ObjectStorer()
{
    if (!finished_) {
        stream_.close();
        thread_.join();
    }
}

void ObjectStorer::take(std::span<const PathVector> chain, int32_t object_tool, double feed)
{
    batch_.chains.insert(batch_.chains.end(), chain.begin(), chain.end());
    batch_.objects.push_back(Object {batch_.chains.size(), object_tool, feed});
    if (batch_.chains.size() >= kStoreBatchEntries || batch_.objects.size() >= kStoreBatchObjects)
        flush();
}

void ObjectStorer::flush()
{
    if (batch_.objects.empty())
        return;
    // Comes back as a batch the storing thread is done with, its buffers
    // kept.
    stream_.push(batch_);
    batch_.chains.clear();
    batch_.objects.clear();
    if (batch_.chains.capacity() > 4 * kStoreBatchEntries)
        batch_.chains = {}; // after an object of a million points
}

std::exception_ptr ObjectStorer::finish()
{
    if (!finished_) {
        flush();
        stream_.close();
        thread_.join();
        finished_ = true;
    }
    return failure_;
}

void ObjectStorer::store()
{
    for (Batch batch; stream_.pop(batch);) {
        // After a failure the rest is only taken, so that the builder never
        // waits for room.
        if (failure_)
            continue;
        try {
            size_t from = 0;
            for (const Object& o : batch.objects) {
                store_path_object(imported_, std::span<const PathVector>(batch.chains).subspan(from, o.end - from),
                                  o.tool, o.feed);
                from = o.end;
            }
        } catch (...) {
            failure_ = std::current_exception();
        }
    }
}

PipelinedPath::PipelinedPath(PathBuilder& builder)
    : builder_(builder), limits_(builder.limits()), segment_length_(builder.segment_length()),
      storer_(threads_to_spare() ? std::make_unique<ObjectStorer>(builder.imported) : nullptr),
      position_(builder.position()), point_bound_(builder.total_points()),
      stream_(threads_to_spare() ? OrderedStream<PathBatch>::Work(compute_chords) : nullptr, kBatchesAhead,
              chord_workers()),
      builder_thread_([this] {
          builder_.set_object_sink(storer_.get());
          build();
      })
{ }

PipelinedPath::~PipelinedPath()
{
    if (!finished_) {
        stream_.close();
        builder_thread_.join();
        builder_.set_object_sink(nullptr);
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
    // Comes back as a batch the builder is done with, its buffers kept.
    stream_.push(batch_);
    ++handed_over_;
    batch_.ops.clear();
    batch_.arcs.clear();
    batch_.chords.clear();
    batch_.chord_end.clear();
    batch_.chords_ready = false;
    if (batch_.chords.capacity() > 4 * static_cast<size_t>(kBatchChords))
        batch_.chords = {}; // after an arc of a million chords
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
    builder_.set_object_sink(nullptr);
    const std::exception_ptr storing = storer_ ? storer_->finish() : nullptr;
    if (failure_)
        std::rethrow_exception(failure_);
    if (storing)
        std::rethrow_exception(storing);
}

// The builder's straight moves: no move to where the path is, none to a
// point beyond the drawing area.
void PipelinedPath::straight_to(const Vec3& target)
{
    if (target != position_ && inside_model(target))
        position_ = target;
    point_bound_ += 2; // the object's start and the target
}

void PipelinedPath::rapid_move(const Vec3& target)
{
    batch_.ops.push_back(PathOp {.target = target, .kind = PathOp::Kind::Rapid});
    straight_to(target);
    if (batch_.ops.size() >= kBatchMoves)
        flush();
}

void PipelinedPath::linear_move(const Vec3& target, double feed)
{
    batch_.ops.push_back(PathOp {.target = target, .value = feed, .kind = PathOp::Kind::Linear});
    straight_to(target);
    if (batch_.ops.size() >= kBatchMoves)
        flush();
}

void PipelinedPath::arc_move(bool clockwise, const Vec3& target, const Vec3& centre, bool has_centre, double radius,
                             int plane, double feed)
{
    const ArcPlan plan = plan_arc(position_, clockwise, target, centre, has_centre, radius, plane, feed,
                                  segment_length_, limits_.max_object_entries);
    batch_.ops.push_back(PathOp {.arc = static_cast<uint32_t>(batch_.arcs.size()), .kind = PathOp::Kind::Arc});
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
    batch_.ops.push_back(PathOp {.value = value, .kind = PathOp::Kind::Tool});
}

void PipelinedPath::feed_changed()
{
    batch_.ops.push_back(PathOp {.kind = PathOp::Kind::Feed});
}

bool PipelinedPath::full()
{
    if (point_bound_ < limits_.max_points)
        return false;
    // Near the limit: what the builder has added, exactly.
    wait_until_built();
    point_bound_ = builder_.total_points();
    return builder_.full();
}

} // namespace korvida::diniso

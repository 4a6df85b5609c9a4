// DIN/ISO import on several threads: the moves handed over in batches to
// the builder, which applies them in order; finished objects packed, and
// arcs' chord points worked out, where they are stored.
#include "formats/diniso_pipeline.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <system_error>

#include "model/drawing.h"
#include "platform/large_tables.h"

namespace korvida::diniso {

namespace {

// Moves per batch: enough that handing a batch over costs little beside
// building it.
constexpr size_t kBatchMoves = 2048;
// Chord points a batch's arcs may have, beyond which it is handed over
// early: the builder and the workers that store the objects go on with
// arcs of many chords while the lines are read.
constexpr int64_t kBatchChords = 1 << 18;
// Batches on their way at once: with the cores shared by more threads than
// there are cores, a builder held up for a moment must not stop the lines'
// side; many more only take memory.
constexpr size_t kBatchesAhead = 12;

// Slots per batch of finished objects (whole blocks): enough that a
// worker's packing of it costs far more than handing it over, few enough
// that the batches on their way hold little memory.
constexpr size_t kStoreBatchSlots = size_t {1} << 13;

// The links of a batch's slots [from, to), counted from its first, along
// the chains of `objects` (in the pool's order), into out[0..to - from):
// each slot of a chain links to the next, and the chain's last slot and
// the three one-slot chains after it end.
void link_chains(std::span<const ObjectStorer::Batch::Object> objects, size_t first, size_t from, size_t to,
                 int32_t* out)
{
    for (const ObjectStorer::Batch::Object& o : objects) {
        const size_t begin = static_cast<size_t>(o.head) - first;
        const size_t last = begin + static_cast<size_t>(o.count) - 1;
        const size_t end = last + 4;
        if (end <= from)
            continue;
        if (begin >= to)
            break;
        for (size_t s = std::max(begin, from); s < std::min(last, to); ++s)
            out[s - from] = static_cast<int32_t>(first + s + 1);
        for (size_t s = std::max(last, from); s < std::min(end, to); ++s)
            out[s - from] = -1;
    }
}

// A batch's chord points worked out, its slots linked, its blocks packed
// and its objects' records made, on a worker.
void make_batch(ObjectStorer::Batch& batch)
{
    try {
        for (const ObjectStorer::Batch::Chords& chords : batch.chords)
            chords.write(batch.records.data());
        batch.links.resize(std::max(batch.pack_slots, batch.linked));
        if (batch.pack_slots > batch.linked)
            link_chains(batch.objects, batch.first, batch.linked, batch.pack_slots, batch.links.data() + batch.linked);
        batch.packed.pack(batch.first, batch.pack_slots, batch.records.data(), batch.links.data());
        batch.made.clear();
        for (const ObjectStorer::Batch::Object& o : batch.objects) {
            const size_t at = static_cast<size_t>(o.head) - batch.first;
            const std::span<const PathVector> points(batch.records.data() + at + 1,
                                                     static_cast<size_t>(o.count) - 1);
            DrawObject made = object_of_chains(points, static_cast<uint8_t>(o.tool), KIND_DINISO, o.head,
                                               o.head + o.count, o.head + o.count + 1, o.head + o.count + 2);
            made.feed = o.feed;
            made.rapid = ByteFlag::from(o.feed == -1.0);
            batch.made.push_back(made);
        }
        batch.failure = nullptr;
    } catch (...) {
        batch.failure = std::current_exception();
    }
}

// Chords are computed, and finished objects stored (their slots packed),
// on threads of their own where there are cores to spare; on one core such
// threads only take turns with the others, and the builder does both
// itself. Two cores are enough: packing a block of points as predicted
// costs the builder more than handing it over does.
bool threads_to_spare()
{
    return usable_cores() > 1;
}

// Where a storer takes the finished objects, the arcs' chord points are
// worked out by its workers, where they are stored, rather than by the
// builder, which would copy them into the open object: the builder only
// counts them and works out those of the few arcs near the drawing area's
// edge, and the store workers do most of the work. At least three of
// them, also on two cores: the storing thread takes their batches in
// order, and with only as many workers as cores, one that loses its core
// for a moment holds up the others.
unsigned store_workers()
{
    return std::max(3u, usable_cores() * 3 / 4);
}

} // namespace

std::unique_ptr<ObjectStorer> ObjectStorer::for_drawing(ImportedDrawing& imported)
{
    VectorPool::FreeEnd free_end;
    if (!imported.pool.free_end(free_end))
        return nullptr;
    return std::make_unique<ObjectStorer>(imported, free_end);
}

ObjectStorer::ObjectStorer(ImportedDrawing& imported, const VectorPool::FreeEnd& free_end)
    : imported_(imported), placed_(free_end),
      // Two batches per worker on their way, and those being put into the
      // drawing: the builder then waits for a worker held up for a moment
      // only where the others are busy too.
      stream_(make_batch, 2 * store_workers() + 2, store_workers()), thread_([this] { store(); })
{
    // The batch starts at the hint's block: its slots below the hint are
    // packed again as they are.
    batch_.first = static_cast<size_t>(free_end.next) & ~(SlotStore::kBlockSlots - 1);
    for (auto slot = static_cast<int32_t>(batch_.first); slot < free_end.next; ++slot) {
        batch_.records.push_back(imported.pool.record(slot));
        batch_.links.push_back(imported.pool.link(slot));
    }
    filled_ = batch_.records.size();
    batch_.linked = filled_;
}

ObjectStorer::~ObjectStorer()
{
    if (!finished_) {
        stream_.close();
        thread_.join();
    }
    wait_for_early_faults();
}

void ObjectStorer::note_share_read(double share)
{
    share_read_.store(static_cast<uint32_t>(std::clamp(share, 0.0, 1.0) * 1e6), std::memory_order_relaxed);
}

// The room after the batch's finished chains: the open object's chain and
// its three one-slot chains go there, where they are stored.
std::span<PathVector> ObjectStorer::chain_room(size_t entries, size_t kept)
{
    UnfilledVector<PathVector>& records = batch_.records;
    const size_t needed = filled_ + entries + 3;
    if (needed > records.capacity()) {
        UnfilledVector<PathVector> grown;
        grown.reserve(std::max({needed, 2 * records.capacity(), 2 * kStoreBatchSlots}));
        grown.assign(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(filled_ + kept));
        records.swap(grown);
    }
    records.resize(records.capacity());
    return {records.data() + filled_, records.size() - filled_ - 3};
}

// The object's chains where the pool's allocations would put them: its
// chain (header and points, in the room) and one-slot lead-in, lead-out
// and offset chains. The header names the tool selected last where that
// is not the object's own (a rapid-travel object keeps the tool of the one
// before it), else the object's tool as its record holds it.
void ObjectStorer::take(int32_t count, int32_t object_tool, double feed)
{
    const int32_t head = placed_.place(count);
    for (int k = 0; k < 3; ++k)
        placed_.place(1);
    PathVector* chain = batch_.records.data() + filled_;
    if (chain[0].x == object_tool)
        chain[0] = PathVector {CODE_HEADER, static_cast<uint8_t>(object_tool), 0, 0};
    std::fill_n(chain + count, 3, PathVector {});
    filled_ += static_cast<size_t>(count) + 3;
    batch_.objects.push_back(Batch::Object {head, count, object_tool, feed});
    if (filled_ >= kStoreBatchSlots)
        flush(false);
}

void ObjectStorer::Batch::Chords::write(PathVector* records) const
{
    arc_chords(plan, records + at);
    if (first)
        records[at].code = CODE_FIRST;
}

void ObjectStorer::defer_chords(const ArcPlan& plan, size_t at, int32_t count, bool first)
{
    // Made in place: a plan is copied once, not once more into a
    // temporary.
    Batch::Chords& chords = batch_.chords.emplace_back();
    chords.plan = plan;
    chords.at = filled_ + at;
    chords.count = count;
    chords.first = first;
}

void ObjectStorer::write_deferred()
{
    write_chords_from(filled_);
}

void ObjectStorer::write_chords_from(size_t from)
{
    std::vector<Batch::Chords>& chords = batch_.chords;
    // In the order of their slots: those that reach `from` are the last.
    const auto tail = std::partition_point(chords.begin(), chords.end(), [from](const Batch::Chords& c) {
        return c.at + static_cast<size_t>(c.count) <= from;
    });
    for (auto c = tail; c != chords.end(); ++c)
        c->write(batch_.records.data());
    chords.erase(tail, chords.end());
}

// The batch handed over with its whole blocks to pack, or every slot in
// the last one; its partly filled last block starts the next batch.
void ObjectStorer::flush(bool last)
{
    const size_t end = batch_.first + filled_;
    const size_t next_first = last ? end : end & ~(SlotStore::kBlockSlots - 1);
    const size_t carried = end - next_first;
    const size_t from = next_first - batch_.first;
    // The carried slots go on as they are.
    write_chords_from(from);
    std::array<PathVector, SlotStore::kBlockSlots> records;
    std::array<int32_t, SlotStore::kBlockSlots> links;
    std::copy_n(batch_.records.data() + from, carried, records.begin());
    // The carried slots' links: given, or along the chains of the batch's
    // last objects.
    const size_t given = std::min(std::max(batch_.linked, from), end - batch_.first) - from;
    if (given > 0)
        std::copy_n(batch_.links.data() + from, given, links.begin());
    const auto tail =
        std::partition_point(batch_.objects.begin(), batch_.objects.end(), [next_first](const Batch::Object& o) {
            return static_cast<size_t>(o.head + o.count + 3) <= next_first;
        });
    link_chains(std::span<const Batch::Object>(tail, batch_.objects.end()), batch_.first, from + given, filled_,
                links.data() + given);
    batch_.pack_slots = from;
    batch_.placed = placed_;
    // Comes back as a batch the storing thread is done with, its buffers
    // kept.
    stream_.push(batch_);
    batch_.first = next_first;
    if (batch_.records.capacity() > 4 * kStoreBatchSlots) {
        // After an object of a million points.
        batch_.records = {};
        batch_.links = {};
    }
    batch_.records.resize(std::max(batch_.records.size(), carried));
    batch_.links.resize(std::max(batch_.links.size(), carried));
    std::copy_n(records.begin(), carried, batch_.records.begin());
    std::copy_n(links.begin(), carried, batch_.links.begin());
    filled_ = carried;
    batch_.linked = carried;
    batch_.objects.clear();
    batch_.chords.clear();
}

std::exception_ptr ObjectStorer::finish()
{
    if (!finished_) {
        if (filled_ > 0)
            flush(true);
        stream_.close();
        thread_.join();
        finished_ = true;
    }
    wait_for_early_faults();
    return failure_;
}

void ObjectStorer::store()
{
    for (Batch batch; stream_.pop(batch);) {
        // After a failure the rest is only taken, so that the builder never
        // waits for room.
        if (failure_)
            continue;
        if (batch.failure) {
            failure_ = batch.failure;
            continue;
        }
        try {
            imported_.pool.take_placed(batch.placed, batch.packed);
            grow_object_table(batch.made.size());
            for (const DrawObject& o : batch.made) {
                place_read_object(imported_.drawing, o);
                if (o.tool >= 1 && o.tool <= 10)
                    imported_.tool_used[o.tool] = true;
            }
            fault_in_growth_early();
        } catch (...) {
            failure_ = std::current_exception();
        }
    }
}

namespace {

// The bytes the object table's next size adds beyond its elements, where
// they are worth faulting in before the table grows; 0 where they are few,
// or where the table grows beyond its room and moves (its pages are
// faulted in where it moves to).
size_t growth_worth_faulting(const std::vector<DrawObject>& table)
{
    constexpr size_t kWorthFaulting = size_t {8} << 20;
    const size_t grown = read_object_table_grown(static_cast<int32_t>(table.size()));
    const size_t bytes = (grown - table.size()) * sizeof(DrawObject);
    return grown <= table.capacity() && bytes >= kWorthFaulting ? bytes : 0;
}

} // namespace

// Placing an object beyond the object table doubles it; the table's room
// was taken before the first object. Where the next `count` objects reach
// past the table, the pages of its next size are faulted in first, on
// several threads, unless that was done early.
void ObjectStorer::grow_object_table(size_t count)
{
    std::vector<DrawObject>& table = imported_.drawing.object_table;
    const size_t first = static_cast<size_t>(imported_.drawing.last_object_index + 1);
    if (count == 0 || first + count <= table.size() || first > table.size())
        return;
    if (faulted_early_for_ == table.size()) {
        wait_for_early_faults();
        return;
    }
    if (const size_t bytes = growth_worth_faulting(table))
        fault_in_pages(table.data() + table.size(), bytes, usable_cores());
}

// A large table's growth faulted in at once holds up every thread of the
// import that waits for the objects to be stored (tens of milliseconds
// for a million objects' table on a machine whose fresh memory is slow).
// Where the share of the program read so far says that the objects will
// reach past the table with room to spare, its next size's pages are
// faulted in on a thread of their own while the objects before it are
// made; a program whose objects turn out fewer has taken that memory for
// nothing, so the guess needs a margin.
void ObjectStorer::fault_in_growth_early()
{
    const std::vector<DrawObject>& table = imported_.drawing.object_table;
    if (faulted_early_for_ == table.size())
        return;
    const uint32_t share = share_read_.load(std::memory_order_relaxed);
    constexpr uint32_t kShareToGuessFrom = 20000; // 2%
    const auto made = static_cast<uint64_t>(imported_.drawing.last_object_index + 1);
    if (share < kShareToGuessFrom || made * 1000000 / share < table.size() + table.size() / 16)
        return;
    const size_t bytes = growth_worth_faulting(table);
    if (bytes == 0)
        return;
    wait_for_early_faults();
    // Room beyond the table's elements: nothing reads or writes it until
    // the table grows, which waits for this thread first.
    auto* const room = reinterpret_cast<char*>(const_cast<DrawObject*>(table.data()) + table.size());
    try {
        early_faults_ = std::thread([room, bytes] {
            // A few megabytes at a time: while pages are faulted in, the
            // process's memory map is held, and a thread that changes the
            // map (a new heap, a thread's stack) waits for it, and every
            // other fault waits behind that one.
            constexpr size_t kStep = size_t {4} << 20;
            for (size_t done = 0; done < bytes; done += kStep)
                fault_in_pages(room + done, std::min(kStep, bytes - done), 1);
        });
        faulted_early_for_ = table.size();
    } catch (const std::system_error&) {
        // Faulted in as the table grows.
    }
}

void ObjectStorer::wait_for_early_faults()
{
    if (early_faults_.joinable())
        early_faults_.join();
}

PipelinedPath::PipelinedPath(PathBuilder& builder)
    : builder_(builder), limits_(builder.limits()), segment_length_(builder.segment_length()),
      storer_(threads_to_spare() ? ObjectStorer::for_drawing(builder.imported) : nullptr),
      position_(builder.position()), point_bound_(builder.total_points()),
      stream_(nullptr, kBatchesAhead),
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
                        builder_.planned_arc(plan);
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

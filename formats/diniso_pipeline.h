// DIN/ISO import of a program that calls no subprogram: its moves go from
// the lines, read on the main thread, to the path builder on a thread of
// its own. Arcs' chord points are counted by the builder and worked out
// where the objects are stored, or by the builder where it stores its
// objects itself. The path is the one the builder makes move by move.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "formats/diniso_internal.h"
#include "platform/large_tables.h"
#include "platform/ordered_jobs.h"
#include "platform/wake_signal.h"

namespace korvida::diniso {

// A run of moves on its way to the builder. One move is 40 bytes: the
// lines' side writes millions of them.
struct PathOp {
    enum class Kind : uint8_t { Rapid, Linear, Arc, Tool, Feed };
    Vec3 target {};     // rapid and linear moves
    double value = 0.0; // a linear move's feed, a tool's number
    uint32_t arc = 0;   // the arc's plan in the batch (a batch has a few thousand)
    Kind kind = Kind::Rapid;
};
static_assert(sizeof(PathOp) == 40);
struct PathBatch {
    std::vector<PathOp> ops;
    std::vector<ArcPlan> arcs;
};

// Objects on their way into the drawing, for a drawing whose pool is free
// from its hint on (a new one). The pool's slots are laid out here in
// their final order: the builder writes the open object's chain where it
// will stay, and where its chains go in the pool is counted as it is
// finished. Workers link and pack whole blocks of them and make the
// objects' records, and a thread of its own puts them into the drawing in
// order. The builder only makes the path meanwhile.
class ObjectStorer : public ObjectSink {
public:
    // Null where the drawing's pool is not free from its hint on.
    static std::unique_ptr<ObjectStorer> for_drawing(ImportedDrawing& imported);
    ObjectStorer(ImportedDrawing& imported, const VectorPool::FreeEnd& free_end);
    ~ObjectStorer() override;

    std::span<PathVector> chain_room(size_t entries, size_t kept) override;
    void take(int32_t count, int32_t object_tool, double feed) override;
    void defer_chords(const ArcPlan& plan, size_t at, int32_t count, bool first) override;
    void write_deferred() override;
    // Every object taken is in the drawing; a failure of the storing thread
    // or of a worker is returned.
    std::exception_ptr finish();
    // How much of the program has been read, from 0 to 1: from it, how
    // many objects the program is likely to make.
    void note_share_read(double share);

    // A stretch of the pool's slots from a block's start, as the chains of
    // its objects fill them, and what the workers make of it.
    struct Batch {
        struct Object {
            int32_t head = 0;  // of its chain; lead-in, lead-out and offset chains follow
            int32_t count = 0; // header and points
            int32_t tool = 0;
            double feed = 0.0;
        };
        // Chord points still to be worked out into records[at..at + count - 1].
        struct Chords {
            ArcPlan plan;
            size_t at = 0;
            int32_t count = 0;
            bool first = false; // an object's first point
            void write(PathVector* records) const;
        };
        size_t first = 0; // slot of records[0]
        // Of the slots from `first` on; beyond those in use, room. The
        // first `linked` slots' links are given (slots below the hint, or
        // carried from the batch before); a worker links the rest along
        // the objects' chains.
        UnfilledVector<PathVector> records;
        UnfilledVector<int32_t> links;
        size_t linked = 0;
        size_t pack_slots = 0; // whole blocks, or every slot in the last batch
        std::vector<Object> objects;
        std::vector<Chords> chords; // in the order of their slots
        VectorPool::FreeEnd placed; // after the batch's chains
        // By a worker:
        SlotStore::PackedBlocks packed;
        std::vector<DrawObject> made;
        std::exception_ptr failure;
    };

private:
    void flush(bool last);
    // The deferred chord points that reach records[from] or beyond written
    // now, here.
    void write_chords_from(size_t from);
    void store(); // the storing thread
    void grow_object_table(size_t count);
    void fault_in_growth_early();
    void wait_for_early_faults();

    ImportedDrawing& imported_;
    VectorPool::FreeEnd placed_;
    Batch batch_;
    size_t filled_ = 0; // of batch_'s records: those of finished chains
    OrderedStream<Batch> stream_;
    std::exception_ptr failure_;
    std::thread thread_;
    bool finished_ = false;
    // Millionths of the program read.
    std::atomic<uint32_t> share_read_ {0};
    // Faults in the pages of the object table's next size while the
    // objects before it are made; of the storing thread.
    std::thread early_faults_;
    size_t faulted_early_for_ = 0; // the table's size then
};

// Stands in for the builder while the lines are read. It knows where the
// path is after every move (the rules of the builder's moves, worked out
// again here) and an upper bound of the points added; only near the
// points' limit does it wait for the builder to know exactly.
class PipelinedPath : public PathSink {
public:
    explicit PipelinedPath(PathBuilder& builder);
    ~PipelinedPath() override;

    void rapid_move(const Vec3& target) override;
    void linear_move(const Vec3& target, double feed) override;
    void arc_move(bool clockwise, const Vec3& target, const Vec3& centre, bool has_centre, double radius, int plane,
                  double feed) override;
    void select_tool(double value) override;
    void feed_changed() override;
    const Vec3& position() const override { return position_; }
    bool full() override;

    // Every move handed over is in the builder's path; a failure of the
    // builder's thread is thrown here.
    void finish();
    // How much of the program has been read, from 0 to 1.
    void note_share_read(double share)
    {
        if (storer_)
            storer_->note_share_read(share);
    }

private:
    void straight_to(const Vec3& target);
    void flush();
    void wait_until_built();
    void build(); // the builder's thread

    PathBuilder& builder_;
    // The builder's limits and segment length, kept here: read for every
    // line, they would otherwise share a cache line with what the builder's
    // thread writes all the time.
    const DinIsoLimits limits_;
    const double segment_length_;
    // Null on one core (the builder stores its objects itself rather than
    // take turns with a thread of their own) and where the drawing's pool
    // is not free from its hint on. Set once: where there is one, its
    // workers work out the arcs' chord points, counted by the builder.
    const std::unique_ptr<ObjectStorer> storer_;
    Vec3 position_;
    int64_t point_bound_;
    PathBatch batch_;
    int64_t batch_chords_ = 0; // chord points the batch's arcs may have
    size_t handed_over_ = 0;
    OrderedStream<PathBatch> stream_;
    std::mutex built_mutex_;
    WakeSignal built_changed_;
    size_t built_ = 0;
    std::exception_ptr failure_;
    std::thread builder_thread_;
    bool finished_ = false;
};

} // namespace korvida::diniso

// DIN/ISO import: the path builder's straight moves, tool selection and the
// storing of finished objects. Rapid after rapid and cutting after cutting
// (same tool, same feed) extend the open object; anything else stores it
// and opens the next one at the same place.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

#include "formats/diniso_internal.h"
#include "platform/large_tables.h"
#include "platform/numeric.h"

namespace korvida::diniso {

PathBuilder::PathBuilder(const DinIsoLimits& limits, double segment_length)
    : limits_(limits), segment_length_(segment_length)
{
    // Room for the header, a start point and one more point at least.
    limits_.max_object_entries = std::max(limits_.max_object_entries, 3);
    diniso_points.resize(64);
    chain_ = diniso_points.data();
    chain_room_ = diniso_points.size();
    objects_made_ = imported.object_count();
}

void PathBuilder::set_object_sink(ObjectSink* sink)
{
    if (object_sink_)
        object_sink_->write_deferred();
    const std::vector<PathVector> open(chain_, chain_ + diniso_point_count);
    object_sink_ = sink;
    chain_room_ = 0;
    diniso_point_count = 0; // none in the new room yet
    make_room(std::max<size_t>(open.size(), 2));
    std::copy(open.begin(), open.end(), chain_);
    diniso_point_count = static_cast<int32_t>(open.size());
}

void PathBuilder::grow_room(size_t entries)
{
    const auto kept = static_cast<size_t>(diniso_point_count);
    if (object_sink_) {
        const std::span<PathVector> room = object_sink_->chain_room(entries, kept);
        chain_ = room.data();
        chain_room_ = room.size();
        return;
    }
    if (entries > diniso_points.size())
        diniso_points.resize(
            std::max(entries, std::min(2 * diniso_points.size(), static_cast<size_t>(limits_.max_object_entries))));
    chain_ = diniso_points.data();
    chain_room_ = diniso_points.size();
}

void PathBuilder::reserve_for_program(uint64_t bytes)
{
    // Generous guesses, as room not written is nearly free: an object per
    // 128 bytes of program (programs seen make one per 200 bytes or more),
    // the table grown to twice its objects, and a point per 2 bytes, the
    // most the shortest move lines give, within the points' limit. Each
    // object's chain has a header and three one-slot chains besides its
    // points.
    const auto points = static_cast<uint64_t>(limits_.max_points);
    const uint64_t objects = std::min(bytes / 128, points);
    const uint64_t table = 2 * objects + 2;
    try {
        reserve_large_table(imported.drawing.object_table, table);
        reserve_large_table(imported.drawing.draw_order, table);
        imported.pool.reserve_slots(std::min(bytes / 2, points) + 4 * objects);
    } catch (const std::bad_alloc&) {
        // Only room: the tables grow step by step as without it.
    }
}

void PathBuilder::append(const PathVector& p)
{
    if (diniso_point_count >= limits_.max_object_entries) {
        // The object is full: it is stored and the path goes on in a new
        // one of the same kind, from the last point.
        PathVector last = chain_[diniso_point_count - 1];
        const int32_t header_tool = chain_[0].x;
        finish_diniso_object();
        make_room(2);
        chain_[0] = PathVector {CODE_HEADER, header_tool, 0, 0};
        last.code = CODE_FIRST;
        chain_[1] = last;
        diniso_point_count = 2;
    }
    make_room(static_cast<size_t>(diniso_point_count) + 1);
    PathVector q = p;
    if (diniso_point_count == 1)
        q.code = CODE_FIRST; // an object's first point, also where an arc opens the drawing
    chain_[diniso_point_count++] = q;
    ++total_points_;
}

void PathBuilder::append_run(std::span<const PathVector> points)
{
    size_t i = 0;
    while (i < points.size()) {
        const auto room = static_cast<size_t>(std::max(limits_.max_object_entries - diniso_point_count, 0));
        if (room == 0) {
            append(points[i++]); // the object is full: append stores it
            continue;
        }
        // As many as the object takes, copied at once.
        const size_t take = std::min(room, points.size() - i);
        const auto count = static_cast<size_t>(diniso_point_count);
        make_room(count + take);
        std::copy_n(points.begin() + static_cast<std::ptrdiff_t>(i), take, chain_ + count);
        if (count == 1)
            chain_[1].code = CODE_FIRST;
        diniso_point_count += static_cast<int32_t>(take);
        total_points_ += static_cast<int64_t>(take);
        i += take;
    }
}

// The header, then the current position as the new object's start, except
// for the drawing's first object: that starts at its first target (the way
// from the program's origin is no part of the path).
void PathBuilder::start_object(int32_t header_tool)
{
    make_room(2);
    chain_[0] = PathVector {CODE_HEADER, header_tool, 0, 0};
    diniso_point_count = 1;
    if (objects_made_ > 0) {
        PathVector here;
        to_model(diniso_position, here, CODE_FIRST);
        append(here);
    }
}

void PathBuilder::finish_diniso_object()
{
    if (diniso_point_count < 2) {
        diniso_point_count = 0;
        return;
    }
    if (object_sink_) {
        object_sink_->take(diniso_point_count, diniso_object_tool, diniso_object_feed);
        chain_room_ = 0; // the next object's room is asked for anew
    } else {
        const std::span<const PathVector> chain(chain_, static_cast<size_t>(diniso_point_count));
        store_path_object(imported, chain, diniso_object_tool, diniso_object_feed);
    }
    ++objects_made_;
    diniso_point_count = 0;
}

void store_path_object(ImportedDrawing& imported, std::span<const PathVector> chain, int32_t object_tool,
                       double feed)
{
    const auto tool = static_cast<uint8_t>(object_tool);
    const int32_t slot = imported.store_object(chain, static_cast<int32_t>(chain.size()), tool, KIND_DINISO);
    DrawObject& o = imported.drawing.object_table[static_cast<size_t>(slot)];
    o.feed = feed;
    o.rapid = ByteFlag::from(feed == -1.0);
    // A rapid-travel object keeps the tool of the object before it, while its
    // header names the tool selected last.
    if (chain[0].x != object_tool)
        imported.pool.write_vector_chain(1, o.vector_chain, chain.first(1));
}

void PathBuilder::rapid_move(const Vec3& target)
{
    if (target == diniso_position)
        return;
    PathVector p;
    if (!to_model(target, p, CODE_FOLLOWING)) {
        ++skipped_moves;
        return;
    }
    if (diniso_last_motion == 0 && !diniso_tool_changed) {
        append(p);
    } else {
        if (diniso_point_count > 0)
            finish_diniso_object();
        diniso_object_feed = -1.0;
        diniso_tool_changed = false;
        start_object(diniso_tool);
        append(p);
    }
    diniso_position = target;
    diniso_last_motion = 0;
    diniso_no_motion_yet = false;
}

void PathBuilder::linear_move(const Vec3& target, double feed)
{
    if (target == diniso_position)
        return;
    PathVector p;
    if (!to_model(target, p, CODE_FOLLOWING)) {
        ++skipped_moves;
        return;
    }
    if (diniso_last_motion == 1 && !diniso_tool_changed && !diniso_feed_changed) {
        append(p);
    } else {
        if (diniso_point_count > 0)
            finish_diniso_object();
        diniso_object_tool = diniso_tool;
        diniso_object_feed = feed;
        diniso_tool_changed = false;
        diniso_feed_changed = false;
        start_object(diniso_tool);
        append(p);
    }
    diniso_position = target;
    diniso_last_motion = 1;
    diniso_no_motion_yet = false;
}

void PathBuilder::select_tool(double value)
{
    if (std::isnan(value))
        return;
    const double v = std::clamp(value, 1.0, 10.0);
    diniso_tool = static_cast<int32_t>(round_half_even(v));
    diniso_tool_changed = true;
    if (diniso_no_motion_yet)
        diniso_object_tool = diniso_tool;
}

void PathBuilder::end_program()
{
    if (diniso_point_count > 0)
        finish_diniso_object();
}

} // namespace korvida::diniso

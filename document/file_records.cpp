// Encoding of the drawing file's records.
#include "document/file_records.h"

#include <algorithm>
#include <cstring>

#include "model/stream_text.h"
#include "platform/byte_io.h"

namespace korvida {

namespace {

void put_vector(std::string& out, const PathVector& v)
{
    put_i32(out, v.code);
    put_i32(out, v.x);
    put_i32(out, v.y);
    put_i32(out, v.z);
}

// A fixed record read in place, from bytes known to be all there: the same
// little-endian reads as ByteReader without a check per field.
class RecordCursor {
public:
    explicit RecordCursor(const unsigned char* p) : p_(p) { }
    uint8_t u8() { return *p_++; }
    int16_t i16()
    {
        const auto v = static_cast<uint16_t>(p_[0] | (p_[1] << 8));
        p_ += 2;
        return static_cast<int16_t>(v);
    }
    int32_t i32()
    {
        const uint32_t v = static_cast<uint32_t>(p_[0]) | (static_cast<uint32_t>(p_[1]) << 8) |
            (static_cast<uint32_t>(p_[2]) << 16) | (static_cast<uint32_t>(p_[3]) << 24);
        p_ += 4;
        return static_cast<int32_t>(v);
    }
    double f64()
    {
        uint64_t u = 0;
        for (int i = 7; i >= 0; --i)
            u = (u << 8) | p_[i];
        p_ += 8;
        double v;
        std::memcpy(&v, &u, 8);
        return v;
    }

private:
    const unsigned char* p_;
};

template <typename In>
PathVector get_vector(In& in)
{
    PathVector v;
    v.code = in.i32();
    v.x = in.i32();
    v.y = in.i32();
    v.z = in.i32();
    return v;
}

template <typename In>
ByteFlag get_flag(In& in)
{
    return ByteFlag {in.u8()};
}
Flag16 get_flag16(ByteReader& in)
{
    return Flag16 {in.i16()};
}

} // namespace

void put_object(std::string& out, const DrawObject& o, int version)
{
    put_i32(out, o.number);
    put_i32(out, o.vector_chain);
    put_i32(out, o.vector_count);
    put_u8(out, o.tool);
    put_f64(out, o.feed);
    put_u8(out, o.closed.raw);
    put_u8(out, o.selected.raw);
    put_u8(out, o.active.raw);
    put_u8(out, o.rapid.raw);
    for (int32_t v : {o.min_x, o.max_x, o.min_y, o.max_y, o.min_z, o.max_z})
        put_i32(out, v);
    put_vector(out, o.first_vector);
    put_vector(out, o.last_vector);
    put_u8(out, o.lead_in_on.raw);
    put_u8(out, o.lead_out_on.raw);
    put_i32(out, o.lead_in_chain);
    put_i32(out, o.lead_out_chain);
    put_i32(out, o.lead_in_count);
    put_i32(out, o.lead_out_count);
    put_u8(out, o.kind);
    put_u8(out, o.marked.raw);
    put_i32(out, o.shape_index);
    put_i32(out, o.reserved);
    if (version == 0)
        return;
    put_i32(out, o.offset_count);
    put_i32(out, o.offset_chain);
    put_u8(out, o.radius_comp);
    put_u8(out, o.offsets_valid.raw);
}

namespace {

template <typename In>
DrawObject read_object(In& in, int version)
{
    DrawObject o;
    o.number = in.i32();
    o.vector_chain = in.i32();
    o.vector_count = in.i32();
    o.tool = in.u8();
    o.feed = in.f64();
    o.closed = get_flag(in);
    o.selected = get_flag(in);
    o.active = get_flag(in);
    o.rapid = get_flag(in);
    o.min_x = in.i32();
    o.max_x = in.i32();
    o.min_y = in.i32();
    o.max_y = in.i32();
    o.min_z = in.i32();
    o.max_z = in.i32();
    o.first_vector = get_vector(in);
    o.last_vector = get_vector(in);
    o.lead_in_on = get_flag(in);
    o.lead_out_on = get_flag(in);
    o.lead_in_chain = in.i32();
    o.lead_out_chain = in.i32();
    o.lead_in_count = in.i32();
    o.lead_out_count = in.i32();
    o.kind = in.u8();
    o.marked = get_flag(in);
    o.shape_index = in.i32();
    o.reserved = in.i32();
    if (version == 0)
        return o; // the four compensation fields stay 0
    o.offset_count = in.i32();
    o.offset_chain = in.i32();
    o.radius_comp = in.u8();
    o.offsets_valid = get_flag(in);
    return o;
}

} // namespace

DrawObject get_object(ByteReader& in, int version)
{
    // Whole records are read in place where the data holds them.
    const size_t size = version == 0 ? kObjectRecordSizeV0 : kObjectRecordSize;
    if (const unsigned char* p = in.peek_in_place(size)) {
        RecordCursor cursor(p);
        const DrawObject o = read_object(cursor, version);
        in.skip_in_place(size);
        return o;
    }
    return read_object(in, version);
}

void put_circle(std::string& out, const CircleShape& c)
{
    put_i32(out, c.centre.x);
    put_i32(out, c.centre.y);
    put_i32(out, c.reserved_point.x);
    put_i32(out, c.reserved_point.y);
    put_i32(out, c.radius_a);
    put_i32(out, c.radius_b);
    put_f64(out, c.start_angle);
    put_f64(out, c.end_angle);
    put_i16(out, c.clockwise.raw);
    put_i16(out, c.tool);
    put_i16(out, c.edit_flag.raw);
}

CircleShape get_circle(ByteReader& in)
{
    CircleShape c;
    c.centre.x = in.i32();
    c.centre.y = in.i32();
    c.reserved_point.x = in.i32();
    c.reserved_point.y = in.i32();
    c.radius_a = in.i32();
    c.radius_b = in.i32();
    c.start_angle = in.f64();
    c.end_angle = in.f64();
    c.clockwise = get_flag16(in);
    c.tool = in.i16();
    c.edit_flag = get_flag16(in);
    return c;
}

void put_rect(std::string& out, const RectShape& r)
{
    put_i32(out, r.corner1.x);
    put_i32(out, r.corner1.y);
    put_i32(out, r.corner2.x);
    put_i32(out, r.corner2.y);
    put_i16(out, r.tool);
    put_i16(out, r.edit_flag.raw);
}

RectShape get_rect(ByteReader& in)
{
    RectShape r;
    r.corner1.x = in.i32();
    r.corner1.y = in.i32();
    r.corner2.x = in.i32();
    r.corner2.y = in.i32();
    r.tool = in.i16();
    r.edit_flag = get_flag16(in);
    return r;
}

namespace {

// An array inside a record: 16-bit dimension count; one dimension carries a
// 32-bit element count and a 32-bit lower bound (0), then the elements; an
// array without elements is the dimension count 0 alone.
template <typename T, typename Put>
void put_array(std::string& out, const std::vector<T>& v, Put put, int32_t unheld = 0, size_t element_size = 0)
{
    const size_t zeros = static_cast<size_t>(std::max(unheld, 0));
    if (v.empty() && zeros == 0) {
        put_i16(out, 0);
        return;
    }
    put_i16(out, 1);
    put_i32(out, static_cast<int32_t>(v.size() + zeros));
    put_i32(out, 0);
    for (const T& e : v)
        put(e);
    // An unheld entry is a zero record: all its bytes are zero.
    out.append(zeros * element_size, '\0');
}

// Zero entries at the end of an array, past its first `valid` ones, go back
// to being unheld.
template <typename T, typename IsZero>
int32_t drop_zero_tail(std::vector<T>& v, int64_t valid, IsZero is_zero)
{
    const size_t keep = static_cast<size_t>(std::max<int64_t>(valid, 0));
    size_t n = v.size();
    while (n > keep && is_zero(v[n - 1]))
        --n;
    const auto dropped = static_cast<int32_t>(v.size() - n);
    v.resize(n);
    v.shrink_to_fit();
    return dropped;
}

template <typename T, typename Get>
bool get_array(ByteReader& in, std::vector<T>& v, size_t element_size, Get get)
{
    const int16_t dims = in.i16();
    v.clear();
    if (!in.ok())
        return false;
    if (dims == 0)
        return true;
    const int32_t count = in.i32();
    const int32_t lower = in.i32();
    // No allocation beyond what the data holds.
    if (dims != 1 || lower != 0 || count < 0 || !in.can_read(static_cast<size_t>(count) * element_size)) {
        in.fail();
        return false;
    }
    v.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        v.push_back(get());
    return in.ok();
}

} // namespace

void put_undo_step(std::string& out, const UndoStep& s)
{
    put_array(
        out, s.snapshots,
        [&](const ObjectSnapshot& k) {
            put_object(out, k.object);
            put_i32(out, k.slot);
        },
        s.unheld_snapshots, kObjectRecordSize + 4);
    put_array(
        out, s.order, [&](int32_t v) { put_i32(out, v); }, s.unheld_order, 4);
    put_array(out, s.rects, [&](const RectShape& r) { put_rect(out, r); });
    put_array(out, s.circles, [&](const CircleShape& c) { put_circle(out, c); });
    for (int32_t v : {s.rect_count, s.circle_count, s.last_snapshot, s.current_object, s.last_object_index})
        put_i32(out, v);
    put_i16(out, s.info.copy_vectors.raw);
    put_i16(out, s.info.copy_lead_in.raw);
    put_i16(out, s.info.copy_lead_out.raw);
    put_text16(out, s.info.description);
    put_i32(out, s.info.icon);
    for (int32_t v : {s.zero_x, s.zero_y, s.zero_z})
        put_i32(out, v);
    for (int32_t v : s.ref_x)
        put_i32(out, v);
    for (int32_t v : s.ref_y)
        put_i32(out, v);
}

bool get_undo_step(ByteReader& in, UndoStep& s, int version)
{
    const size_t object_size = version == 0 ? kObjectRecordSizeV0 : kObjectRecordSize;
    if (!get_array(in, s.snapshots, object_size + 4, [&] {
            ObjectSnapshot k;
            k.object = get_object(in, version);
            k.slot = in.i32();
            return k;
        }))
        return false;
    if (!get_array(in, s.order, 4, [&] { return in.i32(); }) ||
        !get_array(in, s.rects, kRectRecordSize, [&] { return get_rect(in); }) ||
        !get_array(in, s.circles, kCircleRecordSize, [&] { return get_circle(in); }))
        return false;
    s.rect_count = in.i32();
    s.circle_count = in.i32();
    s.last_snapshot = in.i32();
    s.current_object = in.i32();
    s.last_object_index = in.i32();
    s.info.copy_vectors = Flag16 {in.i16()};
    s.info.copy_lead_in = Flag16 {in.i16()};
    s.info.copy_lead_out = Flag16 {in.i16()};
    if (!get_text16(in, s.info.description))
        return false;
    s.info.icon = in.i32();
    s.zero_x = in.i32();
    s.zero_y = in.i32();
    s.zero_z = in.i32();
    for (int32_t& v : s.ref_x)
        v = in.i32();
    for (int32_t& v : s.ref_y)
        v = in.i32();
    if (!in.ok())
        return false;
    // A slot sized by a large drawing is mostly zeros; they need no memory.
    const std::string zero_snapshot = [] {
        std::string z;
        put_object(z, ObjectSnapshot {}.object);
        put_i32(z, 0);
        return z;
    }();
    std::string bytes;
    s.unheld_snapshots = drop_zero_tail(s.snapshots, int64_t {s.last_snapshot} + 1, [&](const ObjectSnapshot& k) {
        bytes.clear();
        put_object(bytes, k.object);
        put_i32(bytes, k.slot);
        return bytes == zero_snapshot;
    });
    s.unheld_order = drop_zero_tail(s.order, int64_t {s.last_object_index} + 1, [](int32_t v) { return v == 0; });
    return true;
}

} // namespace korvida

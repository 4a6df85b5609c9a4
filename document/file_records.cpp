// Encoding of the drawing file's records.
#include "document/file_records.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "model/stream_text.h"
#include "platform/byte_io.h"

namespace korvida {

namespace {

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

namespace {

// Appends to a byte string.
struct StringWriter {
    std::string& out;
    void u8(uint8_t v) { put_u8(out, v); }
    void i32(int32_t v) { put_i32(out, v); }
    void f64(double v) { put_f64(out, v); }
};

// Writes into room made beforehand: the same little-endian bytes as
// StringWriter without growing a string per field.
class RecordWriter {
public:
    explicit RecordWriter(char* p) : p_(p) { }
    void u8(uint8_t v) { *p_++ = static_cast<char>(v); }
    void i32(int32_t v)
    {
        const auto u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            *p_++ = static_cast<char>((u >> (8 * i)) & 0xFF);
    }
    void f64(double v)
    {
        uint64_t u;
        std::memcpy(&u, &v, 8);
        for (int i = 0; i < 8; ++i)
            *p_++ = static_cast<char>((u >> (8 * i)) & 0xFF);
    }

private:
    char* p_;
};

template <typename Out>
void write_vector(Out& out, const PathVector& v)
{
    out.i32(v.code);
    out.i32(v.x);
    out.i32(v.y);
    out.i32(v.z);
}

template <typename Out>
void write_object(Out& out, const DrawObject& o, int version)
{
    out.i32(o.number);
    out.i32(o.vector_chain);
    out.i32(o.vector_count);
    out.u8(o.tool);
    out.f64(o.feed);
    out.u8(o.closed.raw);
    out.u8(o.selected.raw);
    out.u8(o.active.raw);
    out.u8(o.rapid.raw);
    for (int32_t v : {o.min_x, o.max_x, o.min_y, o.max_y, o.min_z, o.max_z})
        out.i32(v);
    write_vector(out, o.first_vector);
    write_vector(out, o.last_vector);
    out.u8(o.lead_in_on.raw);
    out.u8(o.lead_out_on.raw);
    out.i32(o.lead_in_chain);
    out.i32(o.lead_out_chain);
    out.i32(o.lead_in_count);
    out.i32(o.lead_out_count);
    out.u8(o.kind);
    out.u8(o.marked.raw);
    out.i32(o.shape_index);
    out.i32(o.reserved);
    if (version == 0)
        return;
    out.i32(o.offset_count);
    out.i32(o.offset_chain);
    out.u8(o.radius_comp);
    out.u8(o.offsets_valid.raw);
}

} // namespace

void put_object(std::string& out, const DrawObject& o, int version)
{
    StringWriter w {out};
    write_object(w, o, version);
}

void put_objects(std::string& out, std::span<const DrawObject> objects)
{
    const size_t at = out.size();
    out.resize(at + objects.size() * kObjectRecordSize);
    RecordWriter w(out.data() + at);
    for (const DrawObject& o : objects)
        write_object(w, o, 1);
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
// array without elements is the dimension count 0 alone. `write(p, e)`
// writes one element of `element_size` bytes at p. Room for all elements is
// made at once, zero-filled: an unheld entry is a zero record, all its bytes
// are zero.
template <typename T, typename Write>
void put_array(std::string& out, const std::vector<T>& v, size_t element_size, Write write, int32_t unheld = 0)
{
    const size_t zeros = static_cast<size_t>(std::max(unheld, 0));
    if (v.empty() && zeros == 0) {
        put_i16(out, 0);
        return;
    }
    put_i16(out, 1);
    put_i32(out, static_cast<int32_t>(v.size() + zeros));
    put_i32(out, 0);
    const size_t at = out.size();
    out.resize(at + (v.size() + zeros) * element_size);
    char* p = out.data() + at;
    for (const T& e : v) {
        write(p, e);
        p += element_size;
    }
}

// Index of the first byte that is not zero, or n.
size_t first_nonzero(const unsigned char* p, size_t n)
{
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        if (w != 0)
            break;
    }
    while (i < n && p[i] == 0)
        ++i;
    return i;
}

// The array header; the element count, or -1 (and the reader failed) for a
// header that does not fit the data. No allocation beyond what the data
// holds.
int32_t get_array_header(ByteReader& in, size_t element_size)
{
    const int16_t dims = in.i16();
    if (!in.ok())
        return -1;
    if (dims == 0)
        return 0;
    const int32_t count = in.i32();
    const int32_t lower = in.i32();
    if (dims != 1 || lower != 0 || count < 0 || !in.can_read(static_cast<size_t>(count) * element_size)) {
        in.fail();
        return -1;
    }
    return count;
}

// Reads `count` elements of `element_size` bytes. All-zero elements after
// the last other one are only counted: the result is their number, v holds
// the elements before them. A slot sized by a
// large drawing is mostly zeros: whole runs of them are passed over in the
// chunk they lie in, without a record each.
template <typename T, typename Parse>
int64_t get_sparse_array(ByteReader& in, std::vector<T>& v, int32_t count, size_t element_size, Parse parse)
{
    static constexpr unsigned char kZeros[kObjectRecordSize + 4] = {};
    const T zero = parse(kZeros);
    int64_t zeros = 0;
    auto take = [&](const unsigned char* p) {
        v.insert(v.end(), static_cast<size_t>(zeros), zero);
        zeros = 0;
        v.push_back(parse(p));
    };
    auto remaining = static_cast<size_t>(count);
    while (remaining > 0 && in.ok()) {
        const size_t whole = std::min(remaining, in.in_place_size() / element_size);
        if (whole == 0) {
            // An element cut by a piece's end, gathered.
            const std::string_view b = in.bytes(element_size);
            if (!in.ok())
                break;
            const auto* p = reinterpret_cast<const unsigned char*>(b.data());
            if (first_nonzero(p, element_size) == element_size)
                ++zeros;
            else
                take(p);
            --remaining;
            continue;
        }
        const unsigned char* p = in.in_place_data();
        size_t left = whole * element_size;
        in.skip_in_place(left);
        remaining -= whole;
        while (left > 0) {
            const size_t zero_elements = std::min(first_nonzero(p, left), left) / element_size;
            zeros += static_cast<int64_t>(zero_elements);
            p += zero_elements * element_size;
            left -= zero_elements * element_size;
            if (left == 0)
                break;
            take(p);
            p += element_size;
            left -= element_size;
        }
    }
    return zeros;
}

// The elements past what the sparse read held that must be held after all,
// up to the first `valid` ones; the rest stay unheld.
template <typename T>
int32_t settle_unheld(std::vector<T>& v, int64_t zeros, int64_t valid, const T& zero)
{
    const int64_t total = static_cast<int64_t>(v.size()) + zeros;
    const int64_t keep = std::clamp<int64_t>(valid, static_cast<int64_t>(v.size()), total);
    v.resize(static_cast<size_t>(keep), zero);
    v.shrink_to_fit();
    return static_cast<int32_t>(total - keep);
}

template <typename T, typename Get>
bool get_array(ByteReader& in, std::vector<T>& v, size_t element_size, Get get)
{
    v.clear();
    const int32_t count = get_array_header(in, element_size);
    if (count < 0)
        return false;
    v.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        v.push_back(get());
    return in.ok();
}

int32_t read_i32(const unsigned char* p)
{
    return RecordCursor(p).i32();
}

} // namespace

void put_undo_step(std::string& out, const UndoStep& s)
{
    put_array(
        out, s.snapshots, kObjectRecordSize + 4,
        [](char* p, const ObjectSnapshot& k) {
            RecordWriter w(p);
            write_object(w, k.object, 1);
            w.i32(k.slot);
        },
        s.unheld_snapshots);
    put_array(
        out, s.order, 4, [](char* p, int32_t v) { RecordWriter(p).i32(v); }, s.unheld_order);
    put_array(out, s.rects, kRectRecordSize, [](char* p, const RectShape& r) {
        std::string b;
        put_rect(b, r);
        std::memcpy(p, b.data(), b.size());
    });
    put_array(out, s.circles, kCircleRecordSize, [](char* p, const CircleShape& c) {
        std::string b;
        put_circle(b, c);
        std::memcpy(p, b.data(), b.size());
    });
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
    // A slot sized by a large drawing is mostly zeros; they need no memory.
    s.snapshots.clear();
    const int32_t snapshot_count = get_array_header(in, object_size + 4);
    if (snapshot_count < 0)
        return false;
    auto snapshot_at = [version](const unsigned char* p) {
        RecordCursor cursor(p);
        ObjectSnapshot k;
        k.object = read_object(cursor, version);
        k.slot = cursor.i32();
        return k;
    };
    const int64_t zero_snapshots = get_sparse_array(in, s.snapshots, snapshot_count, object_size + 4, snapshot_at);
    s.order.clear();
    const int32_t order_count = get_array_header(in, 4);
    if (order_count < 0)
        return false;
    const int64_t zero_order = get_sparse_array(in, s.order, order_count, 4, read_i32);
    if (!in.ok() || !get_array(in, s.rects, kRectRecordSize, [&] { return get_rect(in); }) ||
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
    // Zero entries past the valid ones stay unheld; the valid ones are held.
    static constexpr unsigned char kZeros[kObjectRecordSize + 4] = {};
    s.unheld_snapshots = settle_unheld(s.snapshots, zero_snapshots, int64_t {s.last_snapshot} + 1, snapshot_at(kZeros));
    s.unheld_order = settle_unheld(s.order, zero_order, int64_t {s.last_object_index} + 1, 0);
    return true;
}

} // namespace korvida

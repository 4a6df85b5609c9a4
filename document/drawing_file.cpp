// Writing, checking and reading the drawing file.
#include "document/drawing_file.h"
#include "document/drawing_stream_pieces.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <climits>

#include "document/file_records.h"
#include "model/check_model.h"
#include "model/container.h"
#include "platform/byte_io.h"
#include "platform/user_port.h"
#include "state/document_state.h"
#include "state/tool_layers.h"

namespace korvida {

namespace {

int32_t upper_bound_of(size_t size)
{
    return static_cast<int32_t>(size) - 1;
}

} // namespace

namespace {

size_t stream_size_estimate(const DrawingTargets& src)
{
    const DrawingModel& m = src.model;
    size_t size =
        1024 + src.pool.vector_pool().size() * 20 + m.object_table.size() * kObjectRecordSize + m.draw_order.size() * 4;
    for (const UndoStep& s : src.undo.undo_ring)
        size += kMinUndoStepSize + 40 + (s.snapshots.size() + size_t(s.unheld_snapshots)) * (kObjectRecordSize + 4) +
            (s.order.size() + size_t(s.unheld_order)) * 4 + s.rects.size() * kRectRecordSize +
            s.circles.size() * kCircleRecordSize;
    return size;
}

// Writes the raw stream into `out`, handing it to `drain` after every
// section and undo step: a caller that packs what is complete and drops it
// never holds the whole stream (an imported drawing's undo ring is 21
// drawings' worth of zeros).
template <typename Drain>
void write_stream(const DrawingTargets& src, std::string& out, Drain drain)
{
    const DrawingModel& m = src.model;
    write_param_block(out, kParamDrawingSubset, src.params, src.machine);
    src.pool.save_vector_pool(out, [&](std::string& o) { drain(o); });
    drain(out);

    put_i32(out, m.last_object_index);
    put_i32(out, upper_bound_of(m.object_table.size()));
    constexpr size_t kObjectRun = 1 << 15;
    for (size_t from = 0; from < m.object_table.size(); from += kObjectRun) {
        put_objects(out,
                    std::span<const DrawObject>(m.object_table)
                        .subspan(from, std::min(kObjectRun, m.object_table.size() - from)));
        drain(out);
    }
    put_i32(out, upper_bound_of(m.draw_order.size()));
    for (int32_t s : m.draw_order)
        put_i32(out, s);
    drain(out);

    const UndoRing& r = src.undo;
    put_i16(out, r.undo_index);
    put_i16(out, r.undo_count);
    put_i16(out, r.redo_count);
    put_i32(out, upper_bound_of(r.undo_ring.size()));
    put_i32(out,
            r.undo_ring.empty() ? -1
                                : upper_bound_of(r.undo_ring[0].snapshots.size() +
                                                 static_cast<size_t>(r.undo_ring[0].unheld_snapshots)));
    for (const UndoStep& s : r.undo_ring) {
        put_undo_step(out, s);
        drain(out);
    }

    put_i32(out, upper_bound_of(m.circle_shapes.size()));
    put_i32(out, upper_bound_of(m.rect_shapes.size()));
    for (const CircleShape& c : m.circle_shapes)
        put_circle(out, c);
    for (const RectShape& q : m.rect_shapes)
        put_rect(out, q);

    // A deep tree's section is large (a chain 20 000 deep carries 200
    // million dots): it goes out in runs of nodes, drained after each.
    constexpr size_t kSelectionRun = 256;
    const std::vector<SelectionNode>& nodes = src.selections.nodes;
    for (size_t from = 0; from < nodes.size(); from += kSelectionRun) {
        SelectionTree run;
        run.nodes.assign(nodes.begin() + static_cast<std::ptrdiff_t>(from),
                         nodes.begin() + static_cast<std::ptrdiff_t>(std::min(nodes.size(), from + kSelectionRun)));
        write_selection_section(out, run);
        drain(out);
    }

    std::string trailer(kTrailerMarker);
    trailer += std::to_string(kDrawingFileVersion);
    trailer.resize(kTrailerSize, ' ');
    out += trailer;
}

} // namespace

std::string write_drawing_stream(const DrawingTargets& src)
{
    std::string out;
    out.reserve(stream_size_estimate(src));
    write_stream(src, out, [](std::string&) {});
    return out;
}

size_t largest_stream_piece(const DrawingTargets& src)
{
    std::string out;
    size_t largest = 0;
    write_stream(src, out, [&](std::string& o) {
        largest = std::max(largest, o.size());
        o.clear();
    });
    return std::max(largest, out.size());
}

int32_t stream_version(std::string_view raw)
{
    if (raw.size() < kTrailerSize)
        return 0;
    const std::string_view t = raw.substr(raw.size() - kTrailerSize);
    if (t.substr(0, kTrailerMarker.size()) != kTrailerMarker)
        return 0;
    std::string_view digits = t.substr(kTrailerMarker.size());
    while (!digits.empty() && digits.back() == ' ')
        digits.remove_suffix(1);
    if (digits.empty() || digits.size() > 9)
        return -1;
    int32_t v = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

namespace {

struct Refusal {
    std::string* why;
    StreamStatus operator()(const std::string& reason) const
    {
        if (why)
            *why = reason;
        return StreamStatus::Corrupted;
    }
};

// What a restore of slot s could do wrong with the tables of this file:
// index past its arrays, name slot_count outside the object table, or copy chains
// that are not there.
std::string check_undo_step(const UndoStep& s, int32_t slot_count, const VectorPool& pool)
{
    if (s.last_snapshot < -1 || s.last_snapshot > upper_bound_of(s.snapshots.size()))
        return "last_snapshot outside its array";
    if (s.last_object_index < -1 || s.last_object_index > upper_bound_of(s.order.size()))
        return "last_object_index outside its order";
    if (s.circle_count < 0 || s.circle_count > static_cast<int32_t>(s.circles.size()) || s.rect_count < 0 ||
        s.rect_count > static_cast<int32_t>(s.rects.size()))
        return "shape count outside its table";
    if (s.current_object < -1 || s.current_object >= slot_count)
        return "current object outside the object table";
    std::vector<bool> seen(static_cast<size_t>(slot_count));
    for (int32_t i = 0; i <= s.last_object_index; ++i) {
        const int32_t o = s.order[static_cast<size_t>(i)];
        if (o < 0 || o >= slot_count || seen[static_cast<size_t>(o)])
            return "order names a slot outside the table or twice";
        seen[static_cast<size_t>(o)] = true;
    }
    const auto pool_slots = static_cast<int32_t>(pool.vector_pool().size());
    for (int32_t k = 0; k <= s.last_snapshot; ++k) {
        const ObjectSnapshot& snap = s.snapshots[static_cast<size_t>(k)];
        const DrawObject& a = snap.object;
        if (snap.slot < 0 || snap.slot >= slot_count)
            return "snapshot names a slot outside the object table";
        for (int32_t n : {a.vector_count, a.lead_in_count, a.lead_out_count, a.offset_count})
            if (n < 0 || n > pool_slots)
                return "snapshot count larger than the pool";
        auto private_ok = [&](Flag16 flag, int32_t head, int32_t count) {
            return !flag.is_set() || count == 0 || pool.chain_length(head) >= count;
        };
        if (!private_ok(s.info.copy_vectors, a.vector_chain, a.vector_count) ||
            !private_ok(s.info.copy_lead_in, a.lead_in_chain, a.lead_in_count) ||
            !private_ok(s.info.copy_lead_out, a.lead_out_chain, a.lead_out_count))
            return "snapshot's private chain missing from the pool";
    }
    return {};
}

// Objects of version 0 have no compensation directory: their offset_chain
// reads 0, which names the chain in pool slot 0. Every live object gets its
// own one-entry directory, as a new object does, so that computing its
// compensation never frees another object's points.
void give_offset_directories(DrawingModel& m, VectorPool& pool)
{
    if (m.last_object_index < -1 || m.last_object_index >= static_cast<int32_t>(m.draw_order.size()))
        return; // check_model refuses it
    for (int32_t p = 0; p <= m.last_object_index; ++p) {
        const int32_t s = m.slot_at(p);
        if (s < 0 || s >= static_cast<int32_t>(m.object_table.size()))
            return;
        DrawObject& o = m.object_table[static_cast<size_t>(s)];
        if (o.offset_chain == 0 && o.offset_count == 0)
            o.offset_chain = pool.alloc_vector_chain(1);
    }
}

bool read_ring(ByteReader& in, UndoRing& ring, int version)
{
    ring.undo_index = in.i16();
    ring.undo_count = in.i16();
    ring.redo_count = in.i16();
    const int32_t r = in.i32();
    in.i32(); // upper bound of slot 0's snapshots; every step carries its own
    if (!in.ok() || r < -1 || !in.can_read((static_cast<size_t>(r) + 1) * kMinUndoStepSize))
        return false;
    ring.undo_ring.assign(static_cast<size_t>(r) + 1, UndoStep {});
    for (UndoStep& s : ring.undo_ring)
        if (!get_undo_step(in, s, version))
            return false;
    return true;
}

bool known_version(int32_t version, std::string* why)
{
    if (version == 0 || version == 1)
        return true;
    if (why)
        *why = "unknown version";
    return false;
}

// The sections of a stream of `stream_size` bytes, from a reader that ends
// where the trailer begins (version 1) or at the stream's end (version 0).
StreamStatus read_sections(ByteReader& in, int32_t version, size_t stream_size, DrawingFileContent& c, std::string* why)
{
    const Refusal refuse {why};
    c.version = version;
    // Version 0 has no trailer, but its saved selections stop where a
    // trailer would begin.
    const size_t keep = version == 1 ? 0 : kTrailerSize;

    c.section_start[0] = in.position();
    if (!parse_param_block(in, kParamDrawingSubset, version, c.params))
        return refuse("parameter block cut short or with impossible lengths");
    c.section_start[1] = in.position();
    if (!c.pool.load_vector_pool(in))
        return refuse("vector pool cut short or with broken links");

    c.section_start[2] = in.position();
    DrawingModel& m = c.model;
    m.last_object_index = in.i32();
    const int32_t n = in.i32();
    const size_t record = version == 0 ? kObjectRecordSizeV0 : kObjectRecordSize;
    if (!in.ok() || n < 0 || !in.can_read((static_cast<size_t>(n) + 1) * record))
        return refuse("object table larger than the file");
    m.object_table.resize(static_cast<size_t>(n) + 1);
    for (DrawObject& o : m.object_table)
        o = get_object(in, version);

    c.section_start[3] = in.position();
    const int32_t order_ub = in.i32();
    if (!in.ok() || order_ub < 0 || !in.can_read((static_cast<size_t>(order_ub) + 1) * 4))
        return refuse("drawing order larger than the file");
    m.draw_order.resize(static_cast<size_t>(order_ub) + 1);
    for (int32_t& s : m.draw_order)
        s = in.i32();

    c.section_start[4] = in.position();
    UndoRing& ring = version == 1 ? c.undo : c.dropped_undo;
    if (!read_ring(in, ring, version))
        return refuse("undo ring cut short or larger than the file");
    if (version == 0)
        c.undo.reset_new();

    c.section_start[5] = in.position();
    const int32_t circles = in.i32();
    const int32_t rects = in.i32();
    if (!in.ok() || circles < -1 || rects < -1 ||
        !in.can_read((static_cast<size_t>(circles) + 1) * kCircleRecordSize +
                     (static_cast<size_t>(rects) + 1) * kRectRecordSize))
        return refuse("shape tables larger than the file");
    m.circle_shapes.resize(static_cast<size_t>(circles) + 1);
    for (CircleShape& s : m.circle_shapes)
        s = get_circle(in);
    m.rect_shapes.resize(static_cast<size_t>(rects) + 1);
    for (RectShape& s : m.rect_shapes)
        s = get_rect(in);
    m.circle_shape_last = circles + 1;
    m.rect_shape_last = rects + 1;
    m.current_object = -1;

    c.section_start[6] = in.position();
    if (!read_selection_section(in, keep, c.selections))
        return refuse("saved selection record runs past the end");
    c.section_start[7] = in.position();
    c.section_start[8] = version == 1 ? stream_size - kTrailerSize : stream_size;

    if (version == 0)
        give_offset_directories(m, c.pool);
    if (const auto errors = check_model(m, c.pool); !errors.empty())
        return refuse("drawing breaks its invariants: " + errors.front());
    if (version == 1) {
        if (c.undo.undo_index < 0 || c.undo.undo_index >= kUndoSlots || c.undo.undo_count < 0 ||
            c.undo.undo_count > kUndoSlots || c.undo.redo_count < 0 || c.undo.redo_count > kUndoSlots)
            return refuse("undo counters out of range");
        if (c.undo.undo_ring.size() < static_cast<size_t>(kUndoSlots))
            return refuse("undo ring smaller than its 20 slot_count");
        for (int16_t k = 0; k < kUndoSlots; ++k)
            if (auto e = check_undo_step(c.undo.undo_ring[static_cast<size_t>(k)],
                                         static_cast<int32_t>(m.object_table.size()), c.pool);
                !e.empty())
                return refuse("undo slot " + std::to_string(k) + ": " + e);
    }
    return StreamStatus::Ok;
}

// Reads the stream as the container expands it, one chunk at a time: the
// version from the trailer (the stream's last bytes), then the sections from
// the front.
StreamStatus read_expanding_stream(ContainerStream& stream, std::string_view trailer, DrawingFileContent& c)
{
    const int32_t version = stream_version(trailer);
    if (!known_version(version, nullptr))
        return StreamStatus::WrongVersion;
    const size_t size = stream.raw_size();
    ByteReader in(stream, version == 1 ? size - kTrailerSize : size);
    return read_sections(in, version, size, c, nullptr);
}

} // namespace

StreamStatus read_drawing_stream(std::string_view raw, DrawingFileContent& c, std::string* why)
{
    const int32_t version = stream_version(raw);
    if (!known_version(version, why))
        return StreamStatus::WrongVersion;
    ByteReader in(version == 1 ? raw.substr(0, raw.size() - kTrailerSize) : raw);
    return read_sections(in, version, raw.size(), c, why);
}

namespace {

void show(UserPort& user, const QString& text, const QString& title)
{
    user.message_box(text, title, QStringLiteral("OK"), QString());
}

ContainerProgress progress_to(UserPort& user)
{
    return [&user](int64_t done, int64_t total) {
        const int64_t scale = total > INT_MAX ? total / INT_MAX + 1 : 1;
        user.progress(static_cast<int>(done / scale), static_cast<int>(total / scale));
    };
}

// The next saved selection must not repeat a root key the file brought.
int32_t next_selection_key(const SelectionTree& tree, int32_t current)
{
    int32_t next = current;
    for (const SelectionNode& node : tree.nodes) {
        if (node.depth != 0 || !node.key.startsWith(QLatin1String("root")))
            continue;
        bool ok = false;
        const int32_t k = node.key.mid(4).toInt(&ok);
        if (ok && k >= next && k < INT32_MAX)
            next = k + 1;
    }
    return next;
}

void apply_content(DrawingFileContent& c, const DrawingTargets& dst, const ModelHooks& hooks,
                   ParamFollowUp* param_follow_up)
{
    dst.pool = std::move(c.pool);
    dst.model = std::move(c.model);
    dst.undo = std::move(c.undo);
    const int32_t key = dst.selections.key;
    dst.selections = std::move(c.selections);
    dst.selections.key = next_selection_key(dst.selections, key);
    apply_param_block(c.params, kParamDrawingSubset, c.version, dst.params, dst.machine, param_follow_up);

    if (dst.undo.undo_count > 0 && c.version == 1)
        hooks.undo_commands.enable_undo(true);
    if (dst.undo.redo_count > 0 && c.version == 1)
        hooks.undo_commands.enable_redo(true);

    DrawingModel& m = dst.model;
    for (int32_t p = 0; p <= m.last_object_index; ++p) {
        DrawObject& o = m.object_at(p);
        if (o.kind == KIND_LINE && o.vector_count > 3)
            o.kind = KIND_CONTOUR;
    }
    dst.tool_layers.tool_used.fill(false);
    dst.tool_layers.tool_enabled.fill(false);
    dst.tool_layers.update_tool_buttons(m, true);

    dst.document.document_open = true;
    m.current_object = -1;
    end_node_edit(hooks);
    notify(hooks.changes, Change::Undo);
    if (!m.object_table.empty() && m.object_table[0].kind == KIND_DINISO)
        dst.document.diniso_document = true;
    if (hooks.loaded)
        hooks.loaded->drawing_loaded();
    notify(hooks.changes, Change::Document);
}

} // namespace

QString not_a_drawing_file_text(const QString& path, bool empty)
{
    const QString name = QFileInfo(path).fileName();
    return (empty ? QStringLiteral("Die Datei \"%1\" ist leer.").arg(name)
                  : QStringLiteral("Die Datei \"%1\" ist keine Zeichnungsdatei (Fräsdaten, *.fdt).").arg(name)) +
        QStringLiteral("\nDie geöffnete Zeichnung bleibt unverändert.");
}

bool save_drawing_file(const QString& path, const DrawingTargets& src, UserPort& user)
{
    // The previous file stays until the new one is complete.
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly);
    // The stream is packed as it is written, whole chunks at a time, and the
    // packed chunks go to the file at once: neither the raw stream nor the
    // container is ever held whole. The container is the same as of the
    // whole stream at once.
    const auto total = static_cast<int64_t>(stream_size_estimate(src));
    const ContainerProgress progress = progress_to(user);
    progress(0, std::max<int64_t>(total, 1)); // shown from the start, however small the drawing
    int64_t packed_raw = 0;
    ContainerStatus status = ContainerStatus::Ok;
    const ContainerSink to_file = [&](std::string_view packed) {
        written = written &&
            file.write(packed.data(), static_cast<qint64>(packed.size())) == static_cast<qint64>(packed.size());
        return written;
    };
    auto pack = [&](std::string& raw, bool last) {
        const size_t n = last ? raw.size() : raw.size() / kChunkRawSize * kChunkRawSize;
        if (n == 0 || status != ContainerStatus::Ok || !written)
            return;
        status = compress_stream_to(std::string_view(raw.data(), n), to_file, [&](int64_t done, int64_t) {
            if (progress)
                progress(std::min(packed_raw + done, total), total);
        });
        packed_raw += static_cast<int64_t>(n);
        raw.erase(0, n);
    };
    std::string raw;
    // Room for the largest piece between two drains: an undo slot's arrays.
    raw.reserve(std::min<size_t>(stream_size_estimate(src), size_t {64} << 20));
    write_stream(src, raw, [&](std::string& out) { pack(out, false); });
    pack(raw, true);
    if (status != ContainerStatus::Ok) {
        file.cancelWriting();
        user.progress(0, 0);
        show(user, container_message(status), QString::fromLatin1(kContainerErrorTitle));
        return false;
    }
    if (written)
        written = file.commit();
    else
        file.cancelWriting();
    user.progress(0, 0);
    if (!written) {
        show(user, QString::fromUtf8(kSaveFailedText) + QLatin1Char('\n') + path, QString::fromUtf8(kSaveTitle));
        return false;
    }
    src.document.document_modified = false;
    return true;
}

bool load_drawing_file(const QString& path, const DrawingTargets& dst, UserPort& user, const ModelHooks& hooks,
                       ParamFollowUp* param_follow_up)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    file.close();
    // A file that does not even start like a drawing file (text, a file of
    // another program) is none, rather than a damaged one.
    if (!starts_like_container(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())))) {
        show(user, not_a_drawing_file_text(path, bytes.isEmpty()), QString::fromUtf8(kNoDrawingFileTitle));
        return false;
    }

    user.progress(0, static_cast<int>(std::min<qint64>(bytes.size(), INT_MAX)));
    // The raw stream is read as it is expanded, never held whole. A chunk
    // that does not expand is reported before anything else, wherever it
    // lies, as if the whole file had been expanded first.
    ContainerStream stream(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), progress_to(user));
    auto content = std::make_unique<DrawingFileContent>();
    StreamStatus read = StreamStatus::Corrupted;
    ContainerStatus status = stream.scan();
    if (status == ContainerStatus::Ok) {
        std::string trailer;
        if (stream.tail(kTrailerSize, trailer))
            read = read_expanding_stream(stream, trailer, *content);
        status = stream.finish();
    }
    if (status != ContainerStatus::Ok) {
        user.progress(0, 0);
        show(user, container_message(status), QString::fromLatin1(kContainerErrorTitle));
        return false;
    }
    user.progress(0, 0);
    if (read == StreamStatus::WrongVersion) {
        show(user, QString::fromUtf8(kWrongVersionText), QString::fromUtf8(kOpenTitle));
        return false;
    }
    if (read == StreamStatus::Corrupted) {
        show(user, container_message(ContainerStatus::Corrupted), QString::fromUtf8(kOpenTitle));
        return false;
    }
    apply_content(*content, dst, hooks, param_follow_up);
    return true;
}

} // namespace korvida

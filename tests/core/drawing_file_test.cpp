// The drawing file: save, load and save again give the same bytes; a file of
// the old version written from its layout by hand; unknown versions and
// damaged files refused with the open drawing kept; a failed save keeps the
// previous file and the modified flag.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>

#include "document/drawing_samples.h"
#include "document/drawing_stream_pieces.h"
#include "document/file_records.h"
#include "formats/excellon_reader.h"
#include "model/check_model.h"
#include "model/container.h"
#include "model/stream_text.h"
#include "platform/byte_io.h"
#include "platform/user_port.h"
#include "state/menu_state.h"
#include "tests/core/dxf_test_support.h"

using namespace korvida;
using samples::OwnedDrawing;

namespace {

struct Files {
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

QByteArray read_all(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void write_all(const QString& path, std::string_view bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// Packs a raw stream into a drawing file.
void write_drawing_bytes(const QString& path, std::string_view raw)
{
    std::string packed;
    ASSERT_EQ(compress_stream(raw, packed), ContainerStatus::Ok);
    write_all(path, packed);
}

bool load(OwnedDrawing& d, const QString& path, ScriptedUserPort& user)
{
    return load_drawing_file(path, d.targets(), user, d.hooks, nullptr);
}

} // namespace

TEST(DrawingFile, SaveLoadSaveIsByteIdentical)
{
    Files files;
    OwnedDrawing a;
    samples::make_sample(a, 4);
    ASSERT_EQ(a.undo.undo_count, 20); // a full ring
    ASSERT_FALSE(a.model.is_live(1)); // a dead slot
    const std::string raw = write_drawing_stream(a.targets());
    ScriptedUserPort user;
    a.document.document_modified = true;
    ASSERT_TRUE(save_drawing_file(files.path("a.fdt"), a.targets(), user));
    EXPECT_EQ(a.document.document_modified, false);
    EXPECT_EQ(raw.substr(raw.size() - kTrailerSize), "krvdav1             ");

    OwnedDrawing b;
    MenuState menus;
    b.hooks.undo_commands.menus = &menus;
    ASSERT_TRUE(load(b, files.path("a.fdt"), user));
    EXPECT_TRUE(user.messages.empty());
    EXPECT_EQ(write_drawing_stream(b.targets()), raw);
    ASSERT_TRUE(save_drawing_file(files.path("b.fdt"), b.targets(), user));
    EXPECT_EQ(read_all(files.path("b.fdt")), read_all(files.path("a.fdt")));

    EXPECT_TRUE(check_model(b.model, b.pool).empty());
    EXPECT_EQ(b.model.circle_shape_last, static_cast<int32_t>(b.model.circle_shapes.size()));
    EXPECT_EQ(b.model.rect_shape_last, static_cast<int32_t>(b.model.rect_shapes.size()));
    EXPECT_EQ(b.model.current_object, -1);
    EXPECT_EQ(b.document.document_open, true);
    EXPECT_TRUE(menus.enabled(MenuItem::EditUndo));
    EXPECT_EQ(b.selections.nodes, a.selections.nodes);
    EXPECT_EQ(b.selections.key, 1);
    EXPECT_EQ(b.params->param_texts.tool_texts[0][0], QStringLiteral("Fräser 3mm"));
    EXPECT_EQ(b.machine.park_position, a.machine.park_position);
    EXPECT_TRUE(b.tool_layers.tool_enabled[6]); // every tool in use is switched on

    // The history survives: undo on the loaded drawing does what it does on
    // the original.
    auto ca = a.undo_context();
    auto cb = b.undo_context();
    for (int k = 0; k < 3; ++k) {
        perform_undo(ca, true);
        perform_undo(cb, true);
    }
    EXPECT_EQ(write_drawing_stream(b.targets()), write_drawing_stream(a.targets()));
    EXPECT_TRUE(check_model(b.model, b.pool).empty());
}

// Saved selections nested 20 000 deep: the file states each node's depth by
// its dots, 200 million of them, packed into some 600 KB. Read and saved
// again, the tree and the bytes are the same.
TEST(DrawingFile, DeeplyNestedSelectionsResaveUnchanged)
{
    constexpr int32_t kDepth = 20000;
    Files files;
    OwnedDrawing a;
    samples::make_sample(a, 2);
    samples::make_nested_selections(a, kDepth);
    ScriptedUserPort user;
    ASSERT_TRUE(save_drawing_file(files.path("a.fdt"), a.targets(), user));

    OwnedDrawing b;
    ASSERT_TRUE(load(b, files.path("a.fdt"), user));
    ASSERT_EQ(b.selections.nodes.size(), static_cast<size_t>(kDepth) + 1);
    EXPECT_EQ(b.selections.nodes.back().depth, kDepth);
    EXPECT_EQ(b.selections.nodes, a.selections.nodes);
    ASSERT_TRUE(save_drawing_file(files.path("b.fdt"), b.targets(), user));
    EXPECT_EQ(read_all(files.path("b.fdt")), read_all(files.path("a.fdt")));
    EXPECT_TRUE(user.messages.empty());
}

// The dots of saved selections nested d deep grow as d squared (record k
// carries k of them), so a save that held the whole section before packing
// it would hold four times as much at twice the depth. It holds a run of
// records at a time: twice the depth, twice the bytes.
TEST(DrawingFile, NestedSelectionsAreWrittenInPiecesThatGrowWithTheDepth)
{
    auto largest_piece = [](int32_t depth) {
        OwnedDrawing d;
        samples::make_sample(d, 2);
        samples::make_nested_selections(d, depth);
        return static_cast<double>(largest_stream_piece(d.targets()));
    };
    const double at_2048 = largest_piece(2048);
    const double at_4096 = largest_piece(4096);
    EXPECT_LT(at_4096 / at_2048, 2.5) << at_2048 << " bytes at 2048 deep, " << at_4096 << " at 4096";
}

// An imported drawing as the file holds it: the drawing order of the new
// table (slots 0..1 when nothing was read), and an undo ring whose slots
// 0..20 have snapshots and order arrays of one entry per object (as New's
// when nothing was read), every entry zero: tool 0 too. Reading such a file
// back and saving it again gives the same bytes.
TEST(DrawingFile, ImportedDrawingsAsTheFileHoldsThem)
{
    struct Case {
        const char* name;
        const char* drill_file;
        int32_t order_upper_bound;
        int32_t array_upper_bound;
    };
    const Case cases[] = {
        {"three holes", "T1\nX1Y1\nX2Y2\nX3Y3\n", 2, 2},
        {"one hole", "T1\nX1Y1\n", 0, 0},
        {"nothing read", "M48\n%\nM30\n", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ImportBench b;
        ImportTarget t = b.target();
        import_excellon_text(c.drill_file, t, b.port);
        const std::string raw = write_drawing_stream(b.owned.targets());
        DrawingFileContent content;
        ASSERT_EQ(read_drawing_stream(raw, content), StreamStatus::Ok);

        ByteReader order(std::string_view(raw).substr(content.section_start[3]));
        EXPECT_EQ(order.i32(), c.order_upper_bound);
        ByteReader in(std::string_view(raw).substr(content.section_start[4]));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(in.i16(), 0); // undo counters
        EXPECT_EQ(in.i32(), 21);
        EXPECT_EQ(in.i32(), c.array_upper_bound);
        for (int slot = 0; slot <= 21; ++slot) {
            SCOPED_TRACE(slot);
            const int32_t n = slot == 21 ? 0 : c.array_upper_bound + 1;
            if (n == 0) {
                EXPECT_EQ(in.i16(), 0);
                EXPECT_EQ(in.i16(), 0);
            } else {
                EXPECT_EQ(in.i16(), 1);
                EXPECT_EQ(in.i32(), n);
                EXPECT_EQ(in.i32(), 0);
                const std::string_view snapshots = in.bytes(static_cast<size_t>(n) * (kObjectRecordSize + 4));
                EXPECT_EQ(snapshots.find_first_not_of('\0'), std::string_view::npos);
                EXPECT_EQ(in.i16(), 1);
                EXPECT_EQ(in.i32(), n);
                EXPECT_EQ(in.i32(), 0);
                const std::string_view entries = in.bytes(static_cast<size_t>(n) * 4);
                EXPECT_EQ(entries.find_first_not_of('\0'), std::string_view::npos);
            }
            in.i16(); // rects
            in.i16(); // circles
            in.bytes(5 * 4 + 3 * 2);
            in.bytes(static_cast<size_t>(static_cast<uint16_t>(in.i16())));
            in.bytes(4 + 11 * 4);
        }
        ASSERT_TRUE(in.ok());

        Files files;
        ScriptedUserPort user;
        ASSERT_TRUE(save_drawing_file(files.path("i.fdt"), b.owned.targets(), user));
        OwnedDrawing again;
        ASSERT_TRUE(load(again, files.path("i.fdt"), user));
        EXPECT_EQ(write_drawing_stream(again.targets()), raw);
    }
}

namespace {

// A version-0 drawing file written from the layout, field by field: the old
// parameter layout, 109-byte objects, 113-byte snapshots, no trailer.
std::string version0_stream()
{
    std::string r;
    for (int field = 0; field < 9; ++field)
        for (int tool = 0; tool < 11; ++tool)
            put_text16(r, tool == 0 && field == 0 ? QStringLiteral("Alt") : QString());
    for (int i = 0; i < 11; ++i)
        put_u8(r, 1);
    for (int i = 0; i < 11; ++i)
        put_i32(r, 0);
    for (int i = 0; i < 24; ++i)
        put_text16(r, {});
    for (int i = 0; i < 14; ++i)
        put_f64(r, i == 3 ? 40000.0 : 0.0); // zero point X is item 25's first value

    // Pool, slots 0..12: A's points 0..2, its lead arcs 3 and 4; B's points 5..8,
    // lead arcs 9 and 10; 11 and 12 free.
    const int32_t records[13][4] = {{4, 2, 0, 0},
                                    {1, 0, 0, 0},
                                    {2, 1000, 0, 0},
                                    {},
                                    {},
                                    {4, 3, 0, 0},
                                    {1, 0, 0, 0},
                                    {2, 500, 500, 0},
                                    {2, 1000, 0, 0},
                                    {},
                                    {},
                                    {},
                                    {}};
    const int32_t links[13] = {1, 2, -1, -1, -1, 6, 7, 8, -1, -1, -1, 0, 0};
    put_i32(r, 11);
    put_i32(r, 12);
    for (const auto& v : records)
        for (int32_t x : v)
            put_i32(r, x);
    put_i32(r, 12);
    for (int32_t l : links)
        put_i32(r, l);

    auto object = [&](int32_t number, int32_t chain, int32_t count, uint8_t tool, int32_t max_y, int32_t lead) {
        put_i32(r, number);
        put_i32(r, chain);
        put_i32(r, count);
        put_u8(r, tool);
        put_f64(r, 0.0);
        for (uint8_t f : {0, 0, 255, 0}) // closed, selected, active, rapid
            put_u8(r, f);
        for (int32_t v : {0, 1000, 0, max_y, 0, 0})
            put_i32(r, v);
        for (int32_t v : {1, 0, 0, 0, 2, 1000, 0, 0}) // first and last vector
            put_i32(r, v);
        put_u8(r, 0);
        put_u8(r, 0);
        for (int32_t v : {lead, lead + 1, 0, 0})
            put_i32(r, v);
        put_u8(r, KIND_LINE);
        put_u8(r, 0);
        put_i32(r, 0); // shape_index
        put_i32(r, 0); // reserved: the record ends here
    };
    put_i32(r, 1); // last_object_index
    put_i32(r, 1); // N
    const size_t objects_at = r.size();
    object(0, 0, 3, 2, 0, 3);
    object(1, 5, 4, 3, 500, 9);
    EXPECT_EQ(r.size() - objects_at, 2 * kObjectRecordSizeV0);
    put_i32(r, 1);
    put_i32(r, 0);
    put_i32(r, 1);
    for (int16_t v : {2, 2, 0})
        put_i16(r, v);
    put_i32(r, 21);
    put_i32(r, 0);
    for (int k = 0; k < 22; ++k) {
        if (k == 0) {
            put_i16(r, 1);
            put_i32(r, 1);
            put_i32(r, 0);
            object(0, 0, 3, 2, 0, 3);
            put_i32(r, 0); // the snapshot's slot
        } else {
            put_i16(r, 0);
        }
        for (int a = 0; a < 3; ++a)
            put_i16(r, 0); // order, rects, circles
        for (int32_t v : {0, 0, k == 0 ? 0 : -1, -1, 1})
            put_i32(r, v);
        for (int a = 0; a < 3; ++a)
            put_i16(r, 0);
        put_text16(r, k == 0 ? QStringLiteral("Zeichenobjekt anlegen/bearbeiten") : QString());
        put_i32(r, 0);
        for (int a = 0; a < 11; ++a)
            put_i32(r, 0);
    }
    put_i32(r, 0);
    put_i32(r, 0);
    r.append(kCircleRecordSize + kRectRecordSize, '\0');
    const std::string record = "\troot0\tAuswahl 0\t\t\t0\t0\tFalse\t\tFalse\tTrue\t";
    put_i32(r, static_cast<int32_t>(record.size()));
    r += record;
    return r;
}

} // namespace

TEST(DrawingFile, VersionZeroLoadsWithAnEmptyRing)
{
    Files files;
    const std::string raw = version0_stream();
    {
        auto c = std::make_unique<DrawingFileContent>();
        std::string why;
        ASSERT_EQ(read_drawing_stream(raw, *c, &why), StreamStatus::Ok) << why;
        EXPECT_EQ(c->version, 0);
    }
    write_drawing_bytes(files.path("old.fdt"), raw);

    OwnedDrawing d;
    d.params->param_texts.tool_texts[0][9] = QStringLiteral("kept");
    d.machine.park_position = {7, 8, 9};
    // The previous document left both commands on.
    MenuState menus;
    menus.set_enabled(MenuItem::EditUndo, true);
    menus.set_enabled(MenuItem::EditRedo, true);
    int switches = 0;
    menus.changed = [&](MenuItem) { ++switches; };
    d.hooks.undo_commands.menus = &menus;
    ScriptedUserPort user;
    ASSERT_TRUE(load(d, files.path("old.fdt"), user))
        << (user.messages.empty() ? "" : user.messages[0].text.toStdString());
    EXPECT_EQ(d.model.last_object_index, 1);
    EXPECT_EQ(d.model.object_table[0].kind, KIND_LINE);
    EXPECT_EQ(d.model.object_table[1].kind, KIND_CONTOUR); // a line of four vectors becomes a contour
    EXPECT_EQ(read_object_chain(d.pool, d.model.object_table[1]).size(), 4u);
    EXPECT_TRUE(check_model(d.model, d.pool).empty());
    // Each object has its own compensation directory, not the chain in slot 0.
    EXPECT_NE(d.model.object_table[0].offset_chain, 0);
    EXPECT_EQ(d.undo.undo_ring.size(), 22u);
    EXPECT_EQ(d.undo.undo_index + d.undo.undo_count + d.undo.redo_count, 0);
    EXPECT_EQ(switches, 0); // the buttons keep the previous document's state
    EXPECT_EQ(d.params->param_texts.tool_texts[0][0], QStringLiteral("Alt"));
    EXPECT_EQ(d.params->param_texts.tool_texts[0][9], QStringLiteral("kept"));
    EXPECT_EQ(d.machine.zero_point[0], 40000.0);
    EXPECT_EQ(d.machine.park_position, (std::array<double, 3> {7, 8, 9}));
    ASSERT_EQ(d.selections.nodes.size(), 1u);
    EXPECT_TRUE(d.selections.nodes[0].expanded);

    // Saved again it is a version-1 file that reads back the same.
    ASSERT_TRUE(save_drawing_file(files.path("new.fdt"), d.targets(), user));
    OwnedDrawing e;
    ASSERT_TRUE(load(e, files.path("new.fdt"), user));
    EXPECT_EQ(write_drawing_stream(e.targets()), write_drawing_stream(d.targets()));
}

TEST(DrawingFile, UnknownVersionIsRefused)
{
    Files files;
    OwnedDrawing a;
    samples::make_sample(a);
    std::string raw = write_drawing_stream(a.targets());
    OwnedDrawing open;
    samples::make_sample(open, 1);
    const std::string before = write_drawing_stream(open.targets());
    for (const char* trailer : {"krvdav2             ", "krvdavX             ", "krvdav              "}) {
        raw.replace(raw.size() - kTrailerSize, kTrailerSize, trailer);
        write_drawing_bytes(files.path("v.fdt"), raw);
        ScriptedUserPort user;
        EXPECT_FALSE(load(open, files.path("v.fdt"), user));
        ASSERT_EQ(user.messages.size(), 1u);
        EXPECT_EQ(user.messages[0].text, QStringLiteral("Kann Datei nicht lesen - falsche Programmversion!"));
        EXPECT_EQ(user.messages[0].title, QStringLiteral("Datei öffenen"));
        EXPECT_EQ(user.messages[0].caption1, QStringLiteral("OK"));
        EXPECT_TRUE(user.messages[0].caption2.isEmpty());
        EXPECT_EQ(write_drawing_stream(open.targets()), before);
    }
}

// Damaged and hostile files: each is refused with a message and the open
// drawing stays as it was.
TEST(DrawingFile, DamagedFilesLeaveTheOpenDrawing)
{
    Files files;
    OwnedDrawing good;
    samples::make_sample(good);
    const std::string raw = write_drawing_stream(good.targets());
    auto content = std::make_unique<DrawingFileContent>();
    ASSERT_EQ(read_drawing_stream(raw, *content), StreamStatus::Ok);
    const size_t* at = content->section_start;

    auto patched = [&](size_t pos, int32_t value) {
        std::string r = raw;
        std::string v;
        put_i32(v, value);
        r.replace(pos, 4, v);
        return r;
    };
    auto mutated = [&](const std::function<void(OwnedDrawing&)>& change) {
        OwnedDrawing d;
        samples::make_sample(d);
        change(d);
        return write_drawing_stream(d.targets());
    };
    const std::vector<std::pair<std::string, std::string>> streams {
        {"cut in the pool", raw.substr(0, at[1] + 100) + raw.substr(raw.size() - kTrailerSize)},
        {"cut in the objects", raw.substr(0, at[2] + 200) + raw.substr(raw.size() - kTrailerSize)},
        {"cut in the ring", raw.substr(0, at[4] + 999) + raw.substr(raw.size() - kTrailerSize)},
        {"only a trailer", raw.substr(raw.size() - kTrailerSize)},
        {"pool upper bound huge", patched(at[1] + 4, 0x7FFFFFF0)},
        {"object table huge", patched(at[2] + 4, 0x7FFFFFF0)},
        {"drawing order huge", patched(at[3], 0x7FFFFFF0)},
        {"ring huge", patched(at[4] + 6, 0x7FFFFFF0)},
        {"snapshot array huge", patched(at[4] + 14 + 2, 0x7FFFFFF0)},
        {"shape table huge", patched(at[5], 0x7FFFFFF0)},
        // The largest counts: one more than them does not fit in 32 bits.
        {"pool upper bound largest", patched(at[1] + 4, 0x7FFFFFFF)},
        {"object table largest", patched(at[2] + 4, 0x7FFFFFFF)},
        {"drawing order largest", patched(at[3], 0x7FFFFFFF)},
        {"ring largest", patched(at[4] + 6, 0x7FFFFFFF)},
        {"shape table largest", patched(at[5], 0x7FFFFFFF)},
        {"snapshot array largest", patched(at[4] + 14 + 2, 0x7FFFFFFF)},
        {"selection record largest", patched(at[6], 0x7FFFFFFF)},
        {"last_object_index beyond the order", patched(at[2], 1000)},
        {"chain head beyond the pool", mutated([](OwnedDrawing& d) { samples::object(d, 0).vector_chain = 100000; })},
        {"count longer than the chain", mutated([](OwnedDrawing& d) { samples::object(d, 0).vector_count = 50; })},
        {"two objects share a chain",
         mutated([](OwnedDrawing& d) { samples::object(d, 2).vector_chain = samples::object(d, 0).vector_chain; })},
        {"order names a missing slot", mutated([](OwnedDrawing& d) { d.model.draw_order[0] = 500; })},
        {"circle shape beyond its table", mutated([](OwnedDrawing& d) { samples::object(d, 4).shape_index = 9; })},
        {"undo index beyond the ring", mutated([](OwnedDrawing& d) { d.undo.undo_index = 25; })},
        {"undo order names a missing slot", mutated([](OwnedDrawing& d) { d.undo.undo_ring[3].order[0] = 9999; })},
        {"undo snapshot past its array", mutated([](OwnedDrawing& d) { d.undo.undo_ring[1].last_snapshot = 40; })},
        {"undo snapshot of a missing slot",
         mutated([](OwnedDrawing& d) { d.undo.undo_ring[1].snapshots[0].slot = -3; })},
        {"undo private chain missing",
         mutated([](OwnedDrawing& d) { d.undo.undo_ring[1].snapshots[0].object.vector_chain = 99999; })},
        {"undo shape count huge", mutated([](OwnedDrawing& d) { d.undo.undo_ring[2].circle_count = 1 << 30; })},
        {"ring of three slots", mutated([](OwnedDrawing& d) { d.undo.undo_ring.resize(3); })},
        {"selection record past the end", patched(at[6], 5000)},
    };

    OwnedDrawing open;
    samples::make_sample(open, 1);
    const std::string before = write_drawing_stream(open.targets());
    for (const auto& [name, stream] : streams) {
        auto c = std::make_unique<DrawingFileContent>();
        std::string why;
        EXPECT_EQ(read_drawing_stream(stream, *c, &why), StreamStatus::Corrupted) << name;
        write_drawing_bytes(files.path("bad.fdt"), stream);
        ScriptedUserPort user;
        EXPECT_FALSE(load(open, files.path("bad.fdt"), user)) << name;
        ASSERT_EQ(user.messages.size(), 1u) << name;
        EXPECT_EQ(user.messages[0].text, QStringLiteral("Input file corrupted")) << name;
        EXPECT_EQ(write_drawing_stream(open.targets()), before) << name;
    }

    // A damaged container: its own message, the drawing kept.
    std::string packed;
    ASSERT_EQ(compress_stream(raw, packed), ContainerStatus::Ok);
    write_all(files.path("cut.fdt"), std::string_view(packed).substr(0, packed.size() - 7));
    ScriptedUserPort user;
    EXPECT_FALSE(load(open, files.path("cut.fdt"), user));
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].text, QStringLiteral("Input file corrupted"));
    EXPECT_EQ(user.messages[0].title, QStringLiteral("Compression Error"));
    EXPECT_EQ(write_drawing_stream(open.targets()), before);
    // A missing file fails without a message (Open tests for it first).
    ScriptedUserPort quiet;
    EXPECT_FALSE(load(open, files.path("missing.fdt"), quiet));
    EXPECT_TRUE(quiet.messages.empty());
}

// A drawing whose stream spans many chunks is read as it is expanded: records
// cut by chunk ends come back whole, and a damaged chunk anywhere is the
// container's failure even where the stream would also be refused (wrong
// version, broken section), as when the whole file was expanded first.
TEST(DrawingFile, LargeDrawingsAreReadAcrossChunks)
{
    Files files;
    OwnedDrawing a;
    samples::make_sample(a, 1500);
    const std::string raw = write_drawing_stream(a.targets());
    ASSERT_GT(raw.size(), 20u * 100000u);
    write_drawing_bytes(files.path("big.fdt"), raw);
    ScriptedUserPort user;
    OwnedDrawing b;
    ASSERT_TRUE(load(b, files.path("big.fdt"), user));
    EXPECT_TRUE(user.messages.empty());
    EXPECT_EQ(write_drawing_stream(b.targets()), raw);

    auto damaged_in_chunk = [](std::string packed, int chunk) {
        size_t at = 0;
        for (int k = 0; k < chunk; ++k)
            at += 8 + static_cast<size_t>(ByteReader(std::string_view(packed).substr(at)).i32());
        packed[at + 8 + 30] = static_cast<char>(packed[at + 8 + 30] ^ 0x5A);
        return packed;
    };
    auto packed_of = [](std::string stream) {
        std::string packed;
        EXPECT_EQ(compress_stream(stream, packed), ContainerStatus::Ok);
        return packed;
    };
    std::string wrong_version = raw;
    wrong_version.replace(raw.size() - kTrailerSize, 7, "krvdav2");
    auto content = std::make_unique<DrawingFileContent>();
    ASSERT_EQ(read_drawing_stream(raw, *content), StreamStatus::Ok);
    std::string huge_pool = raw; // refused as soon as the pool's size is read
    huge_pool.replace(content->section_start[1] + 4, 4, std::string("\xf0\xff\xff\x7f", 4));
    const std::vector<std::pair<std::string, std::string>> files_of {
        {"first chunk", damaged_in_chunk(packed_of(raw), 0)},
        {"middle chunk", damaged_in_chunk(packed_of(raw), 7)},
        {"last chunk", damaged_in_chunk(packed_of(raw), static_cast<int>(raw.size() / 100000))},
        {"middle chunk, wrong version", damaged_in_chunk(packed_of(wrong_version), 7)},
        {"middle chunk, stream refused before it", damaged_in_chunk(packed_of(huge_pool), 7)},
    };
    const std::string before = write_drawing_stream(b.targets());
    for (const auto& [name, bytes] : files_of) {
        write_all(files.path("bad.fdt"), bytes);
        ScriptedUserPort port;
        EXPECT_FALSE(load(b, files.path("bad.fdt"), port)) << name;
        ASSERT_EQ(port.messages.size(), 1u) << name;
        EXPECT_EQ(port.messages[0].title, QStringLiteral("Compression Error")) << name;
        EXPECT_EQ(write_drawing_stream(b.targets()), before) << name;
    }
}

// A save that cannot write reports it, keeps the drawing modified and leaves
// the previous file as it was.
TEST(DrawingFile, FailedSaveKeepsThePreviousFile)
{
    Files files;
    OwnedDrawing d;
    samples::make_sample(d);
    ScriptedUserPort user;
    d.document.document_modified = true;
    EXPECT_FALSE(save_drawing_file(files.path("no/such/folder/x.fdt"), d.targets(), user));
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].title, QStringLiteral("Datei speichern"));
    EXPECT_TRUE(user.messages[0].text.startsWith(QStringLiteral("Die Datei konnte nicht gespeichert werden:")));
    EXPECT_EQ(d.document.document_modified, true);

    // A write that fails half way (here: past the process's file size limit)
    // leaves the file written before untouched.
    const QString target = files.path("d.fdt");
    ASSERT_TRUE(save_drawing_file(target, d.targets(), user));
    const QByteArray previous = read_all(target);
    for (int k = 0; k < 2000; ++k)
        append_object(d.model, d.pool, samples::line(k * 7919 % 100003, k * 104729 % 1000003, 5, 5), 1, KIND_LINE,
                      SlotPolicy::DrawingTool);
    d.document.document_modified = true;
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = static_cast<rlim_t>(previous.size()) + 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = save_drawing_file(target, d.targets(), user);
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(saved);
    EXPECT_EQ(read_all(target), previous);
    EXPECT_EQ(d.document.document_modified, true);
    EXPECT_EQ(QDir(files.dir.path()).entryList(QDir::Files), QStringList {QStringLiteral("d.fdt")}); // no leftovers
}

TEST(DrawingFile, ToolDumpsAndResaves)
{
    Files files;
    OwnedDrawing d;
    samples::make_sample(d);
    ScriptedUserPort user;
    ASSERT_TRUE(save_drawing_file(files.path("s.fdt"), d.targets(), user));

    QProcess dump;
    dump.start(QStringLiteral(KORVIDA_TOOL), {QStringLiteral("dump"), files.path("s.fdt")});
    ASSERT_TRUE(dump.waitForFinished(30000));
    EXPECT_EQ(dump.exitCode(), 0);
    const QString out = QString::fromUtf8(dump.readAllStandardOutput());
    for (const char* section :
         {"[parameters]", "[vector pool]", "[objects]", "[drawing order]", "[undo ring]", "[shape tables]",
          "[saved selections]", "[trailer]", "slot 1 dead", "Objekt löschen", "Auswahl 0"})
        EXPECT_TRUE(out.contains(QString::fromUtf8(section))) << section;

    QProcess resave;
    resave.start(QStringLiteral(KORVIDA_TOOL), {QStringLiteral("resave"), files.path("s.fdt"), files.path("r.fdt")});
    ASSERT_TRUE(resave.waitForFinished(30000));
    EXPECT_EQ(resave.exitCode(), 0);
    EXPECT_EQ(read_all(files.path("r.fdt")), read_all(files.path("s.fdt")));
}

// The drawings the tool writes (an import saved, the sample) carry the
// parameters of a first start, as one the program saves does: opened in the
// program, their tools keep their colours (navy, green, teal, ...) and values
// instead of turning black and blank.
TEST(DrawingFile, ToolWritesDrawingsWithTheBuiltInParameters)
{
    QTemporaryDir dir;
    const QString fdt = dir.filePath(QStringLiteral("t.fdt"));
    const QStringList commands[] = {
        {QStringLiteral("import"), QStringLiteral(KORVIDA_FIXTURES "/dxf/common_r2000.dxf"), QStringLiteral("-o"), fdt},
        {QStringLiteral("sample"), fdt},
    };
    for (const QStringList& command : commands) {
        SCOPED_TRACE(command.front().toStdString());
        QFile::remove(fdt);
        QProcess tool;
        tool.start(QStringLiteral(KORVIDA_TOOL), command);
        ASSERT_TRUE(tool.waitForFinished(60000));
        ASSERT_EQ(tool.exitCode(), 0);
        QProcess dump;
        dump.start(QStringLiteral(KORVIDA_TOOL), {QStringLiteral("dump"), fdt});
        ASSERT_TRUE(dump.waitForFinished(60000));
        const QString out = QString::fromUtf8(dump.readAllStandardOutput());
        for (const char* tool_line : {"tool  2: active 1 colour 0x008000 texts \"Werkzeug 2\"",
                                      "tool  3: active 1 colour 0x808000 texts \"Werkzeug 3\"",
                                      "tool 10: active 1 colour 0x0000FF texts \"Werkzeug 10\""})
            EXPECT_TRUE(out.contains(QString::fromUtf8(tool_line))) << tool_line;
    }
}

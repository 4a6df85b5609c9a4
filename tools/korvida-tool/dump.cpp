// korvida-tool dump FILE.fdt: every section of a drawing file as text.
#include <cstdio>
#include <memory>

#include "tools/korvida-tool/command.h"
#include "tools/korvida-tool/drawing_file_io.h"

namespace korvida::tool {

namespace {

// The result is a temporary: its c_str() holds until the end of the printf statement it is used
// in, so the pointer must not be kept.
std::string u8(const QString& s)
{
    return s.toUtf8().toStdString();
}

// The version decides the layout: version 0 has nine texts per tool and no park position, version
// 1 has ten and the park position. Reading the tenth text of a version 0 file would show a value
// the file does not carry.
void print_params(const ParamBlock& b, int version)
{
    const ParamTexts& p = b.param_texts;
    for (int t = 0; t < 11; ++t) {
        std::printf("  tool %2d: active %u colour 0x%06X texts", t + 1, p.tool_active[static_cast<size_t>(t)],
                    static_cast<unsigned>(p.tool_box_colors[static_cast<size_t>(t)]));
        for (int f = 0; f < (version == 0 ? 9 : 10); ++f)
            std::printf(" \"%s\"", u8(p.tool_texts[static_cast<size_t>(t)][static_cast<size_t>(f)]).c_str());
        std::printf("\n");
    }
    for (int i = 0; i < 6; ++i) {
        std::printf("  speed item %d:", i);
        for (int a = 0; a < 4; ++a)
            std::printf(" \"%s\"", u8(p.speed_texts[static_cast<size_t>(i)][static_cast<size_t>(a)]).c_str());
        std::printf("\n");
    }
    // Takes arrays of any length. Seventeen significant digits are enough to give back the exact
    // double, so 0.1 prints as 0.10000000000000001 and two dumps differ wherever the values do.
    auto reals = [](const char* name, const auto& v) {
        std::printf("  %s:", name);
        for (double d : v)
            std::printf(" %.17g", d);
        std::printf("\n");
    };
    reals("drawing_offset", b.drawing_offset);
    reals("zero_point", b.zero_point);
    reals("ref_points", b.ref_points);
    if (version == 1)
        reals("park_position", b.park_position);
}

// Begins with a space and ends without a newline, so that it can be set into the middle of an
// object's line.
void print_vector(const char* name, const PathVector& v)
{
    std::printf(" %s(%d %d %d %d)", name, v.code, v.x, v.y, v.z);
}

// Finishes a line the caller has begun with the slot, and supplies the newline. Flags print their
// raw stored number, not just yes or no, and each chain prints as its start and its count.
void print_object(const DrawObject& o)
{
    std::printf(" number %d chain %d/%d tool %u feed %.17g kind %u closed %u selected %u active %u rapid %u"
                " box %d..%d %d..%d %d..%d",
                o.number, o.vector_chain, o.vector_count, o.tool, o.feed, o.kind, o.closed.raw, o.selected.raw,
                o.active.raw, o.rapid.raw, o.min_x, o.max_x, o.min_y, o.max_y, o.min_z, o.max_z);
    print_vector("first", o.first_vector);
    print_vector("last", o.last_vector);
    std::printf(" lead_in %u %d/%d lead_out %u %d/%d marked %u shape %d reserved %d offsets %d/%d comp %u valid %u\n",
                o.lead_in_on.raw, o.lead_in_chain, o.lead_in_count, o.lead_out_on.raw, o.lead_out_chain,
                o.lead_out_count, o.marked.raw, o.shape_index, o.reserved, o.offset_chain, o.offset_count,
                o.radius_comp, o.offsets_valid.raw);
}

void print_ring(const UndoRing& r, const char* title)
{
    // The upper bound is the last index, so an empty ring prints -1; the cast to int comes before
    // the subtraction, which would otherwise wrap round in size_t.
    std::printf("[%s] undo_index %d undo_count %d redo_count %d, upper bound %d\n", title, r.undo_index, r.undo_count,
                r.redo_count, static_cast<int>(r.undo_ring.size()) - 1);
    for (size_t k = 0; k < r.undo_ring.size(); ++k) {
        const UndoStep& s = r.undo_ring[k];
        // The totals after "of" for snapshots and order add the unheld entries to those in memory:
        // 3 held and 2 unheld print as "of 5".
        std::printf("  slot %zu: \"%s\" icon %d flags %d %d %d, last_snapshot %d of %zu, order %d of %zu,"
                    " current %d, circles %d of %zu, rects %d of %zu, zero %d %d %d, refs",
                    k, u8(s.info.description).c_str(), s.info.icon, s.info.copy_vectors.raw, s.info.copy_lead_in.raw,
                    s.info.copy_lead_out.raw, s.last_snapshot, s.snapshots.size() + size_t(s.unheld_snapshots),
                    s.last_object_index, s.order.size() + size_t(s.unheld_order), s.current_object, s.circle_count,
                    s.circles.size(), s.rect_count, s.rects.size(), s.zero_x, s.zero_y, s.zero_z);
        for (size_t i = 0; i < 4; ++i)
            std::printf(" (%d %d)", s.ref_x[i], s.ref_y[i]);
        std::printf("\n");
        // last_snapshot is an inclusive index, so -1 prints nothing. The second bound keeps to the
        // entries in memory: with last_snapshot 4 and 3 held, snapshots 0 to 2 are printed.
        for (int32_t i = 0; i <= s.last_snapshot && i < static_cast<int32_t>(s.snapshots.size()); ++i) {
            std::printf("    snapshot of slot %d:", s.snapshots[static_cast<size_t>(i)].slot);
            print_object(s.snapshots[static_cast<size_t>(i)].object);
        }
    }
}

// Prints the sections one after another from the parsed content. Nothing goes to stdout until the
// whole file has been read and accepted, so a refused file leaves no partial dump.
int dump(const Args& args)
{
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: korvida-tool dump FILE.fdt\n");
        return 2;
    }
    std::string raw;
    auto c = std::make_unique<DrawingFileContent>();
    int chunks = 0;
    // The reader has already printed the reason to stderr, so only the exit code is left to give.
    if (!read_drawing_for_tool(args[0], raw, *c, &chunks))
        return 1;
    std::printf("file %s: version %d, %d chunks, %zu raw bytes\n", args[0].c_str(), c->version, chunks, raw.size());

    std::printf("[parameters] at %zu\n", c->section_start[0]);
    print_params(c->params, c->version);

    const VectorPool& pool = c->pool;
    std::printf("[vector pool] at %zu: hint %d, upper bound %d\n", c->section_start[1], pool.vector_free_hint(),
                pool.upper_bound());
    // Slots whose link is 0 are left out, but the others keep their real slot number, so the
    // numbers can have gaps and still match the chain starts printed with the objects.
    for (size_t s = 0; s < pool.vector_pool().size(); ++s) {
        const PathVector& v = pool.vector_pool()[s];
        const int32_t link = pool.vector_links()[s];
        if (link != 0)
            std::printf("  %zu: %d %d %d %d -> %d\n", s, v.code, v.x, v.y, v.z, link);
    }

    const DrawingModel& m = c->model;
    std::printf("[objects] at %zu: last_object_index %d, upper bound %d\n", c->section_start[2], m.last_object_index,
                static_cast<int>(m.object_table.size()) - 1);
    // Dead slots are printed too, with whatever they still hold, so the slot numbers here run
    // without gaps.
    for (size_t s = 0; s < m.object_table.size(); ++s) {
        std::printf("  slot %zu %s:", s, m.is_live(static_cast<int32_t>(s)) ? "live" : "dead");
        print_object(m.object_table[s]);
    }
    // The space after the newline indents the row of slot numbers that the loop appends.
    std::printf("[drawing order] at %zu: upper bound %d\n ", c->section_start[3],
                static_cast<int>(m.draw_order.size()) - 1);
    for (int32_t s : m.draw_order)
        std::printf(" %d", s);
    std::printf("\n");

    std::printf("[undo ring] at %zu\n", c->section_start[4]);
    // A version 0 file's ring is kept apart in dropped_undo; it is still shown, under a title that
    // says so.
    print_ring(c->version == 1 ? c->undo : c->dropped_undo, c->version == 1 ? "undo" : "undo, dropped (version 0)");

    std::printf("[shape tables] at %zu: circles upper bound %d, rectangles upper bound %d\n", c->section_start[5],
                static_cast<int>(m.circle_shapes.size()) - 1, static_cast<int>(m.rect_shapes.size()) - 1);
    // Circles and rectangles are numbered by their place in their own table, each starting at 0.
    for (size_t i = 0; i < m.circle_shapes.size(); ++i) {
        const CircleShape& s = m.circle_shapes[i];
        std::printf("  circle %zu: centre %d %d radii %d %d angles %.17g %.17g clockwise %d tool %d edit %d\n", i,
                    s.centre.x, s.centre.y, s.radius_a, s.radius_b, s.start_angle, s.end_angle, s.clockwise.raw, s.tool,
                    s.edit_flag.raw);
    }
    for (size_t i = 0; i < m.rect_shapes.size(); ++i) {
        const RectShape& s = m.rect_shapes[i];
        std::printf("  rectangle %zu: %d %d .. %d %d tool %d edit %d\n", i, s.corner1.x, s.corner1.y, s.corner2.x,
                    s.corner2.y, s.tool, s.edit_flag.raw);
    }

    std::printf("[saved selections] at %zu: %zu records\n", c->section_start[6], c->selections.nodes.size());
    for (const SelectionNode& n : c->selections.nodes) {
        // Tabs in the record are written out as a visible \t, so that the fields' borders can be
        // seen in the dump.
        QString text = format_selection_record(n);
        text.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
        std::printf("  %s\n", u8(text).c_str());
    }
    // The trailer's text is cut from the end of the raw stream by its fixed size; the section
    // start is only printed.
    if (c->version == 1)
        std::printf("[trailer] at %zu: \"%s\"\n", c->section_start[8], raw.substr(raw.size() - kTrailerSize).c_str());
    else
        std::printf("[trailer] none (version 0)\n");
    return 0;
}

// The registrar is a static object, so the command is entered in the table before main() looks it
// up, and dump can stay local to this file.
KORVIDA_TOOL_COMMAND("dump", "dump FILE.fdt", "print every section of a drawing file", dump);

} // namespace
} // namespace korvida::tool

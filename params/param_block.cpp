// The parameter block's writer and its checked reader.
#include "params/param_block.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <memory>

#include "model/stream_text.h"
#include "platform/byte_io.h"

namespace korvida {

namespace {

// Tables go first index fastest: for [a][b], every a of b = 0, then b = 1 ...
template <typename T, size_t A, size_t B, typename F>
void each2(std::array<std::array<T, B>, A>& t, size_t b_count, F f)
{
    // With b_count below B the fields from b_count up are not visited at all: 9 for the tool texts
    // handles b = 0 to 8 for each a and leaves t[a][9] as it is. b_count is not checked against B,
    // so a caller must not pass more.
    for (size_t b = 0; b < b_count; ++b)
        for (size_t a = 0; a < A; ++a)
            f(t[a][b]);
}
template <typename T, size_t A, size_t B, size_t C, typename F>
void each3(Table3<T, A, B, C>& t, F f)
{
    // The last index is the slowest: t[0][0][0], t[1][0][0] and so on, then the next b, and the
    // next c last. Swapping the loops would put the texts at other places in the stored block.
    for (size_t c = 0; c < C; ++c)
        for (size_t b = 0; b < B; ++b)
            for (size_t a = 0; a < A; ++a)
                f(t[a][b][c]);
}
template <typename T, size_t N, typename F>
void each1(std::array<T, N>& t, F f)
{
    // The reference matters: the reader's f stores into the element through it.
    for (T& v : t)
        f(v);
}

// The writer and the reader walk the same item list; Io says what one element
// does. The writer works on a copy so one walk serves both.
struct Writer {
    // The caller's string; each call appends to it, so the order of the calls is the byte order of
    // the block.
    std::string& out;
    void text(QString& t) { put_text16(out, t); }
    void byte(uint8_t& v) { put_u8(out, v); }
    void colour(int32_t& v) { put_i32(out, v); }
    // No length is written for these texts, and Reader::fixed takes exactly kFixedParamText bytes,
    // so what goes out here has to have that width or all later items shift.
    void fixed(QString& t) { put_bytes(out, qstring_to_cp1252(fit_fixed_text(t, kFixedParamText))); }
    void real(double& v) { put_f64(out, v); }
};

struct Reader {
    // The methods return no result. A failure stays in the ByteReader, a walk simply runs on to
    // its end, and parse_param_block asks in.ok() afterwards.
    ByteReader& in;
    void text(QString& t) { get_text16(in, t); }
    void byte(uint8_t& v) { v = in.u8(); }
    void colour(int32_t& v) { v = in.i32(); }
    void fixed(QString& t) { t = cp1252_to_qstring(in.bytes(kFixedParamText)); }
    void real(double& v) { v = in.f64(); }
};

// Items 1 to 3.
template <typename Io>
void tool_items(Io& io, ParamTexts& p, int32_t layout)
{
    // This count is the one difference between the layouts inside the item walks. The writer
    // passes the current layout and so stores ten fields per tool.
    each2(p.tool_texts, layout == kParamLayoutOld ? 9 : 10, [&](QString& t) { io.text(t); });
    each1(p.tool_active, [&](uint8_t& v) { io.byte(v); });
    each1(p.tool_box_colors, [&](int32_t& v) { io.colour(v); });
}

// Items 4 and 5 (full block only).
template <typename Io>
void machine_items(Io& io, ParamTexts& p)
{
    each2(p.axis_texts, 4, [&](QString& t) { io.text(t); });
    each1(p.axis_invert, [&](uint8_t& v) { io.byte(v); });
}

// Items 7 to 17 (full block only).
template <typename Io>
void settings_items(Io& io, ParamTexts& p)
{
    auto text = [&](QString& t) { io.text(t); };
    auto byte = [&](uint8_t& v) { io.byte(v); };
    // The sequence of these calls is the file format for both directions. Moving or inserting one
    // keeps writer and reader in step with each other but makes files already stored unreadable.
    each1(p.planning_texts, text);
    each2(p.coord_texts, 3, text);
    io.fixed(p.com_port_text);
    each2(p.ref_switch_flags, 4, byte);
    each1(p.ref_end_texts, text);
    io.fixed(p.ref_order_text);
    each1(p.limit_monitor, byte);
    each1(p.limit_high, byte);
    each1(p.signal_monitor, byte);
    each1(p.signal_high, byte);
    each1(p.signal_names, text);
}

// Items 20 to 23 (full block only).
template <typename Io>
void io_items(Io& io, ParamTexts& p)
{
    auto text = [&](QString& t) { io.text(t); };
    // Pins carry three indexes and ports two; each pin table is followed by its port table, inputs
    // before outputs.
    each3(p.input_pin_texts, text);
    each2(p.input_port_texts, 5, text);
    each3(p.output_pin_texts, text);
    each2(p.output_port_texts, 6, text);
}

// Items 24 to 27; item 28 separately (layout 1 only when reading).
template <typename Io>
void position_items(Io& io, std::array<double, 3>& offset, std::array<double, 3>& zero, std::array<double, 8>& refs)
{
    for (double& v : offset)
        io.real(v);
    for (double& v : zero)
        io.real(v);
    for (double& v : refs)
        io.real(v);
}

void write_macro_cell(std::string& out, const MacroCell& c)
{
    // parse_param_block reads the cells with its own code, value, text sequence instead of sharing
    // a walk, so a change here has to be repeated there.
    put_i16(out, c.code);
    put_f64(out, c.value);
    put_text16(out, c.text);
}

} // namespace

void write_param_block(std::string& out, bool flag, const ParamStore& params, const MachineState& machine)
{
    ParamTexts p = params.param_texts; // the item walk takes references
    Writer w {out};
    // The flag is true for the drawing subset, hence the negation. A reader given the other
    // variant would take the next bytes for the wrong items, since the variant is not stored in
    // the block.
    const bool full = !flag;
    tool_items(w, p, kParamLayoutCurrent);
    if (full)
        machine_items(w, p);
    each2(p.speed_texts, 4, [&](QString& t) { w.text(t); });
    if (full) {
        settings_items(w, p);
        for (const MacroCell& c : params.macro_table.cells())
            write_macro_cell(out, c);
        // A count that reads back negative would lose the list.
        const auto n = static_cast<int16_t>(std::min<qsizetype>(params.message_list.size(), 32767));
        // Example: 40000 messages cast directly to 16 bits would give -25536, which the reader
        // refuses. Capped, the count is 32767.
        put_i16(out, n);
        // Runs to the stored count and not to the list's size, so count and lines agree; messages
        // past the cap are not written.
        for (qsizetype i = 0; i < n; ++i) {
            // Converted before its length is taken, because the length stored is that of the
            // cp1252 bytes, which is what the reader counts.
            const std::string line = qstring_to_cp1252(params.message_list[i]);
            put_i32(out, static_cast<int32_t>(line.size()));
            out += line;
        }
        io_items(w, p);
    }
    // Copies again, since Writer::real takes a non-const reference and machine is const.
    auto offset = machine.drawing_offset;
    auto zero = machine.zero_point;
    auto refs = machine.ref_points;
    auto park = machine.park_position;
    position_items(w, offset, zero, refs);
    for (double& v : park)
        w.real(v);
}

bool parse_param_block(ByteReader& in, bool flag, int32_t layout, ParamBlock& block)
{
    // Tested before a byte is taken. The reader is also put in its failed state, so a caller that
    // looks at it instead of the result sees the refusal.
    if (layout != kParamLayoutOld && layout != kParamLayoutCurrent) {
        in.fail();
        return false;
    }
    Reader r {in};
    ParamTexts& p = block.param_texts;
    const bool full = !flag;
    tool_items(r, p, layout);
    if (full)
        machine_items(r, p);
    each2(p.speed_texts, 4, [&](QString& t) { r.text(t); });
    if (full) {
        settings_items(r, p);
        // The number of cells is fixed by the table and not stored. A block that ends in here is
        // noticed at the check after the message count.
        for (MacroCell& c : block.macro_table.cells()) {
            c.code = in.i16();
            c.value = in.f64();
            get_text16(in, c.text);
        }
        // A count of 1000 needs at least 4000 bytes still to come; a damaged count is refused by
        // that test before the loop starts.
        const int16_t n = in.i16();
        // Each line takes at least its 4-byte length.
        if (!in.ok() || n < 0 || !in.can_read(static_cast<size_t>(n) * 4)) {
            in.fail();
            return false;
        }
        // A block that is passed in a second time must not keep its earlier messages in front of
        // the new ones.
        block.message_list.clear();
        for (int16_t i = 0; i < n && in.ok(); ++i) {
            // The sign has to be tested before the cast, because a negative length would turn into
            // a huge size_t. A length of 0 is valid and gives an empty message.
            const int32_t len = in.i32();
            if (!in.ok() || len < 0 || !in.can_read(static_cast<size_t>(len))) {
                in.fail();
                return false;
            }
            block.message_list.push_back(cp1252_to_qstring(in.bytes(static_cast<size_t>(len))));
        }
        io_items(r, p);
    }
    position_items(r, block.drawing_offset, block.zero_point, block.ref_points);
    // Layout 0 ends after the reference points. The block's park position then keeps its initial
    // value, and apply_param_block does not copy it.
    if (layout == kParamLayoutCurrent)
        for (double& v : block.park_position)
            r.real(v);
    // Catches a read past the end in any of the walks above, which do not stop by themselves.
    return in.ok();
}

void apply_param_block(const ParamBlock& block, bool flag, int32_t layout, ParamStore& params, MachineState& machine,
                       ParamFollowUp* follow_up)
{
    ParamTexts& p = params.param_texts;
    const ParamTexts& b = block.param_texts;
    // A tool text the block leaves empty keeps the value in force: the
    // dialog and the conversion go on with it, and the next block written
    // carries it. Layout 0 has nine fields per tool; field 9 keeps its value.
    const size_t fields = layout == kParamLayoutOld ? 9 : p.tool_texts[0].size();
    for (size_t t = 0; t < p.tool_texts.size(); ++t)
        for (size_t f = 0; f < fields; ++f)
            if (!b.tool_texts[t][f].isEmpty())
                p.tool_texts[t][f] = b.tool_texts[t][f];
    // Unlike the tool texts, these three are replaced without a test for empty values, in both
    // variants.
    p.tool_active = b.tool_active;
    p.tool_box_colors = b.tool_box_colors;
    p.speed_texts = b.speed_texts;
    if (!flag) {
        // The assignment of the whole structure below would also bring back the empty tool texts
        // that were just skipped, so the merged ones are set aside and put back after it.
        const auto tools = p.tool_texts;
        const auto active = p.tool_active;
        const auto colours = p.tool_box_colors;
        const auto speeds = p.speed_texts;
        p = b;
        p.tool_texts = tools;
        p.tool_active = active;
        p.tool_box_colors = colours;
        p.speed_texts = speeds;
        params.macro_table = block.macro_table;
        params.message_list = block.message_list;
    }
    // Built from p, so it has to wait until p is final, and it comes before the hooks so that they
    // find a matching table.
    rebuild_io_page_texts(p, params.io_page_texts);
    if (follow_up) {
        follow_up->update_param();
        follow_up->process_param();
        follow_up->verarbeite_makro();
    }
    // The parameter conversion sets a zero point of its own, so the block's zero point is stored
    // after the process_param hook and is the one that stays.
    machine.drawing_offset = block.drawing_offset;
    machine.zero_point = block.zero_point;
    if (follow_up)
        follow_up->berechne_param_np();
    machine.ref_points = block.ref_points;
    if (layout == kParamLayoutCurrent)
        machine.park_position = block.park_position;
}

bool read_param_block(ByteReader& in, bool flag, int32_t layout, ParamStore& params, MachineState& machine,
                      ParamFollowUp* follow_up)
{
    // Parsed into a separate block so that a failure halfway leaves params and machine untouched.
    auto block = std::make_unique<ParamBlock>();
    if (!parse_param_block(in, flag, layout, *block))
        return false;
    apply_param_block(*block, flag, layout, params, machine, follow_up);
    return true;
}

bool write_param_file(const QString& path, const ParamStore& params, const MachineState& machine)
{
    // The block is complete in memory before the file is opened.
    std::string out;
    write_param_block(out, kParamFullBlock, params, machine);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A short write, as on a full disk, counts as a failure; cancelWriting then drops the
    // temporary file and the old parameter file stays.
    if (file.write(out.data(), static_cast<qint64>(out.size())) != static_cast<qint64>(out.size())) {
        file.cancelWriting();
        return false;
    }
    // Only commit replaces the target, so its result is the result of the whole save.
    return file.commit();
}

bool read_param_file(const QString& path, ParamStore& params, MachineState& machine, ParamFollowUp* follow_up)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // readAll has no way to report an error in its result, which would just be shorter or empty;
    // the file's error state is asked for that reason.
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    // The view refers to the bytes of data without copying them, so data has to outlive its use.
    ByteReader in(std::string_view(data.constData(), static_cast<size_t>(data.size())));
    return read_param_block(in, kParamFullBlock, kParamLayoutCurrent, params, machine, follow_up);
}

} // namespace korvida

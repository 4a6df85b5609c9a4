// The parameter block: sizes of the two variants, full and subset round trips,
// the old layout, the order of what reading runs afterwards, and damaged
// blocks refused without touching the stored values.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>

#include "model/stream_text.h"
#include "params/param_block.h"
#include "platform/byte_io.h"

using namespace korvida;

namespace {

// Tells each step that reading a block runs afterwards by its name.
struct RecordingFollowUp final : ParamFollowUp {
    // Has to be set before the hooks are handed to a read: calling an empty std::function throws
    // std::bad_function_call.
    std::function<void(const std::string&)> record;
    void update_param() override { record("update_param"); }
    void process_param() override { record("process_param"); }
    void verarbeite_makro() override { record("verarbeite_makro"); }
    void berechne_param_np() override { record("berechne_param_np"); }
};

// Decodes at run time, so the umlauts in the literals arrive as single characters and not as their
// UTF-8 bytes.
QString q(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Every member gets a value that tells where it came from.
void fill(ParamStore& s, MachineState& m)
{
    ParamTexts& p = s.param_texts;
    // The text carries tool first and field second, so "t2.7" is field 7 at tool index 2 and a
    // swapped pair of indices shows at once.
    for (int t = 0; t < 11; ++t) {
        for (int c = 0; c < 10; ++c)
            p.tool_texts[t][c] = QStringLiteral("t%1.%2").arg(t).arg(c);
        p.tool_active[t] = static_cast<uint8_t>(t & 1);
        // A different colour per tool without a carry between the bytes: tool index 10 gives
        // 0x0A141E.
        p.tool_box_colors[t] = 0x10203 * t;
    }
    for (int i = 0; i < 5; ++i)
        for (int a = 0; a < 4; ++a)
            p.axis_texts[i][a] = QStringLiteral("ax%1%2").arg(i).arg(a);
    p.axis_invert = {1, 0, 1, 0};
    // A decimal comma, as in the dialog's number fields: row 2, axis 3 becomes "23,5".
    for (int i = 0; i < 6; ++i)
        for (int a = 0; a < 4; ++a)
            p.speed_texts[i][a] = QStringLiteral("%1,5").arg(i * 10 + a);
    p.planning_texts[0] = q("Glättung");
    for (int i = 0; i < 8; ++i)
        for (int a = 0; a < 3; ++a)
            p.coord_texts[i][a] = QStringLiteral("c%1%2").arg(i).arg(a);
    // Padded to exactly ten characters, because the block stores this text at a fixed width. A
    // shorter one would come back with blanks added and no longer equal the source.
    p.com_port_text = QStringLiteral("COM3      ");
    p.ref_switch_flags[1][2] = 1;
    // The last text stays empty, so an empty text between filled ones goes through the round trip
    // as well.
    p.ref_end_texts = {q("+ Ende"), q("- Ende"), q("+ Ende"), {}};
    p.ref_order_text = QStringLiteral("ZYX       ");
    p.limit_high = {1, 0, 2, 1, 0, 1, 0};
    p.signal_monitor = {1, 1, 0, 0};
    p.signal_names = {q("Überwachung 1"), q("Überwachung 2"), {}};
    // Port, pin and field each give one digit of the text, so a value that lands in the wrong
    // place names the place it came from.
    for (int port = 0; port < 4; ++port) {
        for (int pin = 0; pin < 8; ++pin) {
            for (int k = 0; k < 3; ++k)
                p.input_pin_texts[port][pin][k] = QStringLiteral("i%1%2%3").arg(port).arg(pin).arg(k);
            for (int k = 0; k < 4; ++k)
                p.output_pin_texts[port][pin][k] = QStringLiteral("o%1%2%3").arg(port).arg(pin).arg(k);
        }
        for (int k = 0; k < 5; ++k)
            p.input_port_texts[port][k] = QStringLiteral("ip%1%2").arg(port).arg(k);
        for (int k = 0; k < 6; ++k)
            p.output_port_texts[port][k] = QStringLiteral("op%1%2").arg(port).arg(k);
    }
    // The first and the last cell of the table: 101 rows of 29 columns are the 2929 cells counted
    // in the size test.
    s.macro_table.at(0, 0) = {3, 258.0, QStringLiteral("SchalteAusgangEin 258")};
    // A negative code with an empty text checks that the sign survives and that the cell still
    // takes its place in the block.
    s.macro_table.at(100, 28) = {-1, 0.0, {}};
    // Goes behind the five start messages, so the list holds six and differs from the default
    // list.
    s.message_list.push_back(q("06: Werkzeug prüfen"));
    m.drawing_offset = {-400000.0, -800000.0, 200000.0};
    m.zero_point = {1.5, 2.5, 0.0};
    m.ref_points = {1, 2, 3, 4, 5, 6, 7, 8};
    m.park_position = {10.0, 20.0, 30.0};
}

// Two stores can be compared through their blocks: equal bytes mean that everything the writer
// puts out is equal, without a comparison per member.
std::string block_of(bool flag, const ParamStore& s, const MachineState& m)
{
    std::string out;
    write_param_block(out, flag, s, m);
    return out;
}

} // namespace

TEST(ParamBlock, SizesWithEmptyTexts)
{
    // On the heap because the store is large: its macro table alone has 2929 cells, each with a
    // text.
    auto s = std::make_unique<ParamStore>();
    MachineState m;
    // 110 tool texts and 24 speed texts of 2 bytes are 268, 11 active flags make 279, 11 colours
    // of 4 bytes 323, and 17 reals of 8 bytes 459.
    EXPECT_EQ(block_of(kParamDrawingSubset, *s, m).size(), 459u);
    // Full block: 110+20+24+7+24+4+3+96+20+128+24 texts of 2 bytes, 11+4+12+7+7+4+4
    // bytes, 11 colours, two fixed texts, 2929 empty macro cells of 12 bytes,
    // the five start messages, 17 reals.
    size_t messages = 2;
    // Taken from the list itself, so the sum follows the wording of the start messages. It counts
    // one byte per character, on top of 4 bytes for each message.
    for (const QString& m5 : s->message_list)
        messages += 4 + static_cast<size_t>(m5.size());
    // Without the messages this comes to 920 + 49 + 44 + 20 + 35148 + 136 = 36317 bytes.
    EXPECT_EQ(block_of(kParamFullBlock, *s, m).size(), 460 * 2 + 49 + 44 + 20 + 2929 * 12 + messages + 17 * 8);
}

TEST(ParamBlock, FullBlockReadsBackEqual)
{
    auto src = std::make_unique<ParamStore>();
    MachineState ms;
    fill(*src, ms);
    const std::string bytes = block_of(kParamFullBlock, *src, ms);

    // A fresh store, so a value that matches the source can only have come from the block.
    auto dst = std::make_unique<ParamStore>();
    MachineState md;
    ByteReader in(bytes);
    ASSERT_TRUE(read_param_block(in, kParamFullBlock, kParamLayoutCurrent, *dst, md, nullptr));
    // A reader that stopped early would leave bytes over, and the members behind that point would
    // keep their defaults.
    EXPECT_TRUE(in.at_end());
    // Writing the result again covers the members not named below. It can't notice a member that
    // reader and writer both leave out, which is why some are also compared directly.
    EXPECT_EQ(block_of(kParamFullBlock, *dst, md), bytes);
    EXPECT_EQ(dst->param_texts.com_port_text, QStringLiteral("COM3      "));
    EXPECT_EQ(dst->param_texts.signal_names[0], q("Überwachung 1"));
    EXPECT_EQ(dst->macro_table.at(0, 0).text, QStringLiteral("SchalteAusgangEin 258"));
    EXPECT_EQ(dst->macro_table.at(100, 28).code, -1);
    // Reading replaces the list. Appending to the five start messages already in the new store
    // would give eleven.
    EXPECT_EQ(dst->message_list.size(), 6);
    EXPECT_EQ(md.park_position, ms.park_position);
    EXPECT_EQ(md.ref_points, ms.ref_points);
    // The staging table follows the four I/O members.
    for (int port = 0; port < 4; ++port) {
        // In a row of the staging table the input port texts take 56 to 60 and the output port
        // texts 61 to 66, so field 4 is at 56 + 4 and field 5 at 61 + 5.
        EXPECT_EQ(dst->io_page_texts[port][60], dst->param_texts.input_port_texts[port][4]);
        EXPECT_EQ(dst->io_page_texts[port][66], dst->param_texts.output_port_texts[port][5]);
        // Pin texts lie field by field with eight pins each: field 1 of input pin 3 is at 1 * 8 +
        // 3.
        EXPECT_EQ(dst->io_page_texts[port][8 + 3], dst->param_texts.input_pin_texts[port][3][1]);
        // The outputs start behind the 24 input entries, so field 3 of pin 7 is at 24 + 3 * 8 + 7
        // = 55.
        EXPECT_EQ(dst->io_page_texts[port][48 + 7], dst->param_texts.output_pin_texts[port][7][3]);
    }
}

TEST(ParamBlock, FixedTextsAreFittedToTenCharacters)
{
    auto s = std::make_unique<ParamStore>();
    MachineState m;
    // Four characters, to be filled up with six blanks.
    s->param_texts.com_port_text = QStringLiteral("COM3");
    // Longer than ten characters: the end is cut off and the read still succeeds.
    s->param_texts.ref_order_text = QStringLiteral("XYZ-too-long-text");
    const std::string bytes = block_of(kParamFullBlock, *s, m);
    auto d = std::make_unique<ParamStore>();
    ByteReader in(bytes);
    ASSERT_TRUE(read_param_block(in, kParamFullBlock, kParamLayoutCurrent, *d, m, nullptr));
    EXPECT_EQ(d->param_texts.com_port_text, QStringLiteral("COM3      "));
    EXPECT_EQ(d->param_texts.ref_order_text, QStringLiteral("XYZ-too-lo"));
}

// The drawing subset brings tools, speeds and coordinates; the machine, switch,
// I/O, macro and message settings stay.
TEST(ParamBlock, SubsetReplacesOnlyItsMembers)
{
    auto src = std::make_unique<ParamStore>();
    MachineState ms;
    fill(*src, ms);
    const std::string bytes = block_of(kParamDrawingSubset, *src, ms);

    auto dst = std::make_unique<ParamStore>();
    MachineState md;
    // The source has "ax00" in this place and a new store its default, so "1600" afterwards proves
    // that the read left the member alone.
    dst->param_texts.axis_texts[0][0] = QStringLiteral("1600");
    dst->param_texts.output_port_texts[2][5] = QStringLiteral("1");
    ByteReader in(bytes);
    ASSERT_TRUE(read_param_block(in, kParamDrawingSubset, kParamLayoutCurrent, *dst, md, nullptr));
    EXPECT_EQ(dst->param_texts.tool_texts, src->param_texts.tool_texts);
    EXPECT_EQ(dst->param_texts.speed_texts, src->param_texts.speed_texts);
    EXPECT_EQ(dst->param_texts.tool_box_colors, src->param_texts.tool_box_colors);
    EXPECT_EQ(dst->param_texts.axis_texts[0][0], QStringLiteral("1600"));
    // Entry 66 is output port field 5. The staging table is filled again after a subset read too,
    // although the block brings no I/O texts.
    EXPECT_EQ(dst->io_page_texts[2][66], QStringLiteral("1")); // rebuilt from the kept values
    // The sixth message added by fill() doesn't travel with the subset.
    EXPECT_EQ(dst->message_list, ParamStore::default_message_list());
    // Zero point and park position belong to the subset: they are among its 17 reals.
    EXPECT_EQ(md.zero_point, ms.zero_point);
    EXPECT_EQ(md.park_position, ms.park_position);
}

// Layout 0: nine fields per tool, no park position. Built here from the
// layout's description, not by the writer.
TEST(ParamBlock, OldLayoutSubset)
{
    std::string bytes;
    // Field by field and not tool by tool: field 0 of all eleven tools comes first, then field 1,
    // up to field 8.
    for (int field = 0; field < 9; ++field)
        for (int tool = 0; tool < 11; ++tool)
            put_text16(bytes, QStringLiteral("t%1.%2").arg(tool).arg(field));
    for (int t = 0; t < 11; ++t)
        put_u8(bytes, 1);
    for (int t = 0; t < 11; ++t)
        put_i32(bytes, 0xFF);
    // Running numbers make the order visible: the position in the block is axis * 6 + item.
    for (int i = 0; i < 24; ++i)
        put_text16(bytes, QStringLiteral("%1").arg(i));
    // Three fewer than the 17 reals of the current layout. The last one written, 13.25, has to end
    // up as the last reference point.
    for (int i = 0; i < 14; ++i)
        put_f64(bytes, i + 0.25);

    auto dst = std::make_unique<ParamStore>();
    MachineState md;
    // Values the block can't deliver, to show that a read of this layout keeps the park position
    // in force.
    md.park_position = {7, 8, 9};
    // Field 9 is the tenth and doesn't exist in this layout, so its old text must stay.
    dst->param_texts.tool_texts[3][9] = QStringLiteral("kept");
    ByteReader in(bytes);
    ASSERT_TRUE(read_param_block(in, kParamDrawingSubset, kParamLayoutOld, *dst, md, nullptr));
    EXPECT_TRUE(in.at_end());
    EXPECT_EQ(dst->param_texts.tool_texts[3][8], QStringLiteral("t3.8"));
    EXPECT_EQ(dst->param_texts.tool_texts[3][9], QStringLiteral("kept"));
    EXPECT_EQ(dst->param_texts.speed_texts[1][2], QStringLiteral("13")); // item 1 of axis 2: 2*6+1
    EXPECT_EQ(md.ref_points[7], 13.25);
    EXPECT_EQ(md.park_position, (std::array<double, 3> {7, 8, 9}));

    // The same bytes read as layout 1 run past the end.
    auto other = std::make_unique<ParamStore>();
    // Here the layout comes from the caller's argument. Layout 1 expects eleven more tool texts
    // and three more reals than these bytes hold.
    ByteReader in1(bytes);
    EXPECT_FALSE(read_param_block(in1, kParamDrawingSubset, kParamLayoutCurrent, *other, md, nullptr));
}

TEST(ParamBlock, HooksRunInTheReadersOrder)
{
    auto src = std::make_unique<ParamStore>();
    MachineState ms;
    fill(*src, ms);
    const std::string bytes = block_of(kParamDrawingSubset, *src, ms);

    auto dst = std::make_unique<ParamStore>();
    MachineState md;
    std::vector<std::string> log;
    RecordingFollowUp hooks;
    // Each step notes what the store and the machine state hold at that moment. The log therefore
    // shows which values are already in place when a step runs, and not only the order of the
    // steps.
    hooks.record = [&](const std::string& step) {
        if (step == "update_param")
            log.push_back("update_param " + dst->param_texts.tool_texts[0][0].toStdString());
        else if (step == "process_param")
            log.push_back("process_param");
        else if (step == "verarbeite_makro")
            log.push_back("verarbeite_makro zero " + std::to_string(md.zero_point[0]));
        else
            log.push_back("berechne_param_np zero " + std::to_string(md.zero_point[0]) + " ref " +
                          std::to_string(md.ref_points[0]));
    };
    ByteReader in(bytes);
    ASSERT_TRUE(read_param_block(in, kParamDrawingSubset, kParamLayoutCurrent, *dst, md, &hooks));
    // The tool texts are in place before the first step. The zero point arrives only after
    // verarbeite_makro, since fill() set it to 1.5 and the log still shows 0. The reference points
    // are still 0 in the last step, although the block brings 1 for the first.
    EXPECT_EQ(log,
              (std::vector<std::string> {"update_param t0.0", "process_param", "verarbeite_makro zero 0.000000",
                                         "berechne_param_np zero 1.500000 ref 0.000000"}));
}

// A block cut anywhere, or holding a negative text length or message count,
// is refused and nothing stored changes.
TEST(ParamBlock, DamagedBlockChangesNothing)
{
    auto src = std::make_unique<ParamStore>();
    MachineState ms;
    fill(*src, ms);
    const std::string full = block_of(kParamFullBlock, *src, ms);

    std::vector<std::string> damaged;
    // Nothing at all, half a text length, a cut in the front part, one in the middle, and one byte
    // short. The last is the hardest: a reader that stored as it went would have changed nearly
    // everything before noticing.
    for (size_t cut : {size_t {0}, size_t {1}, size_t {300}, full.size() / 2, full.size() - 1})
        damaged.push_back(full.substr(0, cut));
    std::string negative_text = full;
    // The length is stored low byte first, so this sets its sign bit: a length of 4 turns into
    // 0x8004, which is -32764.
    negative_text[1] = static_cast<char>(0x80); // first text length becomes negative
    damaged.push_back(negative_text);
    std::string huge_text = full;
    huge_text[0] = static_cast<char>(0xFF);
    huge_text[1] = static_cast<char>(0x7F); // 32767 bytes that are not there near the end
    // The cut is needed: the full block has more than 36317 bytes, so a text of 32767 bytes would
    // still fit into it and the length alone would not be refused.
    damaged.push_back(huge_text.substr(0, 2000));

    for (const std::string& bytes : damaged) {
        auto dst = std::make_unique<ParamStore>();
        MachineState md;
        // Neither the default nor the value in the block, so both a reset and a partial read would
        // show.
        md.zero_point = {5, 5, 5};
        int hooks_run = 0;
        RecordingFollowUp hooks;
        hooks.record = [&](const std::string&) { ++hooks_run; };
        ByteReader in(bytes);
        // The sizes of the damaged blocks all differ, so the printed size tells which one was
        // accepted.
        EXPECT_FALSE(read_param_block(in, kParamFullBlock, kParamLayoutCurrent, *dst, md, &hooks)) << bytes.size();
        EXPECT_EQ(hooks_run, 0);
        EXPECT_TRUE(dst->param_texts.tool_texts[0][0].isEmpty());
        EXPECT_EQ(dst->message_list, ParamStore::default_message_list());
        EXPECT_EQ(md.zero_point, (std::array<double, 3> {5, 5, 5}));
    }
}

TEST(ParamBlock, DefaultParameterFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QString::fromLatin1(kDefaultParamFile));
    auto src = std::make_unique<ParamStore>();
    MachineState ms;
    fill(*src, ms);
    ASSERT_TRUE(write_param_file(path, *src, ms));
    auto dst = std::make_unique<ParamStore>();
    MachineState md;
    ASSERT_TRUE(read_param_file(path, *dst, md, nullptr));
    // Compared through the blocks, so everything that the full block carries has to survive the
    // way through the file.
    EXPECT_EQ(block_of(kParamFullBlock, *dst, md), block_of(kParamFullBlock, *src, ms));
    EXPECT_FALSE(read_param_file(dir.filePath(QStringLiteral("missing.par")), *dst, md, nullptr));
}

// A drawing's block may leave tool texts empty: Open keeps the values in
// force for them (so the cutter diameter stays whole), and the next block
// written carries those values on.
TEST(ParamBlock, EmptyToolTextsKeepTheValuesInForce)
{
    auto file = std::make_unique<ParamStore>();
    MachineState ms;
    fill(*file, ms);
    // Cleared after fill(), so just these two texts of the tool are empty and its other fields
    // keep their marks.
    file->param_texts.tool_texts[2][8].clear(); // diameter of tool 3
    file->param_texts.tool_texts[2][0].clear(); // its name
    const std::string bytes = block_of(kParamDrawingSubset, *file, ms);

    auto open = std::make_unique<ParamStore>();
    MachineState md;
    open->param_texts.tool_texts[2][8] = QStringLiteral("6,00");
    open->param_texts.tool_texts[2][0] = QStringLiteral("Fräser 6");
    ByteReader in(bytes);
    ASSERT_TRUE(read_param_block(in, kParamDrawingSubset, kParamLayoutCurrent, *open, md, nullptr));
    EXPECT_EQ(open->param_texts.tool_texts[2][8], QStringLiteral("6,00"));
    EXPECT_EQ(open->param_texts.tool_texts[2][0], q("Fräser 6"));
    // The choice is made per field and not per tool: one empty text doesn't keep the whole tool at
    // its old values.
    EXPECT_EQ(open->param_texts.tool_texts[2][7], QStringLiteral("t2.7")); // the file's own texts win

    auto again = std::make_unique<ParamStore>();
    MachineState mr;
    // Written from the opened store and not from the file's, so the diameter in this block is the
    // kept "6,00".
    const std::string written = block_of(kParamDrawingSubset, *open, md);
    ByteReader saved(written);
    ASSERT_TRUE(read_param_block(saved, kParamDrawingSubset, kParamLayoutCurrent, *again, mr, nullptr));
    EXPECT_EQ(again->param_texts.tool_texts[2][8], QStringLiteral("6,00"));
}

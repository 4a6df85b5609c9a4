// DIN/ISO reader: how moves become objects and entries, words and numbers as
// a line gives them, subprograms, and programs that must end however they
// are written.
#include <gtest/gtest.h>

#include "sidelists/object_list.h"
#include "state/options.h"
#include "tests/core/diniso_test_support.h"

using namespace korvida;
using korvida::test::DinIsoBench;

namespace {

constexpr int32_t kMm = 40000;

PathVector P(int32_t code, double x, double y, double z = 0.0)
{
    return {code, static_cast<int32_t>(x * kMm), static_cast<int32_t>(y * kMm), static_cast<int32_t>(z * kMm)};
}
PathVector H(int32_t tool)
{
    return {CODE_HEADER, tool, 0, 0};
}

struct ObjectWant {
    uint8_t tool;
    bool rapid;
    double feed;
    std::vector<PathVector> entries;
};

void expect_objects(const DinIsoBench& b, const std::vector<ObjectWant>& want, const char* program)
{
    SCOPED_TRACE(program);
    ASSERT_EQ(b.count(), static_cast<int>(want.size()));
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        const DrawObject& o = b.object(static_cast<int>(i));
        EXPECT_EQ(o.kind, KIND_DINISO);
        EXPECT_EQ(o.tool, want[i].tool);
        EXPECT_EQ(o.rapid.is_set(), want[i].rapid);
        EXPECT_DOUBLE_EQ(o.feed, want[i].feed);
        EXPECT_EQ(b.chain(static_cast<int>(i)), want[i].entries);
    }
    EXPECT_TRUE(b.model_ok());
}

} // namespace

TEST(DinIsoReader, MovesBecomeObjectsAndEntries)
{
    const double F300 = 300.0 * 4.0 / 6.0; // mm per minute to 1/40 mm per second
    struct Case {
        const char* program;
        std::vector<ObjectWant> want;
    };
    // Digit runs of any length; tabs, CR, control and high bytes vanish from a line.
    const std::string plus_signs = test::fixture_program("plus_signs.nc");
    const std::string long_runs =
        "G1 X" + std::string(80, '0') + "12.5" + std::string(70, '0') + "\tY\x01" + "3\xe4" + "0\r\n";
    const Case cases[] = {
        {long_runs.c_str(), {{1, false, 0.0, {H(1), P(1, 12.5, 30)}}}},
        {"G0 X10 Y0\nG1 X20\nG1 Y10\nG0 X0 Y0\n",
         {{1, true, -1.0, {H(1), P(1, 10, 0)}},
          {1, false, 0.0, {H(1), P(1, 10, 0), P(2, 20, 0), P(2, 20, 10)}},
          {1, true, -1.0, {H(1), P(1, 20, 10), P(2, 0, 0)}}}},
        {"G0 X0 Y0\n", {}},
        {"G91 G1 X10\nG1 X10\n", {{1, false, 0.0, {H(1), P(1, 10, 0), P(2, 20, 0)}}}},
        {"G1 X10 F300\nG1 F300\nG1 X20\n",
         {{1, false, F300, {H(1), P(1, 10, 0)}}, {1, false, F300, {H(1), P(1, 10, 0), P(2, 20, 0)}}}},
        // T2 between rapids: the new rapid keeps the earlier tool, its header names 2.
        {"G0 X10\nT2\nG0 X20\nG1 X30\n",
         {{1, true, -1.0, {H(1), P(1, 10, 0)}},
          {1, true, -1.0, {H(2), P(1, 10, 0), P(2, 20, 0)}},
          {2, false, 0.0, {H(2), P(1, 20, 0), P(2, 30, 0)}}}},
        {"g01 x10 y5 (a comment)\nG01 X 20 Y 5\n", {{1, false, 0.0, {H(1), P(1, 10, 5), P(2, 20, 5)}}}},
        {"G1 X=10 Y10,5\nX+10 Y1\nX10.5\n", {{1, false, 0.0, {H(1), P(1, 10, 10.5), P(2, 10, 1), P(2, 10.5, 1)}}}},
        {"T12\nG1 X1\nT0\nG1 X2\n",
         {{10, false, 0.0, {H(10), P(1, 1, 0)}}, {1, false, 0.0, {H(1), P(1, 1, 0), P(2, 2, 0)}}}},
        // Every word of a line counts: the tool before M6, the move before M8.
        {"T3 M6\nG1 X10 M8\nM9 G1 Y10\n", {{3, false, 0.0, {H(3), P(1, 10, 0), P(2, 10, 10)}}}},
        // Comments after ";" and "%" lines are no code; a comment over two
        // lines joins them; an open "(" makes the rest inert.
        {"%_N_PART_MPF\nG1 X10 ; G1 X99\nG1 X20 (to\nthe end) Y5\nG1 X30 (open\nG1 X99\n",
         {{1, false, 0.0, {H(1), P(1, 10, 0), P(2, 20, 5), P(2, 30, 5)}}}},
        {"N10 G1 X10\nN20 M30\nN30 G1 X99\n", {{1, false, 0.0, {H(1), P(1, 10, 0)}}}},
        {"N90 G1 X20", {{1, false, 0.0, {H(1), P(1, 20, 0)}}}},
        // The feed is modal on any line; a negative feed is none.
        {"F600\nG1 X10\nG1 X20 F-1\n", {{1, false, 400.0, {H(1), P(1, 10, 0), P(2, 20, 0)}}}},
        {"G0 X10 F900\nG1 X20\n",
         {{1, true, -1.0, {H(1), P(1, 10, 0)}}, {1, false, 600.0, {H(1), P(1, 10, 0), P(2, 20, 0)}}}},
        // A leading "+" is a sign, as controllers read it.
        {plus_signs.c_str(),
         {{1, false, F300, {H(1), P(1, 10.5, 0), P(2, 10.5, 5), P(2, 0, 5)}},
          {1, true, -1.0, {H(1), P(1, 0, 5), P(2, 0, 5, 5)}}}},
    };
    for (const Case& c : cases) {
        DinIsoBench b;
        b.run_program(c.program);
        expect_objects(b, c.want, c.program);
        EXPECT_TRUE(b.document.diniso_document);
    }
}

TEST(DinIsoReader, UnitsOfLengthAndFeed)
{
    struct Case {
        int32_t scale_mode;
        double scale_factor;
        const char* program;
        int32_t x; // model units of the last point
    };
    const Case cases[] = {
        {0, 1.0, "G1 X1\n", 1016000},    {1, 1.0, "G20\nG1 X1\n", 40000}, // the option rules: G20 changes nothing
        {2, 1.0, "G1 X1\n", 1016000},                                     // inch until G21
        {2, 1.0, "G21\nG1 X1\n", 40000}, {2, 1.0, "G21\nG1 X1\nG20 G91 G1 X1\n", 40000 + 1016000},
        {3, 2.5, "G1 X1\n", 100000},
    };
    for (const Case& c : cases) {
        DinIsoBench b;
        DinIsoUnits u = test::millimetres();
        u.scale_mode = c.scale_mode;
        u.scale_factor = c.scale_factor;
        b.run_program(c.program, u);
        ASSERT_GE(b.count(), 1) << c.program;
        EXPECT_EQ(b.object(b.count() - 1).last_vector.x, c.x) << c.program;
    }
    DinIsoUnits inch_feed = test::millimetres();
    inch_feed.speed_mode = 0;
    DinIsoBench b;
    b.run_program("G1 X1 F60\n", inch_feed);
    EXPECT_DOUBLE_EQ(b.object(0).feed, 60 * 16.9333333333333);
}

// The units come from one place, the options, for the window and the tool
// alike; without an options file a program's G21 makes millimetres. Where
// the options force a unit the program's G20 / G21 contradicts, the forced
// unit is kept and the user told once.
TEST(DinIsoReader, TheProgramsUnitWordAndTheOptionsUnit)
{
    constexpr const char* kMetric = "G21\nG0 X0 Y0\nG1 X140 Y0\nG21\nG1 X0\n";
    constexpr const char* kInch = "G20\nG0 X0 Y0\nG1 X1 Y0\nG20\nG1 X0\n";
    struct Case {
        const char* what;
        int32_t scale_mode; // -1: the options' built-in values
        const char* program;
        double width_mm;
        const char* told; // the word the message names; nullptr: no message
    };
    const Case cases[] = {
        {"built-in options, G21", -1, kMetric, 140.0, nullptr}, {"built-in options, G20", -1, kInch, 25.4, nullptr},
        {"forced inch, G21", 0, kMetric, 140.0 * 25.4, "G21"},  {"forced mm, G20", 1, kInch, 1.0, "G20"},
        {"forced mm, G21", 1, kMetric, 140.0, nullptr},         {"forced inch, G20", 0, kInch, 25.4, nullptr},
        {"user factor, G21", 3, kMetric, 140.0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OptionValues options = built_in_options();
        if (c.scale_mode >= 0) {
            options.scale_mode = c.scale_mode;
            options.scale_factor = 1.0;
        }
        DinIsoBench b;
        b.run_program(c.program, DinIsoUnits::from_options(options));
        const DinIsoBench::Path p = b.path();
        EXPECT_NEAR(p.max_x - p.min_x, c.width_mm, 1e-6);
        if (!c.told) {
            EXPECT_TRUE(b.port.messages.empty()) << b.port.messages.front().text.toStdString();
            continue;
        }
        ASSERT_EQ(b.port.messages.size(), 1u); // once, though the program says it twice
        EXPECT_TRUE(b.port.messages[0].text.contains(QString::fromLatin1(c.told)));
        EXPECT_TRUE(b.port.messages[0].text.contains(QStringLiteral("test.iso")));
    }
}

TEST(DinIsoReader, TheDrawingIsADinIsoDocument)
{
    DinIsoBench b;
    b.choose_zero_point(QStringLiteral("User defined"));
    b.machine.zero_point = {5.0, 6.0, 7.0};
    b.run_program("G0 X10 Y10\nG1 Z-1\nG1 X20\n");
    EXPECT_TRUE(b.document.diniso_document);
    EXPECT_TRUE(b.document.document_open);
    EXPECT_FALSE(b.parameters.file_unit.enabled); // the file unit is locked
    EXPECT_EQ(b.machine.zero_point, (std::array<double, 3> {0.0, 0.0, 0.0}));
    EXPECT_EQ(b.drawing.draw_order[0], 0);
    EXPECT_EQ(b.drawing.draw_order[1], 1);
    // Rapids are what the canvas draws dotted: feed -1 and the rapid mark.
    EXPECT_EQ(b.object(0).feed, -1.0);
    EXPECT_TRUE(b.object(0).rapid.is_set());
    EXPECT_FALSE(b.object(1).rapid.is_set());
    // The object list names them by what they are.
    const ObjectListSource source;
    EXPECT_EQ(object_row(b.object(0), 0, 0, source).cells[COL_FIRST_DEPTH], QStringLiteral("G00 Leerfahrt"));
    EXPECT_EQ(object_row(b.object(1), 1, 1, source).cells[COL_FIRST_DEPTH], QStringLiteral("DinIso-Objekt"));

    // A program without moves: an empty drawing, still a DIN/ISO document.
    DinIsoBench e;
    e.run_program("(nothing)\nM30\n");
    EXPECT_EQ(e.drawing.last_object_index, -1);
    EXPECT_FALSE(e.document.document_open);
    EXPECT_TRUE(e.document.diniso_document);
}

// DIN/ISO programs as a whole: subprogram calls and returns, and programs
// that must end however they are written (stray returns, endless recursion,
// unknown cycles, two million moves).
#include <gtest/gtest.h>

#include <string>

#include "tests/core/diniso_test_support.h"

using namespace korvida;
using korvida::test::DinIsoBench;

namespace {

constexpr int32_t kMm = 40000;

// The x of every point of every object after its header, in mm.
std::vector<double> xs(const DinIsoBench& b)
{
    std::vector<double> out;
    for (int i = 0; i < b.count(); ++i) {
        const std::vector<PathVector> c = b.chain(i);
        for (size_t k = 1; k < c.size(); ++k)
            if (out.empty() || c[k].code != CODE_FIRST)
                out.push_back(double(c[k].x) / kMm);
    }
    return out;
}

} // namespace

TEST(DinIsoPrograms, SubprogramsRunWhereTheyAreCalled)
{
    struct Case {
        std::string program;
        std::vector<double> xs;
        bool too_many_labels = false;
    };
    const Case cases[] = {
        {"L5\nM30\nG98 L5\nG1 X10\nG98 L0\n", {10}},
        // 102 subprograms: the table holds 101, the last can't be called and
        // the user is told.
        {test::fixture_program("many_labels.nc"), {1, 101}, true},
        {"G1 X1\nL5\nL5\nM30\nG98 L5\nG91 G1 X10\nG90\nG98 L0\n", {1, 11, 21}},
        {"N10 L5\nM30\nG98 L5\nG1 X7\nG98 L0\n", {7}},
        {"G1 X1\nG1 X2 L5\nM30\nG98 L5\nG1 X7\nG98 L0\n", {1, 2}}, // a move line calls nothing
        // Nested: 6 calls 7 twice.
        {"L6\nM30\nG98 L7\nG91 G1 X1\nG90\nG98 L0\nG98 L6\nL7\nL7\nG98 L0\n", {1, 2}},
        // Run into in program order: the body runs once, its stray return is passed over.
        {"G1 X1\nG98 L5\nG1 X2\nG98 L0\nG1 X3\n", {1, 2, 3}},
        {"G98 L0\nG98 L0\nG1 X4\n", {4}},
    };
    for (const Case& c : cases) {
        DinIsoBench b;
        b.run_program(c.program);
        EXPECT_EQ(xs(b), c.xs) << c.program;
        EXPECT_FALSE(b.report.too_deep || b.report.too_long) << c.program;
        EXPECT_EQ(b.report.too_many_labels, c.too_many_labels) << c.program;
        ASSERT_EQ(b.port.messages.size(), c.too_many_labels ? 1u : 0u) << c.program;
        if (c.too_many_labels) {
            EXPECT_TRUE(b.port.messages[0].text.contains(QStringLiteral("mehr als 101 Unterprogramme")));
        }
    }
}

TEST(DinIsoPrograms, EndlessProgramsEndAndKeepWhatWasRead)
{
    struct Case {
        const char* what;
        std::string program;
        bool too_deep;
    };
    // Ten levels each calling the next twice: 1024 times the innermost
    // body, more than the small line budget below allows.
    std::string doubling = "L1\nM30\n";
    for (int level = 1; level <= 10; ++level)
        doubling += "G98 L" + std::to_string(level) + "\nL" + std::to_string(level + 1) + "\nL" +
            std::to_string(level + 1) + "\nG98 L0\n";
    doubling += "G98 L11\nG91 G1 X1 Y1\nG1 X-1\nG90\nG98 L0\n";
    const Case cases[] = {
        {"recursion", "G1 X1\nL7\nM30\nG98 L7\nG91 G1 X1\nG90\nL7\nG98 L0\n", true},
        {"doubling", doubling, false},
    };
    DinIsoLimits limits;
    limits.max_lines = 3000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DinIsoBench b;
        b.run_program(c.program, test::millimetres(), limits);
        EXPECT_EQ(b.report.too_deep, c.too_deep);
        EXPECT_EQ(b.report.too_long, !c.too_deep);
        ASSERT_EQ(b.port.messages.size(), 1u);
        EXPECT_EQ(b.port.messages[0].title, QStringLiteral("DinIso-Datei laden"));
        // What was read up to there is a whole drawing.
        EXPECT_GE(b.count(), 1);
        EXPECT_TRUE(b.document.document_open);
        EXPECT_TRUE(b.model_ok());
    }
}

TEST(DinIsoPrograms, UnknownWordsAndCyclesPassWithoutHarm)
{
    DinIsoBench b;
    b.run_program("G0 X10 Y10\nG81 X10 Y10 Z-5 R2 F100\nG80\nG4 P1\nG54 G40 G49 S1000 M3\nO1000\nE5 Q-3\n"
                  "G1 X99999999999\nG1 X20\n");
    EXPECT_TRUE(b.model_ok());
    EXPECT_EQ(b.report.skipped_moves, 1); // beyond the drawing area
    EXPECT_EQ(b.port.messages.size(), 1u);
    EXPECT_EQ(b.object(b.count() - 1).last_vector.x, 20 * kMm);
}

TEST(DinIsoPrograms, TwoMillionMovesGoOnInFurtherObjects)
{
    // One run of cutting moves longer than an object may hold.
    const int moves = 2'000'000;
    std::string program;
    program.reserve(static_cast<size_t>(moves) * 16);
    program += "G1 X0 Y1\n";
    for (int i = 1; i <= moves; ++i) {
        program += i % 2 ? "X" : "Y";
        program += std::to_string(i % 1000);
        program += '\n';
    }
    DinIsoBench b;
    b.run_program(program);
    ASSERT_GE(b.count(), 2);
    EXPECT_TRUE(b.continuous());
    EXPECT_TRUE(b.model_ok());
    int64_t points = 0;
    for (int i = 0; i < b.count(); ++i) {
        EXPECT_LE(b.object(i).vector_count, 1'000'001);
        EXPECT_FALSE(b.object(i).rapid.is_set());
        points += b.object(i).vector_count - 1 - (i > 0 ? 1 : 0);
    }
    EXPECT_EQ(points, moves + 1);
    EXPECT_EQ(b.object(b.count() - 1).last_vector.y, (moves % 1000) * kMm);
}

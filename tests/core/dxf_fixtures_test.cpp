// DXF files written by another program (tests/fixtures/dxf, made by
// make_dxf_fixtures.py): the same drawing in R12 without and with handles,
// R2000 and R2018 gives the same objects.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "tests/core/dxf_test_support.h"

using namespace korvida;
using korvida::test::ImportBench;

namespace {

// The program's standard output comes back first, followed by its standard error, as one string.
// If it can't start or runs past 60 seconds, the result is empty and *exit_code isn't written, so
// a caller should preset it to a failing value, as the -1 in EdgeCasesThroughTheDrawingFile.
QString run_tool(const QStringList& args, int* exit_code = nullptr)
{
    QProcess tool;
    tool.start(QStringLiteral(KORVIDA_TOOL), args);
    if (!tool.waitForFinished(60000))
        return {};
    if (exit_code)
        *exit_code = tool.exitCode();
    return QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError());
}

QString fixture(const char* name)
{
    return QStringLiteral(KORVIDA_FIXTURES "/dxf/") + QString::fromUtf8(name);
}

// The two positions are separate because the same object can stand at different places in two
// drawings. Coordinates are compared without tolerance, so both imports have to round alike.
// EXPECT instead of ASSERT lets one call report each field that differs.
void expect_same_object(const ImportBench& a, int pa, const ImportBench& b, int pb, const std::string& what)
{
    const DrawObject& x = a.object(pa);
    const DrawObject& y = b.object(pb);
    EXPECT_EQ(x.kind, y.kind) << what;
    EXPECT_EQ(x.tool, y.tool) << what;
    EXPECT_EQ(x.closed, y.closed) << what;
    EXPECT_EQ(a.chain(pa), b.chain(pb)) << what;
    // Centre, radius and angles aren't in the chain but in a shape record, which is looked up here
    // only for KIND_CIRCLE. Arcs have that kind too, hence the two angles.
    if (x.kind == KIND_CIRCLE) {
        EXPECT_EQ(a.shape(pa).centre, b.shape(pb).centre) << what;
        EXPECT_EQ(a.shape(pa).radius_a, b.shape(pb).radius_a) << what;
        EXPECT_EQ(a.shape(pa).start_angle, b.shape(pb).start_angle) << what;
        EXPECT_EQ(a.shape(pa).end_angle, b.shape(pb).end_angle) << what;
    }
}

} // namespace

TEST(DxfFixtures, EveryVersionGivesTheSameObjects)
{
    struct Family {
        std::vector<const char*> files;
        int objects;
    };
    // The first file of a family is the reference for the others. The second family has no R12
    // file because that format knows neither LWPOLYLINE nor ELLIPSE.
    const Family families[] = {
        {{"common_r12_nohandles.dxf", "common_r12.dxf", "common_r2000.dxf", "common_r2018.dxf"}, 8},
        {{"modern_r2000.dxf", "modern_r2018.dxf"}, 6},
    };
    for (const Family& f : families) {
        ImportBench first;
        ASSERT_EQ(first.run_file(fixture(f.files[0])), 0) << f.files[0];
        // The count has to stop the test when it is wrong, since the loop below uses positions up
        // to f.objects - 1 in both drawings.
        ASSERT_EQ(first.count(), f.objects) << f.files[0];
        EXPECT_TRUE(first.model_ok());
        for (size_t i = 1; i < f.files.size(); ++i) {
            ImportBench other;
            ASSERT_EQ(other.run_file(fixture(f.files[i])), 0) << f.files[i];
            ASSERT_EQ(other.count(), f.objects) << f.files[i];
            for (int p = 0; p < f.objects; ++p)
                expect_same_object(first, p, other, p, std::string(f.files[i]) + " object " + std::to_string(p));
        }
    }
}

TEST(DxfFixtures, WhatTheCommonDrawingHolds)
{
    ImportBench b;
    ASSERT_EQ(b.run_file(fixture("common_r12_nohandles.dxf")), 0);
    // One entry per object in file order. The ten entities give eight objects because the three
    // LINEs of the triangle join into one contour. Layers named like entity types must not change
    // the kind, and colour 12 ends up as tool 9.
    struct Expect {
        uint8_t kind, tool;
        bool closed;
    };
    // Triangle of LINEs on layers "LINE", "0", "CIRCLE"; a LINE on layer
    // "ARC"; open POLYLINE with widths and bulges; closed POLYLINE with a
    // bulge; CIRCLE; ARC across 0 degrees; ARC of colour 12; small CIRCLE.
    const Expect expected[] = {{KIND_CONTOUR, 1, true}, {KIND_LINE, 5, false},  {KIND_CONTOUR, 3, false},
                               {KIND_CONTOUR, 4, true}, {KIND_CIRCLE, 7, true}, {KIND_CIRCLE, 8, false},
                               {KIND_CIRCLE, 9, false}, {KIND_CIRCLE, 2, true}};
    ASSERT_EQ(b.count(), 8);
    for (int p = 0; p < 8; ++p) {
        EXPECT_EQ(b.object(p).kind, expected[p].kind) << p;
        EXPECT_EQ(b.object(p).tool, expected[p].tool) << p;
        EXPECT_EQ(b.object(p).closed.is_set(), expected[p].closed) << p;
    }
    // Four of the eight objects are KIND_CIRCLE: two full circles and two arcs, at positions 4 to
    // 7.
    EXPECT_EQ(b.drawing.circle_shape_last, 4);

    // The open LWPOLYLINE of R2000 is the same path as the open POLYLINE of R12.
    ImportBench modern;
    ASSERT_EQ(modern.run_file(fixture("modern_r2000.dxf")), 0);
    // Position 2 of the one drawing against position 0 of the other: only the place in the file
    // differs, while tool, closed flag and each chain entry must agree.
    expect_same_object(b, 2, modern, 0, "open LWPOLYLINE / POLYLINE");
    EXPECT_EQ(modern.object(2).closed, ByteFlag::yes()); // whole ellipse
    EXPECT_EQ(modern.object(3).closed, ByteFlag::no());  // quarter from parameter 0
}

TEST(DxfFixtures, BinaryDxfIsRefusedWithAMessage)
{
    ImportBench b;
    EXPECT_EQ(b.run_file(fixture("binary_r12.dxf")), -1);
    ASSERT_EQ(b.port.messages.size(), 1u);
    EXPECT_TRUE(b.port.messages[0].text.contains(QStringLiteral("binäre DXF-Datei")));
}

TEST(DxfFixtures, ToolPrintsTheImportedDrawing)
{
    // QProcess is used directly because run_tool merges the two streams. Here the drawing has to
    // appear on standard output, and the refusal of the binary file on standard error.
    QProcess tool;
    tool.start(QStringLiteral(KORVIDA_TOOL),
               {QStringLiteral("import"), fixture("common_r2000.dxf"), QStringLiteral("--unit"),
                QStringLiteral("Millimeter")});
    ASSERT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitCode(), 0);
    const QString out = QString::fromUtf8(tool.readAllStandardOutput());
    EXPECT_TRUE(out.startsWith(QStringLiteral("objects 8\n")));
    // The five entries are the header, the start, two corners and the start again. A set flag
    // prints as 255, and x 400000 in the next check is 10 mm at 40000 model units per mm.
    EXPECT_TRUE(out.contains(QStringLiteral("object 0 slot 0 kind 0 tool 1 closed 255 active 255 shape 0 entries 5 ")));
    EXPECT_TRUE(out.contains(QStringLiteral("  2 code 2 x 400000 y 0 z 0\n")));
    // Shape 1 belongs to the second circle object, the arc across 0 degrees. Its start is held as
    // -90, so it stays below the end of 90. The radius of 200000 is 5 mm.
    EXPECT_TRUE(out.contains(QStringLiteral("shape 1 centre 3200000 0 radius 200000 200000 angles -90 90 tool 8\n")));

    QProcess broken;
    broken.start(QStringLiteral(KORVIDA_TOOL), {QStringLiteral("import"), fixture("binary_r12.dxf")});
    ASSERT_TRUE(broken.waitForFinished(60000));
    EXPECT_EQ(broken.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(broken.readAllStandardError()).contains(QStringLiteral("binäre")));
}

// The edge cases as the program stores them: imported with the tool, saved
// as a drawing file and read back with `korvida-tool dump`.
TEST(DxfFixtures, EdgeCasesThroughTheDrawingFile)
{
    QTemporaryDir dir;
    const QString fdt = dir.filePath(QStringLiteral("edge.fdt"));
    int code = -1;
    run_tool({QStringLiteral("import"), fixture("edge_cases.dxf"), QStringLiteral("--unit"),
              QStringLiteral("Millimeter"), QStringLiteral("-o"), fdt},
             &code);
    ASSERT_EQ(code, 0);
    const QString dump = run_tool({QStringLiteral("dump"), fdt}, &code);
    ASSERT_EQ(code, 0) << dump.toStdString();

    // The entries include the header, so a single LINE has 3 and two joined LINEs have 4, the
    // shared point being stored once. Colours 9, 12 and 256 all give tool 9, and the LINE without
    // colour gives tool 1.
    struct Expect {
        int entries, tool, kind, closed;
    };
    // Two touching LINEs; three LINEs closing; LWPOLYLINE with bulge 1
    // (158 chords); CIRCLE r = 10 mm (629 steps); colours 5..8, 9, 12, 256;
    // a LINE without colour.
    const Expect expected[] = {{4, 1, 0, 0}, {5, 2, 0, 255}, {162, 3, 0, 0}, {632, 4, 3, 255},
                               {3, 5, 4, 0}, {3, 6, 4, 0},   {3, 7, 4, 0},   {3, 8, 4, 0},
                               {3, 9, 4, 0}, {3, 9, 4, 0},   {3, 9, 4, 0},   {3, 1, 4, 0}};
    // The groups are slot, chain start, chain length, tool, kind and closed. The dot doesn't match
    // a line break, so a match can't run from one object's line into the next.
    const QRegularExpression object(
        QStringLiteral(R"(slot (\d+) live: number \d+ chain (\d+)/(\d+) tool (\d+) .* kind (\d+) closed (\d+) )"));
    int n = 0;
    int circle_chain = -1;
    for (auto it = object.globalMatch(dump); it.hasNext(); ++n) {
        const QRegularExpressionMatch m = it.next();
        // Stops before expected is read past its twelve entries; too few matches are caught by the
        // count after the loop.
        ASSERT_LT(n, 12);
        const Expect& e = expected[n];
        EXPECT_EQ(m.captured(3).toInt(), e.entries) << "object " << n;
        EXPECT_EQ(m.captured(4).toInt(), e.tool) << "object " << n;
        EXPECT_EQ(m.captured(5).toInt(), e.kind) << "object " << n;
        EXPECT_EQ(m.captured(6).toInt(), e.closed) << "object " << n;
        // The dump numbers entries across the whole pool, so the chain's start is needed to find
        // the circle's points. One of 629 steps is about 0.009989 rad; from the top of a circle of
        // radius 400000 that gives x = 3996 and y = 399980, as checked below.
        if (n == 3)
            circle_chain = m.captured(2).toInt();
    }
    EXPECT_EQ(n, 12);
    // The circle's second point, entry 2 of its chain.
    EXPECT_TRUE(dump.contains(QStringLiteral("\n  %1: 2 3996 399980 0 -> ").arg(circle_chain + 2)));
    EXPECT_TRUE(dump.contains(QStringLiteral("circle 0: centre 0 0 radii 400000 400000 angles 0 0 ")));
}

// DXF reader: lines and joining, colours, units, pairs read as the format
// defines them, and files that can't be read leaving the drawing alone.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <optional>

#include "document/file_records.h"
#include "formats/dxf_pairs.h"
#include "tests/core/dxf_test_support.h"

using namespace korvida;
using korvida::test::entities;
using korvida::test::ImportBench;

namespace {

// Model units per millimetre: a millimetre has 40 steps of 1/40 mm, and each step is 1000 model
// units.
constexpr int32_t kMm = 40000;

// Codes and values alternate with ";" between them and none at the end, so callers put a ";"
// between two entities. std::to_string writes six decimals, which keeps a value such as 10.025 but
// would cut finer ones.
std::string line(double x0, double y0, double x1, double y1, int colour = 1)
{
    return "0;LINE;8;0;62;" + std::to_string(colour) + ";10;" + std::to_string(x0) + ";20;" + std::to_string(y0) +
        ";30;0.0;11;" + std::to_string(x1) + ";21;" + std::to_string(y1) + ";31;0.0";
}

} // namespace

// Two lines sharing a point give the header and three points, 4 entries, and stay open. A third
// line that returns to the start closes the contour, and the start is then stored again as the
// last point.
TEST(DxfReader, TouchingLinesJoinAndClose)
{
    ImportBench b;
    ASSERT_EQ(b.run(entities(line(0, 0, 10, 0) + ";" + line(10, 0, 10, 10))), 0);
    ASSERT_EQ(b.count(), 1);
    EXPECT_EQ(b.object(0).kind, KIND_CONTOUR);
    EXPECT_EQ(b.object(0).vector_count, 4);
    EXPECT_EQ(b.object(0).closed, ByteFlag::no());

    ImportBench c;
    ASSERT_EQ(c.run(entities(line(0, 0, 10, 0) + ";" + line(10, 0, 10, 10) + ";" + line(10, 10, 0, 0))), 0);
    ASSERT_EQ(c.count(), 1);
    EXPECT_EQ(c.object(0).closed, ByteFlag::yes());
    const std::vector<PathVector> expected = {{CODE_HEADER, 1, 0, 0},
                                              {CODE_FIRST, 0, 0, 0},
                                              {CODE_FOLLOWING, 10 * kMm, 0, 0},
                                              {CODE_FOLLOWING, 10 * kMm, 10 * kMm, 0},
                                              {CODE_FOLLOWING, 0, 0, 0}};
    EXPECT_EQ(c.chain(0), expected);
    EXPECT_TRUE(c.model_ok());
}

// The first line always runs from 0, 0 to 10, 0 in colour 1. A second one joins only if it has the
// same colour and begins where the first ended. 10.025 mm is 401 steps of 1/40 mm against 400, so
// even one step apart is a new object, and touching the first line's start isn't enough.
TEST(DxfReader, WhatStartsANewObject)
{
    struct Case {
        std::string second;
        int objects;
        uint8_t last_kind;
    };
    const Case cases[] = {
        {line(10, 0, 20, 0), 1, KIND_CONTOUR},  // continues: joined
        {line(10, 0, 20, 0, 2), 2, KIND_LINE},  // another colour
        {line(10.025, 0, 20, 0), 2, KIND_LINE}, // 1/40 mm away
        {line(0, 0, 20, 0), 2, KIND_LINE},      // starts where the first started
    };
    for (const Case& c : cases) {
        ImportBench b;
        ASSERT_EQ(b.run(entities(line(0, 0, 10, 0) + ";" + c.second)), 0);
        ASSERT_EQ(b.count(), c.objects) << c.second;
        EXPECT_EQ(b.object(b.count() - 1).kind, c.last_kind) << c.second;
        // Joined, the object has the header and three points; otherwise the first line keeps its
        // header and two points.
        EXPECT_EQ(b.object(0).vector_count, c.objects == 1 ? 4 : 3);
    }
}

// Colours 1 to 8 are the tool number, and a negative colour counts by its absolute value. The
// others tried here, 0, 9, 12 and 256, give tool 9. An entity without code 62 gets tool 1, which
// differs from colour 256.
TEST(DxfReader, ColourGivesTheTool)
{
    struct Case {
        const char* colour; // empty: no 62
        uint8_t tool;
    };
    const Case cases[] = {{"1", 1}, {"2", 2}, {"3", 3},  {"4", 4},   {"5", 5}, {"6", 6},  {"7", 7},
                          {"8", 8}, {"9", 9}, {"12", 9}, {"256", 9}, {"0", 9}, {"-3", 3}, {"", 1}};
    for (const Case& c : cases) {
        ImportBench b;
        // For the empty text the whole pair is left out, since a code 62 with an empty value would
        // be a different case.
        const std::string colour = *c.colour ? std::string(";62;") + c.colour : std::string();
        ASSERT_EQ(b.run(entities("0;CIRCLE;8;0" + colour + ";10;0;20;0;40;1")), 0);
        ASSERT_EQ(b.count(), 1);
        EXPECT_EQ(b.object(0).tool, c.tool) << "colour " << c.colour;
        EXPECT_TRUE(b.layers.layer_on(c.tool));
    }
}

// At 40 steps per mm, 1.2345 is 49.38 steps. The line's point is rounded to 49 whole steps and
// becomes 49000, while the circle's centre keeps the fraction and becomes 49380. A line and a
// circle given the same coordinate can thus differ by up to half a step.
TEST(DxfReader, RoundingOfLinesAndCurves)
{
    ImportBench b;
    ASSERT_EQ(b.run(entities("0;LINE;10;1.2345;20;0;11;5;21;0;0;CIRCLE;10;1.2345;20;0;40;1")), 0);
    ASSERT_EQ(b.count(), 2);
    EXPECT_EQ(b.chain(0)[1].x, 49000);                   // whole 1/40 mm
    EXPECT_EQ(b.shape(1).centre, (IntPoint {49380, 0})); // whole model units
}

// The factor is the number of 1/40 mm steps in one drawing unit: an inch is 25.4 * 40 = 1016. The
// user value counts units per inch, so 25,4 gives 1016 / 25.4 = 40. A user value of 0 and a unit
// name in the wrong case both return the previous factor.
TEST(DxfReader, UnitFactors)
{
    struct Case {
        const char* unit;
        const char* user;
        double previous;
        double factor;
    };
    const Case cases[] = {
        {"Zoll", "", 0, 1016},
        {"Fuß", "", 0, 12191.6},
        {"Meter", "", 0, 40000},
        {"Zentimeter", "", 0, 400},
        {"Millimeter", "", 0, 40},
        {"Benutzerspezifisch", "25,4", 0, 40},
        {"Benutzerspezifisch", "0", 400, 400},
        {"Benutzerspezifisch", "x", 0, 40},
        {"millimeter", "", 1016, 1016},
    };
    for (const Case& c : cases) {
        DxfUnitChoice choice {QString::fromUtf8(c.unit), QString::fromUtf8(c.user)};
        EXPECT_DOUBLE_EQ(dxf_unit_factor_for(choice, c.previous), c.factor) << c.unit;
    }
    ImportBench feet;
    ASSERT_EQ(feet.run(entities("0;LINE;10;1;20;0;11;2;21;0"), 12191.6), 0);
    // x = 1 becomes 12191.6 steps, is rounded to 12192 and only then multiplied by 1000.
    EXPECT_EQ(feet.chain(0)[1].x, 12192000); // 12191.6 rounded per entity
}

// One rule for every unit: an entity that leaves the drawing area ("Meter")
// or that the unit shrinks to a single point (a user value of 10^9 or of 20
// digits) is skipped and counted, never stored as an object whose points
// all lie on one spot. A user value that is no number is refused.
TEST(DxfReader, EntitiesAUnitLosesAreSkippedAndTold)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("teil.dxf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Four entities, none of which touches the next, so nothing joins and a count of 4 means that
    // nothing was lost. The last line reaches furthest out, to x = 100.
    file.write(entities(line(0, 0, 10, 0) + ";0;CIRCLE;10;5;20;5;40;1;" +
                        "0;LWPOLYLINE;90;3;70;0;10;20;20;0;10;20;20;10;10;30;20;10;" + line(40, 0, 100, 0))
                   .c_str());
    // Closing flushes the text to disk before the importer opens the same path.
    file.close();
    struct Case {
        const char* unit;
        const char* user;
        int result;
        int objects;
        const char* says; // the one message; empty: none
    };
    // With "Meter", x = 100 becomes 100 * 40000 * 1000 = 4000000000 model units, more than a
    // 32-bit integer holds, so only the last line is skipped. With 10^9 units per inch the factor
    // is about 0.000001 and all four entities shrink to a point; the import still returns 0 and
    // leaves an empty drawing. "1e9" is refused here, although exponents are read in file values.
    const Case cases[] = {
        {"Millimeter", "", 0, 4, ""},
        {"Benutzerspezifisch", "25,4", 0, 4, ""},
        {"Meter", "", 0, 3, "1 Element(e) der Datei \"teil.dxf\" ohne Ausdehnung oder außerhalb"},
        {"Benutzerspezifisch", "1000000000", 0, 0, "4 Element(e) der Datei \"teil.dxf\" ohne Ausdehnung"},
        {"Benutzerspezifisch", "12345678901234567890", 0, 0, "4 Element(e)"},
        {"Benutzerspezifisch", "1e9", -1, 1, "\"1e9\" unter \"Benutzer (Einheiten/Zoll)\" ist keine Zahl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.unit) + " " + c.user);
        ImportBench b;
        // This one object tells the outcomes apart: a refused import keeps it, so the count stays
        // 1, while an accepted one replaces it even if nothing is stored.
        ASSERT_EQ(b.run(entities(line(0, 0, 5, 5, 4))), 0); // a drawing open before
        EXPECT_EQ(b.run_file(path, QString::fromUtf8(c.unit), QString::fromUtf8(c.user)), c.result);
        EXPECT_EQ(b.count(), c.objects);
        for (int p = 0; p < b.count(); ++p) {
            const std::vector<PathVector> chain = b.chain(p);
            // Entry 0 is the header and entry 1 the first point, so the search for a point
            // somewhere else starts at entry 2.
            EXPECT_TRUE(std::any_of(chain.begin() + 2, chain.end(),
                                    [&](const PathVector& v) { return v.x != chain[1].x || v.y != chain[1].y; }))
                << "object " << p << " lies on one point";
        }
        ASSERT_EQ(b.port.messages.size(), *c.says ? 1u : 0u);
        if (*c.says) {
            EXPECT_TRUE(b.port.messages[0].text.contains(QString::fromUtf8(c.says)))
                << b.port.messages[0].text.toStdString();
        }
    }
}

// Handles, owner handles, subclass markers, widths and vertex ids are values
// of their codes, whatever their text; only code 0 starts an entity.
TEST(DxfReader, ValuesAreNeverCodes)
{
    // The handle 10, the owner 20 and the layer "CIRCLE" would each be taken for a code or an
    // entity by a reader that lost the alternation of code and value lines.
    const std::string with_handles =
        "0;LINE;5;10;330;20;100;AcDbEntity;8;CIRCLE;62;1;100;AcDbLine;10;0;20;0;30;0;11;10;21;0;31;0";
    const std::string lw = "0;LWPOLYLINE;5;42;100;AcDbEntity;8;ARC;100;AcDbPolyline;90;3;70;1;43;0;"
                           "10;20;20;0;40;10;41;20;91;10;"
                           "10;30;20;0;40;42;41;70;91;20;"
                           "10;30;20;10;40;0;41;0;91;42";
    ImportBench b;
    ASSERT_EQ(b.run(entities(with_handles + ";" + lw)), 0);
    ASSERT_EQ(b.count(), 2);
    EXPECT_EQ(b.object(0).kind, KIND_LINE);
    EXPECT_EQ(b.chain(0)[2].x, 10 * kMm);
    // The polyline's start is stored twice, as CODE_FIRST and again as the first CODE_FOLLOWING,
    // and a third time at the end because the polyline is closed. The widths of codes 40 and 41
    // and the ids of code 91 leave no trace in the chain.
    const std::vector<PathVector> expected = {{CODE_HEADER, 1, 0, 0},
                                              {CODE_FIRST, 20 * kMm, 0, 0},
                                              {CODE_FOLLOWING, 20 * kMm, 0, 0},
                                              {CODE_FOLLOWING, 30 * kMm, 0, 0},
                                              {CODE_FOLLOWING, 30 * kMm, 10 * kMm, 0},
                                              {CODE_FOLLOWING, 20 * kMm, 0, 0}};
    EXPECT_EQ(b.chain(1), expected);
    EXPECT_EQ(b.object(1).closed, ByteFlag::yes());

    // An LWPOLYLINE whose vertex count reads like a code is read whole.
    for (int count : {10, 20, 42, 70}) {
        std::string many = "0;LWPOLYLINE;90;" + std::to_string(count) + ";70;0";
        for (int i = 0; i < count; ++i)
            many += ";10;" + std::to_string(i) + ";20;" + std::to_string(i % 2);
        ImportBench m;
        ASSERT_EQ(m.run(entities(many)), 0);
        ASSERT_EQ(m.count(), 1);
        // Header, the start twice and the remaining vertices: for 10 vertices that is 1 + 2 + 9 =
        // 12 entries. The last x shows that no vertex was dropped at the end.
        EXPECT_EQ(m.object(0).vector_count, count + 2) << count;
        EXPECT_EQ(m.chain(0).back().x, (count - 1) * kMm);
    }
}

// The first import is the reference for the others. Its body has codes padded with blanks, whereas
// the text written out by hand has none, lacks the layer and z pairs and stops after ENDSEC
// without an EOF pair; the chains must still be equal.
TEST(DxfReader, LineEndingsAndAlignedCodesReadAlike)
{
    const std::string body = line(0, 0, 10, 0) + ";  0;CIRCLE; 10;5;20;5;40;1";
    ImportBench crlf, lf, cr, tight;
    ASSERT_EQ(crlf.run(entities(body)), 0);
    ASSERT_EQ(lf.run(entities(body, "\n")), 0);
    ASSERT_EQ(cr.run(entities(body, "\r")), 0);
    ASSERT_EQ(tight.run("0\nSECTION\n2\nENTITIES\n0\nLINE\n62\n1\n10\n0\n20\n0\n11\n10\n21\n0\n"
                        "0\nCIRCLE\n10\n5\n20\n5\n40\n1\n0\nENDSEC\n"),
              0);
    for (ImportBench* other : {&lf, &cr, &tight}) {
        ASSERT_EQ(other->count(), 2);
        EXPECT_EQ(other->chain(0), crlf.chain(0));
        EXPECT_EQ(other->chain(1), crlf.chain(1));
    }
}

// Only entities directly in the ENTITIES section count. The LINE inside the block isn't drawn, and
// the INSERT that refers to the block doesn't bring it in either.
TEST(DxfReader, OtherEntitiesAndSectionsArePassedOver)
{
    ImportBench b;
    const std::string text = "0;SECTION;2;HEADER;9;$ACADVER;1;AC1009;0;ENDSEC;0;SECTION;2;BLOCKS;0;BLOCK;2;B;"
                             "0;LINE;10;5;20;5;11;6;21;6;0;ENDBLK;0;ENDSEC;0;SECTION;2;ENTITIES;"
                             "0;TEXT;1;LINE;10;1;20;1;0;INSERT;2;B;10;0;20;0;0;CIRCLE;10;0;20;0;40;2;"
                             "0;ENDSEC;0;EOF";
    // The text is built without a line break after EOF, so the last value has to be read up to the
    // end of the text.
    std::string dxf;
    for (char c : text)
        dxf += c == ';' ? '\n' : c;
    ASSERT_EQ(b.run(dxf), 0);
    ASSERT_EQ(b.count(), 1); // the block's LINE and the TEXT whose value is "LINE" make nothing
    EXPECT_EQ(b.object(0).kind, KIND_CIRCLE);

    ImportBench only_text;
    // Set beforehand so that the reset can be seen: a readable file without a usable entity is a
    // success with no message, but it leaves no drawing open.
    only_text.document.document_open = true;
    ASSERT_EQ(only_text.run(entities("0;TEXT;1;hallo;10;0;20;0")), 0);
    EXPECT_EQ(only_text.count(), 0);
    EXPECT_EQ(only_text.document.document_open, false);
    EXPECT_TRUE(only_text.port.messages.empty());
}

// A file that can't be read: a German message, -1, and the open drawing,
// its pool, tool layers and document flags exactly as they were.
TEST(DxfReader, UnreadableFileLeavesTheDrawingOpen)
{
    struct Case {
        std::string text;
        const char* says;
    };
    const std::string ok = line(0, 0, 1, 1);
    // The broken values come after a valid line, so the reader has already accepted an entity when
    // it fails, and that entity must not reach the drawing either. The shortened text loses its
    // end of section, which is an error even though the entity before it is whole.
    const Case cases[] = {
        {"", "keinen Abschnitt ENTITIES"},
        {"0\nSECTION\n2\nHEADER\n0\nENDSEC\n0\nEOF\n", "keinen Abschnitt ENTITIES"},
        {entities(ok).substr(0, entities(ok).size() - 23), "ENDSEC"},
        {entities(ok + ";0;LINE;ten;1;10;0"), "Zeile"},
        {entities(ok + ";0;LINE;10;1,2,3;20;0"), "1,2,3"},
        {entities(ok + ";0;CIRCLE;62;rot;40;1"), "\"rot\""},
        {entities(ok + ";0;LWPOLYLINE;70;x;10;0;20;0"), "\"x\""},
        {"Some Binary DXF\r\n\x1a", "binäre"},
    };
    for (const Case& c : cases) {
        ImportBench b;
        ASSERT_EQ(b.run(entities(line(0, 0, 5, 5, 4))), 0);
        // Copies, because the drawing is to be compared after the second import has run on the
        // same bench.
        const DrawingModel before = b.drawing;
        const std::vector<PathVector> chain = b.chain(0);
        // A successful import sets the undo count to 0 and moves the zero point, so these unusual
        // values reveal a reset that happens before the file has proved readable.
        b.machine.zero_point = {1, 2, 3};
        b.owned.undo.undo_count = 4;

        EXPECT_EQ(b.run(c.text), -1) << c.says;
        ASSERT_EQ(b.port.messages.size(), 1u);
        EXPECT_TRUE(b.port.messages[0].text.contains(QString::fromUtf8(c.says)))
            << b.port.messages[0].text.toStdString();
        EXPECT_TRUE(b.port.messages[0].text.contains(QStringLiteral("bleibt unverändert")));
        ASSERT_EQ(b.count(), 1);
        EXPECT_EQ(b.chain(0), chain);
        EXPECT_EQ(b.drawing.object_table.size(), before.object_table.size());
        EXPECT_EQ(b.document.document_open, true);
        EXPECT_TRUE(b.layers.layer_on(4));
        EXPECT_EQ(b.machine.zero_point, (std::array<double, 3> {1, 2, 3}));
        EXPECT_EQ(b.owned.undo.undo_count, 4);
        EXPECT_TRUE(b.model_ok());
    }

    ImportBench missing;
    EXPECT_EQ(missing.run_file(QStringLiteral("/nonexistent/zeichnung.dxf")), -1);
    ASSERT_EQ(missing.port.messages.size(), 1u);
    EXPECT_TRUE(missing.port.messages[0].text.contains(QStringLiteral("kann nicht gelesen werden")));
}

// The frame around the reader: a fresh drawing each time, file order, tool
// layers, reference points on the extents' corners and the zero point.
TEST(ImportFrame, FinishOfAnImport)
{
    ImportBench b;
    // A selected object and an enabled layer that the new drawing doesn't use: the import has to
    // clear both, giving -1 for the selection and leaving only layers 2 and 3 on.
    b.drawing.current_object = 0;
    b.layers.tool_enabled[7] = true;
    b.choose_zero_point(QStringLiteral("Zentrum"));
    // One drawing unit = 1/40 mm = 1000 model units.
    const std::string text = entities(line(0, 1, 1, 3, 3) + ";" + line(2, 1, 4, 1, 2));
    ASSERT_EQ(b.run(text, 1.0), 0);
    ASSERT_EQ(b.count(), 2);
    EXPECT_EQ(b.drawing.draw_order, (std::vector<int32_t> {0, 1}));
    EXPECT_EQ(b.drawing.current_object, -1);
    EXPECT_EQ(b.object(0).number, 0);
    EXPECT_EQ(b.object(1).number, 1);
    EXPECT_TRUE(b.layers.layer_on(2) && b.layers.layer_on(3));
    EXPECT_FALSE(b.layers.layer_on(7));
    EXPECT_EQ(b.document.document_open, true);
    // Four x values, then four y values. The extents run from 0, 1000 to 4000, 3000, so the points
    // are 0, 3000, then 4000, 3000, then 4000, 1000 and 0, 1000. The centre of the same extents
    // gives the zero point 2000, 2000.
    EXPECT_EQ(b.machine.ref_points, (std::array<double, 8> {0, 4000, 4000, 0, 3000, 3000, 1000, 1000}));
    EXPECT_EQ(b.machine.zero_point, (std::array<double, 3> {2000, 2000, 0}));
    EXPECT_EQ(b.owned.undo.undo_ring.size(), 22u);
    EXPECT_EQ(b.owned.undo.undo_count, 0);

    // A choice that names no rule puts the zero point of a DXF drawing at 0, 0.
    b.choose_zero_point(QStringLiteral("User defined"));
    const DrawingModel first = b.drawing;
    const std::vector<PathVector> pool_first = b.pool.vector_pool();
    // Only x and y are set by the import; the 9 in z has to survive.
    b.machine.zero_point = {7, 8, 9};
    ASSERT_EQ(b.run(text, 1.0), 0);
    EXPECT_EQ(b.machine.zero_point, (std::array<double, 3> {0, 0, 9}));
    EXPECT_EQ(b.drawing.object_table.size(), first.object_table.size());
    EXPECT_EQ(b.pool.vector_pool(), pool_first); // importing twice gives the same drawing
    EXPECT_TRUE(b.model_ok());
}

// The extents are given as lowest x, lowest y, highest x, highest y, and "oben" takes the higher
// y. Names are matched with their case, so "zentrum" gives nothing. No value differs from
// "Koordinaten Ursprung", which is a real choice of 0, 0; the caller decides what to do without
// one.
TEST(ImportFrame, ZeroPointChoices)
{
    const Extents e {0, 1000, 4000, 3000};
    struct Case {
        const char* choice;
        std::optional<DPoint> point;
    };
    const Case cases[] = {{"Links oben", DPoint {0, 3000}},     {"Links unten", DPoint {0, 1000}},
                          {"Rechts oben", DPoint {4000, 3000}}, {"Rechts unten", DPoint {4000, 1000}},
                          {"Zentrum", DPoint {2000, 2000}},     {"Koordinaten Ursprung", DPoint {0, 0}},
                          {"User defined", std::nullopt},       {"zentrum", std::nullopt}};
    for (const Case& c : cases) {
        const std::optional<DPoint> got = zero_point_for_choice(QString::fromUtf8(c.choice), e);
        ASSERT_EQ(got.has_value(), c.point.has_value()) << c.choice;
        if (got) {
            EXPECT_EQ(got->x, c.point->x) << c.choice;
            EXPECT_EQ(got->y, c.point->y) << c.choice;
        }
    }
}

// Values are read where they stand in the text; "," counts as the decimal
// separator however long the value.
TEST(DxfPairs, RealValues)
{
    // The whole text has to be used up, so a trailing letter or a second separator gives no value
    // rather than the part before it. One leading plus is accepted, and "inf" and "nan" are
    // refused although std::from_chars would take them.
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"1.5", 1.5},
        {"+2", 2.0},
        {"-0,25", -0.25},
        {"1e3", 1000.0},
        {"1234567890123,25", 1234567890123.25},
        {"0.000000000000000001", 1e-18},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"++1", std::nullopt},
        {"1.5x", std::nullopt},
        {"1,5,0", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dxf_real(c.text), c.value) << c.text;
    // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
    EXPECT_EQ(dxf_whole("2,5"), 2);
    EXPECT_EQ(dxf_whole("3.5"), 4);
}

// A code line is a whole number with blanks or tabs around it, whatever its
// length; anything else stops the reading at its line.
TEST(DxfPairs, CodeLines)
{
    // The limits are those of int32_t, and one above the highest is refused instead of wrapping
    // round. Leading zeros don't make a number octal. Unlike real values, a code may not have a
    // plus sign.
    const struct {
        const char* text;
        std::optional<int32_t> code; // nothing: the line holds no code
    } cases[] = {
        {"10", 10},
        {"  0", 0},
        {" \t62 \t", 62},
        {"-5", -5},
        {"007", 7},
        {"12345678", 12345678},
        {"123456789", 123456789},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"+5", std::nullopt},
        {"1 0", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"1.0", std::nullopt},
    };
    for (const char* eol : {"\n", "\r\n", "\r"}) {
        for (const auto& c : cases) {
            const std::string text = std::string("1") + eol + "a" + eol + c.text + eol + " v w " + eol;
            DxfPairReader pairs(text);
            DxfPair pair;
            ASSERT_EQ(pairs.next(pair), DxfPairReader::Status::Pair);
            if (!c.code) {
                EXPECT_EQ(pairs.next(pair), DxfPairReader::Status::BadCode) << c.text;
                EXPECT_EQ(pairs.bad_line(), 3) << c.text;
                continue;
            }
            ASSERT_EQ(pairs.next(pair), DxfPairReader::Status::Pair) << c.text;
            EXPECT_EQ(pair.code, *c.code) << c.text;
            EXPECT_EQ(pair.value, "v w") << c.text;
            EXPECT_EQ(pair.line, 3) << c.text;
            EXPECT_EQ(pairs.next(pair), DxfPairReader::Status::End) << c.text;
            // The reader must also have consumed the final line ending, which for "\r\n" is two
            // characters.
            EXPECT_EQ(pairs.position(), text.size()) << c.text;
        }
    }
}

// Every decimal text, however many digits it has before and after its
// separator, reads as the library reads it: the same bits, the sign of
// zero included.
TEST(DxfPairs, DecimalsReadAsTheLibraryReadsThem)
{
    // The digits begin with 2^53 + 1, the first whole number a double can't hold, so adding up
    // digits in a double would round differently from the library. There are 25 digits, and the
    // longest fraction of 24 still fits.
    const std::string digits = "9007199254740993123456789";
    for (size_t whole = 0; whole <= 20; ++whole) {
        // -1 leaves the separator out, while 0 writes it with nothing behind it.
        for (int fraction = -1; fraction <= 24; ++fraction) {
            for (const char* sign : {"", "-"}) {
                std::string text = sign + digits.substr(0, whole);
                if (fraction >= 0)
                    text += "." + digits.substr(digits.size() - static_cast<size_t>(fraction));
                double expected = 0.0;
                const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), expected);
                // A text the library reads only in part counts as unreadable, so dxf_real has to
                // refuse it as well.
                const bool readable = ec == std::errc() && end == text.data() + text.size();
                std::string comma = text;
                std::replace(comma.begin(), comma.end(), '.', ',');
                for (const std::string& t : {text, comma}) {
                    const std::optional<double> got = dxf_real(t);
                    ASSERT_EQ(got.has_value(), readable) << t;
                    if (got) {
                        // Comparing bits tells 0.0 from -0.0, which == treats as equal.
                        EXPECT_EQ(std::bit_cast<uint64_t>(*got), std::bit_cast<uint64_t>(expected)) << t;
                    }
                }
            }
        }
    }
    EXPECT_TRUE(std::signbit(*dxf_real("-0.000")));
}

// The tables grow as objects are stored (2, then 2 * size + 1), and the
// drawing file holds their sizes: room taken ahead of a large file must not
// change them, nor what the slots beyond the objects hold.
TEST(DxfReader, TableSizesFollowTheObjects)
{
    // The sizes run 2, 5, 11, 23, 47, 95, 191 and so on. The counts 2 and 5 just fill a table, 3
    // and 6 are the first to need the next one, 100 objects give 191 slots and 2000 give 3071.
    for (int count : {1, 2, 3, 5, 6, 100, 2000}) {
        std::string body = line(0, 0, 1, 1);
        // The lines start 10 mm apart and are 1 mm wide, so none joins its neighbour and each
        // makes one object.
        for (int i = 1; i < count; ++i)
            body += ";" + line(i * 10, 0, i * 10 + 1, 1);
        ImportBench b;
        ASSERT_EQ(b.run(entities(body, "\n")), 0);
        ASSERT_EQ(b.count(), count);
        size_t size = 2;
        while (size < static_cast<size_t>(count))
            size = 2 * size + 1;
        EXPECT_EQ(b.drawing.object_table.size(), size) << count;
        std::string fresh, slot;
        // Unused slots are compared in the form they take in the drawing file, against a default
        // object, so a leftover in any field that put_object writes would show.
        put_object(fresh, DrawObject {});
        for (size_t s = static_cast<size_t>(count); s < size; ++s) {
            slot.clear();
            put_object(slot, b.drawing.object_table[s]);
            ASSERT_EQ(slot, fresh) << count << " " << s;
        }
    }
}

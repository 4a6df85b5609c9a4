// Excellon reader: holes and tools, the zero format from the header or the
// numbers, decimal coordinates in the file's unit, and words that must not
// stop or fool the reader.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include "formats/excellon_reader.h"
#include "tests/core/dxf_test_support.h"

using namespace korvida;
using korvida::test::ImportBench;

namespace {

struct Hole {
    int tool;
    int32_t x, y; // model units
};

std::string fixture_text(const char* name)
{
    std::ifstream in(std::string(KORVIDA_FIXTURES "/excellon/") + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The holes of the drawing in its order.
std::vector<Hole> read_holes(ImportBench& b)
{
    std::vector<Hole> holes;
    for (int p = 0; p < b.count(); ++p) {
        const DrawObject& o = b.object(p);
        const std::vector<PathVector> chain = b.chain(p);
        EXPECT_EQ(o.kind, KIND_DRILL);
        EXPECT_EQ(o.closed, ByteFlag::no());
        EXPECT_EQ(o.number, p);
        EXPECT_EQ(chain.size(), 3u);
        EXPECT_EQ(chain[1].code, CODE_FIRST);
        EXPECT_EQ(chain[2], (PathVector {CODE_DRILL_SECOND, chain[1].x, chain[1].y, 0}));
        holes.push_back({o.tool, chain[1].x, chain[1].y});
    }
    return holes;
}

std::vector<Hole> read(ImportBench& b, std::string_view text, double file_unit_factor = 1.0)
{
    b.machine.file_unit_factor = file_unit_factor;
    ImportTarget t = b.target();
    EXPECT_EQ(import_excellon_text(text, t, b.port), 0);
    EXPECT_TRUE(b.model_ok()) << text;
    return read_holes(b);
}

std::string show(const std::vector<Hole>& holes)
{
    std::string s;
    for (const Hole& h : holes)
        s += "T" + std::to_string(h.tool) + "(" + std::to_string(h.x) + "," + std::to_string(h.y) + ") ";
    return s;
}

constexpr int32_t K = 1000; // model units per file unit

} // namespace

TEST(ExcellonReader, HolesToolsAndNumbers)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<Hole> expected;
        double factor = 1.0;
        size_t messages = 0;
    };
    const std::vector<Case> cases = {
        {"tools carry over",
         "T1\r\nX100Y200\r\nY300\r\nT12\r\nX400\r\n",
         {{1, 100 * K, 200 * K}, {1, 100 * K, 300 * K}, {10, 400 * K, 300 * K}}},
        {"trailing zeros left out",
         "X01\nX0100\nX0125\nY-0125\n",
         {{1, 1000 * K, 0}, {1, 1000 * K, 0}, {1, 1250 * K, 0}, {1, 1250 * K, -1250 * K}}},
        {"as written", "X100\nX0125\n", {{1, 100 * K, 0}, {1, 125 * K, 0}}},
        {"nothing decides", "X5\nY1234\nX77\n", {{1, 5 * K, 0}, {1, 5 * K, 1234 * K}, {1, 77 * K, 1234 * K}}},
        {"five digits rounded", "X0\nX123456\nX01\n", {{1, 0, 0}, {1, 12346 * K, 0}, {1, 1000 * K, 0}}},
        {"lower case and blanks",
         "x100y200\r\nX 1 Y 2\r\nT3C0.8\r\nX7",
         {{1, 100 * K, 200 * K}, {1, 1 * K, 2 * K}, {3, 7 * K, 2 * K}}},
        // Faults that are mended.
        {"lower-case t selects a tool", "t2\nX1Y1\nt 4 x2\n", {{2, 1 * K, 1 * K}, {4, 2 * K, 1 * K}}},
        {"unknown words and comments",
         "M48\n; Job x:\\cxx\\board.y\nFMAT,2\nICI,OFF\n%\nG90\nG05\nT1\nX1Y1\nM30\n",
         {{1, 1 * K, 1 * K}}},
        {"decimal numbers without a unit", "T1\nX1.5Y-0.25\n", {{1, 1500, -250}}},
        {"metric decimals", "M48\nMETRIC\nT1C0.8\n%\nX12.5Y-3.25\n", {{1, 500 * K, -130 * K}}},
        {"inch decimals in 1/1000 mm", "INCH\nT1\nX1.0Y0.5\n", {{1, 25400 * K, 12700 * K}}, 0.04},
        {"unit switched by M71", "M72\nX1.\nM71\nX2.5\n", {{1, 1016 * K, 0}, {1, 100 * K, 0}}},
        {"TZ in the header wins over the guess",
         "M48\nINCH,TZ\nT13C0.028\n%\nT13\nX000665Y023500\n",
         {{10, 665 * K, 23500 * K}}},
        {"LZ in the header wins over the guess", "METRIC,LZ\nX120Y35\n", {{1, 12000 * K, 35000 * K}}},
        {"holes after T0 take tool 1", "T0\nX1Y1\n", {{1, 1 * K, 1 * K}}},
        {"a number with leading and trailing zeros has all its digits",
         "X0100\nX01\n",
         {{1, 100 * K, 0}, {1, 1 * K, 0}}},
        // ... and is no hole: G93 sets the zero point.
        {"an offset of zeros decides nothing",
         fixture_text("zero_offset_g93.drl"),
         {{1, 1500 * K, 2500 * K}, {1, 12345 * K, 23450 * K}, {1, 800 * K, -1250 * K}}},
        {"the zero point is no position to carry on from",
         "G93X5Y5\nX1\nG930X2Y2\n",
         {{1, 1 * K, 0}, {1, 2 * K, 2 * K}}},
        // 2:4 inch with leading zeros: six digits, in 1/10 mil.
        {"digits from the header, signs no digits",
         fixture_text("inch_lz_2_4.drl"),
         {{1, 12500 * K, -7500 * K}, {1, 2500 * K, -12500 * K}, {1, -10000 * K, 10000 * K}}},
        {"digits from an INCH line's pattern", "INCH,LZ,00.0000\nX0125Y-01\n", {{1, 12500 * K, -10000 * K}}},
        {"beyond the drawing's range", fixture_text("out_of_range.drl"), {{1, 1 * K, 1 * K}}, 1.0, 1},
        {"a long number with leading zeros", "METRIC,LZ\nX012345678901234Y1\n", {{1, 1235 * K, 10000 * K}}},
        {"numbers beyond 32 bits are not held at their end", "X99999999999Y1\nX2Y2\n", {{1, 2 * K, 2 * K}}, 1.0, 1},
        {"no coordinates", "M48\nT1C0.5\n%\nM30\n", {}},
    };
    for (const Case& c : cases) {
        ImportBench b;
        EXPECT_EQ(show(read(b, c.text, c.factor)), show(c.expected)) << c.name;
        ASSERT_EQ(b.port.messages.size(), c.messages) << c.name;
        if (c.messages > 0) {
            EXPECT_TRUE(b.port.messages[0].text.startsWith(QStringLiteral("1 Bohrung(en)"))) << c.name;
        }
    }
}

// The zero format of LF-only files is the same as of CR LF files.
TEST(ExcellonReader, ZeroFormatDoesNotDependOnLineEnds)
{
    EXPECT_EQ(drill_zero_format("X0125\r\n"), DrillZeroFormat::TrailingOmitted);
    EXPECT_EQ(drill_zero_format("X0125\n"), DrillZeroFormat::TrailingOmitted);
    EXPECT_EQ(drill_zero_format("X1230\nY0\n"), DrillZeroFormat::AsWritten);
    EXPECT_EQ(drill_zero_format("X123\nY01\n"), DrillZeroFormat::TrailingOmitted);
    EXPECT_EQ(drill_zero_format("INCH,LZ\nX100\n"), DrillZeroFormat::TrailingOmitted);
}

TEST(ExcellonReader, ToolLayersAndFinish)
{
    ImportBench b;
    b.machine.zero_point = {5.0, 6.0, 7.0};
    b.choose_zero_point(QStringLiteral("User defined"));
    // T words mark their tools used even when no hole follows.
    read(b, "T3C0.8\nT1\nX100Y200\nT12\n");
    ASSERT_EQ(b.count(), 1);
    EXPECT_TRUE(b.layers.layer_on(1));
    EXPECT_TRUE(b.layers.layer_on(3));
    EXPECT_TRUE(b.layers.layer_on(10));
    EXPECT_FALSE(b.layers.layer_on(2));
    EXPECT_EQ(b.machine.zero_point, (Axis3 {5.0, 6.0, 7.0}));
    EXPECT_EQ(b.document.document_open, true);
    // A coordinate given for one axis only: the reference points stay inside
    // the drawing.
    ImportBench x;
    read(x, "X100\nX300\n");
    EXPECT_EQ(x.machine.ref_points[0], 100.0 * K);
    EXPECT_EQ(x.machine.ref_points[4], 0.0);
}

// A coordinate that is no plain number skips its hole with a message, as one
// beyond the drawing's range does; the line's other coordinates are not
// taken either. Words after a number stay words of their own.
TEST(ExcellonReader, CoordinatesThatAreNoNumbers)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<Hole> expected;
        int32_t not_numbers;
    };
    // Each among more lines of a drill file: the file is one.
    const std::string header = "M48\nFMAT,2\nICI,OFF\nVER,1\n%\nT1\n";
    const std::vector<Case> cases = {
        {"an exponent", header + "X1e308Y5\nX2E3Y2\nX2Y2\n", {{1, 2 * K, 2 * K}}, 2},
        {"NaN and infinities", header + "XNaNY1\nX-infY2\nXinfY3\nYnan\nX2Y2\n", {{1, 2 * K, 2 * K}}, 4},
        {"hexadecimal", header + "X0x1FY1\nX1Y0x10\nX0X10\nX2Y2\n", {{1, 2 * K, 2 * K}}, 3},
        {"garbage", header + "X1.2.3Y1\nX12#Y1\nX-Y1\nXY1\nX2Y2\n", {{1, 2 * K, 2 * K}}, 4},
        {"Y before X, and words after a number",
         "Y0X100\ny0x7\nX100Y200G85X300Y200\nX1Y1M15\n",
         {{1, 100 * K, 0}, {1, 7 * K, 0}, {1, 300 * K, 200 * K}, {1, 1 * K, 1 * K}},
         0},
    };
    for (const Case& c : cases) {
        ImportBench b;
        EXPECT_EQ(show(read(b, c.text)), show(c.expected)) << c.name;
        if (c.not_numbers == 0) {
            EXPECT_TRUE(b.port.messages.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(b.port.messages.size(), 1u) << c.name;
        EXPECT_EQ(b.port.messages[0].text,
                  QStringLiteral("%1 Bohrung(en) der Datei \"\" mit einer Koordinate, die keine Zahl ist, wurden "
                                 "übersprungen.")
                      .arg(c.not_numbers))
            << c.name;
    }
}

// A file not even half of whose lines are a drill file's is refused before
// it replaces anything: random bytes (among whose lines one may read like a
// drill line by chance), another format; so is an empty file. A drill file
// without holes is still read (an empty drawing).
TEST(ExcellonReader, FilesThatAreNoDrillFilesAreRefused)
{
    std::mt19937 random(39);
    std::string noise(64 * 1024, '\0');
    for (char& c : noise)
        c = static_cast<char>(random() & 0xFF);
    const std::string refused[] = {
        noise,
        "%FSLAX24Y24*%\n%MOIN*%\nX100Y200D01*\nM02*\n", // a photoplot file
        "IN;SP1;PU0,0;PD100,100;\n",                    // a plot file
    };
    for (const std::string& text : refused) {
        ImportBench b;
        read(b, "T2\nX5Y6\n");
        b.port.messages.clear();
        ImportTarget t = b.target();
        EXPECT_EQ(import_excellon_text(text, t, b.port, QStringLiteral("/tmp/zufall.drl")), -1) << text.substr(0, 40);
        ASSERT_EQ(b.port.messages.size(), 1u);
        EXPECT_EQ(b.port.messages[0].text,
                  QStringLiteral("Die Datei \"zufall.drl\" ist keine Excellon-Datei: die meisten ihrer Zeilen sind "
                                 "keine Zeilen einer Bohrdatei.\nDie geöffnete Zeichnung bleibt unverändert."));
        EXPECT_EQ(show(read_holes(b)), show({{2, 5 * K, 6 * K}}));
        EXPECT_TRUE(b.layers.layer_on(2));
        EXPECT_TRUE(b.document.document_open);
    }
    for (const char* text : {"", " \r\n\t\n"}) {
        ImportBench b;
        read(b, "T2\nX5Y6\n");
        b.port.messages.clear();
        ImportTarget t = b.target();
        EXPECT_EQ(import_excellon_text(text, t, b.port, QStringLiteral("/tmp/leer.drl")), -1);
        ASSERT_EQ(b.port.messages.size(), 1u);
        EXPECT_EQ(b.port.messages[0].text,
                  QStringLiteral("Die Datei \"leer.drl\" ist leer.\nDie geöffnete Zeichnung bleibt unverändert."));
        EXPECT_EQ(show(read_holes(b)), show({{2, 5 * K, 6 * K}}));
    }
    ImportBench b;
    EXPECT_EQ(read(b, "M48\nT1C0.5\n%\nM30\n").size(), 0u);
    EXPECT_TRUE(b.port.messages.empty());
}

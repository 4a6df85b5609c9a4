// HPGL reader: paths, pens, circles and arcs, scaling, the passages that are
// not commands (device control, escape and job-language headers, label
// texts), and the parameters that must not hang or crash the reader.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "formats/hpgl_reader.h"
#include "tests/core/dxf_test_support.h"

using namespace korvida;
using korvida::test::ImportBench;

namespace {

struct Path {
    int tool;
    bool closed;
    std::vector<IntPoint> points; // plotter units
};

// Imports the text with the smoothing threshold and returns the objects as
// paths in plotter units.
std::vector<Path> read(ImportBench& b, std::string_view text, int32_t glatt = 0)
{
    b.options.hpgl_glatt = glatt;
    ImportTarget t = b.target();
    import_hpgl_text(text, t, b.port);
    EXPECT_TRUE(b.model_ok()) << text;
    std::vector<Path> paths;
    for (int p = 0; p < b.count(); ++p) {
        const std::vector<PathVector> chain = b.chain(p);
        EXPECT_EQ(b.object(p).kind, KIND_CONTOUR);
        EXPECT_EQ(chain[0].code, CODE_HEADER);
        EXPECT_EQ(chain[0].x, b.object(p).tool);
        Path path {b.object(p).tool, b.object(p).closed.is_set(), {}};
        for (size_t i = 1; i < chain.size(); ++i) {
            EXPECT_EQ(chain[i].code, i == 1 ? CODE_FIRST : CODE_FOLLOWING);
            path.points.push_back({chain[i].x / 1000, chain[i].y / 1000});
        }
        paths.push_back(path);
    }
    return paths;
}

std::string fixture_text(const char* name)
{
    QFile f(QStringLiteral(KORVIDA_FIXTURES "/hpgl/") + QString::fromLatin1(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

std::string show(const std::vector<Path>& paths)
{
    std::string s;
    for (const Path& p : paths) {
        s += "[tool " + std::to_string(p.tool) + (p.closed ? " closed" : "") + ":";
        for (const IntPoint& q : p.points)
            s += " " + std::to_string(q.x) + "," + std::to_string(q.y);
        s += "] ";
    }
    return s;
}

} // namespace

TEST(HpglReader, PathsPensAndCommands)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<Path> expected;
        int32_t glatt = 0;
        size_t messages = 0;
    };
    const std::vector<Case> cases = {
        {"square",
         "IN;SP1;PU0,0;PD1000,0,1000,1000,0,1000,0,0;PU;",
         {{1, true, {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 0}}}}},
        {"pen change starts a path where the pen stands",
         "SP1;PU0,0;PD100,0;SP2;PD200,0;",
         {{1, false, {{0, 0}, {100, 0}}}, {2, false, {{100, 0}, {200, 0}}}}},
        {"PU without pairs keeps the path", "SP1;PU0,0;PD10,0;PU;PD20,0;", {{1, false, {{0, 0}, {10, 0}, {20, 0}}}}},
        {"lower case and decimals", "sp2;pa10,10;PD10.9,5;", {{2, false, {{10, 10}, {10, 5}}}}},
        {"relative pairs", "SP1;PU10,10;PR;PD5,0,0,5;PA;PD0,0;", {{1, false, {{10, 10}, {15, 10}, {15, 15}, {0, 0}}}}},
        {"CI 90 degree chords",
         "SP1;PU0,0;CI100,90;",
         {{1, true, {{100, 0}, {0, 100}, {-100, 0}, {0, -100}, {100, 0}}}}},
        {"AA sweeps both ways",
         "SP1;PU100,0;PD;AA0,0,90,45;PU100,0;PD;AA0,0,-90,45;",
         {{1, false, {{100, 0}, {71, 71}, {0, 100}}}, {1, false, {{100, 0}, {71, -71}, {0, -100}}}}},
        {"AR from the centre offset", "SP1;PU100,0;PD;AR-100,0,90,45;", {{1, false, {{100, 0}, {71, 71}, {0, 100}}}}},
        {"device control skipped", "SP1;PU0,0;!.I81;PD9,9:PD5,0;!.BPD;", {{1, false, {{0, 0}, {5, 0}}}}},
        {"IP and SC scale",
         "IP0,0,1000,1000;SC0,100,0,100;SP1;PA50,50;PD60,50;",
         {{1, false, {{500, 500}, {600, 500}}}}},
        {"only pen-up moves", "IN;SP1;PU0,0,100,100;PU;", {}},
        {"smoothing thins a straight run", "SP1;PU0,0;PD1,0,2,0,3,0,4,0,5,0;", {{1, false, {{0, 0}, {5, 0}}}}, 1},
        // Faults that are mended.
        {"pens 0 and above 10",
         "SP0;PU0,0;PD10,0;SP12;PU0,5;PD10,5;SP;PU0,9;PD10,9;",
         {{1, false, {{0, 0}, {10, 0}}}, {10, false, {{0, 5}, {10, 5}}}, {1, false, {{0, 9}, {10, 9}}}}},
        {"a pen chosen before the first path", "SP1;PU0,0;SP2;PD10,10;", {{2, false, {{0, 0}, {10, 10}}}}},
        {"pen down before any pen-up move", "IN;PD10,0,10,10;", {{1, false, {{3, 3}, {10, 0}, {10, 10}}}}},
        {"label text is no command", "SP1;PU0,0;LBPD SP3 CI50 PU\x03PD10,0;", {{1, false, {{0, 0}, {10, 0}}}}},
        {"label with its own terminator",
         "SP1;PU0,0;DT*;LBCI PD5,5*PD10,0;DT;LBPD\x03;",
         {{1, false, {{0, 0}, {10, 0}}}}},
        {"quoted texts and symbols", "CO \"PD SP2 CI9\";SP1;PU0,0;SMA;PD10,0;", {{1, false, {{0, 0}, {10, 0}}}}},
        {"an unclosed label ends with the file", "SP1;PU0,0;PD10,0;LBPD99,99", {{1, false, {{0, 0}, {10, 0}}}}},
        // The window has no size: the factors stay 1, the window's corner
        // still moves the points onto P1.
        {"degenerate scaling window",
         "SC0,0,0,0;SP1;PU0,0;PD10,10;IP5,5,5,5;PD20,20;",
         {{1, false, {{521, 603}, {531, 613}, {25, 25}}}}},
        // A point whose model value leaves the 32-bit range is skipped with
        // a message; the pen stays where it was.
        {"beyond the drawing's range",
         fixture_text("out_of_range.plt"),
         {{1, false, {{0, 0}, {100, 0}, {100, 100}}}},
         0,
         1},
    };
    for (const Case& c : cases) {
        ImportBench b;
        EXPECT_EQ(show(read(b, c.text, c.glatt)), show(c.expected)) << c.name;
        EXPECT_EQ(b.port.messages.size(), c.messages) << c.name;
    }
}

TEST(HpglReader, CircleOf5DegreeChords)
{
    ImportBench b;
    const std::vector<Path> paths = read(b, "SP1;PU0,0;CI100;PR;PD10,0;");
    ASSERT_EQ(paths.size(), 2u);
    // Header, the start, 72 points (the 72nd lands on the start again) and the
    // closing point.
    EXPECT_EQ(b.object(0).vector_count, 75);
    EXPECT_TRUE(paths[0].closed);
    EXPECT_EQ(paths[0].points.front(), (IntPoint {100, 0}));
    EXPECT_EQ(paths[0].points[72], (IntPoint {100, 0}));
    EXPECT_EQ(paths[0].points[18], (IntPoint {0, 100}));
    // The position stayed at the centre: the relative move starts there.
    EXPECT_EQ(paths[1].points, (std::vector<IntPoint> {{0, 0}, {10, 0}}));
}

// Chord angles that would loop forever or make millions of points, and
// sweeps of many turns, end quickly with a sensible circle.
TEST(HpglReader, ChordAnglesAndSweepsAreBounded)
{
    for (const char* text : {"SP1;PU0,0;CI100,0;", "SP1;PU0,0;CI100,-5;", "SP1;PU0,0;CI100,0.0000001;"}) {
        ImportBench b;
        const std::vector<Path> paths = read(b, text);
        ASSERT_EQ(paths.size(), 1u) << text;
        EXPECT_LE(b.object(0).vector_count, 725) << text;
        EXPECT_TRUE(paths[0].closed) << text;
    }
    ImportBench b;
    const std::vector<Path> paths = read(b, "SP1;PU100,0;PD;AA0,0,900000000,0;AA0,0,-90000000000,-0.0001;");
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_LE(b.object(0).vector_count, 2 + 74 + 722);
    EXPECT_EQ(paths[0].points.back(), (IntPoint {100, 0}));
}

// Moves to points whose model value leaves the 32-bit range are skipped and
// counted in one message; numbers beyond 32 bits and relative moves that
// would run past them never wrap into the drawing.
TEST(HpglReader, HugeCoordinatesAreSkipped)
{
    ImportBench b;
    read(b, "SP1;PU0,0;PD99999999999,5;PD10,5;PR;PD2147483647,0;PD-5,0;");
    ASSERT_EQ(b.count(), 1);
    const std::vector<PathVector> chain = b.chain(0);
    EXPECT_EQ(chain,
              (std::vector<PathVector> {{CODE_HEADER, 1, 0, 0},
                                        {CODE_FIRST, 0, 0, 0},
                                        {CODE_FOLLOWING, 10000, 5000, 0},
                                        {CODE_FOLLOWING, 5000, 5000, 0}}));
    ASSERT_EQ(b.port.messages.size(), 1u);
    EXPECT_TRUE(b.port.messages[0].text.startsWith(QStringLiteral("2 Bewegung(en) der Datei")));
    EXPECT_EQ(b.port.messages[0].title, QStringLiteral("HPGL-Datei laden"));
}

// Printer-language wrapping around the plot: a job-language header with
// letters that would otherwise be commands, mode switches and resets.
TEST(HpglReader, JobHeadersAndEscapeSequencesArePassedOver)
{
    const std::string text = "\x1B%-12345X@PJL JOB NAME=\"PD CI\"\r\n@PJL SET PAPER=A4 CIRCLE PD\r\n"
                             "@PJL ENTER LANGUAGE=HPGL2\r\n\x1B"
                             "E\x1B%1BBP1,\"plot PD\";IN;SP1;PU0,0;PD10,0;"
                             "\x1B&l1O\x1B%0A\x1B"
                             "E\x1B%-12345X@PJL EOJ NAME=\"SPX\"\r\n\x1B%-12345X";
    ImportBench b;
    const std::vector<Path> paths = read(b, text);
    EXPECT_EQ(show(paths), show({{1, false, {{0, 0}, {10, 0}}}}));
}

TEST(HpglReader, FinishOfTheDrawing)
{
    ImportBench b;
    b.machine.zero_point = {7.0, 8.0, 9.0};
    b.choose_zero_point(QStringLiteral("Zentrum"));
    // The pen selected last counts as used even though it drew nothing.
    read(b, "SP2;PU0,1;PD4,1,4,3;SP5;");
    ASSERT_EQ(b.count(), 1);
    EXPECT_TRUE(b.layers.layer_on(2));
    EXPECT_TRUE(b.layers.layer_on(5));
    EXPECT_FALSE(b.layers.layer_on(1));
    EXPECT_EQ(b.machine.zero_point[0], 2000.0);
    EXPECT_EQ(b.machine.zero_point[1], 2000.0);
    EXPECT_EQ(b.machine.zero_point[2], 0.0);
    EXPECT_EQ(b.document.document_open, true);
    // The drawing order: the object, then 200 spare entries.
    EXPECT_EQ(b.drawing.draw_order, std::vector<int32_t>(201, 0));

    // Nothing drawn: an empty, closed drawing; the last pen switches nothing on.
    ImportBench e;
    read(e, "SP3;PU1,1;");
    EXPECT_EQ(e.count(), 0);
    EXPECT_EQ(e.document.document_open, false);
    EXPECT_FALSE(e.layers.layer_on(3));
    EXPECT_EQ(e.drawing.draw_order.size(), 2u); // the fresh table's, as New leaves it
}

TEST(HpglReader, FileOnDiskAndEmptyFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plot.hp"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("IN;SP3;PU0,0;PD0,100;");
    f.close();
    ImportBench b;
    ImportTarget t = b.target();
    import_hpgl(path, t, b.port);
    ASSERT_EQ(b.count(), 1);
    EXPECT_EQ(b.object(0).tool, 3);
    EXPECT_EQ(b.port.last_progress_maximum, 0); // the bar is hidden again
    EXPECT_TRUE(b.state.hpgl.hpgl_text.ItemData().empty());

    ImportBench e;
    read(e, "");
    EXPECT_EQ(e.count(), 0);
}

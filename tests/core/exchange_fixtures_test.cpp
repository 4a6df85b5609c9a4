// Files made by other programs: HPGL exported by a drawing program (pens as
// tools) and drill files of PCB programs, whose holes must be the ones gerbv
// reads from them (tests/fixtures/excellon/README.md).
#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>
#include <cmath>
#include <fstream>

#include "formats/excellon_reader.h"
#include "formats/hpgl_reader.h"
#include "tests/core/dxf_test_support.h"

using namespace korvida;
using korvida::test::ImportBench;

namespace {

QString fixture(const char* name)
{
    return QStringLiteral(KORVIDA_FIXTURES "/") + QString::fromLatin1(name);
}

void import_plot(ImportBench& b, const char* name)
{
    b.options.hpgl_glatt = 0;
    ImportTarget t = b.target();
    import_hpgl(fixture(name), t, b.port);
    EXPECT_TRUE(b.model_ok());
}

std::vector<int> tools(const ImportBench& b)
{
    std::vector<int> v;
    for (int p = 0; p < b.count(); ++p)
        v.push_back(b.object(p).tool);
    return v;
}

struct Point {
    double x, y;
};

std::vector<Point> reference_holes(const std::string& name)
{
    std::ifstream in(std::string(KORVIDA_FIXTURES "/excellon/") + name);
    std::vector<Point> v;
    Point p {};
    while (in >> p.x >> p.y)
        v.push_back(p);
    return v;
}

void sort_points(std::vector<Point>& v)
{
    std::sort(v.begin(), v.end(), [](const Point& a, const Point& b) {
        return std::lround(a.x * 1e4) != std::lround(b.x * 1e4) ? a.x < b.x : a.y < b.y;
    });
}

} // namespace

TEST(ExchangeFixtures, InkscapePlotsOpenWithPensAsTools)
{
    ImportBench plain;
    import_plot(plain, "hpgl/pens_plain.plt");
    ASSERT_EQ(tools(plain), (std::vector<int> {1, 1, 3, 3}));
    // The 30 x 20 mm rectangle at 40 plotter units per mm, closed.
    const DrawObject& rect = plain.object(0);
    EXPECT_EQ(rect.closed, ByteFlag::yes());
    EXPECT_EQ(rect.max_x - rect.min_x, 1200 * 1000);
    EXPECT_EQ(rect.max_y - rect.min_y, 800 * 1000);
    EXPECT_EQ(plain.object(1).closed, ByteFlag::no());  // the zigzag
    EXPECT_EQ(plain.object(2).closed, ByteFlag::yes()); // the circle
    EXPECT_EQ(plain.object(2).max_x - plain.object(2).min_x, 800 * 1000);
    EXPECT_EQ(plain.object(3).closed, ByteFlag::yes()); // the triangle
    EXPECT_TRUE(plain.layers.layer_on(1));
    EXPECT_TRUE(plain.layers.layer_on(3));
    EXPECT_FALSE(plain.layers.layer_on(2));

    // With the default settings: a precut line first, then the shapes with
    // their overcut and tool offset.
    ImportBench full;
    import_plot(full, "hpgl/pens.plt");
    EXPECT_EQ(tools(full), (std::vector<int> {1, 1, 1, 3, 3}));
}

TEST(ExchangeFixtures, DrillFilesGiveTheHolesGerbvReads)
{
    struct Case {
        const char* file;
        const char* reference;
        double file_unit_factor; // 1/40 mm per file unit
    };
    const double TENTH_MIL = 254.0 / 2500, MICRON = 0.04;
    const Case cases[] = {
        {"ekf2_drill1.exc", "ekf2_drill1.gerbv.txt", TENTH_MIL},
        {"hellboard_plated.drl", "hellboard_plated.gerbv.txt", TENTH_MIL},
        {"numpres_plated.drl", "numpres_plated.gerbv.txt", TENTH_MIL},
        {"board_metric_decimal.drl", "board_metric_decimal.gerbv.txt", MICRON},
    };
    for (const Case& c : cases) {
        ImportBench b;
        b.machine.file_unit_factor = c.file_unit_factor;
        ImportTarget t = b.target();
        EXPECT_EQ(import_excellon(fixture("excellon/") + QString::fromLatin1(c.file), t, b.port), 0);
        EXPECT_TRUE(b.model_ok());
        std::vector<Point> expected = reference_holes(c.reference), got;
        ASSERT_FALSE(expected.empty()) << c.reference;
        const double inch_per_model = c.file_unit_factor / 1000.0 / 40.0 / 25.4;
        for (int p = 0; p < b.count(); ++p)
            got.push_back({b.object(p).first_vector.x * inch_per_model, b.object(p).first_vector.y * inch_per_model});
        ASSERT_EQ(got.size(), expected.size()) << c.file;
        sort_points(got);
        sort_points(expected);
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x, expected[i].x, 0.00006) << c.file << " hole " << i;
            EXPECT_NEAR(got[i].y, expected[i].y, 0.00006) << c.file << " hole " << i;
        }
    }
    // A routed file is read to its end: every line with coordinates a hole,
    // but for the zero point its G93 line sets.
    ImportBench routed;
    ImportTarget t = routed.target();
    import_excellon(fixture("excellon/jj1_routed.drl"), t, routed.port);
    EXPECT_EQ(routed.count(), 9);
}

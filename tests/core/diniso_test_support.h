// Helpers of the DIN/ISO reader tests: an import of program text into tables
// of the test's own, and the path of the drawing it made.
#pragma once

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "formats/diniso_reader.h"
#include "model/check_model.h"
#include "tests/core/dxf_test_support.h"

namespace korvida::test {

// The text of a program of tests/fixtures/diniso.
inline std::string fixture_program(const char* name)
{
    std::ifstream in(std::string(KORVIDA_FIXTURES "/diniso/") + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline DinIsoUnits millimetres()
{
    DinIsoUnits u;
    u.scale_mode = 1;
    u.speed_mode = 1;
    return u;
}

struct DinIsoBench : ImportBench {
    DinIsoReport report;

    void run_program(std::string_view program, const DinIsoUnits& units = millimetres(),
                     const DinIsoLimits& limits = {})
    {
        std::string text(program);
        ImportTarget t = target();
        report = import_din_iso_text(text, QStringLiteral("test.iso"), units, t, port, limits);
    }

    // The path through every object in drawing order, in mm, and its box.
    struct Path {
        double length = 0.0;
        double min_x = 1e300, min_y = 1e300, max_x = -1e300, max_y = -1e300;
    };
    Path path() const
    {
        Path p;
        for (int i = 0; i < count(); ++i) {
            const std::vector<PathVector> c = chain(i);
            for (size_t k = 1; k < c.size(); ++k) {
                const double x = c[k].x / 40000.0, y = c[k].y / 40000.0;
                p.min_x = std::min(p.min_x, x);
                p.max_x = std::max(p.max_x, x);
                p.min_y = std::min(p.min_y, y);
                p.max_y = std::max(p.max_y, y);
                if (k > 1)
                    p.length += std::sqrt(std::pow(c[k].x - c[k - 1].x, 2.0) + std::pow(c[k].y - c[k - 1].y, 2.0) +
                                          std::pow(c[k].z - c[k - 1].z, 2.0)) /
                        40000.0;
            }
        }
        return p;
    }

    // Whether every object starts where the one before it ends.
    bool continuous() const
    {
        for (int i = 1; i < count(); ++i) {
            const PathVector& a = object(i - 1).last_vector;
            const PathVector& b = object(i).first_vector;
            if (a.x != b.x || a.y != b.y || a.z != b.z)
                return false;
        }
        return true;
    }
};

} // namespace korvida::test

// Programs written by Debian's dxf2gcode and in the style of common
// post-processors open with the path length and extents that a plain,
// separate interpretation of the same text gives (tests/fixtures/diniso).
#include <gtest/gtest.h>

#include <QFile>
#include <cctype>
#include <cmath>
#include <sstream>
#include <string>

#include "tests/core/diniso_test_support.h"

using namespace korvida;
using korvida::test::DinIsoBench;

namespace {

const double REF_PI = std::acos(-1.0);

// A straightforward G-code interpreter: exact arc lengths and arc extremes,
// standard plane conventions, mm output. The way from the origin to the
// first target belongs to no object, so it is not counted.
struct Reference {
    // Length takes in travel on all three axes, while the extents below cover X and Y.
    double length = 0.0;
    // The limits start inside out, so the first point seen replaces both the smallest and the
    // largest value.
    double min_x = 1e300, min_y = 1e300, max_x = -1e300, max_y = -1e300;
    // Raised by line() and arc() for each executed move; while it is 0, the current point is still
    // the origin.
    int moves = 0;

    // The current point in mm. line() and arc() read it as their start and leave it alone; run()
    // moves it on afterwards.
    double pos[3] = {0, 0, 0};
    double unit = 1.0; // mm per program unit
    // Two independent modes: G90 and G91 switch the first, for X, Y and Z; G90.1 and G91.1 switch
    // the second, for I, J and K.
    bool relative = false, relative_centres = true;
    // With motion at -1, no G0 to G3 has been read yet, and a line of bare coordinates moves
    // nothing.
    int plane = 17, motion = -1;

    void see(double x, double y)
    {
        if (moves == 0)
            return;
        min_x = std::min(min_x, x);
        max_x = std::max(max_x, x);
        min_y = std::min(min_y, y);
        max_y = std::max(max_y, y);
    }

    void line(const double to[3])
    {
        // Tested before the count goes up, whereas see() runs after it: the first target widens
        // the extents though the way to it adds no length. G0 X10 then G1 X20 gives a length of 10
        // and min_x 10.
        if (moves > 0)
            length +=
                std::sqrt(std::pow(to[0] - pos[0], 2) + std::pow(to[1] - pos[1], 2) + std::pow(to[2] - pos[2], 2));
        ++moves;
        see(to[0], to[1]);
    }

    // u, v: the plane's axes with G2 turning from u towards -v.
    void arc(bool cw, const double to[3], const double ijk[3], bool has_ijk, double r_word)
    {
        const int u = plane == 17 ? 0 : plane == 18 ? 2 : 1;
        const int v = plane == 17 ? 1 : plane == 18 ? 0 : 2;
        // The three axis indices add up to 3, so the remainder is the axis across the plane: for
        // G18, 3 - 2 - 0 = 1, which is Y.
        const int w = 3 - u - v;
        const double su = pos[u], sv = pos[v], eu = to[u], ev = to[v];
        double cu, cv;
        // Centre words win over an R on the same line.
        if (has_ijk) {
            cu = ijk[u] + (relative_centres ? su : 0.0);
            cv = ijk[v] + (relative_centres ? sv : 0.0);
        } else {
            const double du = eu - su, dv = ev - sv, d = std::hypot(du, dv);
            // A radius too short to span the chord is raised to half of it, which puts the centre
            // on the chord's middle.
            const double r = std::max(std::fabs(r_word), d / 2);
            const double h = std::sqrt(std::max(0.0, r * r - d * d / 4));
            // Left of the chord for G3 with a positive R, right for G2.
            const double side = (cw ? -1.0 : 1.0) * (r_word > 0 ? 1.0 : -1.0);
            // From (0,0) to (6,0) with R5, h is 4: G3 gets the centre (3,4), G2 gets (3,-4). A
            // negative R swaps the two, which turns the short arc into the long one.
            cu = (su + eu) / 2 - side * h * dv / d;
            cv = (sv + ev) / 2 + side * h * du / d;
        }
        const double r = std::hypot(su - cu, sv - cv);
        const double a0 = std::atan2(sv - cv, su - cu);
        double a1 = std::atan2(ev - cv, eu - cu);
        double sweep = a1 - a0; // counter-clockwise positive
        // The sign of the sweep must match the direction. Clockwise from 90 to 180 degrees, the
        // difference of +90 becomes -270.
        if (cw) {
            while (sweep >= 0)
                sweep -= 2 * REF_PI;
        } else {
            while (sweep <= 0)
                sweep += 2 * REF_PI;
        }
        // Equal ends in the plane mean a full turn, even if the third axis moves. If the ends
        // differ and a full turn still comes out, rounding has tipped a tiny angle over, so it
        // counts as no turn.
        if (std::fabs(eu - su) < 1e-12 && std::fabs(ev - sv) < 1e-12)
            sweep = cw ? -2 * REF_PI : 2 * REF_PI;
        else if (std::fabs(std::fabs(sweep) - 2 * REF_PI) < 1e-9)
            sweep = 0;
        // A helix unrolls to a right triangle: 4 mm of arc with a rise of 3 mm is 5 mm long. The
        // sign of the sweep drops out.
        if (moves > 0)
            length += std::hypot(r * sweep, to[w] - pos[w]);
        ++moves;
        // Extremes: the ends and every quarter point inside the sweep.
        auto at = [&](double a) {
            double p[3] = {0, 0, 0};
            p[u] = cu + r * std::cos(a);
            p[v] = cv + r * std::sin(a);
            // In G18 and G19 this axis is Y or X and so part of the extents. It is held at its
            // start value here; the end value comes in with the target point below.
            p[w] = pos[w];
            see(p[0], p[1]);
        };
        at(a0);
        // a0 lies within half a turn of zero and the sweep within one full turn, so two turns
        // either way cover every candidate. For a0 = 0 and a sweep of 180 degrees, just the point
        // at 90 passes.
        for (int k = -8; k <= 8; ++k) {
            const double q = k * REF_PI / 2;
            if ((sweep > 0 && q > a0 && q < a0 + sweep) || (sweep < 0 && q < a0 && q > a0 + sweep))
                at(q);
        }
        see(to[0], to[1]);
    }

    void run(const std::string& program)
    {
        std::istringstream in(program);
        std::string raw;
        // Kept outside the line loop, so a comment left open hides the following lines up to its
        // closing bracket.
        bool in_comment = false;
        while (std::getline(in, raw)) {
            std::string s;
            for (char c : raw) {
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                if (in_comment) {
                    in_comment = c != ')';
                    continue;
                }
                if (c == '(') {
                    in_comment = true;
                    continue;
                }
                if (c == ';')
                    break;
                if (c != ' ' && c != '\t' && c != '\r')
                    s += c;
            }
            if (s.empty() || s[0] == '%')
                continue;
            // Axes the line doesn't name keep their current position.
            double to[3] = {pos[0], pos[1], pos[2]}, ijk[3] = {0, 0, 0}, r = 0;
            bool coords = false, has_ijk = false, has_r = false, line_motion = false, end = false;
            for (size_t i = 0; i < s.size();) {
                const char letter = s[i++];
                // sign, digits, point, digits
                size_t j = i;
                if (j < s.size() && (s[j] == '-' || s[j] == '+'))
                    ++j;
                const size_t digits_from = j;
                while (j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == '.'))
                    ++j;
                const std::string text = s.substr(digits_from, j - digits_from);
                // std::stod throws on text without digits. The index is already past the letter,
                // so the scan still advances.
                if (text.find_first_of("0123456789") == std::string::npos)
                    continue;
                const double value = std::stod(s.substr(i, j - i));
                i = j;
                switch (letter) {
                case 'G':
                    // Words act in reading order: a unit or G91 applies to the coordinates after
                    // it on the line, not to those before.
                    if (value == 0 || value == 1 || value == 2 || value == 3) {
                        motion = static_cast<int>(value);
                        line_motion = true;
                    } else if (value == 17 || value == 18 || value == 19) {
                        plane = static_cast<int>(value);
                    } else if (value == 20) {
                        unit = 25.4;
                    } else if (value == 21) {
                        unit = 1.0;
                    } else if (value == 90) {
                        relative = false;
                    } else if (value == 91) {
                        relative = true;
                    } else if (std::fabs(value - 90.1) < 1e-9) {
                        relative_centres = false;
                    } else if (std::fabs(value - 91.1) < 1e-9) {
                        relative_centres = true;
                    }
                    break;
                case 'M':
                    // The end is just noted here, so a move on the same line is still carried out.
                    end = end || value == 2 || value == 30;
                    break;
                case 'X':
                case 'Y':
                case 'Z': {
                    const int a = letter - 'X';
                    // At X10 mm, G20 G91 X1 gives 25.4 + 10 = 35.4.
                    to[a] = value * unit + (relative ? pos[a] : 0.0);
                    coords = true;
                    break;
                }
                case 'I':
                case 'J':
                case 'K':
                    ijk[letter - 'I'] = value * unit;
                    has_ijk = true;
                    break;
                case 'R':
                    r = value * unit;
                    has_r = true;
                    break;
                default:
                    break;
                }
            }
            // A straight move needs a changed target, so a repeated position isn't counted. An arc
            // needs a centre or radius word instead, since a full circle ends where it starts.
            const bool moves_now = (coords || line_motion) && motion >= 0 &&
                (motion >= 2 ? (has_ijk || has_r) : (to[0] != pos[0] || to[1] != pos[1] || to[2] != pos[2]));
            if (moves_now) {
                if (motion <= 1)
                    line(to);
                else
                    arc(motion == 2, to, ijk, has_ijk, r);
                std::copy(to, to + 3, pos);
            }
            if (end)
                return;
        }
    }
};

std::string fixture(const char* name)
{
    QFile f(QStringLiteral(KORVIDA_FIXTURES "/diniso/") + QString::fromLatin1(name));
    // ASSERT_TRUE can't be used in a function that returns a value. An unopened file yields no
    // moves, and the check on ref.moves then ends the test.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll().toStdString();
}

} // namespace

TEST(DinIsoFixtures, PathLengthAndExtentsMatchAPlainInterpretation)
{
    DinIsoUnits units = test::millimetres();
    units.scale_mode = 2; // the programs choose their unit with G20 / G21
    for (const char* name :
         {"dxf2gcode_plate.ngc", "fanuc_style_pocket.nc", "linuxcnc_style_helix.ngc", "inch_grbl_style.nc"}) {
        SCOPED_TRACE(name);
        const std::string program = fixture(name);
        Reference ref;
        ref.run(program);
        ASSERT_GT(ref.moves, 3);
        DinIsoBench b;
        b.run_program(program, units);
        ASSERT_GT(b.count(), 1);
        EXPECT_TRUE(b.model_ok());
        EXPECT_TRUE(b.continuous());
        EXPECT_TRUE(b.port.messages.empty());
        const DinIsoBench::Path got = b.path();
        // Chords of 0.1 mm are a little shorter than their arcs.
        EXPECT_NEAR(got.length, ref.length, ref.length * 5e-4);
        // The length tolerance grows with the path, 0.5 mm in 1000, but an error at an extreme
        // doesn't add up along the way, so a fixed limit serves here.
        EXPECT_NEAR(got.min_x, ref.min_x, 0.01);
        EXPECT_NEAR(got.max_x, ref.max_x, 0.01);
        EXPECT_NEAR(got.min_y, ref.min_y, 0.01);
        EXPECT_NEAR(got.max_y, ref.max_y, 0.01);
    }
}

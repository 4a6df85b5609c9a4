// House conventions: rounding, flags, colours and the CP1252 table.
#include <gtest/gtest.h>

#include "platform/cp1252.h"
#include "platform/flags.h"
#include "platform/numeric.h"
#include "platform/wincolor.h"

using namespace korvida;

TEST(Conventions, RoundHalfEven)
{
    // Ties go to the even neighbour, so 1.5 and 2.5 both give 2, while 2.5001 is past the tie and
    // gives 3.
    const std::pair<double, double> cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {-3.7, -4},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(round_half_even(in), out) << in;
    // Values beyond the 32-bit range clamp to its nearest end instead of wrapping.
    EXPECT_EQ(round_to_int32(3e10), 2147483647);
    EXPECT_EQ(round_to_int32(-3e10), -2147483647 - 1);
}

TEST(Conventions, FlagsKeepTheirRawValues)
{
    // Yes is -1 in one type and 255 in the other, so an implicit conversion could carry over the
    // wrong raw value.
    static_assert(!std::is_convertible_v<Flag16, ByteFlag>);
    EXPECT_EQ(Flag16::yes().raw, -1);
    EXPECT_EQ(ByteFlag::yes().raw, 255);
    EXPECT_TRUE(static_cast<bool>(ByteFlag {1})); // any non-zero counts as yes
    EXPECT_FALSE(static_cast<bool>(Flag16::no()));
}

TEST(Conventions, WindowsColoursRoundTrip)
{
    // Windows keeps red in the low byte; ARGB keeps blue there, and the alpha comes out opaque.
    EXPECT_EQ(win_rgb_to_argb(0x0000FF), 0xFFFF0000u); // red
    EXPECT_EQ(win_rgb_to_argb(0xFF0000), 0xFF0000FFu); // blue
    EXPECT_EQ(argb_to_win_rgb(win_rgb_to_argb(0x123456)), 0x123456u);
}

TEST(Conventions, Cp1252EveryByteRoundTrips)
{
    // Includes bytes such as 0x81 to which CP1252 assigns no character.
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(qstring_to_cp1252(cp1252_to_qstring(one)), one) << b;
    }
    EXPECT_EQ(cp1252_to_utf8("Kreisaufl\xF6sung \x80"), "Kreisauflösung €");
    // The literal is split because the e after \xDF would be read as another hex digit.
    EXPECT_EQ(utf8_to_cp1252("Maßeinheit"),
              "Ma\xDF"
              "einheit");
    EXPECT_EQ(utf8_to_cp1252("→"), "?");
}

// Number texts: reading, rounding and writing by the fixed rules.
#include <gtest/gtest.h>

#include "platform/number_text.h"

using namespace korvida;

// The comma is the decimal sign and dots between digits are dropped without checking for groups of
// three, so "1.5" reads as 15. A dot may neither lead nor follow the comma. Outer blanks are
// accepted, but not one after the sign.
TEST(NumberText, ParseNumberTable)
{
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"0", true, 0},        {"-5", true, -5},
        {"1,5", true, 1.5},    {"  7 ", true, 7},
        {",5", true, 0.5},     {"5,", true, 5},
        {"1.000", true, 1000}, {"1.5", true, 15},
        {"+2,25", true, 2.25}, {"1.000.000,5", true, 1000000.5},
        {"", false, 0},        {"-", false, 0},
        {",", false, 0},       {"abc", false, 0},
        {"1,00a", false, 0},   {"1,2,3", false, 0},
        {"1e3", false, 0},     {".5", false, 0},
        {"1,5.3", false, 0},   {"- 5", false, 0},
    };
    for (const Case& c : cases) {
        const auto v = parse_number(std::string_view(c.text));
        EXPECT_EQ(v.has_value(), c.ok) << c.text;
        // The value is read only if one was expected and one came back; a mismatch has already
        // been reported above.
        if (c.ok && v) {
            EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
        }
        // The validator must accept exactly the texts that the parser can read.
        EXPECT_EQ(validate_textval(std::string_view(c.text)), c.ok ? 1 : 0) << c.text;
    }
}

TEST(NumberText, WholeNumbersRoundHalfToEvenWithinTheirWidth)
{
    // The second argument is the width in bits. Both 2,5 and 3,5 are ties and go to the even
    // neighbour, 2 and 4.
    EXPECT_EQ(parse_whole_number("2,5", 16), 2);
    EXPECT_EQ(parse_whole_number("3,5", 16), 4);
    EXPECT_EQ(parse_whole_number("-2,5", 16), -2);
    EXPECT_EQ(parse_whole_number("1600,4", 32), 1600);
    EXPECT_EQ(parse_whole_number("32767", 16), 32767);
    EXPECT_FALSE(parse_whole_number("32768", 16));
    // The range is tested after rounding: -32768,6 becomes -32769, one below the 16-bit minimum.
    // Such values yield no result instead of wrapping round.
    EXPECT_FALSE(parse_whole_number("-32768,6", 16));
    EXPECT_EQ(parse_whole_number("2147483647", 32), 2147483647);
    EXPECT_FALSE(parse_whole_number("2147483648", 32));
    EXPECT_FALSE(parse_whole_number("x", 32));
}

TEST(NumberText, RoundDecimalsHalvesToEven)
{
    // 0.125 and 0.375 are exact in binary and so real ties, going to the even digit: 0.12 and
    // 0.38.
    EXPECT_EQ(round_decimals(0.125, 2), 0.12);
    EXPECT_EQ(round_decimals(0.375, 2), 0.38);
    EXPECT_EQ(round_decimals(2.675, 2), 2.67); // the double lies just below 2.675
    EXPECT_EQ(round_decimals(2.5, 0), 2.0);
    EXPECT_EQ(round_decimals(-2.5, 0), -2.0);
}

TEST(NumberText, NumberTextTable)
{
    // Texts carry no trailing zeros, no group dots and no exponent, even at 1e14. Noise in the
    // seventeenth digit is dropped, and negative zero loses its sign.
    const std::pair<double, const char*> cases[] = {
        {3, "3"},
        {2.5, "2,5"},
        {0.05, "0,05"},
        {1234.5, "1234,5"},
        {1.2300000000000002, "1,23"},
        {-0.5, "-0,5"},
        {0.0, "0"},
        {-0.0, "0"},
        {0.000025, "0,000025"},
        {1e14, "100000000000000"},
        {123456789.125, "123456789,125"},
        {-40000, "-40000"},
    };
    for (const auto& [v, text] : cases)
        EXPECT_EQ(number_text(v), text) << v;
}

TEST(NumberText, FixedDecimalFormats)
{
    // Input goes through the same reading rules, hence "1.5" gives 15,00. A result that rounds to
    // zero drops its minus sign, and 2,999 carries over to 3,00.
    const std::pair<const char*, const char*> two[] = {
        {"3", "3,00"},       {"2,5", "2,50"},   {"1,234", "1,23"},  {"0,125", "0,12"},
        {"-0,5", "-0,50"},   {"1.5", "15,00"},  {"-0,001", "0,00"}, {"0", "0,00"},
        {"1000", "1000,00"}, {"0,375", "0,38"}, {"2,999", "3,00"},  {"12,50", "12,50"},
    };
    for (const auto& [in, out] : two)
        EXPECT_EQ(text_dblformat(std::string_view(in)), out) << in;
    // The same rules with three places: 0,0625 is a tie and goes to the even 0,062, while 12,3456
    // is no tie and rounds up.
    const std::pair<const char*, const char*> three[] = {
        {"2", "2,000"},        {"1,5", "1,500"},    {"0,01", "0,010"},  {"0,0625", "0,062"},
        {"12,3456", "12,346"}, {"2,0625", "2,062"}, {"-1,5", "-1,500"},
    };
    for (const auto& [in, out] : three)
        EXPECT_EQ(text_dblformat3(std::string_view(in)), out) << in;
    // QString overloads take the same road; a non-number comes back unchanged.
    EXPECT_EQ(text_dblformat(QStringLiteral("7")), QStringLiteral("7,00"));
    // Text that is no number must survive untouched, so a caller may pass a label through the
    // formatter.
    EXPECT_EQ(text_dblformat(QStringLiteral("Kreisauflösung")), QStringLiteral("Kreisauflösung"));
    EXPECT_EQ(fixed_text(0.000025, 6), "0,000025");
}

// The bars' field texts without a window: what reads as a number, how a
// value is written, and the change tests on texts the program writes.
#include <gtest/gtest.h>

#include "editor/field_rules.h"

using namespace korvida;

TEST(FieldRules, WhatReadsAsANumber)
{
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"12,5", 12.5},        {",5", 0.5}, {"5,", 5.0}, {"-0,25", -0.25}, {"1E+20", 1e20}, {"1,5E3", 1500.0},
        {"2e-2", 0.02},        {",", {}},   {"-", {}},   {"", {}},         {"1,2,3", {}},   {"--5", {}},
        {"1.000", {}},         {" 7", {}},  {"1E", {}},  {"E5", {}},       {"1E+999", {}},  {"5-", {}},
        {"1E+2147483648", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(field_text_to_number(QString::fromUtf8(c.text)), c.value) << c.text;
    EXPECT_EQ(field_value(QStringLiteral("-")), 0.0);
}

TEST(FieldRules, ValuesAreWrittenWithTwoDecimalsHalvesToEven)
{
    EXPECT_EQ(number_to_field_text(12.345), QStringLiteral("12,35")); // the double lies above the half
    EXPECT_EQ(number_to_field_text(0.125), QStringLiteral("0,12"));
    EXPECT_EQ(number_to_field_text(3.0), QStringLiteral("3"));
    EXPECT_EQ(number_to_field_text(-1234.5), QStringLiteral("-1234,5"));
}

TEST(FieldRules, ARefusedFirstChangeEmptiesTheField)
{
    const ChangeTestResult plain = change_test(ChangeTest::Plain, QStringLiteral("abc"), QString());
    EXPECT_TRUE(plain.beep);
    EXPECT_EQ(plain.text, QStringLiteral("0"));
    EXPECT_TRUE(plain.select_all);
    EXPECT_EQ(plain.last_valid_text, QString()); // stored before the empty text became "0"
    const ChangeTestResult count = change_test(ChangeTest::Count, QStringLiteral("x"), QString());
    EXPECT_EQ(count.text, QStringLiteral("1"));
    EXPECT_FALSE(count.select_all);
}

TEST(FieldRules, ACountBeyondWhatCanBeWrittenBackIsRefused)
{
    // Its whole part, written with 15 digits, would lie beyond the largest double.
    const ChangeTestResult r =
        change_test(ChangeTest::Count, QStringLiteral("17976931348623157E292"), QStringLiteral("4"));
    EXPECT_TRUE(r.beep);
    EXPECT_EQ(r.text, QStringLiteral("4"));
}

TEST(FieldRules, APointIsTheDecimalCommaUnlessItGroupsDigits)
{
    const struct {
        ChangeTest check;
        const char* typed;
        const char* shown;
    } cases[] = {
        {ChangeTest::Plain, "12.5", "12,5"},      {ChangeTest::Plain, ".5", ",5"},
        {ChangeTest::Plain, "1.234,5", "1234,5"}, {ChangeTest::Plain, "1.234.567", "1234567"},
        {ChangeTest::Count, "1,5", "1,5"}, // a fraction waits for the bar: cut, "1," and "5" made 15
        {ChangeTest::Count, "1.5", "1,5"},        {ChangeTest::Count, "20.", "20,"},
    };
    for (const auto& c : cases) {
        const ChangeTestResult r = change_test(c.check, QString::fromUtf8(c.typed), QStringLiteral("7"));
        EXPECT_EQ(r.text.toStdString(), c.shown) << c.typed;
        EXPECT_FALSE(r.beep) << c.typed;
    }
    EXPECT_EQ(count_field_value(QStringLiteral("3")), 3.0);
    EXPECT_EQ(count_field_value(QStringLiteral("1,5")), std::nullopt);
}
